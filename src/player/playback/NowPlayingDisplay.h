#pragma once
#include <QString>

// What the small display over the picture says, and when, without widgets:
// the song playing now (name, artist), the time left, a pause sign while
// paused, the track in words and the volume as a number while it changes.
//
// It shows for ShowMs after each change (a song starts, the track or the
// volume changes, play goes on after a pause) and for as long as the song is
// paused; the volume's number only for ShowMs after the volume last changed.
// Only a song from the queue is shown: nothing before the first one, after
// the queue ended, or while a logo or the alarm video plays. While a guest's
// earlier key is offered for the song, its line shows too, and the display
// with it, until the offer ends.
//
// Times are the caller's clock in milliseconds, so that the rules need no
// waiting to test. Threading: one thread, any.
class NowPlayingDisplay
{
public:
    static constexpr qint64 ShowMs = 5000;
    static constexpr int VolumeBarMax = 65535;

    // The lines to draw; nothing when not visible.
    struct Frame {
        bool visible = false;
        QString name;       // the song's name
        QString artist;     // empty when the entry has none
        QString details;    // pause sign, time left, track, volume
        QString offer = {}; // the key offered for the song; empty when none
        bool operator==(const Frame &) const = default;
    };

    static const QString PauseSign;

    // Off: nothing is ever shown (the venue's ShowOSD=0).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // A song from the queue started, on audio track `track` (1..3).
    void songStarted(const QString &name, const QString &artist, int track, qint64 now);
    // Nothing of the queue plays any more (the next one loads, the queue
    // ended, the alarm took over).
    void songStopped();
    bool hasSong() const { return m_song; }
    void setPaused(bool paused, qint64 now);
    void trackChanged(int track, qint64 now);
    // The volume bar's position, 0..VolumeBarMax.
    void volumeChanged(int barPosition, qint64 now);
    // A key is offered for the song (PlaybackTexts::keyOffer's line) until
    // `until`; offerEnded(): it was used or withdrawn.
    void keyOffered(const QString &line, qint64 until);
    void offerEnded() { m_offerUntil = 0; }

    // What shows at `now`, the song being at `positionMs` of `durationMs`
    // (either -1 when unknown).
    Frame frame(qint64 now, qint64 positionMs, qint64 durationMs) const;

    // "Vocal", "Accompaniment", "Track 3", "Vocal cut"; empty for no track.
    static QString trackWords(int track);
    // "3:05 left" (seconds rounded up; hours when there are any); empty when
    // the length or the position is unknown.
    static QString timeLeft(qint64 positionMs, qint64 durationMs);
    // The volume bar as a number 0..100.
    static int volumePercent(int barPosition);

private:
    bool m_enabled = true;
    bool m_song = false;
    bool m_paused = false;
    QString m_name;
    QString m_artist;
    int m_track = 0;
    int m_volume = -1;
    qint64 m_shownUntil = 0;
    qint64 m_volumeUntil = 0;
    QString m_offer;
    qint64 m_offerUntil = 0;
};
