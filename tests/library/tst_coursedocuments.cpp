// Reading the course info, course data and user documents: types and
// defaults, identifiers, the flat array with its segments, numbering and
// prerequisites, and the passed-exam update of the user document.

#include "CourseDocuments.h"
#include "JsonText.h"
#include "TextPictures.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// A QJsonDocument holds an array or an object at its root, so a bare literal is wrapped first: 42
// is parsed as [42] and element 0 is returned.
QJsonValue Json(const QByteArray &literal)
{
    return QJsonDocument::fromJson("[" + literal + "]").array().at(0);
}

// Uses Qt's parser directly rather than ParseObject(), so the tests of the readers do not depend
// on the check for repeated names. Text that does not parse gives an empty object.
QJsonObject Object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// "3 txt item", "seg S", ... one line per outline element for comparison.
QStringList Describe(const CourseOutline &outline)
{
    // Segment and prerequisite are indexes into the outline's own lists, with a negative value for
    // none. The parts come in a fixed order, so "7 B in S2 needs A passed" is item 7, named B, in
    // segment S2, after exam A, and already passed.
    QStringList lines;
    for (const OutlineItem &item : outline.items) {
        QString line = QStringLiteral("%1 %2").arg(item.number).arg(item.entry.name);
        if (item.segment >= 0)
            line += QStringLiteral(" in ") + outline.segments.at(item.segment).name;
        if (item.prerequisite >= 0)
            line += QStringLiteral(" needs ") + outline.items.at(item.prerequisite).entry.name;
        if (item.passed)
            line += QStringLiteral(" passed");
        lines << line;
    }
    return lines;
}

} // namespace

class TestCourseDocuments : public QObject
{
    Q_OBJECT

private slots:
    // The rule behind these rows: only a JSON number that is whole and fits a signed 32-bit
    // integer is taken, and everything else reads as 0. Nothing is rounded, clamped or converted
    // from text, so 1.5 gives 0, not 1 or 2.
    void integers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected");
        QTest::newRow("whole") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-7") << -7;
        QTest::newRow("whole written as fraction") << QByteArray("3.0") << 3;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        // 2147483648 does not fit an int, so the literal is negated as a long long and only then
        // narrowed.
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
        QTest::newRow("one above") << QByteArray("2147483648") << 0;
        QTest::newRow("one below") << QByteArray("-2147483649") << 0;
        QTest::newRow("huge") << QByteArray("1e300") << 0;
        QTest::newRow("fraction") << QByteArray("1.5") << 0;
        QTest::newRow("boolean true") << QByteArray("true") << 0;
        QTest::newRow("numeric string") << QByteArray("\"7\"") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
        QTest::newRow("array") << QByteArray("[7]") << 0;
    }
    void integers()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        QCOMPARE(ReadInt(Json(json)), expected);
    }

    // Qt's parser leaks the value it drops for a repeated name, so a text
    // that repeats a name in one object reads as one that does not parse.
    void repeatedMemberNames_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("refused");
        QTest::newRow("container given twice") << QByteArray("{\"data\":[{}],\"data\":[]}") << true;
        QTest::newRow("number given twice") << QByteArray("{\"confs\":1,\"confs\":0}") << true;
        QTest::newRow("escaped spelling") << QByteArray("{\"img\":{},\"\\u0069mg\":{}}") << true;
        // The names already seen in the outer object must still be known after the inner one
        // closes; otherwise the second "a" would pass as new.
        QTest::newRow("after a nested object") << QByteArray("{\"a\":{\"x\":1},\"b\":2,\"a\":3}") << true;
        QTest::newRow("deep inside an array") << QByteArray("[1,{\"k\":[{\"n\":1,\"n\":2}]}]") << true;
        // The text holds a backslash before q and another before the raw byte 2, neither of which
        // is a JSON escape. The scan has to get past both and find the real end of the string to
        // notice the repeated "a".
        QTest::newRow("after an unknown escape") << QByteArray("{\"t\":\"\\q\\\x02\",\"a\":[],\"a\":[]}") << true;
        // Names are counted per object. Siblings, and an object nested under a member of the same
        // name, each start with an empty set.
        QTest::newRow("same name in sibling objects") << QByteArray("[{\"a\":{}},{\"a\":{}}]") << false;
        QTest::newRow("same name one level down") << QByteArray("{\"a\":{\"a\":{}}}") << false;
        // The value contains escaped quotes, a colon and a brace that look like a member, and the
        // array repeats a plain string. Only text in the position of a name may count.
        QTest::newRow("name inside a value") << QByteArray("{\"a\":\"\\\"a\\\":{\",\"b\":[\"a\",\"a\"]}") << false;
        // The first name is a followed by a quote, the second just a, so they differ.
        QTest::newRow("escaped quote in a name") << QByteArray("{\"a\\\"\":1,\"a\":2}") << false;
    }
    void repeatedMemberNames()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, refused);
        QCOMPARE(RepeatsMemberName(json), refused);
        QCOMPARE(ParseJson(json).isNull(), refused);
        // An empty result is the sign of refusal here, so each accepted row must hold at least one
        // member or element; an accepted "{}" would look refused.
        if (json.startsWith('{'))
            QCOMPARE(ParseObject(json).isEmpty(), refused);
        else
            QCOMPARE(ParseArray(json).isEmpty(), refused);
    }

    void identifiers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lower case") << QByteArray("\"5f00000000000000000000e1\"")
                                    << QByteArray::fromHex("5f00000000000000000000e1");
        QTest::newRow("upper case") << QByteArray("\"5F00000000000000000000E1\"")
                                    << QByteArray::fromHex("5f00000000000000000000e1");
        // Only the hexadecimal digits count: 2 + 4 + 4 + 10 + 4 of them make 24, which gives the
        // same 12 bytes as the plain spelling.
        QTest::newRow("other characters skipped") << QByteArray("\"5f-0000 0000:0000000000-00e1\"")
                                                  << QByteArray::fromHex("5f00000000000000000000e1");
        QTest::newRow("not a string") << QByteArray("12") << QByteArray();
        QTest::newRow("empty") << QByteArray("\"\"") << QByteArray();
    }
    void identifiers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, bytes);
        const QByteArray id = ReadId(Json(json));
        QCOMPARE(id, bytes);
        QCOMPARE(IdHex(id), QString::fromLatin1(bytes.toHex()));
        // The text form is lower case whatever the input was, so two spellings of one identifier
        // can be compared as text after a round trip.
        QCOMPARE(IdHex(id), IdHex(id).toLower());
    }

    void keysOfTheWrongTypeReadAsDefaults()
    {
        // Each key has the wrong JSON type, and each must fall back to its default by itself
        // without spoiling the rest. The course info below shows the other half: "desc" is still
        // read between two bad neighbours.
        const ContentEntry e = ReadEntry(Object(R"({"type": 3, "_id": 5, "name": ["x"], "desc": {}, "stat": true,
            "time": "12", "size": {"0": 1}, "cdn": "1", "img": 1, "text": null, "imgs": "a.png", "items": {}})"));
        QCOMPARE(e.type, EntryType::Unknown);
        QVERIFY(e.id.isEmpty());
        QVERIFY(e.name.isEmpty() && e.desc.isEmpty() && e.img.isEmpty() && e.text.isEmpty());
        QCOMPARE(e.stat, 0);
        QCOMPARE(e.time, 0);
        QCOMPARE(e.size, (std::array<int, 2>{0, 0}));
        QCOMPARE(e.cdnCount, 0);
        QVERIFY(e.imgs.isEmpty());

        const CourseInfo info = ReadCourseInfo(Object(R"({"name": 1, "desc": "<b>d</b>", "img": false})"));
        QVERIFY(info.name.isEmpty());
        QCOMPARE(info.desc, QStringLiteral("<b>d</b>"));
        QVERIFY(info.img.isEmpty());

        const UserDocument user = ReadUserDocument(Object(R"({"confs": "1", "exams": "5f00"})"));
        QCOMPARE(user.confs, 0);
        QVERIFY(user.exams.isEmpty());
    }

    void mediaEntries()
    {
        // The width 2147483648 is one above the largest int and reads 0, while the height beside
        // it is kept: the elements of a pair are read independently.
        const ContentEntry video = ReadEntry(Object(R"({"type": "vid", "_id": "5f0000000000000000000001",
            "name": "Intro", "stat": 1, "time": 3723000, "size": [2147483648, 1200], "cdn": [5, 2],
            "img": "intro.webp", "items": [{"name": "Start", "time": 0}, {"name": "End", "time": 61.5},
            {"time": 90}]})"));
        QCOMPARE(video.type, EntryType::Video);
        QVERIFY(video.IsMedia());
        QCOMPARE(video.time, 3723000);
        QCOMPARE(video.size, (std::array<int, 2>{0, 1200})); // above 32 bits reads 0
        QCOMPARE(video.cdn, (std::array<int, 2>{5, 2}));
        QCOMPARE(video.img, QStringLiteral("intro.webp"));
        // A mark with a missing name or an unusable time is kept with a default, not dropped, so
        // the positions of the marks still match the source array.
        QCOMPARE(video.marks.size(), 3);
        QCOMPARE(video.marks[0].name, QStringLiteral("Start"));
        QCOMPARE(video.marks[1].time, 0); // not whole
        QCOMPARE(video.marks[2].name, QString());
        QCOMPARE(video.marks[2].time, 90);

        // With one server number given, the second slot stays 0. Since 0 is also a legal entry in
        // the array, as in [1, 0] further down, cdnCount tells how many were really given.
        const ContentEntry audio = ReadEntry(Object(R"({"type": "aud", "_id": "5f02", "cdn": [3]})"));
        QCOMPARE(audio.type, EntryType::Audio);
        QCOMPARE(audio.cdnCount, 1);
        QCOMPARE(audio.cdn, (std::array<int, 2>{3, 0}));
        QCOMPARE(audio.size, (std::array<int, 2>{0, 0}));
    }

    void textEntries()
    {
        // "dls" is kept apart from "txt" by its type, yet its time and picture list are read like
        // those of other entries.
        const ContentEntry text = ReadEntry(Object(R"({"type": "dls", "_id": "5f03", "time": 12,
            "text": "<img src='/img/a.png'> and /img/b.png", "imgs": ["a.png", "b.png"]})"));
        QCOMPARE(text.type, EntryType::TextOther);
        QCOMPARE(text.time, 12);
        QCOMPARE(text.imgs, (QStringList{"a.png", "b.png"}));
        QCOMPARE(ReadEntry(Object(R"({"type": "txt"})")).type, EntryType::Text);
    }

    void picturesPointIntoTheDataFolder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shown");
        const QString plain = "/courses/c1/data";
        // A rewritten address is put in double quotes whatever quotes the source used, or none at
        // all. The third slash after "file:" is the start of the absolute path.
        QTest::newRow("single quotes") << "<img src='/img/a.png'>" << plain
                                       << "<img src=\"file:///courses/c1/data/a.png\">";
        // Tag names match in any case and blanks around "=" are allowed. The rest of the tag,
        // including the single quotes of alt, must come back unchanged.
        QTest::newRow("double quotes, more attributes")
            << "<p><IMG width=3 src = \"/img/a.png\" alt='x'></p>" << plain
            << "<p><IMG width=3 src = \"file:///courses/c1/data/a.png\" alt='x'></p>";
        QTest::newRow("unquoted") << "<img src=/img/a.png>" << plain << "<img src=\"file:///courses/c1/data/a.png\">";
        // The name in the text is already percent-encoded and must not be encoded again, or "%20"
        // would become "%2520" and name another file.
        QTest::newRow("escaped name") << "<img src='/img/a%20b.png'>" << plain
                                      << "<img src=\"file:///courses/c1/data/a%20b.png\">";
        // The folder is a plain path and passes two encodings. As a URL, the blank, #, % and ?
        // become %20, %23, %25 and %3F, since a bare # or ? would end the path. Then & becomes
        // &amp; for the HTML attribute.
        QTest::newRow("folder with # % ? &") << "<img src='/img/a.png'>" << "/home/u/C# 100% & more?/data"
                                             << "<img src=\"file:///home/u/C%23%20100%25%20&amp;%20more%3F/data/a.png\">";
        // Only a src that begins with "/img/" is rewritten. The same characters inside a longer
        // address, in an href or in running text stay.
        QTest::newRow("links and text untouched")
            << "<a href='https://x.test/img/a.png'>/img/b.png</a> <img src='https://x.test/img/c.png'>" << plain
            << "<a href='https://x.test/img/a.png'>/img/b.png</a> <img src='https://x.test/img/c.png'>";
        // "data-src" ends in "src" but is another attribute, so the name has to match as a whole.
        QTest::newRow("other attributes untouched") << "<img data-src='/img/a.png' src='/img/b.png'>" << plain
                                                    << "<img data-src='/img/a.png' src=\"file:///courses/c1/data/b.png\">";
        // "/IMG/" is not the prefix, so the tag comes back untouched, down to its single quotes.
        QTest::newRow("case of the prefix kept") << "<img src='/IMG/x'>" << plain << "<img src='/IMG/x'>";
    }

    void picturesPointIntoTheDataFolder()
    {
        QFETCH(QString, text);
        QFETCH(QString, folder);
        QFETCH(QString, shown);
        QCOMPARE(TextWithPictureFolder(text, folder), shown);
    }

    void descriptionsLoadNoPictures_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        // The whole tag goes, in either case, with or without quotes, and the text around it
        // closes up to "abc".
        QTest::newRow("picture tag") << "a<IMG src='/home/u/p.png'>b<img src=//host/share/p.png/>c" << "abc";
        QTest::newRow("style sheet link") << "<link rel=stylesheet href='file:///x.css'>a" << "a";
        // The blank before the attribute goes with it, so the cell ends up as "<td>" and the table
        // keeps its width.
        QTest::newRow("background attribute") << "<table background=\"/p.png\" width=3><tr><td BACKGROUND=p.png>a"
                                              << "<table width=3><tr><td>a";
        // Only the word url is replaced, in any case, and what is in the brackets stays:
        // "URL(/p.png)" becomes "none(/p.png)", which no longer loads anything.
        QTest::newRow("address in a style attribute") << "<p style='background-image: URL(/p.png)'>a</p>"
                                                      << "<p style='background-image: none(/p.png)'>a</p>";
        // A blank between url and the bracket does not hide the address; the replacement swallows
        // it.
        QTest::newRow("address in a style sheet") << "<style>p {background-image:url (\"/p.png\")}</style>a"
                                                  << "<style>p {background-image:none(\"/p.png\")}</style>a";
        // Read in one pass: each unclosed "<style" is a tag of its own.
        QTest::newRow("unclosed style sheets") << QString("<style >").repeated(5000) + "a<img src=p.png>b</style"
                                               << QString("<style >").repeated(5000) + "ab</style";
        // A style sheet runs to the first end tag, so the second "<style>" is part of its content.
        // After "</STYLE >" normal text resumes: the picture is removed, and the last "<style>",
        // never closed, is left as a tag.
        QTest::newRow("style sheet closed later") << "<style>a<style>b</STYLE >c<img src=p.png><style>"
                                                  << "<style>a<style>b</STYLE >c<style>";
        // In running text "url(x)" is just words, and a link loads nothing until it is followed,
        // so both stay.
        QTest::newRow("text and links untouched") << "<a href='https://x.test/img/p.png'>see url(x) and <b>img</b></a>"
                                                  << "<a href='https://x.test/img/p.png'>see url(x) and <b>img</b></a>";
    }
    void descriptionsLoadNoPictures()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(WithoutPictures(html), shown);
    }

    void examEntries()
    {
        const ContentEntry exam = ReadEntry(Object(R"({"type": "exm", "_id": "5f00000000000000000000e1",
            "exam": {"mark": 67, "time": 10, "wait": 2, "preq": true, "online": 1},
            "items": [{"_id": "5f00000000000000000000a1", "desc": "Q1", "img": "q1.png",
                       "opts": ["right", "w1", "w2", "w3", "w4"]},
                      {"_id": "5f00000000000000000000a2", "desc": "Q2", "opts": ["only"]}]})"));
        QCOMPARE(exam.type, EntryType::Exam);
        QCOMPARE(exam.exam.mark, 67);
        QCOMPARE(exam.exam.time, 10);
        QCOMPARE(exam.exam.wait, 2);
        QCOMPARE(exam.exam.preq, 0); // a JSON boolean is not an integer
        QCOMPARE(exam.exam.online, 1);
        QCOMPARE(exam.questions.size(), 2);
        QCOMPARE(exam.questions[0].id, QByteArray::fromHex("5f00000000000000000000a1"));
        QCOMPARE(exam.questions[0].img, QStringLiteral("q1.png"));
        // At most four options are kept: the source lists five and "w4" is dropped. The second
        // question shows that fewer are not padded.
        QCOMPARE(exam.questions[0].opts, (QStringList{"right", "w1", "w2", "w3"}));
        QVERIFY(exam.questions[1].img.isEmpty());
        QCOMPARE(exam.questions[1].opts, QStringList{"only"});
        // The "items" key means different things by type: questions for an exam, time marks for
        // media. Filling one list must leave the other empty.
        QVERIFY(exam.marks.isEmpty());
    }

    void outline_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("segments");

        // The array has no nesting. A "seg" entry opens a segment, and the entries after it belong
        // to it until the next segment that is shown. The identifier of B is in upper case on
        // purpose: the user document below names it in lower case.
        const QByteArray flat = R"([
            {"type": "txt", "_id": "01", "name": "top", "stat": 1},
            {"type": "seg", "name": "S1", "stat": 1},
            {"type": "vid", "_id": "02", "name": "video", "stat": 1, "cdn": [1, 0]},
            {"type": "aud", "_id": "03", "name": "draft", "stat": 0, "cdn": [1]},
            {"type": "aud", "_id": "04", "name": "nowhere", "stat": 1, "cdn": []},
            {"type": "pdf", "_id": "05", "name": "unknown", "stat": 1},
            {"type": "seg", "name": "hidden segment", "stat": 0},
            {"type": "dls", "_id": "06", "name": "joins S1", "stat": 1},
            {"type": "seg", "name": "S2", "stat": 1},
            {"type": "exm", "_id": "5f00000000000000000000e1", "name": "A", "stat": 1, "exam": {"preq": 1}},
            {"type": "txt", "_id": "07", "name": "after A", "stat": 1},
            {"type": "exm", "_id": "5F00000000000000000000E2", "name": "B", "stat": 1, "exam": {"preq": 1}},
            {"type": "exm", "_id": "5f00000000000000000000e3", "name": "C", "stat": 1, "exam": {"preq": true}},
            {"type": "vid", "_id": "08", "name": "no stat", "cdn": [1]}
        ])";
        // The draft is left out without using a number, but "nowhere" and "unknown" use up one
        // between them, so "joins S1" is 4. The hidden segment does not open, so that item still
        // falls into S1. Exam A asks to be passed, so what follows needs A, until B takes over.
        QTest::newRow("published only") << flat << QByteArray(R"({"exams": ["5f00000000000000000000e2",
                "5f00000000000000000000e1"]})")
            << QStringList{"1 top", "2 video in S1", "4 joins S1 in S1", "5 A in S2 passed", "6 after A in S2 needs A",
                           "7 B in S2 needs A passed", "8 C in S2 needs B"}
            << QStringList{"S1", "S2"};
        // A non-zero "confs" shows unpublished entries, including one without "stat", so the draft
        // takes number 3 and later items move up by one. The preq of C is a boolean and reads 0,
        // so C never becomes a prerequisite: the last item needs B.
        QTest::newRow("drafts shown") << flat << QByteArray(R"({"confs": 3})")
            << QStringList{"1 top", "2 video in S1", "3 draft in S1", "5 joins S1 in hidden segment",
                           "6 A in S2", "7 after A in S2 needs A", "8 B in S2 needs A", "9 C in S2 needs B",
                           "10 no stat in S2 needs B"}
            << QStringList{"S1", "hidden segment", "S2"};
        QTest::newRow("empty") << QByteArray("[]") << QByteArray("{}") << QStringList() << QStringList();
        // Text that does not parse and a root of the wrong kind both end as an empty outline, the
        // same as an empty course.
        QTest::newRow("not JSON") << QByteArray("[{\"type\": \"txt\", ") << QByteArray("{}") << QStringList()
                                  << QStringList();
        QTest::newRow("an object, not an array") << QByteArray(R"({"type": "txt", "stat": 1})")
                                                 << QByteArray("{}") << QStringList() << QStringList();
    }
    void outline()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, user);
        QFETCH(QStringList, items);
        QFETCH(QStringList, segments);
        const CourseOutline outline = BuildOutline(ParseArray(data), ReadUserDocument(ParseObject(user)));
        QCOMPARE(Describe(outline), items);
        QStringList names;
        for (const ContentEntry &segment : outline.segments)
            names << segment.name;
        // The segments are compared on their own because an item names only the segment it is in;
        // one without items would not appear in the lines above.
        QCOMPARE(names, segments);
    }

    // The program records a passed exam in lower-case hexadecimal; the exam
    // stays passed when the course is built again, whatever case its "_id" has.
    void passedExamStaysPassedAcrossARebuild_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("lower case") << "5f00000000000000000000e1";
        QTest::newRow("upper case") << "5F00000000000000000000E1";
        QTest::newRow("mixed case") << "5f00000000000000000000E1";
    }
    void passedExamStaysPassedAcrossARebuild()
    {
        // The identifier goes the whole way round: ReadEntry() turns the text into bytes,
        // WithPassedExam() writes them as lower-case text, and ReadUserDocument() reads that back
        // for BuildOutline() to match. B stays unpassed throughout, which shows that only the
        // named exam is marked.
        QFETCH(QString, id);
        const QJsonArray data{QJsonObject{{"type", "exm"}, {"_id", id}, {"name", "A"}, {"stat", 1}},
                              QJsonObject{{"type", "exm"}, {"_id", "5f00000000000000000000e2"}, {"name", "B"}, {"stat", 1}}};
        QJsonObject user;
        QCOMPARE(Describe(BuildOutline(data, ReadUserDocument(user))), (QStringList{"1 A", "2 B"}));
        user = WithPassedExam(user, ReadEntry(data.at(0).toObject()).id);
        QCOMPARE(Describe(BuildOutline(data, ReadUserDocument(user))), (QStringList{"1 A passed", "2 B"}));
        // As the service may send it back.
        QCOMPARE(Describe(BuildOutline(data, ReadUserDocument(QJsonObject{{"exams", QJsonArray{id.toUpper()}}}))),
                 (QStringList{"1 A passed", "2 B"}));
    }

    void passedExamIsAppendedInLowerCase()
    {
        // "other" stands for any key that the program does not know. The update may touch nothing
        // but "exams", where the new identifier goes after the existing ones.
        const QJsonObject user = Object(R"({"confs": 1, "exams": ["5f00000000000000000000e0"], "other": {"k": 2}})");
        const QJsonObject updated = WithPassedExam(user, QByteArray::fromHex("5F00000000000000000000E1"));
        QCOMPARE(updated.value("exams").toArray(),
                 (QJsonArray{"5f00000000000000000000e0", "5f00000000000000000000e1"}));
        QCOMPARE(updated.value("confs"), user.value("confs"));
        QCOMPARE(updated.value("other"), user.value("other"));
        // A user document without "exams" gets the array created. The leading zero of "0a" must
        // survive, as each byte is written with two digits.
        QCOMPARE(WithPassedExam(QJsonObject(), QByteArray::fromHex("0a")).value("exams").toArray(), QJsonArray{"0a"});
    }
};

// Everything here works on text in memory, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestCourseDocuments)
#include "tst_coursedocuments.moc"
