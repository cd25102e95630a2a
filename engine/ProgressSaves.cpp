/*
 * Gathers the seconds that m_positions says were shown into m_units and writes them through
 * WatchedStore. Begin loads the stored units first, so a later write keeps the old marks beside
 * the new ones. Begin replaces m_units without writing them, so Finish must come first for the
 * previous item.
 */
#include "ProgressSaves.h"

#include "PlaybackPositions.h"
#include "WatchedStore.h"
#include "WatchedUnits.h"

ProgressSaves::ProgressSaves(const PlaybackPositions &positions, QObject *parent)
    : QObject(parent), m_positions(positions)
{
    m_timer.setInterval(kSaveEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &ProgressSaves::Save);
}

void ProgressSaves::Begin(const QByteArray &id)
{
    m_timer.stop();
    m_id = id;
    m_units = id.isEmpty() ? QByteArray() : WatchedStore::Read(id);
    if (!id.isEmpty())
        emit WatchedChanged(m_id, m_units);
}

void ProgressSaves::SetPlaying(bool playing)
{
    if (playing && !m_id.isEmpty()) {
        // Starting an active QTimer restarts its interval, so repeated calls during play would
        // keep putting the save off.
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
    }
}

void ProgressSaves::Save()
{
    if (m_id.isEmpty() || !m_positions.Reported())
        return;
    const bool added = TakePlayed();
    WatchedStore::SaveWithPosition(m_id, m_positions.Position(), m_units);
    if (added)
        emit WatchedChanged(m_id, m_units);
}

void ProgressSaves::Finish()
{
    m_timer.stop();
    if (!m_id.isEmpty() && TakePlayed()) {
        WatchedStore::Save(m_id, m_units);
        emit WatchedChanged(m_id, m_units);
    }
    m_id.clear();
    m_units.clear();
}

bool ProgressSaves::TakePlayed()
{
    const QByteArray merged = WatchedUnits::Merge(m_units, WatchedUnits::FromShown(m_positions.Shown(), m_positions.EndSecond()));
    // Merging only adds bits, so a larger count is enough to show that the units changed.
    const bool added = WatchedUnits::Count(merged) > WatchedUnits::Count(m_units);
    m_units = merged;
    return added;
}
