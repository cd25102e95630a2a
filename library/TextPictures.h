#pragma once

#include <QString>
#include <QUrl>

// Pictures of text items. Texts come from the course service and name their
// pictures "/img/<name>"; the files live in the course's "data" folder.

// The text with the address of every picture tag whose source is
// "/img/<name>" pointed at <name> in dataFolder, as a file URL (so "#", "%"
// or "?" in the folder's path stay part of the path). Anything else that
// reads "/img", links and plain text included, is left as written.
QString TextWithPictureFolder(const QString &text, const QString &dataFolder);

// Whether the text view may load url for a text of the course whose pictures
// live in dataFolder: only a local file that exists inside that folder.
// Other files, network addresses and file addresses naming a host (which on
// some systems open a connection) are refused.
bool IsCoursePicture(const QUrl &url, const QString &dataFolder);
// The picture's file when IsCoursePicture allows it, else empty.
QString CoursePicturePath(const QUrl &url, const QString &dataFolder);

// Rich text shown where no picture belongs (descriptions): picture tags and
// style sheet links dropped, background pictures and CSS addresses disabled,
// so that showing it reads no file and opens no connection.
QString WithoutPictures(const QString &html);
