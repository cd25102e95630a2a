/*
 * Picks the video output class from the configuration and tells when that choice no longer matches
 * the recorded settings.
 */
#include "VideoOutput.h"

#include "Config.h"
#include "MVideoC.h"
#include "MVideoG.h"

VideoOutputSettings VideoOutputSettings::Current()
{
    const Config &config = Config::Get();
    VideoOutputSettings settings;
    settings.gpu = config.vgpu;
    settings.quality = config.vquality;
    return settings;
}

MVideo *CreateVideoOutput(QWidget *parent)
{
    MVideo *output = nullptr;
    if (Config::Get().vgpu)
        output = new MVideoG(parent);
    else
        output = new MVideoC(parent);
    // Qt shows a parent's children along with it unless they were hidden explicitly.
    output->Widget()->hide();
    output->Widget()->lower();
    return output;
}

bool VideoOutputOutdated(const MVideo *current, const VideoOutputSettings &recorded)
{
    return !current || recorded != VideoOutputSettings::Current();
}
