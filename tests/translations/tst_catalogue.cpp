// Checks the translation catalogues against the master key list
// resources/translations/keys.tsv, and the program's sources against both.
//
// keys.tsv: one line per key, "context<TAB>key<TAB>English text", where the
// English text is "-" when the English catalogue has no entry for the key
// (the key itself is then shown). Lines are sorted by context, then key.

#include <QtTest>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#ifndef QL_SOURCE_DIR
#error "QL_SOURCE_DIR must name the repository root"
#endif

namespace {

using Key = QPair<QString, QString>;  // context, source text

struct Entry {
    QString translation;
    QString type;  // the <translation type="..."> attribute, normally empty
};

struct Catalogue {
    QString language;         // the TS element's language attribute
    QMap<Key, Entry> entries;
    QStringList problems;     // parse errors, duplicates, stray markers
};

struct Usage {
    QString context;  // empty when the context could not be determined
    QString key;
    QString where;    // file:line
};

const QString kTranslations = QStringLiteral(QL_SOURCE_DIR "/resources/translations/");

const QStringList kLanguages = {QStringLiteral("English"), QStringLiteral("Arabic"),
                                QStringLiteral("Farsi"), QStringLiteral("Kurdi")};

QString keyName(const Key &k) { return k.first + QLatin1String(" / \"") + k.second + QLatin1Char('"'); }

Catalogue readCatalogue(const QString &path)
{
    Catalogue cat;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cat.problems << QStringLiteral("cannot open %1").arg(path);
        return cat;
    }
    QXmlStreamReader xml(&file);
    QString context, source;
    Entry entry;
    bool haveSource = false, haveTranslation = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("TS")) {
                cat.language = xml.attributes().value(QLatin1String("language")).toString();
            } else if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                source.clear();
                entry = Entry();
                haveSource = haveTranslation = false;
            } else if (name == QLatin1String("source")) {
                source = xml.readElementText();
                haveSource = true;
            } else if (name == QLatin1String("translation")) {
                entry.type = xml.attributes().value(QLatin1String("type")).toString();
                entry.translation = xml.readElementText();
                haveTranslation = true;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            const Key key(context, source);
            if (!haveSource || !haveTranslation)
                cat.problems << QStringLiteral("incomplete message %1").arg(keyName(key));
            else if (cat.entries.contains(key))
                cat.problems << QStringLiteral("duplicate message %1").arg(keyName(key));
            else
                cat.entries.insert(key, entry);
        }
    }
    if (xml.hasError())
        cat.problems << QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return cat;
}

// The placeholder numbers used in a text: "%2 of %1" gives {1, 2}.
QList<int> placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%(\\d+)"));
    QSet<int> found;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured(1).toInt());
    QList<int> list = found.values();
    std::sort(list.begin(), list.end());
    return list;
}

// The markup tags of a rich text, in order, attributes included.
QStringList tags(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("<[^<>]*>"));
    QStringList list;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        list << it.next().captured(0);
    return list;
}

bool hasArabicScript(const QString &text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Arabic && c.isLetter())
            return true;
    return false;
}

// Replaces comments by spaces (newlines kept, so line numbers stay right),
// leaving string and character literals untouched.
QString stripComments(const QString &src)
{
    QString out = src;
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar n = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == QLatin1Char('/') && n == QLatin1Char('/')) {
                state = Line;
                out[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
                state = Block;
                out[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('"')) {
                state = Str;
            } else if (c == QLatin1Char('\'')) {
                state = Chr;
            }
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            else
                out[i] = QLatin1Char(' ');
            break;
        case Block:
            if (c == QLatin1Char('*') && n == QLatin1Char('/')) {
                out[i] = out[i + 1] = QLatin1Char(' ');
                ++i;
                state = Code;
            } else if (c != QLatin1Char('\n')) {
                out[i] = QLatin1Char(' ');
            }
            break;
        case Str:
        case Chr:
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char(state == Str ? '"' : '\''))
                state = Code;
            break;
        }
    }
    return out;
}

QString unescapeLiteral(const QString &s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s.at(++i);
            out += n == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                 : n == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : n;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

// Finds the translated texts of one source file:
//  - QCoreApplication::translate("Ctx", "key"), translate("Ctx", "key") and
//    QT_TRANSLATE_NOOP("Ctx", "key") carry their context;
//  - Class::tr("key") is in context Class;
//  - a plain tr("key") takes the class of the nearest preceding
//    "Class::member(" definition that starts a line (a .cpp file) or, failing
//    that, of the nearest preceding "class Name" declaration (a header).
//    When neither exists the context is left empty and the key only has to
//    exist under some context; this is deliberately lenient, since reading
//    class scopes properly would need a C++ parser.
QList<Usage> scanSource(const QString &text, const QString &fileName)
{
    static const QString lit = QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\"");
    static const QRegularExpression withContext(
        QStringLiteral("\\b(?:translate|QT_TRANSLATE_NOOP)\\s*\\(\\s*") + lit + QStringLiteral("\\s*,\\s*") + lit);
    static const QRegularExpression trCall(
        QStringLiteral("(?:\\b(\\w+)\\s*::\\s*)?\\btr\\s*\\(\\s*") + lit);
    static const QRegularExpression definition(
        QStringLiteral("^(?:[\\w<>,*&:]+[ \\t*&]+)*(\\w+)::~?\\w+\\s*\\("), QRegularExpression::MultilineOption);
    static const QRegularExpression declaration(
        QStringLiteral("\\b(?:class|struct)\\s+(?:Q_DECL_EXPORT\\s+)?(\\w+)\\s*(?::[^;{]*)?\\{"));

    const QString code = stripComments(text);
    auto lineOf = [&](int pos) { return QStringLiteral("%1:%2").arg(fileName).arg(code.leftRef(pos).count(QLatin1Char('\n')) + 1); };

    struct Mark { int pos; QString cls; };
    auto marks = [&](const QRegularExpression &re) {
        QList<Mark> list;
        auto it = re.globalMatch(code);
        while (it.hasNext()) {
            const auto m = it.next();
            list << Mark{int(m.capturedStart()), m.captured(1)};
        }
        return list;
    };
    const QList<Mark> definitions = marks(definition);
    const QList<Mark> declarations = marks(declaration);
    auto nearest = [](const QList<Mark> &list, int pos) {
        QString cls;
        for (const Mark &m : list) {
            if (m.pos > pos)
                break;
            cls = m.cls;
        }
        return cls;
    };

    QList<Usage> found;
    auto it = withContext.globalMatch(code);
    while (it.hasNext()) {
        const auto m = it.next();
        found << Usage{unescapeLiteral(m.captured(1)), unescapeLiteral(m.captured(2)), lineOf(m.capturedStart())};
    }
    it = trCall.globalMatch(code);
    while (it.hasNext()) {
        const auto m = it.next();
        const int pos = int(m.capturedStart());
        QString cls = m.captured(1);
        if (cls.isEmpty())
            cls = nearest(definitions, pos);
        if (cls.isEmpty())
            cls = nearest(declarations, pos);
        found << Usage{cls, unescapeLiteral(m.captured(2)), lineOf(pos)};
    }
    return found;
}

}  // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

    QMap<Key, QString> keys;      // English text; null string for "-"
    QStringList keyProblems;
    QMap<QString, Catalogue> catalogues;

    bool hasEnglish(const Key &k) const { return !keys.value(k).isNull(); }

private slots:
    void initTestCase();
    void keyList();
    void coverage_data();
    void coverage();
    void direction_data();
    void direction();
    void englishTexts();
    void placeholders_data();
    void placeholders();
    void markup_data();
    void markup();
    void translatedScript_data();
    void translatedScript();
    void scanner_data();
    void scanner();
    void sourcesUseKnownKeys();
};

void TestCatalogue::initTestCase()
{
    QFile file(kTranslations + QLatin1String("keys.tsv"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    Key previous;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QString where = QStringLiteral("keys.tsv:%1").arg(i + 1);
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        if (f.size() != 3 || f[0].isEmpty() || f[1].isEmpty() || f[2].isEmpty()) {
            keyProblems << where + QLatin1String(": needs three non-empty tab-separated fields");
            continue;
        }
        const Key key(f[0], f[1]);
        if (keys.contains(key))
            keyProblems << where + QLatin1String(": duplicate ") + keyName(key);
        else if (key < previous)
            keyProblems << where + QLatin1String(": out of order ") + keyName(key);
        previous = key;
        keys.insert(key, f[2] == QLatin1String("-") ? QString() : f[2]);
    }
    QVERIFY2(!keys.isEmpty(), "keys.tsv lists no keys");

    for (const QString &lang : kLanguages)
        catalogues.insert(lang, readCatalogue(kTranslations + lang + QLatin1String(".ts")));
}

void TestCatalogue::keyList()
{
    QVERIFY2(keyProblems.isEmpty(), qPrintable(keyProblems.join(QLatin1Char('\n'))));
}

void TestCatalogue::coverage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::newRow("English") << "English" << "en";
    QTest::newRow("Arabic") << "Arabic" << "ar";
    QTest::newRow("Farsi") << "Farsi" << "fa";
    QTest::newRow("Kurdi") << "Kurdi" << "ckb";
}

// English holds exactly the keys that have an English text; the other three
// hold every key, except that Arabic has no "direction" (it reads as right to
// left by the entry's absence). Every entry is a finished translation.
void TestCatalogue::coverage()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    const Catalogue &cat = catalogues[language];
    QVERIFY2(cat.problems.isEmpty(), qPrintable(cat.problems.join(QLatin1Char('\n'))));
    QCOMPARE(cat.language, code);

    const Key direction(QStringLiteral("QObject"), QStringLiteral("direction"));
    QStringList missing, extra, unfinished;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        bool expected = true;
        if (language == QLatin1String("English"))
            expected = hasEnglish(it.key());
        else if (language == QLatin1String("Arabic"))
            expected = it.key() != direction;
        if (expected && !cat.entries.contains(it.key()))
            missing << keyName(it.key());
        if (!expected && cat.entries.contains(it.key()))
            extra << keyName(it.key()) + QLatin1String(" (must have no entry)");
    }
    for (auto it = cat.entries.cbegin(); it != cat.entries.cend(); ++it) {
        if (!keys.contains(it.key()))
            extra << keyName(it.key()) + QLatin1String(" (not in keys.tsv)");
        if (!it->type.isEmpty() || it->translation.isEmpty())
            unfinished << keyName(it.key());
    }
    QStringList problems;
    if (!missing.isEmpty())
        problems << QLatin1String("missing: ") + missing.join(QLatin1String(", "));
    if (!extra.isEmpty())
        problems << QLatin1String("extra: ") + extra.join(QLatin1String(", "));
    if (!unfinished.isEmpty())
        problems << QLatin1String("empty or unfinished: ") + unfinished.join(QLatin1String(", "));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestCatalogue::direction_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");  // null: no entry
    QTest::newRow("English") << "English" << "ltr";
    QTest::newRow("Arabic") << "Arabic" << QString();
    QTest::newRow("Farsi") << "Farsi" << "rtl";
    QTest::newRow("Kurdi") << "Kurdi" << "rtl";
}

// The interface direction is taken from this one entry at start-up; only the
// exact text "ltr" makes the interface left to right.
void TestCatalogue::direction()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);
    const Key key(QStringLiteral("QObject"), QStringLiteral("direction"));
    const auto &entries = catalogues[language].entries;
    if (expected.isNull())
        QVERIFY(!entries.contains(key));
    else
        QCOMPARE(entries.value(key).translation, expected);
}

// Keys that must have no English entry are the coverage check's concern.
void TestCatalogue::englishTexts()
{
    const auto &entries = catalogues[QStringLiteral("English")].entries;
    QStringList wrong;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (hasEnglish(it.key()) && it->translation != keys.value(it.key()))
            wrong << keyName(it.key()) + QLatin1String(": \"") + it->translation
                         + QLatin1String("\" but keys.tsv says \"") + keys.value(it.key()) + QLatin1Char('"');
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestCatalogue::placeholders_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("keys.tsv") << QString();
    for (const QString &lang : kLanguages)
        QTest::newRow(qPrintable(lang)) << lang;
}

// A translation must use the same %n as its key: a lost %1 hides the error
// number, an extra %2 is printed literally.
void TestCatalogue::placeholders()
{
    QFETCH(QString, language);
    QMap<Key, QString> texts;
    if (language.isEmpty()) {
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            if (hasEnglish(it.key()))
                texts.insert(it.key(), it.value());
    } else {
        const auto &entries = catalogues[language].entries;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            texts.insert(it.key(), it->translation);
    }
    QStringList wrong;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (::placeholders(it.value()) != ::placeholders(it.key().second))
            wrong << keyName(it.key()) + QLatin1String(" -> ") + it.value();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestCatalogue::markup_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &lang : kLanguages.mid(1))
        QTest::newRow(qPrintable(lang)) << lang;
}

// Rich-text notices keep the markup of the English text, tag for tag.
void TestCatalogue::markup()
{
    QFETCH(QString, language);
    const auto &entries = catalogues[language].entries;
    QStringList wrong;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        if (!hasEnglish(it.key()) || !entries.contains(it.key()))
            continue;
        const QStringList want = tags(it.value());
        const QStringList got = tags(entries.value(it.key()).translation);
        if (want != got)
            wrong << keyName(it.key()) + QLatin1String(": ") + got.join(QString())
                         + QLatin1String(" instead of ") + want.join(QString());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestCatalogue::translatedScript_data() { markup_data(); }

// Arabic, Farsi and Kurdi are written in Arabic script; an entry without a
// single Arabic letter was copied from English and never translated.
void TestCatalogue::translatedScript()
{
    QFETCH(QString, language);
    const Key direction(QStringLiteral("QObject"), QStringLiteral("direction"));
    const auto &entries = catalogues[language].entries;
    QStringList wrong;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (it.key() != direction && !hasArabicScript(it->translation))
            wrong << keyName(it.key()) + QLatin1String(" -> ") + it->translation;
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestCatalogue::scanner_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");  // "context|key", in order found

    QTest::newRow("member definitions")
        << "Win::Win(QWidget *p) : QFrame(p) {\n  x = tr(\"Exam Active.\");\n}\n"
           "void WFoot::Setup(WMedia *m)\n{\n  auto f = [this] { return tr(\"Play/Pause\"); };\n}\n"
           "QString *WHead::Make() { return new QString(tr(\"Exit\")); }\n"
        << QStringList{"Win|Exam Active.", "WFoot|Play/Pause", "WHead|Exit"};
    QTest::newRow("explicit contexts")
        << "void MError::Show(int c) {\n"
           "  QCoreApplication::translate(\"MError\", \"Retry\");\n"
           "  qApp->translate( \"MError\" ,\"Err Help\" );\n"
           "  static const char *k = QT_TRANSLATE_NOOP(\"MError\", \"App DL\");\n"
           "  QObject::tr(\"Error %1 while downloading from %2\");\n}\n"
        << QStringList{"MError|Retry", "MError|Err Help", "MError|App DL",
                       "QObject|Error %1 while downloading from %2"};
    QTest::newRow("class declared in a header")
        << "class WGain : public QWidget\n{\n  Q_OBJECT\npublic:\n"
           "  WGain() { setToolTip(tr(\"Mute/Unmute\")); }\n};\n"
        << QStringList{"WGain|Mute/Unmute"};
    QTest::newRow("comments and look-alikes are ignored")
        << "// tr(\"Commented\")\n/* translate(\"X\", \"Block\") */\n"
           "void WPane::Open() {\n  QUrl u(\"https://host/x\"); // tr(\"After URL\")\n"
           "  auto s = str(\"NotTr\"); auto t = attr(\"NotTr\");\n  tr(\"Say \\\"hi\\\"\");\n}\n"
        << QStringList{"WPane|Say \"hi\""};
    QTest::newRow("free function has no context")
        << "static QString f() { return tr(\"Search\"); }\n"
        << QStringList{"|Search"};
}

// The source scan below passes trivially if it finds nothing, so check on
// small fixtures that it finds what it must and nothing else.
void TestCatalogue::scanner()
{
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const Usage &u : scanSource(source, QStringLiteral("fixture.cpp")))
        got << u.context + QLatin1Char('|') + u.key;
    QCOMPARE(got, expected);
}

// Every text the program translates must be in keys.tsv (and so in every
// catalogue), under the context it is looked up in. A tr() whose class could
// not be worked out only has to exist under some context.
void TestCatalogue::sourcesUseKnownKeys()
{
    const QStringList folders = {"app", "service", "library", "exam", "engine",
                                 "player", "downloads", "settings", "platform"};
    QSet<QString> anyContext;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        anyContext.insert(it.key().second);

    QStringList unknown;
    int files = 0, usages = 0;
    for (const QString &folder : folders) {
        const QString dir = QStringLiteral(QL_SOURCE_DIR "/") + folder;
        if (!QDir(dir).exists())
            continue;
        QDirIterator it(dir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            ++files;
            const QString rel = QDir(QStringLiteral(QL_SOURCE_DIR)).relativeFilePath(file.fileName());
            for (const Usage &u : scanSource(QString::fromUtf8(file.readAll()), rel)) {
                ++usages;
                const bool known = u.context.isEmpty() ? anyContext.contains(u.key)
                                                       : keys.contains(Key(u.context, u.key));
                if (!known)
                    unknown << u.where + QLatin1String(": ") + keyName(Key(u.context, u.key));
            }
        }
    }
    qInfo("scanned %d source files, %d translated texts", files, usages);
    QVERIFY2(unknown.isEmpty(), qPrintable(QLatin1String("not in keys.tsv:\n") + unknown.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
