#pragma once

class MVideo;
class QWidget;

// The settings a picture output was made for. When one of them changes, the
// player area replaces the output the next time a course is opened.
struct VideoOutputSettings
{
    bool gpu = false;
    int hardwareDecoding = 0; // not a stored setting yet, so always 0
    int quality = 1;

    static VideoOutputSettings Current();

    bool operator==(const VideoOutputSettings &other) const
    {
        return gpu == other.gpu && hardwareDecoding == other.hardwareDecoding && quality == other.quality;
    }
    bool operator!=(const VideoOutputSettings &other) const { return !(*this == other); }
};

// A new output for the current settings: MVideoG when video is drawn on the
// graphics card, MVideoC otherwise. It is a hidden child of parent, stacked
// below the parent's other children. The caller owns it.
MVideo *CreateVideoOutput(QWidget *parent);

// Whether the player area needs a new output: it has none yet, or the
// settings differ from those recorded when current was made.
bool VideoOutputOutdated(const MVideo *current, const VideoOutputSettings &recorded);
