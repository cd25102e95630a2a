#pragma once

#include <QLoggingCategory>

// The course service traffic: "quillmoret.service", quiet unless enabled.
Q_DECLARE_LOGGING_CATEGORY(lcService)
