#pragma once

#include <QByteArray>
#include <QString>

// Texts of the content rows that need no widget.

// seconds as "h:mm:ss" without a leading "0:" and at most one "0" after it
// (45 → "0:45", 307 → "5:07", 3723 → "1:02:03"); empty when it is not a time
// of day (negative, or 24 hours and more).
QString TimeLabelText(qint64 seconds);

// Whether rich text shows anything once markup and white space are gone.
bool HasVisibleText(const QString &richText);

// A description as its label shows it: links in the match colour, the
// shared line height. prefix goes in front of the text (a direction mark).
QString DescriptionHtml(const QString &desc, const QString &prefix = QString());

// Path of a media item's local file: "<hex id>.quill", or "<hex id>L.quill"
// for the low-quality variant, inside the course folder.
QString MediaFilePath(const QString &courseFolder, const QByteArray &id, bool low);
