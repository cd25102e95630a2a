#include "Languages.h"

#include <QCoreApplication>
#include <QTranslator>

// kFallbackLanguageRow is an index into this list, so English has to stay second.
const QStringList &InterfaceLanguages()
{
    static const QStringList names{QStringLiteral("Arabic"), QStringLiteral("English"),
                                   QStringLiteral("Farsi"), QStringLiteral("Kurdi")};
    return names;
}

int DefaultLanguageRow(const QString &systemLanguageName)
{
    const int row = InterfaceLanguages().indexOf(systemLanguageName);
    return row >= 0 ? row : kFallbackLanguageRow;
}

bool LoadTranslation(QTranslator &translator, const QString &language)
{
    if (language.isEmpty() || !translator.load(QStringLiteral(":/qm/") + language + QStringLiteral(".qm")))
        return false;
    // The direction is itself a translated string: a file without that entry yields an empty one
    // and so counts as not left to right.
    return translator.translate("QObject", "direction") == QLatin1String("ltr");
}
