#pragma once

#include <QByteArray>

// What ffprobe says about the media stream of a ".quill" file (the bytes
// after its header).
struct StreamProbe
{
    bool ok = false;
    bool video = false;
    bool audio = false;
    int width = 0;
    int height = 0;
    int durationMs = 0;
};

StreamProbe ProbeMediaStream(const QByteArray &stream);
