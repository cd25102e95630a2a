/*
 * Defines the platform layer's log category, which by default passes warnings and above.
 */
#include "PlatformLog.h"

Q_LOGGING_CATEGORY(lcPlatform, "quillmoret.platform", QtWarningMsg)
