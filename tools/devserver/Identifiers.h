#pragma once

#include <QByteArray>
#include <QString>

// Lengths of the identifiers the course service issues. The player treats them
// as opaque byte strings and sends them back to back, so the service fixes them.
namespace devserver {

constexpr int kLidSize = 12;      // group entry
constexpr int kCidSize = 12;      // course
constexpr int kEntryIdSize = 12;  // "_id" of content entries and questions

// Lower-case hexadecimal text of raw bytes.
QString Hex(const QByteArray &bytes);

// Raw bytes of a lower-case hexadecimal identifier of exactly `size` bytes;
// empty when the text is anything else (upper case included).
QByteArray IdFromHex(const QString &text, int size);

// The bytes of an "_id" value the way the player reads it: its hexadecimal
// digits, every other character skipped.
QByteArray EntryIdFromText(const QString &text);

} // namespace devserver
