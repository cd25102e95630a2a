#pragma once

#include <QStringList>

class QTranslator;

// The interface languages, in the order the chooser lists them. The name is
// both the stored "plang" value and the stem of the translation resource.
const QStringList &InterfaceLanguages();
inline constexpr int kFallbackLanguageRow = 1; // "English"

// Row of the chooser that starts selected for a system language named as Qt
// names it (QLocale::languageToString): the matching row, else English.
int DefaultLanguageRow(const QString &systemLanguageName);

// Loads ":/qm/<language>" into translator. Returns whether the loaded
// translation reads left to right; false also when nothing could be loaded.
bool LoadTranslation(QTranslator &translator, const QString &language);
