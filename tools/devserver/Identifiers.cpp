/*
 * Converts identifiers between raw bytes and hexadecimal text, strictly in IdFromHex and leniently
 * in EntryIdFromText.
 */
#include "Identifiers.h"

namespace devserver {

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QByteArray IdFromHex(const QString &text, int size)
{
    if (text.size() != 2 * size)
        return {};
    // QByteArray::fromHex skips characters that are not hex digits, so bad text must be refused
    // before it.
    for (QChar c : text) {
        const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        if (!digit)
            return {};
    }
    return QByteArray::fromHex(text.toLatin1());
}

QByteArray EntryIdFromText(const QString &text)
{
    QByteArray digits;
    for (QChar c : text) {
        const QChar lower = c.toLower();
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (lower >= QLatin1Char('a') && lower <= QLatin1Char('f')))
            digits.append(lower.toLatin1());
    }
    // For example, "0A-ff" leaves "0aff", which gives two bytes.
    return QByteArray::fromHex(digits);
}

} // namespace devserver
