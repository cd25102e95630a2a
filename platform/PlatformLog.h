#pragma once

#include <QLoggingCategory>

// Talks with the desktop (session bus, window manager): "quillmoret.platform",
// quiet unless enabled.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
