#pragma once

#include <QString>

// The whole run of the program: prepares the toolkit, opens the database,
// loads the settings, asks for the language on first run, shows the main
// window and returns the exit code.
int RunQuillmoret(int argc, char *argv[]);

// Start-up steps, callable on their own.
// Toolkit attributes that must be set before the application object exists:
// high-DPI scaling with whole-number rounding, pixmaps at the device pixel
// ratio, desktop OpenGL.
void PrepareToolkit();
// Registers fonts, sets identity, palette and style sheet (application exists).
void PrepareApplication();
// The modal "database cannot be opened" report in language (English when
// that has no translation); returns its result.
int ReportDatabaseFailure(const QString &language);
// The first-run chooser; returns the chosen language name.
QString ChooseLanguage(const QString &systemLanguageName);
