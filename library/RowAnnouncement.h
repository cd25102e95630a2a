#pragma once

#include <QString>

// What a screen reader says for a content row: number and title, kind,
// duration and state, in the interface language.
struct RowFacts
{
    int number = 0;
    QString title;
    // The item's type name: "vid", "aud", "txt" or "exm".
    QString typeName;
    // 0: the item has no time.
    qint64 seconds = 0;
    // Behind an exam not yet passed.
    bool locked = false;
    // An exam the user has passed.
    bool passed = false;
    // The item open now.
    bool open = false;
    // The watched share of a media item, 0 to 1.
    double watched = 0;
    // A media item on the download list: waiting (1) or downloading now (2).
    int listed = 0;
};

QString RowAnnouncement(const RowFacts &facts);
