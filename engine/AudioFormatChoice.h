#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QString>
#include <QStringList>

// The sound device and the sample format the audio graph converts to.

// The device named by the setting among the outputs of realm "default", else
// the system's default output.
QAudioDeviceInfo ChooseOutputDevice(const QString &deviceSetting);

// Names of the outputs of realm "default" (any case), as the settings offer
// them. Slow: it probes every audio backend. Any thread.
QStringList DefaultRealmOutputNames();

struct DeviceFormat
{
    QAudioFormat format;
    QString sampleName; // "s16", "s32", "u8" or "flt", as the audio graph names it
};

// The device's preferred format adjusted by the settings: channels (1 when
// mono, else the stream's), sample rate (the setting unless 0) and sample type
// ("Int16", "Int32", "Float", "UInt8", anything else keeps the preferred one).
DeviceFormat ChooseDeviceFormat(QAudioFormat preferred, int streamChannels, bool mono, int sampleRate,
                                const QString &sampleType);
