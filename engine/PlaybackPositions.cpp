#include "PlaybackPositions.h"

#include "Config.h"

#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

// A stretch must be longer than this many seconds to be logged; shorter ones
// are skims and clicks, not watching.
constexpr int kShortestStretch = 5;
// The log counts time in units of this many seconds.
constexpr double kUnitSeconds = 5.0;

// Nearest unit, halves away from zero; saturated rather than wrapped, so an
// absurdly long item cannot log a negative stretch.
qint16 Unit(int seconds)
{
    const long unit = std::lround(seconds / kUnitSeconds);
    if (unit > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (unit < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return qint16(unit);
}

} // namespace

int PlaybackPositions::ReadPosition(const QByteArray &id)
{
    if (!Config::Get().pcont)
        return 0;
    QSqlQuery query;
    if (!query.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=0")))
        return 0;
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return 0;
    return query.value(0).toInt();
}

void PlaybackPositions::OnPosition(int seconds, bool afterSeek)
{
    if (seconds == kItemStarts) {
        Reset();
        m_log.clear();
        m_shown.clear();
        m_endSecond = -1;
        return;
    }
    if (seconds == kEndOfMedia) {
        // The last second reported was played to its end.
        if (m_reported) {
            m_endSecond = m_position + 1;
            m_shown.append({m_stretchStart, m_endSecond});
        }
        return;
    }
    seconds = qMax(seconds, 0);
    m_reported = true;
    if (afterSeek) {
        CloseStretch();
        m_stretchStart = seconds;
    }
    m_position = seconds;
}

QByteArray PlaybackPositions::SaveAndStop(const QByteArray &id)
{
    // Failures are not reported: a lost position only means starting over.
    QSqlQuery query;
    if (m_reported && query.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)"))) {
        query.addBindValue(id);
        query.addBindValue(m_position);
        query.exec();
    }

    CloseStretch();
    Reset();
    m_shown.clear();
    m_endSecond = -1;
    if (m_log.isEmpty())
        return QByteArray();

    QByteArray payload = id;
    for (const Stretch &stretch : qAsConst(m_log)) {
        char bytes[4];
        qToBigEndian(stretch.first, bytes);
        qToBigEndian(stretch.second, bytes + 2);
        payload.append(bytes, sizeof bytes);
    }
    m_log.clear();
    return payload;
}

QVector<QPair<int, int>> PlaybackPositions::Shown() const
{
    QVector<QPair<int, int>> shown = m_shown;
    if (m_reported)
        shown.append({m_stretchStart, m_position});
    return shown;
}

void PlaybackPositions::Reset()
{
    m_stretchStart = 0;
    m_position = 0;
    m_reported = false;
}

void PlaybackPositions::CloseStretch()
{
    AppendRunningStretch(m_log);
    if (m_reported)
        m_shown.append({m_stretchStart, m_position});
}

void PlaybackPositions::AppendRunningStretch(QVector<Stretch> &stretches) const
{
    if (m_position - m_stretchStart > kShortestStretch)
        stretches.append({Unit(m_stretchStart), Unit(m_position)});
}
