/*
 * Turns the sound settings into an output device and a PCM format that the audio graph and the
 * device can share. The decoder first resolves the device, then passes that device's preferred
 * format to ChooseDeviceFormat, which returns it adjusted together with the matching sample name.
 * The functions keep no state between calls.
 */
#include "AudioFormatChoice.h"

namespace {
constexpr const char *kDefaultDeviceSetting = "Default Output Device";
}

QAudioDeviceInfo ChooseOutputDevice(const QString &deviceSetting)
{
    QAudioDeviceInfo chosen = QAudioDeviceInfo::defaultOutputDevice();
    // Listing the devices asks every audio backend (ALSA probes its whole
    // configuration) and costs a noticeable part of opening an item; the
    // default setting needs no list.
    if (deviceSetting == QLatin1String(kDefaultDeviceSetting))
        return chosen;
    // The loop has no early exit, so the last of several matches wins; without a match the default
    // device stays chosen.
    for (const QAudioDeviceInfo &device : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
        if (device.realm() == QLatin1String("default") && device.deviceName() == deviceSetting)
            chosen = device;
    return chosen;
}

QStringList DefaultRealmOutputNames()
{
    QStringList names;
    for (const QAudioDeviceInfo &device : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
        // An unnamed entry could not be chosen again by its name.
        if (device.realm().compare(QLatin1String("default"), Qt::CaseInsensitive) == 0
            && !device.deviceName().isEmpty())
            names << device.deviceName();
    return names;
}

DeviceFormat ChooseDeviceFormat(QAudioFormat format, int streamChannels, bool mono, int sampleRate,
                                const QString &sampleType)
{
    // The format is a by-value copy, so fields no setting touches keep the device's preference.
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setChannelCount(mono ? 1 : streamChannels);
    if (sampleRate != 0)
        format.setSampleRate(sampleRate);
    if (sampleType == QLatin1String("Int16")) {
        format.setSampleType(QAudioFormat::SignedInt);
        format.setSampleSize(16);
    } else if (sampleType == QLatin1String("Int32")) {
        format.setSampleType(QAudioFormat::SignedInt);
        format.setSampleSize(32);
    } else if (sampleType == QLatin1String("Float")) {
        format.setSampleType(QAudioFormat::Float);
        format.setSampleSize(32);
    } else if (sampleType == QLatin1String("UInt8")) {
        format.setSampleType(QAudioFormat::UnSignedInt);
        format.setSampleSize(8);
    }

    DeviceFormat result;
    // This also covers a preferred format that no setting replaced: its size is forced to one that
    // has a sample name. Signed 24-bit, for example, becomes 16-bit "s16", and only 32-bit stays
    // "s32". Format and name must change together, or the graph would produce samples of another
    // layout than the device was opened for.
    switch (format.sampleType()) {
    case QAudioFormat::SignedInt:
        if (format.sampleSize() != 32)
            format.setSampleSize(16);
        result.sampleName = format.sampleSize() == 32 ? QStringLiteral("s32") : QStringLiteral("s16");
        break;
    case QAudioFormat::UnSignedInt:
        format.setSampleSize(8);
        result.sampleName = QStringLiteral("u8");
        break;
    case QAudioFormat::Float:
        format.setSampleSize(32);
        result.sampleName = QStringLiteral("flt");
        break;
    // An unknown sample type falls back to signed 16-bit.
    default:
        format.setSampleType(QAudioFormat::SignedInt);
        format.setSampleSize(16);
        result.sampleName = QStringLiteral("s16");
        break;
    }
    // Replaces whatever byte order the device preferred.
    format.setByteOrder(QAudioFormat::LittleEndian);
    result.format = format;
    return result;
}
