#pragma once

#include <QByteArray>
#include <QMetaType>

// What the engine needs to know of a media item to play it.
struct MediaItem
{
    QByteArray id;             // the 12-byte identifier
    qint64 sizes[2] = {0, 0};  // full-quality and low-quality media size
    int masks[2] = {0, 0};     // content servers holding each variant
    // The caller's own handle for the item (the content row); handed back
    // untouched with Started.
    const void *tag = nullptr;
};
Q_DECLARE_METATYPE(MediaItem)
