#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVector>

// A named stretch of a media item, from its start second.
struct Chapter
{
    QString name;
    int start = 0;
};

// What the engine and the player area need to know of a media item.
struct MediaItem
{
    QByteArray id;             // the 12-byte identifier
    qint64 sizes[2] = {0, 0};  // full-quality and low-quality media size
    int masks[2] = {0, 0};     // content servers holding each variant

    // Shown by the player area.
    QString title;             // the entry's name, unaltered
    int duration = 0;          // seconds, as the course document gives it
    bool audio = false;        // a sound item (shows a picture instead of video)
    QString picture;           // picture name of a sound item; may be empty
    QVector<Chapter> chapters; // in document order

    // The caller's own handle for the item (the content row); handed back
    // untouched with Started.
    const void *tag = nullptr;
};
Q_DECLARE_METATYPE(MediaItem)
