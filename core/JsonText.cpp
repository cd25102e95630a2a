/*
 * Parses JSON but rejects text in which an object repeats a member name, which Qt's parser would
 * accept. RepeatsMemberName makes a light pass over the bytes first, keeping a stack of open
 * containers and the names seen in each. It does not validate: on malformed text it may stop and
 * report no repeat, leaving Qt's parser to give the error.
 */
#include "JsonText.h"

#include <QSet>
#include <QString>
#include <QVector>

namespace {
// One open object or array on the scan's stack; names is filled only for objects.
struct Container
{
    bool object = false;
    QSet<QString> names;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the string that starts after the quote at `at`; leaves `at` on its
// closing quote. False when the string is not well formed.
bool ReadString(const QByteArray &json, int &at, QString &text)
{
    // Plain bytes are collected and decoded together, because a UTF-8 character may span several
    // bytes.
    QByteArray raw;
    text.clear();
    for (++at; at < json.size(); ++at) {
        const char c = json.at(at);
        if (c == '"') {
            text += QString::fromUtf8(raw);
            return true;
        }
        if (c != '\\') {
            raw += c;
            continue;
        }
        text += QString::fromUtf8(raw);
        raw.clear();
        if (++at >= json.size())
            return false;
        switch (json.at(at)) {
        case '"': text += QLatin1Char('"'); break;
        case '\\': text += QLatin1Char('\\'); break;
        case '/': text += QLatin1Char('/'); break;
        case 'b': text += QLatin1Char('\b'); break;
        case 'f': text += QLatin1Char('\f'); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'u': {
            if (at + 4 >= json.size())
                return false;
            int unit = 0;
            for (int i = 1; i <= 4; ++i) {
                const int digit = HexDigit(json.at(at + i));
                if (digit < 0)
                    return false;
                unit = unit * 16 + digit;
            }
            text += QChar(ushort(unit));
            // This stops on the last digit; the loop's own step then moves past it.
            at += 4;
            break;
        }
        default:
            // Qt's parser takes an unknown escape as the byte itself.
            text += QLatin1Char(json.at(at));
            break;
        }
    }
    return false;
}
}

bool RepeatsMemberName(const QByteArray &json)
{
    QVector<Container> open;
    bool nameNext = false;
    QString text;
    for (int at = 0; at < json.size(); ++at) {
        switch (json.at(at)) {
        case '{':
            open.append(Container{true, {}});
            nameNext = true;
            break;
        case '[':
            open.append(Container{false, {}});
            nameNext = false;
            break;
        case '}':
        case ']':
            if (open.isEmpty())
                return false;
            open.removeLast();
            nameNext = false;
            break;
        case ',':
            // After a comma a name follows only inside an object; in an array the next string is a
            // value and may repeat.
            nameNext = !open.isEmpty() && open.last().object;
            break;
        case ':':
            nameNext = false;
            break;
        case '"':
            if (!ReadString(json, at, text))
                return false;
            if (nameNext) {
                QSet<QString> &names = open.last().names;
                if (names.contains(text))
                    return true;
                names.insert(text);
            }
            nameNext = false;
            break;
        default:
            break;
        }
    }
    return false;
}

QJsonDocument ParseJson(const QByteArray &json, QJsonParseError *error)
{
    if (RepeatsMemberName(json)) {
        if (error) {
            // The scan does not report where the repeat is, so the offset is simply 0.
            error->offset = 0;
            error->error = QJsonParseError::IllegalValue;
        }
        return {};
    }
    return QJsonDocument::fromJson(json, error);
}
