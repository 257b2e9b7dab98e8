/*
 * Collects the playback events into state and computes each Frame from it when asked. The event
 * methods set deadlines from the caller's `now` (the display, the volume's number and the offer
 * each have their own), and frame compares `now` against them. songStopped clears the song, so
 * nothing shows until the next songStarted.
 */
#include "player/playback/NowPlayingDisplay.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString NowPlayingDisplay::PauseSign = u"\u275A\u275A"_s;

void NowPlayingDisplay::songStarted(const QString &name, const QString &artist, int track, qint64 now)
{
    m_song = true;
    m_paused = false;
    m_name = name;
    m_artist = artist;
    m_track = track;
    m_shownUntil = now + ShowMs;
    // A volume number from the previous song is not carried into the new one.
    m_volumeUntil = 0;
}

void NowPlayingDisplay::songStopped()
{
    m_song = false;
    m_paused = false;
    m_shownUntil = 0;
    m_volumeUntil = 0;
}

void NowPlayingDisplay::setPaused(bool paused, qint64 now)
{
    // Repeating the current state does not extend the display.
    if (!m_song || paused == m_paused)
        return;
    m_paused = paused;
    // Going on after a pause shows for a moment what goes on.
    m_shownUntil = now + ShowMs;
}

void NowPlayingDisplay::trackChanged(int track, qint64 now)
{
    if (track == m_track)
        return;
    m_track = track;
    if (m_song)
        m_shownUntil = now + ShowMs;
}

void NowPlayingDisplay::volumeChanged(int barPosition, qint64 now)
{
    // The percentage is kept even without a song, but no deadline is set, so nothing shows.
    m_volume = volumePercent(barPosition);
    if (!m_song)
        return;
    m_volumeUntil = now + ShowMs;
    m_shownUntil = now + ShowMs;
}

void NowPlayingDisplay::keyOffered(const QString &line, qint64 until)
{
    m_offer = line;
    m_offerUntil = until;
}

NowPlayingDisplay::Frame NowPlayingDisplay::frame(qint64 now, qint64 positionMs, qint64 durationMs) const
{
    const bool offering = now < m_offerUntil;
    // Shows while paused, within ShowMs of the last change, or while an offer stands.
    if (!m_enabled || !m_song || (!m_paused && now >= m_shownUntil && !offering))
        return {};
    QStringList details;
    if (m_paused)
        details.append(PauseSign);
    const QString left = timeLeft(positionMs, durationMs);
    if (!left.isEmpty())
        details.append(left);
    const QString track = trackWords(m_track);
    if (!track.isEmpty())
        details.append(track);
    if (m_volume >= 0 && now < m_volumeUntil)
        details.append(u"Volume %1"_s.arg(m_volume));
    return {true, m_name, m_artist, details.join(u"   "_s), offering ? m_offer : QString()};
}

QString NowPlayingDisplay::trackWords(int track)
{
    switch (track) {
    case 1:
        return u"Vocal"_s;
    case 2:
        return u"Accompaniment"_s;
    case 3:
        return u"Track 3"_s;
    case 4:
        return u"Vocal cut"_s;
    default:
        return {};
    }
}

QString NowPlayingDisplay::timeLeft(qint64 positionMs, qint64 durationMs)
{
    if (durationMs <= 0 || positionMs < 0)
        return {};
    // Seconds are rounded up. With 185000 ms long at position 1, 184999+999 gives 185 s, shown as
    // "3:05 left". At position 1000 it gives 184 s, "3:04 left". 3725 s gives "1:02:05 left".
    const qint64 seconds = (std::max<qint64>(durationMs - positionMs, 0) + 999) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secs = QString::number(seconds % 60).rightJustified(2, u'0');
    if (hours > 0)
        return u"%1:%2:%3 left"_s.arg(hours).arg(QString::number(minutes).rightJustified(2, u'0'), secs);
    return u"%1:%2 left"_s.arg(minutes).arg(secs);
}

int NowPlayingDisplay::volumePercent(int barPosition)
{
    const int clamped = std::clamp(barPosition, 0, VolumeBarMax);
    // Rounds to the nearest percent: 1000 gives (100000+32767)/65535 = 2, and 65535 gives 100.
    return (clamped * 100 + VolumeBarMax / 2) / VolumeBarMax;
}
