#pragma once
#include "player/media/ChannelRoutine.h"

#include <QObject>
#include <QString>

class Balancer;
class DvdNavigator;
class MediaEngine;

// The guest's choice of audio track and how it is carried out on the file
// playing: the channel filter's mode on plain stereo files (the song's
// Channel says on which side the accompaniment lies), stream selection on
// files with several audio streams, the disc's audio stream on a DVD.
//
// The choice is kept as the AUDIO button's hint ("S" Track 1, "L" Track 2,
// "R" Track 3) and starts as "L", so the first song plays in karaoke mode,
// while the menu starts with Track 1 ticked. It lives until the program ends.
//
// A song with one stereo track and no karaoke channel (its Channel empty)
// also offers the vocal cut (track 4, hint "V"), after Track 3 on AUDIO. A
// song that has a karaoke track plays that one while the hint stays, so the
// next song of one track has its voice cut again.
// Threading: user-interface thread only.
class AudioTracks : public QObject
{
    Q_OBJECT
public:
    // What the track choice needs to know of the file playing.
    struct FileKind {
        bool dvd = false;
        bool multiStream = false;    // AVI, Matroska, transport stream
        bool programStream = false;  // MPEG program stream with several audio streams, or MPEG-2
        QString songChannel;         // the entry's Channel as text ("2": sides swapped)
        bool oneStereoTrack = false; // a plain audio or video file with one stereo stream
    };

    // `channelFilter` may be null (no channel filter on this player).
    AudioTracks(MediaEngine &engine, Balancer *channelFilter, QObject *parent = nullptr);

    void setDvdNavigator(DvdNavigator *navigator) { m_dvd = navigator; }
    void setFileKind(const FileKind &kind) { m_file = kind; }
    const FileKind &fileKind() const { return m_file; }

    static constexpr int VocalCutTrack = 4;

    // Track 1, 2 or 3 (Menu_StereoClick, Menu_AudioLClick, Menu_AudioRClick),
    // or the vocal cut where the song offers it.
    void selectTrack(int track);
    // The song playing has no second track for the accompaniment.
    bool offersVocalCut() const;
    // AUDIO (Btn_ChannelClick): Track 1 -> 2 -> 3 -> 1.
    void cycle();
    // After every start: the track of the hint again. Never throws.
    void reapply();

    QString hint() const { return m_hint; }
    // The menu item ticked (1..3) and the AUDIO button's caption.
    int tickedTrack() const { return m_ticked; }
    QString caption() const;

    // The channel filter mode a track needs on a plain file whose Channel is
    // `songChannel`.
    static AudioChannel channelModeFor(int track, const QString &songChannel);
    static QString hintFor(int track);
    // 1..3, or 0 for a hint that names no track.
    static int trackForHint(const QString &hint);

signals:
    // The AUDIO button's caption and hint, and the menu item to tick.
    void trackChanged(int track, const QString &caption, const QString &hint);

private:
    void apply(int track);

    MediaEngine &m_engine;
    Balancer *m_channelFilter;
    DvdNavigator *m_dvd = nullptr;
    FileKind m_file;
    QString m_hint = QStringLiteral("L");
    int m_ticked = 1;
    int m_captionTrack = 2;
};
