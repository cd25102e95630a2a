// The demo that tools/make-demo.sh makes: its documents agree with its files,
// the library folder holds true prefixes of the servers' files, the package
// imports into a fresh library with quillmoret-import, and quillmoret-devserver
// serves it all. The script runs once for the whole test (and again where a
// test says so).

#include "DemoOutput.h"
#include "DevServerProcess.h"
#include "HttpClient.h"
#include "RequestBodies.h"
#include "StreamProbe.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QImageReader>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
// Five minutes for the script, against RunProgram's default of one. Past this limit the run is
// killed and counts as failed.
constexpr int kMakeDemoLimitMs = 300000;

struct Run
{
    // Stays -1 for a program that did not start, crashed or ran too long, so a comparison with 0
    // or another expected code fails.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects what it wrote. The caller judges the exit code; nothing
// here fails a test by itself.
Run RunProgram(const QString &program, const QStringList &args, const QString &dataHome = {},
               int limitMs = 60000)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Moves the program's per-user data into the given folder, away from the library of whoever
    // runs the tests. Without a folder the inherited setting stays.
    if (!dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run run;
    // False also when the program could not be started, so that case gets the same message.
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        process.waitForFinished();
        run.err = QStringLiteral("%1 did not finish in time").arg(program);
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// QUILLPACK comes from the test's environment.
Run MakeDemo(const QString &folder)
{
    return RunProgram(QStringLiteral(QL_SOURCE_DIR "/tools/make-demo.sh"), {folder}, {}, kMakeDemoLimitMs);
}

Run Import(const QString &dataHome, const QStringList &args)
{
    // The same dataHome must go to ReadLibrary afterwards, which looks for the database below it.
    return RunProgram(qEnvironmentVariable("QL_IMPORT"), args, dataHome);
}

// Every file under root: relative path → SHA-256 of its bytes.
QMap<QString, QByteArray> Fingerprint(const QString &root)
{
    QMap<QString, QByteArray> files;
    // Hidden files count too, so the script's ".stamp" is part of the fingerprint.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path),
                     QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Sha256));
    }
    return files;
}

// Names whose content differs or that only one side has. With a = {x, y} and b = {x, z}, and x
// equal in both, the result is y and z.
QStringList Differences(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b)
{
    QStringList names;
    // Joining both key lists finds files from either side, but a name in both comes up twice,
    // hence the contains() check. A name absent from one map gives an empty value, which differs
    // from every SHA-256 digest.
    for (const QString &name : a.keys() + b.keys())
        if (a.value(name) != b.value(name) && !names.contains(name))
            names << name;
    return names;
}

// The length is checked apart from the pattern, so one compiled expression serves the 24-digit ids
// and the 32-digit path. Upper-case digits are refused.
bool IsHex(const QString &text, int digits)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]+$"));
    return text.size() == digits && hex.match(text).hasMatch();
}

// Picture names the player fetches for a data array: nested "items" first,
// then "img", then "imgs".
void CollectPictures(const QJsonArray &entries, QStringList &names)
{
    for (const QJsonValue &entry : entries) {
        // Exam questions sit in "items" and may have pictures of their own. An entry without
        // "items" gives an empty array, which ends the recursion.
        CollectPictures(entry["items"].toArray(), names);
        // An empty string is collected as well, so that the picture test fails on it instead of
        // passing over it.
        if (entry["img"].isString())
            names << entry["img"].toString();
        for (const QJsonValue &name : entry["imgs"].toArray())
            names << name.toString();
    }
}

// Counts servers 0 to 9 only, as ServersOf does: mask 10 gives 2.
int Bits(int mask)
{
    return ServersOf(mask).size();
}

// QJsonObject keeps its keys sorted, so equal objects give equal text and the result can be
// compared directly with a stored column.
QString Compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object gives an empty object, which then fails the comparison with the
// expected document.
QJsonObject ParseObject(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toByteArray()).object();
}

// The library rows an import wrote, read from its database file.
struct LibraryRows
{
    QList<QVariantList> licenses; // lid, user, info
    QList<QVariantList> courses;  // lid, cid, info, path, last, data, sync
};

// Copies the rows out as plain values, so they stay usable once the connection is closed, and a
// later import can be compared with them.
LibraryRows ReadLibrary(const QString &dataHome)
{
    LibraryRows rows;
    const QString file = dataHome + QStringLiteral("/Quillmoret/ql5.db");
    // Opening a database that does not exist would create it. A refused import may leave none, and
    // that counts as no rows.
    if (!QFile::exists(file))
        return rows;
    const QString name = QStringLiteral("library-rows");
    {
        // The inner block destroys the query and the database handle before removeDatabase() runs.
        // Qt warns about a connection still in use otherwise, and the next call adds a connection
        // under the same name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT lid, user, info FROM licenses"));
            while (query.next())
                rows.licenses.append({query.value(0), query.value(1), query.value(2)});
            // The fixed order lets two reads be compared as whole lists.
            query.exec(QStringLiteral("SELECT lid, cid, info, path, last, data, sync FROM courses ORDER BY cid"));
            while (query.next())
                rows.courses.append({query.value(0), query.value(1), query.value(2), query.value(3), query.value(4),
                                     query.value(5), query.value(6)});
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}
} // namespace

// Qt Test runs the slots in the order they are declared, and a slot ending in _data supplies the
// rows for the test of that name. initTestCase makes the demo and starts the server that later
// tests share; if it fails, the others do not run. The rerun test replaces the demo folder under
// the running server, which later tests can bear because it also demands identical bytes.
class TestDemo : public QObject
{
    Q_OBJECT

private:
    // Holds all that the script writes and is deleted with the object. As the first member it is
    // destroyed last, after server_.
    QTemporaryDir dir_;
    QString folder_;
    std::unique_ptr<DemoOutput> demo_;
    // Taken right after the first run, before a test adds or changes a file; the remade folder is
    // measured against it.
    QMap<QString, QByteArray> made_;
    DevServerProcess server_;
    // direct_ posts to the service at the server's own address, while proxied_ asks for content
    // host names and uses the server as its proxy.
    HttpClient direct_;
    HttpClient proxied_;

    // The first course in the package is the one expected to show the features. value(0) gives an
    // empty string when there are no courses, where an index would be out of range.
    QString DemoCid() const { return demo_->Cids().value(0); }
    QString LocalFile(const DemoOutput::MediaFile &media) const
    {
        // The library has one flat folder per course, without the "media" and "s<k>" levels of the
        // server side.
        return demo_->Library() + QLatin1Char('/') + media.cid + QLatin1Char('/') + media.file;
    }

private slots:
    void initTestCase();

    void rerunsOnlyWhenInputsChange();
    void refusesAFolderItDidNotMake();

    void identifiersAreWellFormedAndUnique();
    void mediaFilesMatchTheirEntries_data();
    void mediaFilesMatchTheirEntries();
    void mediaStreamsMatchTheirEntries_data();
    void mediaStreamsMatchTheirEntries();
    void localFilesArePrefixesOfTheServers_data();
    void localFilesArePrefixesOfTheServers();
    void picturesExistAndTextsListThem();
    void demoShowsEveryFeature_data();
    void demoShowsEveryFeature();

    void packageNamesTheServerCourses();
    void importsIntoAFreshLibrary();
    void importRefusesBadInput_data();
    void importRefusesBadInput();

    void serviceAnswersTheCourseRequest_data();
    void serviceAnswersTheCourseRequest();
    void contentServersCompleteTheLibrary_data();
    void contentServersCompleteTheLibrary();
};

void TestDemo::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Checked first, so that an unset variable is named here and does not show up later as a
    // program that failed to run.
    QVERIFY2(!qEnvironmentVariable("QUILLPACK").isEmpty() && !qEnvironmentVariable("QL_IMPORT").isEmpty(),
             "QUILLPACK and QL_IMPORT must name the built tools");
    // A subfolder that does not exist yet, since the script refuses a folder with foreign content.
    folder_ = dir_.filePath(QStringLiteral("demo"));
    const Run run = MakeDemo(folder_);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    demo_ = std::make_unique<DemoOutput>(folder_);
    made_ = Fingerprint(folder_);
    QVERIFY(made_.contains(QStringLiteral("demo.qlcourse")));
    // The import test relies on this number: it expects "added 2" and two course rows.
    QCOMPARE(demo_->Cids().size(), 2);
    QVERIFY2(server_.Start(demo_->Server()), qPrintable(server_.Error()));
    // The port is asked for only once Start has succeeded.
    proxied_.UseProxy(server_.Port());
}

void TestDemo::rerunsOnlyWhenInputsChange()
{
    // The script knows nothing of this file. It survives if the folder is left alone and
    // disappears if the folder is made again, which shows what happened independently of the
    // script's own messages.
    const QString sentinel = folder_ + QStringLiteral("/sentinel");
    QFile(sentinel).open(QIODevice::WriteOnly);

    const Run unchanged = MakeDemo(folder_);
    QCOMPARE(unchanged.exitCode, 0);
    QVERIFY2(unchanged.out.contains(QLatin1String("up to date")), qPrintable(unchanged.out));
    QVERIFY2(QFile::exists(sentinel), "an up-to-date folder was made again");

    // A stamp that no longer matches stands for changed scripts or tools.
    QFile stamp(folder_ + QStringLiteral("/.stamp"));
    QVERIFY(stamp.open(QIODevice::WriteOnly));
    stamp.write("older inputs\n");
    stamp.close();
    const Run remade = MakeDemo(folder_);
    QVERIFY2(remade.exitCode == 0, qPrintable(remade.err));
    // The sentinel must also be gone for the next check, because a file that made_ does not have
    // would be listed as a difference.
    QVERIFY2(!QFile::exists(sentinel), "a stale folder was kept");
    // Covers the stamp too: the second run has to replace the text written above with the same
    // stamp as the first run.
    const QStringList changed = Differences(made_, Fingerprint(folder_));
    QVERIFY2(changed.isEmpty(), qPrintable("not reproduced: " + changed.join(QLatin1String(", "))));
}

void TestDemo::refusesAFolderItDidNotMake()
{
    const QString foreign = dir_.filePath(QStringLiteral("foreign"));
    QVERIFY(QDir().mkpath(foreign));
    QFile mine(foreign + QStringLiteral("/mine.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("keep me");
    mine.close();

    const Run run = MakeDemo(foreign);
    QVERIFY(run.exitCode != 0);
    QCOMPARE(ReadFile(foreign + QStringLiteral("/mine.txt")), QByteArray("keep me"));
    // Hidden entries are counted, so the refusal may not leave even a stamp behind.
    QCOMPARE(QDir(foreign).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 1);
}

// Gathers the ids of the group, courses, entries and exam questions into one list, so that a clash
// between different kinds of id is found as well.
void TestDemo::identifiersAreWellFormedAndUnique()
{
    QStringList ids{demo_->Lid()};
    for (const QString &cid : demo_->Cids()) {
        ids << cid;
        for (const QJsonValue &entry : demo_->Data(cid)) {
            if (entry["type"].toString() == QLatin1String("seg")) {
                QVERIFY2(!entry.toObject().contains(QLatin1String("_id")), "a segment with an _id");
                continue;
            }
            ids << entry["_id"].toString();
            // Only an exam's "items" are questions with ids; a media entry uses the same key for
            // its chapter marks.
            if (entry["type"].toString() == QLatin1String("exm"))
                for (const QJsonValue &question : entry["items"].toArray())
                    ids << question["_id"].toString();
        }
    }
    // Group and courses alone give 3 ids, so this fails when the data arrays could not be read and
    // the checks below would have little to look at.
    QVERIFY(ids.size() > 20);
    for (const QString &id : ids)
        QVERIFY2(IsHex(id, 24), qPrintable(QStringLiteral("\"%1\" is not 24 lower-case hex digits").arg(id)));
    // A duplicate makes the set smaller than the list.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    // Kept out of the list above because the path has 32 digits, not 24.
    const QString path = demo_->Json(demo_->GroupDir() + QStringLiteral("/info.json"))["path"].toString();
    QVERIFY2(IsHex(path, 32), qPrintable(path));
}

// One row per file, so an entry with both variants gives two. Two other tests call this for their
// own rows, so a change to the columns affects them too.
void TestDemo::mediaFilesMatchTheirEntries_data()
{
    QTest::addColumn<QString>("cid");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("mask");
    for (const DemoOutput::MediaFile &media : demo_->MediaFiles())
        QTest::newRow(qPrintable(media.file)) << media.cid << media.file << media.size << media.mask;
}

// Every server the mask names holds a complete copy: header + "size" bytes,
// with the variant and the digest of the stream in its header.
void TestDemo::mediaFilesMatchTheirEntries()
{
    QFETCH(QString, cid);
    QFETCH(QString, file);
    QFETCH(qint64, size);
    QFETCH(int, mask);
    // MediaFiles passes on a first variant whose size is 0 or absent; it is caught here.
    QVERIFY(size > 0);
    // ServersOf would drop such bits silently. As MediaFiles raises a mask below 1 to 1, a mask
    // that passes names at least one server and the loop below does run.
    QVERIFY2(mask < 1024, "a mask names servers beyond 9");
    for (const int server : ServersOf(mask)) {
        const QString path = demo_->ServerCopy(cid, server, file);
        QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("server %1 has no copy").arg(server)));
        const QByteArray bytes = ReadFile(path);
        const int header = HeaderLength(bytes);
        QVERIFY2(header > 0, qPrintable(path));
        // For version 3 and size 1000 the file must have 184 + 1000 = 1184 bytes. This also
        // ensures that the header fields read below are within the array.
        QCOMPARE(qint64(bytes.size()), header + size);
        // The header fields checked here are the mark in bytes 1 to 4, the variant in byte 5, the
        // stream size as a big-endian number in bytes 6 to 13 and the SHA-256 of the stream in
        // bytes 18 to 49.
        QCOMPARE(bytes.mid(1, 4), QByteArray("QLMF"));
        QCOMPARE(int(bytes[5]), file.endsWith(QLatin1String("L.quill")) ? 1 : 0);
        QCOMPARE(qFromBigEndian<qint64>(bytes.constData() + 6), size);
        QCOMPARE(bytes.mid(18, 32), QCryptographicHash::hash(bytes.mid(header), QCryptographicHash::Sha256));
    }
}

void TestDemo::mediaStreamsMatchTheirEntries_data()
{
    mediaFilesMatchTheirEntries_data();
}

// What ffprobe finds in the stream agrees with "type", "time" and "items".
void TestDemo::mediaStreamsMatchTheirEntries()
{
    QFETCH(QString, cid);
    QFETCH(QString, file);
    QFETCH(int, mask);
    DemoOutput::MediaFile media;
    // The rows lack the type, time and chapters, so the full record is looked up again. The file
    // name is enough as a key because it is built from the entry's id, which another test requires
    // to be unique.
    for (const DemoOutput::MediaFile &m : demo_->MediaFiles())
        if (m.file == file)
            media = m;
    const QByteArray bytes = ReadFile(demo_->ServerCopy(cid, ServersOf(mask).first(), file));
    // The header is cut off first, since ffprobe is to see the bare stream.
    const StreamProbe probe = ProbeMediaStream(bytes.mid(HeaderLength(bytes)));
    QVERIFY2(probe.ok, "ffprobe cannot read the media stream");
    // The measured duration may be off by a tenth of a second: for "time" 12000, results from
    // 11900 to 12100 pass.
    QVERIFY2(qAbs(probe.durationMs - media.timeMs) <= 100,
             qPrintable(QStringLiteral("stream %1 ms, \"time\" %2 ms").arg(probe.durationMs).arg(media.timeMs)));
    QVERIFY2(media.timeMs >= 1000 && media.timeMs <= 60000, "clips stay short");
    QVERIFY(probe.audio);
    // Works both ways: an audio file must have no video stream, and ffprobe would report even an
    // embedded cover picture as one.
    QCOMPARE(probe.video, media.type == QLatin1String("vid"));
    // Starting at -1 allows a first chapter at second 0.
    int previous = -1;
    for (const QJsonValue &chapter : media.chapters) {
        // A chapter without a number for "time" becomes -1, which is not above the previous mark
        // and so fails.
        const int second = chapter["time"].toInt(-1);
        QVERIFY(!chapter["name"].toString().isEmpty());
        // Marks are in seconds and the clip length in milliseconds. In a clip of 12000 ms a mark
        // at 11 passes, while 12 fails because 12000 is not below 12000.
        QVERIFY2(second > previous && second * 1000 < media.timeMs, "chapter marks out of order or range");
        previous = second;
    }
}

// The rows come from the files in the library folders, not from the entries, so that a stray file
// gets a row as well.
void TestDemo::localFilesArePrefixesOfTheServers_data()
{
    QTest::addColumn<QString>("cid");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mask");
    QTest::addColumn<qint64>("size");
    for (const QString &cid : demo_->Cids()) {
        const QDir folder(demo_->Library() + QLatin1Char('/') + cid);
        for (const QString &file : folder.entryList(QDir::Files)) {
            int mask = 0;
            qint64 size = 0;
            for (const DemoOutput::MediaFile &media : demo_->MediaFiles()) {
                // The course must match too; a file lying in another course's folder keeps mask 0.
                if (media.cid == cid && media.file == file) {
                    mask = media.mask;
                    size = media.size;
                }
            }
            QTest::newRow(qPrintable(file)) << cid << file << mask << size;
        }
    }
}

// Whichever server the player picks, it can continue the file where it ends.
void TestDemo::localFilesArePrefixesOfTheServers()
{
    QFETCH(QString, cid);
    QFETCH(QString, file);
    QFETCH(int, mask);
    QFETCH(qint64, size);
    // MediaFiles gives no mask below 1, so 0 can only mean that no entry matched.
    QVERIFY2(mask > 0, "a local file that no media entry names");
    const QByteArray local = ReadFile(demo_->Library() + QLatin1Char('/') + cid + QLatin1Char('/') + file);
    // 186 is the longer of the two header lengths, so this holds for each known version.
    QVERIFY2(local.size() >= 186, "too short to hold a header");
    // Equality is allowed, as the library may hold a complete file.
    QVERIFY(local.size() <= HeaderLength(local) + size);
    // A server without a copy fails here too: its path is empty, so the bytes read are empty and
    // cannot start with the local ones.
    for (const int server : ServersOf(mask))
        QVERIFY2(ReadFile(demo_->ServerCopy(cid, server, file)).startsWith(local),
                 qPrintable(QStringLiteral("not a prefix of server %1's copy").arg(server)));
}

void TestDemo::picturesExistAndTextsListThem()
{
    for (const QString &cid : demo_->Cids()) {
        // The course's own picture heads the list. If "img" is absent, the name is empty and fails
        // the first check below.
        QStringList names{demo_->Json(demo_->CourseDir(cid) + QStringLiteral("/info.json"))["img"].toString()};
        CollectPictures(demo_->Data(cid), names);
        for (const QString &name : names) {
            // The name is appended to the image folder's path, so a slash or a lone "." would lead
            // elsewhere.
            QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("."),
                     qPrintable(QStringLiteral("\"%1\" is not a plain file name").arg(name)));
            // Decoding the whole picture also catches a damaged file, which a check for existence
            // would let through.
            QImageReader reader(demo_->Server() + QStringLiteral("/img/") + name);
            QVERIFY2(!reader.read().isNull(), qPrintable(name + ": " + reader.errorString()));
        }
        // A text shows only pictures that "imgs" has the player fetch.
        static const QRegularExpression reference(QStringLiteral("/img/([^'\" >]+)"));
        for (const QJsonValue &entry : demo_->Data(cid)) {
            const QVariantList listed = entry["imgs"].toArray().toVariantList();
            // A name ends at a quote, a space or ">", so src="/img/map.png" gives map.png. An
            // entry without "text" has no matches.
            auto it = reference.globalMatch(entry["text"].toString());
            while (it.hasNext()) {
                const QString name = it.next().captured(1);
                QVERIFY2(listed.contains(name), qPrintable(entry["name"].toString() + " does not list " + name));
            }
        }
    }
}

// Each feature is worked out here and stored as a true or false row, so that a feature the demo
// lacks is reported under its own name while the others are still checked. The entry checks look
// at the first course, but the helpers that go through MediaFiles cover all courses.
void TestDemo::demoShowsEveryFeature_data()
{
    QTest::addColumn<bool>("present");
    const QJsonArray data = demo_->Data(DemoCid());
    auto any = [&](const std::function<bool(const QJsonObject &)> &test) {
        return std::any_of(data.begin(), data.end(), [&](const QJsonValue &v) { return test(v.toObject()); });
    };
    auto count = [&](const std::function<bool(const QJsonObject &)> &test) {
        return std::count_if(data.begin(), data.end(), [&](const QJsonValue &v) { return test(v.toObject()); });
    };
    auto is = [](const QJsonObject &e, const char *type) { return e["type"].toString() == QLatin1String(type); };
    // An absent key reads as 0 and counts as not set.
    auto exam = [&](const char *key) {
        return any([&](const QJsonObject &e) { return is(e, "exm") && e["exam"][key].toInt() > 0; });
    };
    // Looks for a local file that is complete, or with false for one that exists at another size.
    // With size 1000 and version 3, 1184 bytes are complete and 700 are partial. Files not in the
    // library count for neither.
    auto local = [&](bool complete) {
        for (const DemoOutput::MediaFile &media : demo_->MediaFiles()) {
            const QFileInfo file(LocalFile(media));
            if (file.exists() && (file.size() == HeaderLength(ReadFile(file.filePath())) + media.size) == complete)
                return true;
        }
        return false;
    };
    auto absent = [&] {
        // Kept in a variable because begin() and end() must come from the same list, and each call
        // builds a new one.
        const auto files = demo_->MediaFiles();
        return std::any_of(files.begin(), files.end(),
                           [&](const DemoOutput::MediaFile &m) { return !QFile::exists(LocalFile(m)); });
    };
    // Starts ffprobe once per file until one is 1080 pixels high, so this is the slow part of
    // building the rows.
    auto fullHd = [&] {
        for (const DemoOutput::MediaFile &media : demo_->MediaFiles()) {
            const QByteArray bytes = ReadFile(demo_->ServerCopy(media.cid, ServersOf(media.mask).first(), media.file));
            if (ProbeMediaStream(bytes.mid(HeaderLength(bytes))).height == 1080)
                return true;
        }
        return false;
    };
    const QDir mediaDir(demo_->CourseDir(DemoCid()) + QStringLiteral("/media"));
    const QJsonObject info = demo_->Json(demo_->CourseDir(DemoCid()) + QStringLiteral("/info.json"));

    QTest::newRow("named Quillmoret Demo, with description and picture")
        << (info["name"].toString() == QLatin1String("Quillmoret Demo") && info["desc"].toString().size() > 40
            && !info["img"].toString().isEmpty());
    // The test for an empty array comes first because data[0] needs an element.
    QTest::newRow("entries before the first segment") << (!data.isEmpty() && !is(data[0].toObject(), "seg"));
    QTest::newRow("three segments") << (count([&](const QJsonObject &e) { return is(e, "seg"); }) >= 3);
    QTest::newRow("video with chapter marks")
        << any([&](const QJsonObject &e) { return is(e, "vid") && e["items"].toArray().size() >= 2; });
    QTest::newRow("1080p video") << fullHd();
    QTest::newRow("audio with a picture")
        << any([&](const QJsonObject &e) { return is(e, "aud") && !e["img"].toString().isEmpty(); });
    QTest::newRow("texts with pictures") << (count([&](const QJsonObject &e) {
        return (is(e, "txt") || is(e, "dls")) && !e["imgs"].toArray().isEmpty();
    }) >= 2);
    QTest::newRow("prerequisite exam") << exam("preq");
    QTest::newRow("on-line exam") << exam("online");
    QTest::newRow("timed exam") << exam("time");
    QTest::newRow("exam with a retake wait") << exam("wait");
    QTest::newRow("question with a picture") << any([&](const QJsonObject &e) {
        const QJsonArray questions = e["items"].toArray();
        return is(e, "exm") && std::any_of(questions.begin(), questions.end(),
                                           [](const QJsonValue &q) { return q.toObject().contains("img"); });
    });
    // contains() is needed because an absent "stat" would read as 0 too.
    QTest::newRow("unpublished entry")
        << any([](const QJsonObject &e) { return e.contains("stat") && e["stat"].toInt() == 0; });
    // An absent "cdn" does not count; the array must be there and be empty. MediaFiles leaves such
    // entries out, so no file test covers them.
    QTest::newRow("media entry without servers")
        << any([&](const QJsonObject &e) { return is(e, "vid") && e["cdn"].isArray() && e["cdn"].toArray().isEmpty(); });
    QTest::newRow("low-complexity variants")
        << (count([](const QJsonObject &e) { return e["size"][1].toInt() > 0; }) >= 2);
    QTest::newRow("file on several servers")
        << any([](const QJsonObject &e) { return Bits(e["cdn"][0].toInt()) >= 2; });
    // The mask must be exactly 8, which is 1 << 3; a file on further servers does not count.
    QTest::newRow("file only on server 3") << any([](const QJsonObject &e) { return e["cdn"][0].toInt() == 8; });
    QTest::newRow("low variant on one server only") << any([](const QJsonObject &e) {
        // The size is tested as well, since a "cdn" element alone does not show that the variant
        // exists.
        return e["size"][1].toInt() > 0 && Bits(e["cdn"][1].toInt()) == 1;
    });
    QTest::newRow("a server's own copy") << !mediaDir.entryList({QStringLiteral("s*")}, QDir::Dirs).isEmpty();
    QTest::newRow("overlay block")
        << ReadFile(demo_->GroupDir() + QStringLiteral("/overlay.bin")).startsWith("QLOV");
    QTest::newRow("complete media in the library") << local(true);
    QTest::newRow("partial media in the library") << local(false);
    QTest::newRow("media only on the servers") << absent();
}

void TestDemo::demoShowsEveryFeature()
{
    QFETCH(bool, present);
    QVERIFY(present);
}

void TestDemo::packageNamesTheServerCourses()
{
    const QJsonObject package = demo_->Package();
    QCOMPARE(package["kind"].toString(), QStringLiteral("quillmoret-course-package"));
    QCOMPARE(package["version"].toInt(), 1);
    // Parsed objects are compared, so spacing and key order in the files do not matter.
    QCOMPARE(package["group"]["info"].toObject(), demo_->Json(demo_->GroupDir() + QStringLiteral("/info.json")));
    QCOMPARE(package["group"]["user"].toObject(), demo_->Json(demo_->GroupDir() + QStringLiteral("/user.json")));

    QStringList folders = QDir(demo_->GroupDir() + QStringLiteral("/courses")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList cids = demo_->Cids();
    folders.sort();
    cids.sort();
    // Equality finds both a course without a folder and a folder the package does not name. Both
    // lists are sorted first because the package has its own order.
    QCOMPARE(cids, folders);
    for (const QJsonValue &course : package["courses"].toArray())
        QCOMPARE(course["info"].toObject(),
                 demo_->Json(demo_->CourseDir(course["cid"].toString()) + QStringLiteral("/info.json")));
}

void TestDemo::importsIntoAFreshLibrary()
{
    // A data folder of its own gives the import an empty library to start from.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QMap<QString, QByteArray> onDisk = Fingerprint(demo_->Library());
    // The two clock readings enclose the import, so the "last" value it writes must lie between
    // them.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Run first = Import(home.path(), {demo_->PackagePath(), demo_->Library()});
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    QVERIFY2(first.out.contains(QLatin1String("added 2")), qPrintable(first.out));

    const QJsonObject package = demo_->Package();
    const LibraryRows rows = ReadLibrary(home.path());
    QCOMPARE(rows.licenses.size(), 1);
    const QVariantList group = rows.licenses[0];
    // Ids are stored as raw bytes: the 24 hex digits become 12 bytes.
    QCOMPARE(group[0].toByteArray(), QByteArray::fromHex(demo_->Lid().toLatin1()));
    // Compared as text, so the import has to store the compact form and not just equal content.
    QCOMPARE(group[1].toString(), Compact(package["group"]["user"].toObject()));
    QCOMPARE(group[2].toString(), Compact(package["group"]["info"].toObject()));

    QCOMPARE(rows.courses.size(), 2);
    for (const QVariantList &course : rows.courses) {
        const QString cid = QString::fromLatin1(course[1].toByteArray().toHex());
        QVERIFY2(demo_->Cids().contains(cid), qPrintable(cid));
        QCOMPARE(course[0].toByteArray(), group[0].toByteArray());
        QCOMPARE(ParseObject(course[2]), demo_->Json(demo_->CourseDir(cid) + QStringLiteral("/info.json")));
        // The stored path must be absolute and clean, even if the folder was passed in another
        // form.
        QCOMPARE(course[3].toString(), QDir::cleanPath(QDir(demo_->Library()).absoluteFilePath(cid)));
        QVERIFY(QDir(course[3].toString()).exists());
        QVERIFY(course[4].toLongLong() >= before && course[4].toLongLong() <= after);
        QVERIFY2(course[5].isNull() && course[6].isNull(), "data and sync must wait for the first opening");
    }
    QVERIFY2(Differences(onDisk, Fingerprint(demo_->Library())).isEmpty(), "the import changed the media on disk");

    // The same import once more must succeed and say so, yet leave the rows alone. The comparison
    // below includes "last", so not even the time may be renewed.
    const Run again = Import(home.path(), {demo_->PackagePath(), demo_->Library()});
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QVERIFY2(again.out.contains(QLatin1String("already")), qPrintable(again.out));
    const LibraryRows unchanged = ReadLibrary(home.path());
    QVERIFY(unchanged.licenses == rows.licenses);
    QVERIFY2(unchanged.courses == rows.courses, "a second import changed the courses");
}

// Exit code 1 is expected for a package that cannot be used and 2 for a wrong call.
void TestDemo::importRefusesBadInput_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("giveFolder");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("not JSON") << QByteArray("not a package") << true << 1;
    QTest::newRow("another kind") << QByteArray(R"({"kind":"something-else","version":1})") << true << 1;
    QTest::newRow("no courses")
        << QByteArray(R"({"kind":"quillmoret-course-package","version":1,"group":{"lid":"aa","user":{},"info":{}},"courses":[]})")
        << true << 1;
    // Empty bytes tell the test not to write the file at all, so the path leads nowhere.
    QTest::newRow("missing file") << QByteArray() << true << 1;
    // "{}" is no usable package either, so expecting 2 requires the argument check to come before
    // the package is judged.
    QTest::newRow("no folder argument") << QByteArray("{}") << false << 2;
}

void TestDemo::importRefusesBadInput()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, giveFolder);
    QFETCH(int, exitCode);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("package.qlcourse"));
    if (!package.isEmpty()) {
        // The file object ends with this block, which writes out and closes the file before the
        // import reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(package);
    }
    QStringList args{path};
    if (giveFolder)
        args << home.filePath(QStringLiteral("library"));
    const Run run = Import(home.path(), args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(!run.err.isEmpty());
    const LibraryRows rows = ReadLibrary(home.path());
    // A refusal must leave no partial rows. ReadLibrary gives empty lists as well when no database
    // was created.
    QVERIFY(rows.licenses.isEmpty() && rows.courses.isEmpty());
}

void TestDemo::serviceAnswersTheCourseRequest_data()
{
    QTest::addColumn<QString>("cid");
    for (const QString &cid : demo_->Cids())
        QTest::newRow(qPrintable(cid)) << cid;
}

// The documents arrive as written, and the stamp survives the trip through
// JSON exactly, so the next request gets no documents.
void TestDemo::serviceAnswersTheCourseRequest()
{
    QFETCH(QString, cid);
    const QByteArray lid = QByteArray::fromHex(demo_->Lid().toLatin1());
    // Sync 0 stands for a client that has no documents yet, so the answer must contain them.
    const HttpResult reply = direct_.Post(server_.Service(), bodies::CourseRequest(lid, QByteArray::fromHex(cid.toLatin1()), 0));
    QCOMPARE(reply.status, 200);
    const QJsonObject answer = reply.Json();
    const QString course = demo_->CourseDir(cid);
    QCOMPARE(answer["crs"]["info"].toObject(), demo_->Json(course + QStringLiteral("/info.json")));
    QCOMPARE(answer["crs"]["data"].toArray(), demo_->Data(cid));
    const qint64 sync = ReadFile(course + QStringLiteral("/sync")).trimmed().toLongLong();
    // JSON numbers are read as doubles, which hold each whole number up to 2^53 exactly; 2^53 + 1
    // would already come back as 2^53.
    QVERIFY(sync > 1 && sync < (qint64(1) << 53));
    QCOMPARE(qint64(answer["crs"]["sync"].toDouble()), sync);
    QCOMPARE(answer["lcn"]["data"].toObject(), demo_->Json(demo_->GroupDir() + QStringLiteral("/user.json")));
    // The fields are compared one by one because the answer adds the overlay, as Base64 text in
    // "ovl", to what the package has.
    const QJsonObject group = answer["lcn"]["info"].toObject();
    QCOMPARE(group["path"], demo_->Package().value(QLatin1String("group"))["info"]["path"]);
    QCOMPARE(group["dom"], demo_->Package().value(QLatin1String("group"))["info"]["dom"]);
    QCOMPARE(QByteArray::fromBase64(group["ovl"].toString().toLatin1()),
             ReadFile(demo_->GroupDir() + QStringLiteral("/overlay.bin")));

    // The same request with the current stamp: the service must see that nothing is newer and
    // leave "crs" out.
    const HttpResult current = direct_.Post(server_.Service(), bodies::CourseRequest(lid, QByteArray::fromHex(cid.toLatin1()), sync));
    QCOMPARE(current.status, 200);
    QVERIFY(!current.Json().contains(QLatin1String("crs")));
}

void TestDemo::contentServersCompleteTheLibrary_data()
{
    mediaFilesMatchTheirEntries_data();
}

// The player's first request for each file, through the devserver as proxy,
// to the even host of the first server in the mask, from where the library's
// copy ends: what comes back completes the file.
void TestDemo::contentServersCompleteTheLibrary()
{
    QFETCH(QString, cid);
    QFETCH(QString, file);
    QFETCH(int, mask);
    const int server = ServersOf(mask).first();
    const QByteArray local = ReadFile(demo_->Library() + QLatin1Char('/') + cid + QLatin1Char('/') + file);
    // The version is the first byte of the local copy. With no local copy there is no byte to
    // read, and 3 is sent.
    const int version = local.isEmpty() ? 3 : quint8(local[0]);
    const QString path = demo_->Package().value(QLatin1String("group"))["info"]["path"].toString();
    // Server k has the even host number 2 * k, so server 3 is asked as "dl6". The call with five
    // strings fills %2 to %6 in one pass, which leaves %7 and %8 for the numbers.
    const QUrl url(QStringLiteral("http://dl%1.%2/%3/%4/%5/%6?bytes=%7&r=0&f=%8&v=32")
                       .arg(2 * server).arg(demo_->Domain(), demo_->Lid(), path, cid, file)
                       .arg(local.size()).arg(version));
    const HttpResult reply = proxied_.Get(url);
    QCOMPARE(reply.status, 200);
    // The offset counts the header too: with 700 local bytes the body must start at byte 700 of
    // the server's file. Without a local copy the body is the whole file, and for a complete one
    // it must be empty, still with status 200.
    QCOMPARE(local + reply.body, ReadFile(demo_->ServerCopy(cid, server, file)));
}

// Runs with a core application only, so the test needs no display; decoding pictures works without
// one.
QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
