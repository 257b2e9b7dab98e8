#include "player/ui/RoomScore.h"

#include "player/media/MediaEngine.h"
#include "player/playback/AudioTracks.h"
#include "player/playback/Sequencer.h"
#include "player/score/SingingScore.h"
#include "player/ui/PlayerUiLog.h"
#include "player/ui/ScoreOverlay.h"
#include "shared/ScoreSettings.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>

RoomScore *RoomScore::create(Sequencer &sequencer, MediaEngine &engine, const QString &folder, QWidget *window)
{
    const ScoreSettings::Values settings = ScoreSettings::read(folder);
    if (!settings.scores())
        return nullptr;
    auto *room = new RoomScore(sequencer, engine, window);
    room->m_score->setInput(settings.input);
    room->m_score->setLivePitch(settings.pitchLine);
    room->m_overlay->setPitchLineShown(settings.pitchLine);
    qCInfo(lcPlayerUi).noquote() << "the singer is scored, heard from"
                                 << (settings.input.isEmpty() ? QStringLiteral("the default input") : settings.input);
    return room;
}

RoomScore::RoomScore(Sequencer &sequencer, MediaEngine &engine, QWidget *window)
    : QObject(window)
    , m_sequencer(sequencer)
    , m_engine(engine)
    , m_window(window)
    , m_score(new SingingScore(this))
    , m_overlay(new ScoreOverlay(*m_score, window))
{
    connect(&sequencer, &Sequencer::songStarted, this, [this](const QString &file) {
        const AudioTracks::FileKind &kind = m_sequencer.audioTracks().fileKind();
        if (m_window->screen())
            m_overlay->setArea(m_window->screen()->geometry());
        m_score->setKeyShift(0);
        m_score->startSong({file, kind.dvd, kind.songChannel, {}}, std::max<qint64>(m_engine.positionMs(), 0));
    });
    connect(&sequencer, &Sequencer::keyChanged, m_score, &SingingScore::setKeyShift);
    // The engine says so before the sequencer moves on; the next song starts
    // later, on the sequencer's timer, and its score starts afresh.
    connect(&engine, &MediaEngine::completed, m_score, &SingingScore::finishSong);
    // Stopped for good: after the handlers of a completion have run (the
    // last song is scored by then), nothing is left to listen for.
    connect(&sequencer, &Sequencer::idleChanged, this, [this](bool idle) {
        if (idle)
            QTimer::singleShot(0, m_score, &SingingScore::abandonSong);
    });
}
