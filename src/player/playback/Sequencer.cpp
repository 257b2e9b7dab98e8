#include "player/playback/Sequencer.h"

#include "player/core/PlayQueue.h"
#include "player/media/Balancer.h"
#include "player/media/KeyShift.h"
#include "player/media/MediaError.h"
#include "player/media/OutputLevel.h"
#include "player/playback/DvdNavigator.h"
#include "player/playback/PlaybackLog.h"
#include "player/playback/PlaybackTexts.h"
#include "shared/ProgramFolder.h"
#include "shared/VenueAssert.h"

#include <QFileInfo>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {
const QString EndLogoName = u"LOGOEND.mpg"_s;
} // namespace

Sequencer::Sequencer(MediaEngine &engine, PlayQueue &queue, SequencerComponents components, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_queue(queue)
    , m_components(components)
    , m_tracks(engine, components.channelFilter)
    , m_classify(&classifyMedia)
{
    m_offerElapsed.start();
    m_offerClock = [this] { return m_offerElapsed.elapsed(); };
    for (QTimer *timer : {&m_timer1, &m_timerError, &m_settle, &m_missingPause, &m_loadLimit})
        timer->setSingleShot(true);
    // The waits are as long as they say (a coarse timer may end 5% early).
    m_settle.setTimerType(Qt::PreciseTimer);
    m_missingPause.setTimerType(Qt::PreciseTimer);
    setTimings(m_timings);
    connect(&m_timer1, &QTimer::timeout, this, &Sequencer::Timer1Timer);
    connect(&m_timerError, &QTimer::timeout, this, &Sequencer::Timer_errorTimer);
    connect(&m_settle, &QTimer::timeout, this, &Sequencer::afterSettle);
    connect(&m_missingPause, &QTimer::timeout, this, &Sequencer::afterMissingPause);
    connect(&m_loadLimit, &QTimer::timeout, this, [this] {
        if (m_step != Step::Loading)
            return;
        m_engine.clear();
        startFailed(MediaError(u"The file did not get ready to play in time."_s, MediaError::Timeout));
    });

    connect(&m_engine, &MediaEngine::renderReady, this, &Sequencer::onRenderReady);
    connect(&m_engine, &MediaEngine::renderFailed, this, &Sequencer::onRenderFailed);
    connect(&m_engine, &MediaEngine::completed, this, &Sequencer::MsPlayer1GraphComplete);
    connect(&m_engine, &MediaEngine::streamErrorStopped, this, &Sequencer::MsPlayer1GraphStreamErrorStopped);
    m_positionBar.setEngine(&m_engine);
    connect(&m_positionBar, &PositionBar::timerTick, this, &Sequencer::TrackBar2Timer);
    connect(&m_queue, &PlayQueue::nextSongChanged, this, [this](const QString &songName) {
        showTitle(m_titleBase + PlaybackTexts::NextSongLabel + u' ' + songName);
    });
}

Sequencer::~Sequencer()
{
    // The engine outlives the sequencer; it must not keep our components.
    detachAll();
    setDvdNavigator(nullptr);
    m_positionBar.setEngine(nullptr);
    disconnect(&m_engine, nullptr, this, nullptr);
}

void Sequencer::setTimings(const SequencerTimings &timings)
{
    m_timings = timings;
    m_timer1.setInterval(timings.advanceMs);
    // Timer_error repeats while enabled; the others are one-shot.
    m_timerError.setSingleShot(false);
    m_timerError.setInterval(timings.watchdogMs);
    m_settle.setInterval(timings.settleMs);
    m_missingPause.setInterval(timings.missingFileMs);
    m_loadLimit.setInterval(timings.loadLimitMs);
}

void Sequencer::setTitleBase(const QString &titleBase)
{
    m_titleBase = titleBase;
    showTitle(titleBase);
}

void Sequencer::setDvdNavigator(DvdNavigator *navigator)
{
    if (m_dvd && m_dvd != navigator) {
        m_dvd->onFailed = nullptr;
        m_dvd->onPartlyRendered = nullptr;
    }
    m_dvd = navigator;
    m_tracks.setDvdNavigator(navigator);
    if (!navigator)
        return;
    // A disc that fails once it is loading is a file that cannot be played.
    navigator->onFailed = [this](const MediaError &error) {
        if (!m_isDvd || isAdvancing())
            return;
        qCWarning(lcPlayback) << "cannot play" << m_currentFile << ":" << error.logText();
        emit beepRequested();
        if (m_queue.deletePlayed() && !m_playIdle)
            removePlayedEntry();
        m_queue.clearPlayingEntry();
        armAdvance();
    };
    // A disc that loads only partly: its messages, and no pipeline left, so
    // the watchdog moves on instead of the room waiting for somebody.
    navigator->onPartlyRendered = [this](const QStringList &messages) {
        if (!m_isDvd || isAdvancing())
            return;
        emit dvdRenderMessages(messages);
        m_engine.deactivate();
    };
}

void Sequencer::setClassifier(std::function<MediaLayout(const QString &)> classifier)
{
    m_classify = std::move(classifier);
}

void Sequencer::setLoudnessLookup(std::function<double(const QString &)> gainDbForFile)
{
    m_loudness = std::move(gainDbForFile);
}

void Sequencer::setKey(int semitones)
{
    VENUE_ASSERT_UI_THREAD();
    applyKey(semitones);
    // The guest's key stays with the entry and the song for the evening.
    if (m_songInPipeline || m_step == Step::Loading) {
        try {
            m_queue.setPlayingEntryKey(m_engine.keyShift());
        } catch (const VenueError &error) {
            qCWarning(lcPlayback) << "key not kept with the entry:" << error.logText();
        }
    }
}

void Sequencer::applyKey(int semitones)
{
    const int key = KeyShift::clamped(semitones);
    if (key == m_engine.keyShift())
        return;
    m_engine.setKeyShift(key);
    qCInfo(lcPlayback).noquote() << "key" << KeyShift::caption(key);
    showTitle(m_titleText);
    emit keyChanged(key);
}

void Sequencer::offerKey(const QueueEntry &entry)
{
    int key = 0;
    try {
        key = m_queue.startKey(entry);
    } catch (const VenueError &error) {
        qCWarning(lcPlayback) << "remembered key not read:" << error.logText();
    }
    m_offer.songStarted(key, m_offerClock());
    if (key != 0) {
        qCInfo(lcPlayback).noquote() << "offering" << KeyShift::caption(key) << "for entry" << entry.xh;
        emit keyOfferChanged(key);
    }
}

void Sequencer::withdrawOffer()
{
    const bool stood = m_offer.standing(m_offerClock()).has_value();
    m_offer.withdraw();
    if (stood)
        emit keyOfferChanged(0);
}

std::optional<int> Sequencer::offeredKey() const
{
    return m_offer.standing(m_offerClock());
}

bool Sequencer::useOfferedKey()
{
    VENUE_ASSERT_UI_THREAD();
    const std::optional<int> key = m_offer.use(m_offerClock());
    if (!key)
        return false;
    setKey(*key);
    emit keyOfferChanged(0);
    return true;
}

bool Sequencer::isRunning() const
{
    return m_engine.state() == MediaEngine::State::Playing;
}

bool Sequencer::isAdvancing() const
{
    return advancePending() || m_step == Step::Loading;
}

// From the moment an advance is asked for until its entry is picked.
bool Sequencer::advancePending() const
{
    return m_timer1.isActive() || m_step == Step::Settling || m_step == Step::MissingPause;
}

// "Disable and re-enable Timer1": an advance 50 ms from now, unless one is
// already on its way, which then takes the registers as they are by the time
// it picks its entry. A file still loading is given up.
void Sequencer::armAdvance()
{
    if (advancePending())
        return;
    if (m_step == Step::Loading)
        cancelLoad();
    m_timer1.start();
}

void Sequencer::cancelLoad()
{
    if (m_step != Step::Loading)
        return;
    m_loadLimit.stop();
    m_step = Step::None;
    m_engine.clear();
}

// The advance step (Timer1).
void Sequencer::Timer1Timer()
{
    m_timer1.stop();
    m_timerError.stop();
    m_loadLimit.stop();
    m_loadingLogo = false;
    m_songInPipeline = false;
    m_step = Step::Settling;
    m_engine.stop();
    m_engine.clear();
    m_engine.deactivate();
    // The next song starts in its own key and at its own loudness.
    withdrawOffer();
    applyKey(0);
    m_engine.setLoudnessGainDb(0);
    m_settle.start();
}

void Sequencer::detachAll()
{
    for (ComponentFilter *component : {static_cast<ComponentFilter *>(m_components.channelFilter), m_components.ftest,
                                       m_components.filter1, m_components.filter2, m_components.filter3})
        if (component)
            m_engine.detachComponent(component);
}

void Sequencer::afterSettle()
{
    m_step = Step::None;
    detachAll();
    m_isDvd = m_isCdg = m_isLrc = m_isKar = m_isMultiStream = m_isProgramStream = false;
    m_extension.clear();
    m_completed = false;

    if (m_queue.deletePlayed())
        m_queue.setPlayXH(1);
    if (m_queue.playXH() >= m_queue.nextXH()) {
        endOfQueue();
        return;
    }
    // The entry picked is the playing one from now on, known by its identity.
    try {
        m_queue.setPlayingEntry(m_queue.deletePlayed() ? 1 : m_queue.playXH());
    } catch (const VenueError &error) {
        qCWarning(lcPlayback) << "queue not readable:" << error.logText();
    }
    startEntry();
}

void Sequencer::endOfQueue()
{
    m_queue.clearPlayingEntry();
    setIdle(true);
    showTitle(m_titleBase + PlaybackTexts::EndOfQueue);
    emit queueEnded();
    if (m_programFolder.isEmpty())
        return;
    const QString logo = ProgramFolder::resolve(m_programFolder, EndLogoName);
    const QFileInfo info(logo);
    if (!info.isFile())
        return;
    m_engine.setMode(MediaEngine::Mode::File);
    m_engine.activate();
    m_loadingLogo = true;
    m_engine.renderFileAsync(logo);
}

void Sequencer::startEntry()
{
    std::optional<QueueEntry> entry;
    try {
        entry = m_queue.entryAt(m_queue.deletePlayed() ? 1 : m_queue.playXH());
    } catch (const VenueError &error) {
        qCWarning(lcPlayback) << "queue not readable:" << error.logText();
    }
    if (!entry) {
        // The queue emptied under us (or cannot be read): nothing to start.
        endOfQueue();
        return;
    }
    m_currentFile = entry->filePath;
    m_songVolume = entry->volume;
    // Every song starts in its own key; the key an entry was sung in stays
    // with it (and its saved list) for the guest to choose again.
    applyKey(0);
    m_songChannel = entry->channel == 0 ? QString() : QString::number(entry->channel);

    if (m_currentFile.isEmpty()) {
        // Nothing starts; the watchdog finds the pipeline inactive.
        qCInfo(lcPlayback) << "entry" << entry->xh << "has no file";
        finishStart(false);
        return;
    }
    const QFileInfo info(m_currentFile);
    if (!info.exists() || info.isDir()) {
        qCInfo(lcPlayback) << "missing file:" << m_currentFile;
        emit beepRequested();
        m_step = Step::MissingPause;
        m_missingPause.start();
        return;
    }

    offerKey(*entry);
    m_extension = u'.' + info.suffix().toUpper();
    m_isDvd = m_extension == ".IFO"_L1;
    m_isCdg = m_extension == ".CDG"_L1 || m_extension == ".ZIP"_L1; // zipped CD+G songs
    m_isLrc = m_extension == ".LRC"_L1;
    m_isKar = m_extension == ".KAR"_L1;
    if (!m_isCdg && !m_isLrc && !m_isKar && m_classify) {
        const MediaLayout layout = m_classify(m_currentFile);
        m_isMultiStream = layout.multiStream;
        m_isProgramStream = layout.programStream;
    }
    // MIDI songs are synthesised: there is no recorded voice to cut.
    m_tracks.setFileKind({m_isDvd, m_isMultiStream, m_isProgramStream, m_songChannel,
                          !m_isDvd && !m_isMultiStream && !m_isProgramStream && !m_isKar});

    try {
        if (m_isDvd) {
            if (!m_dvd)
                throw MediaError(u"This player cannot play DVDs."_s, MediaError::WrongMode);
            // The DVD pipeline is the engine's in DVD mode; the navigator drives it.
            m_engine.setMode(MediaEngine::Mode::Dvd);
            m_engine.activate();
            m_dvd->playDvd(m_currentFile);
            applySongVolume();
            finishStart(false);
            return;
        }
        m_engine.setMode(MediaEngine::Mode::File);
        if (m_isMultiStream || m_isProgramStream) {
            if (m_components.ftest)
                m_engine.attachComponent(m_components.ftest);
            if (m_isMultiStream || m_extension == ".MP4"_L1) {
                if (m_components.filter2)
                    m_engine.attachComponent(m_components.filter2);
                if (m_components.filter3)
                    m_engine.attachComponent(m_components.filter3);
            }
        } else if (m_components.channelFilter && !m_isCdg && !m_isLrc && !m_isKar) {
            m_engine.attachComponent(m_components.channelFilter);
        }
        m_engine.activate();
        if (!m_engine.isActive())
            throw MediaError(u"The media pipeline could not be made."_s, MediaError::NoPipeline);
        m_engine.setLoudnessGainDb(m_loudness ? m_loudness(m_currentFile) : 0);
        m_step = Step::Loading;
        m_loadLimit.start();
        m_engine.renderFileAsync(m_currentFile);
    } catch (const MediaError &error) {
        startFailed(error);
    }
}

void Sequencer::onRenderReady()
{
    VENUE_ASSERT_UI_THREAD();
    if (m_loadingLogo) {
        m_loadingLogo = false;
        try {
            m_engine.run();
        } catch (const MediaError &error) {
            qCInfo(lcPlayback) << "end logo not played:" << error.logText();
        }
        return;
    }
    if (m_step != Step::Loading)
        return;
    m_loadLimit.stop();
    m_step = Step::None;
    try {
        m_engine.run();
    } catch (const MediaError &error) {
        startFailed(error);
        return;
    }
    m_songInPipeline = true;
    applySongVolume();
    emit songStarted(m_currentFile);
    finishStart(false);
}

void Sequencer::onRenderFailed(const QString &description, quint32 code)
{
    VENUE_ASSERT_UI_THREAD();
    if (m_loadingLogo) {
        m_loadingLogo = false;
        qCInfo(lcPlayback) << "end logo not played:" << MediaError(description, code).text();
        return;
    }
    if (m_step != Step::Loading)
        return;
    m_loadLimit.stop();
    startFailed(MediaError(description, code));
}

// A file that cannot be played: beep, and try the next entry in 50 ms.
void Sequencer::startFailed(const MediaError &error)
{
    m_step = Step::None;
    qCWarning(lcPlayback) << "cannot play" << m_currentFile << ":" << error.logText();
    emit beepRequested();
    if (m_queue.deletePlayed())
        removePlayedEntry();
    m_queue.clearPlayingEntry();
    applySongVolume();
    finishStart(true);
}

void Sequencer::afterMissingPause()
{
    m_step = Step::None;
    if (m_queue.deletePlayed())
        removePlayedEntry();
    m_queue.clearPlayingEntry();
    finishStart(true);
}

// The rest of the advance step once the entry started, failed or is missing.
void Sequencer::finishStart(bool retry)
{
    m_step = Step::None;
    m_streamErrorFlag = false;
    m_lastPosition = -1;
    m_stillTicks = 0;
    m_timerError.start();
    m_queue.setPlayXH(m_queue.playXH() + 1);
    m_tracks.reapply();
    showNextTitle();
    if (retry)
        m_timer1.start();
}

void Sequencer::showNextTitle()
{
    std::optional<QueueEntry> next;
    if (m_queue.playXH() < m_queue.nextXH()) {
        try {
            next = m_queue.entryAt(m_queue.playXH());
        } catch (const VenueError &error) {
            qCWarning(lcPlayback) << "queue not readable:" << error.logText();
        }
    }
    if (next)
        showTitle(m_titleBase + PlaybackTexts::NextSongLabel + u' ' + next->songName);
    else
        showTitle(m_titleBase + PlaybackTexts::EndOfQueue);
}

void Sequencer::showTitle(const QString &text)
{
    m_titleText = text;
    const int key = m_engine.keyShift();
    m_title = key == 0 ? text : text + u"   "_s + KeyShift::caption(key);
    emit titleChanged(m_title);
}

void Sequencer::removeFirstEntry()
{
    try {
        m_queue.remove(1);
    } catch (const VenueError &error) {
        qCWarning(lcPlayback) << "first entry not removed:" << error.logText();
    }
}

// Delete mode: the entry that played leaves the queue, wherever a move or a
// removal has put it since (and nothing when it left already).
bool Sequencer::removePlayedEntry()
{
    try {
        return m_queue.removePlayingEntry();
    } catch (const VenueError &error) {
        qCWarning(lcPlayback) << "played entry not removed:" << error.logText();
        return false;
    }
}

void Sequencer::applySongVolume()
{
    m_songVolume = std::clamp(m_songVolume, 1, 100);
    setOutputLevel(m_engine, outputLevel());
}

int Sequencer::outputLevel() const
{
    return outputLevelFor(m_volumeBar, m_songVolume);
}

void Sequencer::setVolumeBar(int position)
{
    VENUE_ASSERT_UI_THREAD();
    m_volumeBar = std::clamp(position, 0, MaxLevel);
    setOutputLevel(m_engine, outputLevel());
}

void Sequencer::Playend()
{
    if (!isAdvancing()) {
        if (!m_playIdle) {
            if (m_queue.deletePlayed())
                removePlayedEntry();
            m_timer1.start();
        }
        m_queue.clearPlayingEntry();
    }
#if defined(__GLIBC__)
    // Give what the last song's pipeline used back to the system.
    malloc_trim(0);
#endif
}

void Sequencer::MsPlayer1GraphComplete()
{
    VENUE_ASSERT_UI_THREAD();
    m_completed = true;
    Playend();
}

void Sequencer::MsPlayer1GraphStreamErrorStopped()
{
    VENUE_ASSERT_UI_THREAD();
    if (!m_playIdle)
        m_streamErrorFlag = true;
}

void Sequencer::Timer_errorTimer()
{
    if (m_streamErrorFlag || !m_engine.isActive() || stalled()) {
        m_timerError.stop();
        qCInfo(lcPlayback) << "watchdog moves on from" << m_currentFile
                           << (m_streamErrorFlag     ? "(stream error)"
                               : m_engine.isActive() ? "(stalled)"
                                                     : "(inactive)");
        // A song ended this way leaves the queue in delete mode like any
        // other, or delete mode would start it again at once, for ever.
        if (m_queue.deletePlayed() && !m_playIdle)
            removePlayedEntry();
        m_queue.clearPlayingEntry();
        armAdvance();
    }
    m_streamErrorFlag = false;
    emit keepAwake();
}

// A song that plays but does not get on: its position stands still for
// stallTicks watchdog ticks, or runs far past its known length.
bool Sequencer::stalled()
{
    if (m_playIdle || m_completed || m_isDvd || m_engine.state() != MediaEngine::State::Playing)
        return false;
    const qint64 position = m_engine.positionMs();
    const qint64 duration = m_engine.durationMs();
    if (duration > 0 && position > duration + m_timings.overrunMs)
        return true;
    if (position == m_lastPosition)
        ++m_stillTicks;
    else
        m_stillTicks = 0;
    m_lastPosition = position;
    return m_stillTicks >= m_timings.stallTicks;
}

void Sequencer::TrackBar2Timer(int position, int maximum)
{
    if ((m_isCdg || m_isLrc) && maximum - position <= 2)
        Playend();
}

void Sequencer::play()
{
    VENUE_ASSERT_UI_THREAD();
    if (m_alarm)
        return;
    // A paused logo or alarm video gives way to the queue once it holds songs.
    const bool queueWaits = m_playIdle && !m_songInPipeline && m_queue.nextXH() > 1;
    try {
        if (m_isDvd && m_dvd) {
            m_dvd->resumeDvd();
        } else if (m_engine.state() == MediaEngine::State::Paused && !queueWaits) {
            m_timerError.start();
            m_engine.run();
        } else if (m_queue.nextXH() > 1 && m_playIdle) {
            setIdle(false);
            m_queue.setPlayXH(1);
            armAdvance();
            m_streamErrorFlag = false;
            m_timerError.start();
        }
    } catch (const MediaError &error) {
        qCWarning(lcPlayback) << "PLAY failed:" << error.logText();
        emit playbackFailed(error.text());
    }
}

void Sequencer::pause()
{
    VENUE_ASSERT_UI_THREAD();
    if (m_alarm)
        return;
    if (m_engine.state() != MediaEngine::State::Playing) {
        play();
        return;
    }
    m_timerError.stop();
    m_engine.pause();
}

void Sequencer::replay()
{
    VENUE_ASSERT_UI_THREAD();
    if (m_alarm || m_queue.nextXH() < 2)
        return;
    if (advancePending()) {
        qCDebug(lcPlayback) << "REPEAT while advancing: the advance under way stands";
        return;
    }
    if (m_step == Step::Loading) {
        // The entry loading counts as the song playing.
        cancelLoad();
        finishStart(false);
    }
    m_timerError.stop();
    // Delete mode starts the playing entry again (it stays the first);
    // keep mode the entry PlayXH - 2 says.
    if (!m_queue.deletePlayed())
        m_queue.clearPlayingEntry();
    m_queue.setPlayXH(std::max(1, m_queue.playXH() - 2));
    armAdvance();
    m_streamErrorFlag = false;
    m_timerError.start();
}

void Sequencer::next()
{
    VENUE_ASSERT_UI_THREAD();
    if (m_alarm || m_queue.nextXH() < 2)
        return;
    if (advancePending()) {
        qCDebug(lcPlayback) << "NEXT while advancing: the advance under way stands";
        return;
    }
    if (m_step == Step::Loading) {
        cancelLoad();
        finishStart(false);
    }
    m_timerError.stop();
    if (m_queue.playXH() >= m_queue.nextXH())
        m_queue.setPlayXH(1);
    // Nothing plays when idle: NEXT then passes the first entry.
    if (m_queue.deletePlayed() && !removePlayedEntry() && m_playIdle)
        removeFirstEntry();
    m_queue.clearPlayingEntry();
    armAdvance();
    m_streamErrorFlag = false;
    m_timerError.start();
}

void Sequencer::takeOver()
{
    VENUE_ASSERT_UI_THREAD();
    stopAll();
    // Latched until the program ends: nothing plays over the alarm.
    m_alarm = true;
    m_queue.lockForAlarm();
}

void Sequencer::stopAll()
{
    m_timer1.stop();
    m_timerError.stop();
    m_settle.stop();
    m_missingPause.stop();
    m_loadLimit.stop();
    m_step = Step::None;
    m_loadingLogo = false;
    m_songInPipeline = false;
    m_isDvd = m_isCdg = m_isLrc = m_isKar = m_isMultiStream = m_isProgramStream = false;
    m_engine.stop();
    m_engine.clear();
    withdrawOffer();
    applyKey(0);
    m_engine.setLoudnessGainDb(0);
    m_queue.clearPlayingEntry();
    setIdle(true);
}

void Sequencer::restartFromTop()
{
    VENUE_ASSERT_UI_THREAD();
    if (m_alarm)
        return;
    stopAll();
    play();
}

void Sequencer::setIdle(bool idle)
{
    m_queue.setSequencerIdle(idle);
    if (m_playIdle == idle)
        return;
    m_playIdle = idle;
    emit idleChanged(idle);
}
