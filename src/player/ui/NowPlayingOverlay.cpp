/*
 * Shows what plays now in a small window of its own over the picture. Signals from the sequencer,
 * the media engine, the audio tracks and the video feed a NowPlayingDisplay with events stamped by
 * a private elapsed clock, and each of them then calls refresh. refresh asks the display for the
 * frame of the moment. It either hides the window and stops the tick, or lays out the four labels,
 * places the window and keeps a 250 ms tick running while the frame shows. Placement follows the
 * video: the picture's bottom left in full screen, otherwise just above the small panel,
 * right-aligned with it.
 */
#include "player/ui/NowPlayingOverlay.h"

#include "player/core/PlayQueue.h"
#include "player/core/ScreenLayout.h"
#include "player/media/MediaEngine.h"
#include "player/media/VideoBox.h"
#include "player/playback/PlaybackTexts.h"
#include "player/playback/Sequencer.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/VenueError.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int TickMs = 250; // the time left counts in seconds
} // namespace

NowPlayingOverlay::NowPlayingOverlay(Sequencer &sequencer, MediaEngine &engine, PlayQueue &queue, VideoBox &video,
                                     QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_sequencer(sequencer)
    , m_engine(engine)
    , m_queue(queue)
    , m_video(video)
{
    setObjectName(QStringLiteral("NowPlaying"));
    // Together with the window flags, these two attributes keep the window from taking the focus
    // or any click.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Opaque: a see-through window needs a compositor, which a room's
    // computer may not run.
    setStyleSheet(QStringLiteral("#NowPlaying { background: rgb(16, 16, 24); border: 2px solid rgb(96, 96, 112); }"
                                 "#NowPlayingName { color: white; font-weight: bold; }"
                                 "#NowPlayingArtist { color: rgb(210, 210, 220); }"
                                 "#NowPlayingDetails { color: rgb(255, 214, 102); }"
                                 "#NowPlayingOffer { color: rgb(140, 220, 255); font-weight: bold; }"));
    // Plain text, so song and artist names show their characters as typed and are never read as
    // markup.
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_name = label("NowPlayingName");
    m_artist = label("NowPlayingArtist");
    m_details = label("NowPlayingDetails");
    m_offer = label("NowPlayingOffer");
    auto *layout = new QVBoxLayout(this);
    // With a fixed size constraint the window takes exactly its labels' size, which adjustSize in
    // refresh relies on.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QLabel *l : {m_name, m_artist, m_details, m_offer})
        layout->addWidget(l);
    // The window starts hidden. The first refresh whose frame is visible shows it.
    hide();

    // The clock starts here, and now() counts milliseconds from construction for every time given
    // to the display.
    m_clock.start();
    m_tick.setInterval(TickMs);
    connect(&m_tick, &QTimer::timeout, this, &NowPlayingOverlay::refresh);
    connect(&sequencer, &Sequencer::songStarted, this, &NowPlayingOverlay::onSongStarted);
    connect(&sequencer, &Sequencer::idleChanged, this, [this](bool idle) {
        // Only going idle is passed on. Leaving idle waits for songStarted.
        if (idle) {
            m_display.songStopped();
            refresh();
        }
    });
    connect(&engine, &MediaEngine::stateChanged, this, [this](MediaEngine::State state) { onState(int(state)); });
    connect(&sequencer.audioTracks(), &AudioTracks::trackChanged, this, [this](int track) {
        m_display.trackChanged(track, now());
        refresh();
    });
    connect(&video, &VideoBox::fullScreenChanged, this, &NowPlayingOverlay::refresh);
    connect(&sequencer, &Sequencer::keyOfferChanged, this, [this](int semitones) {
        // Zero semitones ends the offer. Any other value starts one that runs until OfferMs after
        // now.
        if (semitones == 0)
            m_display.offerEnded();
        else
            m_display.keyOffered(PlaybackTexts::keyOffer(semitones, m_offerKeyName), now() + KeyOffer::OfferMs);
        refresh();
    });
}

void NowPlayingOverlay::setShown(bool on)
{
    m_display.setEnabled(on);
    refresh();
}

void NowPlayingOverlay::applyLayout(const ScreenLayout &l)
{
    m_panelNamePx = l.padFontPx;
    m_panelTextPx = l.buttonFontPx;
    refresh();
}

void NowPlayingOverlay::volumeChanged(int barPosition)
{
    m_display.volumeChanged(barPosition, now());
    refresh();
}

void NowPlayingOverlay::onSongStarted(const QString &file)
{
    // The entry that started: the one the sequencer took, else the first one
    // with that file (the same song twice has the same name and artist).
    QString name = PlayQueue::nameFromPath(file);
    QString artist;
    try {
        // When played entries are deleted, the playing entry is at position 1; otherwise it is at
        // playXH. If that entry's file differs, the first entry with the same file is used. With
        // neither, the name from the path and an empty artist remain.
        std::optional<QueueEntry> entry = m_queue.entryAt(m_queue.deletePlayed() ? 1 : m_queue.playXH());
        if (!entry || entry->filePath != file) {
            entry.reset();
            for (const QueueEntry &e : m_queue.entries()) {
                if (e.filePath == file) {
                    entry = e;
                    break;
                }
            }
        }
        if (entry) {
            name = entry->songName;
            artist = entry->artist;
        }
    } catch (const VenueError &e) {
        // A failed read is only logged, and the song still shows under the name from its path.
        qCWarning(lcPlayerUi).noquote() << "what plays now not read:" << e.logText();
    }
    // The track given to the display comes from the audio tracks' hint.
    m_display.songStarted(name, artist, AudioTracks::trackForHint(m_sequencer.audioTracks().hint()), now());
    refresh();
}

void NowPlayingOverlay::onState(int state)
{
    switch (MediaEngine::State(state)) {
    case MediaEngine::State::Paused:
        m_display.setPaused(true, now());
        break;
    case MediaEngine::State::Playing:
        m_display.setPaused(false, now());
        break;
    default:
        // Torn down: the next entry loads, or the alarm took over.
        m_display.songStopped();
        break;
    }
    refresh();
}

NowPlayingDisplay::Frame NowPlayingOverlay::frame() const
{
    return m_display.frame(now(), m_engine.positionMs(), m_engine.durationMs());
}

void NowPlayingOverlay::refresh()
{
    const NowPlayingDisplay::Frame f = frame();
    if (!f.visible) {
        m_tick.stop();
        hide();
        return;
    }
    const bool fullScreen = m_video.isVideoFullScreen();
    const QWidget *picture = fullScreen ? m_video.window() : parentWidget();
    // With no picture widget, a fixed height is used instead.
    const int pictureH = picture ? picture->height() : 800;
    // In full screen the sizes follow the picture. A picture 1080 high gives 1080 / 18 = 60 px
    // names and 1080 / 27 = 40 px text, never below 14 and 12. In the panel the layout's sizes are
    // used.
    const int namePx = fullScreen ? std::max(pictureH / 18, 14) : m_panelNamePx;
    const int textPx = fullScreen ? std::max(pictureH / 27, 12) : m_panelTextPx;
    // The picture's global rectangle is part of the comparison, so a moved or resized picture
    // re-places the window even when the frame is unchanged.
    const Shown shown{f, picture ? QRect(picture->mapToGlobal(QPoint(0, 0)), picture->size()) : QRect(), fullScreen,
                      namePx, textPx};
    if (isVisible() && shown == m_shown)
        return;
    m_shown = shown;
    // Lines are elided to three fifths of the picture's width. For example, 1920 gives 1152 px.
    const int widest = picture ? picture->width() * 3 / 5 : 640;
    const auto set = [widest](QLabel *label, const QString &text, int px) {
        QFont font = label->font();
        font.setPixelSize(px);
        label->setFont(font);
        label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, widest));
        // Empty lines are hidden, so the window shrinks to the lines it has.
        label->setVisible(!text.isEmpty());
    };
    set(m_name, f.name, namePx);
    set(m_artist, f.artist, textPx);
    set(m_details, f.details, textPx);
    set(m_offer, f.offer, textPx);
    // For example, 40 px text gives margins of 40 px at the sides and 20 px above and below.
    layout()->setContentsMargins(textPx, textPx / 2, textPx, textPx / 2);
    // The window is sized before place(), because place() uses its width and height.
    adjustSize();
    place();
    show();
    // Raising on every change keeps the window over a video window that came up since it was last
    // shown.
    raise();
    if (!m_tick.isActive())
        m_tick.start();
}

void NowPlayingOverlay::place()
{
    if (m_video.isVideoFullScreen()) {
        const QWidget *picture = m_video.window();
        const QRect area(picture->mapToGlobal(QPoint(0, 0)), picture->size());
        const int margin = area.height() / 24;
        // The margin is a twenty-fourth of the picture's height. For example, 1080 gives 45, so
        // the window sits 45 px in from the left and bottom edges.
        move(area.left() + margin, area.bottom() + 1 - margin - height());
        return;
    }
    const QRect panel(m_video.mapToGlobal(QPoint(0, 0)), m_video.size());
    // In the panel, the window's right edge lines up with the panel's, and its bottom touches the
    // panel's top.
    move(panel.right() + 1 - width(), panel.top() - height());
}
