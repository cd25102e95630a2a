#pragma once

#include "MediaInput.h"

#include <QList>
#include <QPair>
#include <QString>

#include <atomic>

// Plays the decoder's part for a MediaInput: answers its questions from
// flags a test sets, records what it reports, and reads the media stream
// the way the demuxer does.
class FetchHarness
{
public:
    FetchHarness();

    MediaInput input;
    std::atomic<bool> stop{false};
    std::atomic<bool> seek{false};
    std::atomic<bool> drained{true};
    std::atomic<int> cacheMiB{1};
    QList<QPair<double, QString>> loading; // decoder thread only

    // Opens the variant; the EX code, or -1 when it opened.
    int Open(const QString &folder, const media::Variant &variant);
    // Reads the whole media stream through the read callback in pieces of
    // the demuxer's buffer; the EX code that ended it, or -1 at the end.
    int ReadToEnd(QByteArray *into = nullptr);
};
