#pragma once

#include <QString>

// The one application style sheet, built from the colour constants.
QString BuildStyleSheet();
