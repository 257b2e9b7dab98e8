#pragma once
#include "player/playback/NowPlayingDisplay.h"

#include <QElapsedTimer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class MediaEngine;
class PlayQueue;
class QLabel;
class Sequencer;
class VideoBox;
struct ScreenLayout;

// The small display of what plays now, over the picture: the lines
// NowPlayingDisplay gives, refreshed while they show.
//
// A frameless window of its own that stays on top, like the key shown after
// a change: one window for both places. Over the full-screen video it sits
// at the picture's bottom left; while the video is in its small panel, right
// above the panel (over it, it would hide the whole picture), which a child
// of the video's window could not. Under Xvfb it shows over what ximagesink
// and glimagesink draw into their native window (player_now_playing_screen).
// It never takes the keys or the mouse.
// Threading: user-interface thread.
class NowPlayingOverlay : public QWidget
{
    Q_OBJECT
public:
    NowPlayingOverlay(Sequencer &sequencer, MediaEngine &engine, PlayQueue &queue, VideoBox &video, QWidget *owner);

    // The venue's [Stagebox] ShowOSD (on unless "0").
    void setShown(bool on);
    void applyLayout(const ScreenLayout &layout);
    // The volume bar moved.
    void volumeChanged(int barPosition);
    // The key "Use my key" is on, named in the offer's line.
    void setOfferKeyName(const QString &name) { m_offerKeyName = name; }

    const NowPlayingDisplay &display() const { return m_display; }
    // What shows now (for the tests and the pictures).
    NowPlayingDisplay::Frame frame() const;
    QLabel *nameLabel() const { return m_name; }
    QLabel *artistLabel() const { return m_artist; }
    QLabel *detailsLabel() const { return m_details; }
    QLabel *offerLabel() const { return m_offer; }

public slots:
    // Draws the frame of the moment, shows or hides the window.
    void refresh();

private:
    void onSongStarted(const QString &file);
    void onState(int state);
    void place();
    qint64 now() const { return m_clock.elapsed(); }

    Sequencer &m_sequencer;
    MediaEngine &m_engine;
    PlayQueue &m_queue;
    VideoBox &m_video;
    NowPlayingDisplay m_display;
    QElapsedTimer m_clock;
    QTimer m_tick;
    QLabel *m_name;
    QLabel *m_artist;
    QLabel *m_details;
    QLabel *m_offer;
    QString m_offerKeyName;
    int m_panelNamePx = 22;
    int m_panelTextPx = 17;
    // What the window shows and where: a tick that changes none of it leaves
    // the window alone (no re-layout, no restacking four times a second);
    // a change raises it again over a video window that came up since.
    struct Shown {
        NowPlayingDisplay::Frame frame;
        QRect picture;
        bool fullScreen = false;
        int namePx = 0;
        int textPx = 0;
        bool operator==(const Shown &) const = default;
    };
    Shown m_shown;
};
