/*
 * Passes the desktop's player calls on to the shared MediaKeys object; Play and Pause look at its
 * state first, because both act through the same Toggle.
 */
#include "MprisAdaptors.h"

#include "MediaKeys.h"

MprisRoot::MprisRoot(MediaKeys *keys)
    : QDBusAbstractAdaptor(keys)
    , m_keys(keys)
{
}

QString MprisRoot::Identity() const
{
    return QStringLiteral("Quillmoret");
}

void MprisRoot::Raise()
{
    m_keys->RaiseWindow();
}

MprisPlayer::MprisPlayer(MediaKeys *keys)
    : QDBusAbstractAdaptor(keys)
    , m_keys(keys)
{
}

QString MprisPlayer::PlaybackStatus() const
{
    return m_keys->PlaybackStatus();
}

void MprisPlayer::PlayPause()
{
    m_keys->Toggle();
}

// Toggles only while not playing, so a repeated Play does not pause.
void MprisPlayer::Play()
{
    if (!m_keys->Playing())
        m_keys->Toggle();
}

void MprisPlayer::Pause()
{
    if (m_keys->Playing())
        m_keys->Toggle();
}

// The program has no stopped state of its own: stopping pauses.
void MprisPlayer::Stop()
{
    Pause();
}
