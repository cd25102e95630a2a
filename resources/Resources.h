#pragma once

// Registers the embedded resources (":/font/", ":/img/", ":/skin/",
// ":/file/", ":/qm/"). Needed once per process because they live in a static
// library; safe to call again.
void InitResources();
