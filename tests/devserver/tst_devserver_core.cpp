// The plain decisions of quillmoret-devserver, called directly: which hosts
// are content servers, how fault rules read and match, the pass mark.

#include "ContentRequests.h"
#include "FaultSet.h"
#include "Identifiers.h"
#include "ServiceAnswers.h"

#include <QJsonDocument>
#include <QtTest>

using namespace devserver;

// Calls the functions in this process, with no server, folder or network, so a failure here points
// to the rule itself and not to the transport.
class TestDevServerCore : public QObject
{
    Q_OBJECT

private slots:
    void contentHostNames_data();
    void contentHostNames();
    void entryIdsReadLikeThePlayer();
    void faultRulesRefuseMistakes_data();
    void faultRulesRefuseMistakes();
    void faultRulesSurviveARoundTrip();
    void firstMatchingRuleIsTakenAndUsedUp();
    void handshakesMatchOnlyRefusals();
    void passMark_data();
    void passMark();
};

// A content host is "dl", a number without leading zeros, a dot and a domain. Case is ignored and
// the result is lower case; a port stays part of the domain, as in "cdn.test:8080".
void TestDevServerCore::contentHostNames_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("number");  // -1: not a content host
    QTest::addColumn<QString>("domain");
    QTest::newRow("host 0") << "dl0.cdn.quill.test" << 0 << "cdn.quill.test";
    QTest::newRow("host 19 with port, any case") << "DL19.Cdn.Test:8080" << 19 << "cdn.test:8080";
    QTest::newRow("no number") << "dl.cdn.test" << -1 << "";
    QTest::newRow("leading zero") << "dl01.cdn.test" << -1 << "";
    QTest::newRow("no domain") << "dl3" << -1 << "";
    QTest::newRow("prefix before dl") << "xdl3.cdn.test" << -1 << "";
    QTest::newRow("service address") << "127.0.0.1:8080" << -1 << "";
}

// The parsed fields are looked at only after success; for a refused name the test expects nothing
// of them.
void TestDevServerCore::contentHostNames()
{
    QFETCH(QString, host);
    QFETCH(int, number);
    QFETCH(QString, domain);
    ContentHost parsed;
    QCOMPARE(ParseContentHost(host, parsed), number >= 0);
    if (number >= 0) {
        QCOMPARE(parsed.number, number);
        QCOMPARE(parsed.domain, domain);
    }
}

// Two readers with different strictness. EntryIdFromText skips the dash and the space and accepts
// capitals, leaving 24 hex digits here; IdFromHex returns an empty id as soon as a capital
// appears.
void TestDevServerCore::entryIdsReadLikeThePlayer()
{
    // Capitals and stray characters in "_id" still name the lower-case file.
    QCOMPARE(Hex(EntryIdFromText("5F-00000000 00000000000001")), QStringLiteral("5f0000000000000000000001"));
    QVERIFY(IdFromHex("5F0000000000000000000001", kEntryIdSize).isEmpty());
    QCOMPARE(IdFromHex("5f0000000000000000000001", kEntryIdSize).size(), kEntryIdSize);
}

// Each row holds one mistake, and "mentions" is the text the error must contain, so that whoever
// wrote the rule can find the key at fault.
void TestDevServerCore::faultRulesRefuseMistakes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("status below 200") << QByteArray(R"({"faults":[{"status":199}]})") << "status";
    QTest::newRow("status above 599") << QByteArray(R"({"faults":[{"status":600}]})") << "status";
    QTest::newRow("fractional rate") << QByteArray(R"({"faults":[{"rate":1.5}]})") << "rate";
    QTest::newRow("negative close") << QByteArray(R"({"faults":[{"close_after":-1}]})") << "close_after";
    // The error names the missing key, not the one given: a place to stall means nothing without a
    // duration.
    QTest::newRow("stall_after alone") << QByteArray(R"({"faults":[{"stall_after":10}]})") << "stall_ms";
    QTest::newRow("drop as text") << QByteArray(R"({"faults":[{"drop":"yes"}]})") << "drop";
    // The actions exclude each other in these two rows, although close_after may be combined with
    // rate and stall, as the round trip below shows.
    QTest::newRow("status and drop") << QByteArray(R"({"faults":[{"status":500,"drop":true}]})") << "one of";
    QTest::newRow("pad and close") << QByteArray(R"({"faults":[{"pad":10,"close_after":5}]})") << "one of";
    QTest::newRow("pad of nothing") << QByteArray(R"({"faults":[{"pad":0}]})") << "pad";
    QTest::newRow("refusal by file") << QByteArray(R"({"faults":[{"file":"a","refuse_secure":true}]})") << "host";
    // Zero is refused as input even though a used-up rule is later listed with times 0.
    QTest::newRow("times 0") << QByteArray(R"({"faults":[{"status":500,"times":0}]})") << "times";
    QTest::newRow("host by full name") << QByteArray(R"({"faults":[{"host":"dl1.cdn.test","status":500}]})") << "host";
}

void TestDevServerCore::faultRulesRefuseMistakes()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, mentions);
    // Starts with one default rule, so a parser that clears or fills the list before it finds the
    // mistake is caught by the size check.
    QVector<FaultRule> rules{FaultRule()};
    const QString error = ParseFaultRules(json, rules);
    QVERIFY2(error.contains(mentions), qPrintable(error));
    QCOMPARE(rules.size(), 1);  // left as it was
}

// Covers every key in a valid combination. The comparison is between JSON objects, so spacing and
// key order do not count, but a default written out for a key that was not given would fail.
void TestDevServerCore::faultRulesSurviveARoundTrip()
{
    const QByteArray json = R"({"faults":[
        {"host":"dl3","file":"x.quill","times":2,"close_after":10,"rate":5000,"stall_after":4,"stall_ms":100},
        {"kind":110,"status":503},
        {"host":"service","refuse_secure":true},
        {"host":"dl*","drop":true},
        {"kind":50,"pad":70000}]})";
    QVector<FaultRule> rules;
    QCOMPARE(ParseFaultRules(json, rules), QString());
    QCOMPARE(rules.size(), 5);
    QCOMPARE(FaultRulesToJson(rules), QJsonDocument::fromJson(json).object());
}

// Rules are tried in list order. The first dl2 request uses up the 302 rule, the second falls
// through to "dl*" and gets 503. That pattern covers dl7 but not "service".
void TestDevServerCore::firstMatchingRuleIsTakenAndUsedUp()
{
    QVector<FaultRule> rules;
    QCOMPARE(ParseFaultRules(R"({"faults":[{"host":"dl2","status":302,"times":1},{"host":"dl*","status":503}]})", rules),
             QString());
    FaultSet set;
    set.Replace(rules);
    // Host, file, kind, and whether this is a secure handshake.
    const FaultTarget dl2{"dl2", "a.quill", 0, false};
    QCOMPARE(set.Take(dl2)->status, 302);
    QCOMPARE(set.Take(dl2)->status, 503);
    QCOMPARE(set.Take({"dl7", "a.quill", 0, false})->status, 503);
    QVERIFY(!set.Take({"service", "player", 0, false}));
    // A spent rule stays in the list with its count at 0 and is passed over; it is not removed.
    QCOMPARE(set.Rules().first().times, 0);
}

// The rule with status 500 has no conditions and comes first, yet the handshake skips it and takes
// the refusal. The plain request does the reverse. A handshake from "service" finds neither: the
// first rule is no refusal and the second has another host.
void TestDevServerCore::handshakesMatchOnlyRefusals()
{
    QVector<FaultRule> rules;
    QCOMPARE(ParseFaultRules(R"({"faults":[{"status":500},{"host":"dl*","refuse_secure":true}]})", rules), QString());
    FaultSet set;
    set.Replace(rules);
    QVERIFY(set.Take({"dl1", "", 0, true})->refuseSecure);
    QVERIFY(!set.Take({"service", "", 0, true}));
    QCOMPARE(set.Take({"dl1", "a.quill", 0, false})->status, 500);
}

// The percentage is rounded before it is compared: 2 of 3 is 66.7, becomes 67, and so meets 67 but
// not 68. No questions count as 0 percent rather than dividing by zero, which passes a mark of 0
// and fails 1.
void TestDevServerCore::passMark_data()
{
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("mark");
    QTest::addColumn<bool>("passes");
    QTest::newRow("2 of 3 rounds up to 67") << 2 << 3 << 67 << true;
    QTest::newRow("2 of 3 misses 68") << 2 << 3 << 68 << false;
    QTest::newRow("half meets 50") << 1 << 2 << 50 << true;
    QTest::newRow("mark 0 passes anything") << 0 << 5 << 0 << true;
    QTest::newRow("no questions, mark 0") << 0 << 0 << 0 << true;
    QTest::newRow("no questions, mark 1") << 0 << 0 << 1 << false;
}

void TestDevServerCore::passMark()
{
    QFETCH(int, correct);
    QFETCH(int, questions);
    QFETCH(int, mark);
    QFETCH(bool, passes);
    QCOMPARE(ExamPasses(correct, questions, mark), passes);
}

QTEST_GUILESS_MAIN(TestDevServerCore)
#include "tst_devserver_core.moc"
