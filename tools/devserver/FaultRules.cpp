/*
 * Converts fault rules between JSON and FaultRule and decides whether a rule applies to a target.
 * ParseFaultRules passes each list element to ReadRule, which checks keys, then single values,
 * then how they combine, and nothing reaches the caller's list unless every rule passes.
 * FaultRulesToJson writes back only what is set, using the same keys. Matches treats an empty
 * host, an empty file and a zero kind as "any".
 */
#include "FaultRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace devserver {

namespace {

constexpr int kLongestStallMs = 600000;
// Padding is held in memory while it is sent.
constexpr qint64 kLargestPad = 256LL * 1024 * 1024;

// Reads a whole number within [min, max] or sets `error`.
qint64 ReadNumber(const QJsonObject &rule, const char *key, qint64 min, qint64 max, QString &error)
{
    const QJsonValue v = rule.value(QLatin1String(key));
    // The isDouble test below is what rejects texts and booleans; the default of -1 alone would
    // pass wherever the range included it.
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d != std::floor(d) || d < double(min) || d > double(max)) {
        error = QStringLiteral("\"%1\" must be a whole number from %2 to %3").arg(key).arg(min).arg(max);
        // The 0 is only a filler: ReadRule gives up on the whole rule once error is set.
        return 0;
    }
    return qint64(d);
}

bool ReadFlag(const QJsonObject &rule, const char *key, QString &error)
{
    const QJsonValue v = rule.value(QLatin1String(key));
    if (!v.isBool())
        error = QStringLiteral("\"%1\" must be true or false").arg(key);
    return v.toBool();
}

QString ReadRule(const QJsonObject &o, FaultRule &r)
{
    static const QStringList keys{"host", "file", "kind", "times", "status", "drop", "close_after",
                                  "stall_after", "stall_ms", "rate", "refuse_secure", "pad"};
    // Unknown keys are refused, because a misspelled "stall_ms" that was ignored would leave a
    // rule doing something other than the test asked for.
    for (const QString &key : o.keys()) {
        if (!keys.contains(key))
            return QStringLiteral("unknown key \"%1\"").arg(key);
    }
    // One pattern per thread, so threads never share a matcher. It takes dl0 to dl9999 without
    // leading zeros: Matches compares text, and "dl07" would never equal the label "dl7".
    thread_local const QRegularExpression hostPattern(QStringLiteral("^(service|dl\\*|dl(0|[1-9][0-9]{0,3}))$"));
    QString error;
    if (o.contains(QLatin1String("host"))) {
        // A value that is not a text reads as empty, which the pattern refuses; a host that
        // matches everything is written by leaving the key out.
        r.host = o.value(QLatin1String("host")).toString();
        if (!hostPattern.match(r.host).hasMatch())
            return QStringLiteral("\"host\" must be \"service\", \"dl*\" or \"dl<N>\"");
    }
    if (o.contains(QLatin1String("file"))) {
        r.file = o.value(QLatin1String("file")).toString();
        if (r.file.isEmpty())
            return QStringLiteral("\"file\" must be a non-empty text");
    }
    if (o.contains(QLatin1String("kind")))
        r.kind = int(ReadNumber(o, "kind", 1, 255, error));
    if (o.contains(QLatin1String("times")))
        r.times = int(ReadNumber(o, "times", 1, 1000000, error));
    if (o.contains(QLatin1String("status")))
        r.status = int(ReadNumber(o, "status", 200, 599, error));
    if (o.contains(QLatin1String("drop")))
        r.drop = ReadFlag(o, "drop", error);
    if (o.contains(QLatin1String("close_after")))
        r.closeAfter = ReadNumber(o, "close_after", 0, 1LL << 40, error);
    if (o.contains(QLatin1String("stall_after")))
        r.stallAfter = ReadNumber(o, "stall_after", 0, 1LL << 40, error);
    if (o.contains(QLatin1String("stall_ms")))
        r.stallMs = int(ReadNumber(o, "stall_ms", 1, kLongestStallMs, error));
    if (o.contains(QLatin1String("rate")))
        r.rate = ReadNumber(o, "rate", 1, 1LL << 40, error);
    if (o.contains(QLatin1String("refuse_secure")))
        r.refuseSecure = ReadFlag(o, "refuse_secure", error);
    if (o.contains(QLatin1String("pad")))
        r.pad = ReadNumber(o, "pad", 1, kLargestPad, error);
    // Checked once after all the values, and each failure overwrites the one before. With a bad
    // "status" and a bad "rate" the message names "rate".
    if (!error.isEmpty())
        return error;

    // These three may be combined, so they count as one effect in the sum below. closeAfter is
    // tested with >= 0 because cutting after 0 bytes is a valid request.
    const bool shapesBody = r.closeAfter >= 0 || r.stallMs > 0 || r.rate > 0;
    if (o.contains(QLatin1String("stall_after")) && r.stallMs == 0)
        return QStringLiteral("\"stall_after\" needs \"stall_ms\"");
    // "close_after" with "rate" adds up to 1 and passes; "status" with "rate" makes 2 and fails.
    // {"drop": false} alone makes 0 and fails too, since the rule would do nothing.
    if (int(r.status != 0) + int(r.drop) + int(shapesBody) + int(r.refuseSecure) + int(r.pad > 0) != 1)
        return QStringLiteral("a rule does one of: \"status\", \"drop\", \"refuse_secure\", \"pad\", "
                              "or any of \"close_after\", \"stall_ms\", \"rate\"");
    // A handshake comes before any request, so its target carries only a host; a rule that also
    // named a file or kind could never match.
    if (r.refuseSecure && (!r.file.isEmpty() || r.kind != 0))
        return QStringLiteral("\"refuse_secure\" matches by \"host\" only");
    return {};
}

} // namespace

// Returns an error text, or an empty one on success. An empty list is valid and yields no rules.
QString ParseFaultRules(const QByteArray &json, QVector<FaultRule> &out)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
        return parse.errorString();
    const QJsonValue list = doc.object().value(QLatin1String("faults"));
    // For a document that is not an object, doc.object() is empty and the lookup gives an
    // undefined value, so reading the list before this check does no harm.
    if (!doc.isObject() || !list.isArray())
        return QStringLiteral("expected {\"faults\": [ … ]}");
    QVector<FaultRule> rules;
    for (const QJsonValue &v : list.toArray()) {
        FaultRule rule;
        const QString error = v.isObject() ? ReadRule(v.toObject(), rule) : QStringLiteral("a rule must be an object");
        if (!error.isEmpty())
            return QStringLiteral("rule %1: %2").arg(rules.size()).arg(error);
        rules.append(rule);
    }
    // Assigned only after the whole list has passed, so out is unchanged on an error.
    out = rules;
    return {};
}

QJsonObject FaultRulesToJson(const QVector<FaultRule> &rules)
{
    QJsonArray list;
    for (const FaultRule &r : rules) {
        QJsonObject o;
        if (!r.host.isEmpty())
            o.insert(QStringLiteral("host"), r.host);
        if (!r.file.isEmpty())
            o.insert(QStringLiteral("file"), r.file);
        if (r.kind)
            o.insert(QStringLiteral("kind"), r.kind);
        // Tested with >= 0 so that a used-up rule shows its 0; a negative count means no limit was
        // given and is left out.
        if (r.times >= 0)
            o.insert(QStringLiteral("times"), r.times);
        if (r.status)
            o.insert(QStringLiteral("status"), r.status);
        if (r.drop)
            o.insert(QStringLiteral("drop"), true);
        if (r.closeAfter >= 0)
            o.insert(QStringLiteral("close_after"), r.closeAfter);
        if (r.stallMs) {
            // Written whenever there is a stall, even at 0 bytes, so the listing always shows
            // where it begins.
            o.insert(QStringLiteral("stall_after"), r.stallAfter);
            o.insert(QStringLiteral("stall_ms"), r.stallMs);
        }
        if (r.rate)
            o.insert(QStringLiteral("rate"), r.rate);
        if (r.refuseSecure)
            o.insert(QStringLiteral("refuse_secure"), true);
        if (r.pad)
            o.insert(QStringLiteral("pad"), r.pad);
        list.append(o);
    }
    return {{QStringLiteral("faults"), list}};
}

bool Matches(const FaultRule &rule, const FaultTarget &target)
{
    // The flags must be equal in both directions: a "refuse_secure" rule never touches a request,
    // and the other rules never touch a handshake.
    if (rule.times == 0 || rule.refuseSecure != target.handshake)
        return false;
    // "dl*" covers "dl7" and every other label that starts with "dl", but not "service".
    const bool hostMatches = rule.host.isEmpty() || rule.host == target.host
        || (rule.host == QLatin1String("dl*") && target.host.startsWith(QLatin1String("dl")));
    return hostMatches && (rule.file.isEmpty() || rule.file == target.file)
        && (rule.kind == 0 || rule.kind == target.kind);
}

} // namespace devserver
