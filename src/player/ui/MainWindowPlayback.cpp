// The main window's playback: the sequencer that plays the queue, the
// transport buttons and keys, the audio track button and menu, the volume
// bar, where the video shows, and videos played outside the queue.
#include "player/core/PlayQueue.h"
#include "player/dvd/GstDvdNavigator.h"
#include "player/media/Balancer.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/KeyShift.h"
#include "player/media/MediaError.h"
#include "player/media/PreferredFilters.h"
#include "player/media/ToneBeep.h"
#include "player/media/VideoBox.h"
#include "player/playback/LoudnessReadAhead.h"
#include "player/playback/PlayRecorder.h"
#include "player/playback/Sequencer.h"
#include "player/services/RoomIdentity.h"
#include "player/services/ServicesConfig.h"
#include "player/ui/BottomBar.h"
#include "player/ui/DisplayModes.h"
#include "player/ui/DvdControls.h"
#include "player/ui/MainWindow.h"
#include "player/ui/NowPlayingOverlay.h"
#include "player/ui/PlayerTexts.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/DatabaseConfig.h"
#include "shared/MediaSettings.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

void TFormMain::setUpPlayback()
{
    m_videoBox->setEngine(m_engine.get());
    m_display->setEngine(m_engine.get());
    m_balancer = std::make_unique<Balancer>();
    m_slots.reset(new PreferredFilterSlots(PreferredFilterSlots::bind())); // bound in place: the slots do not move
    m_beep = new ToneBeep(m_outputs, this);
    if (auto *gstEngine = dynamic_cast<GstMediaEngine *>(m_engine.get()))
        m_dvdNavigator = new GstDvdNavigator(*gstEngine, this);

    // The key, large over the middle of the picture for two seconds. A window
    // of its own, so it shows over the video also when the video is full
    // screen on the room's television (the video is a native window there,
    // which would cover a child label).
    Label_Key = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                     | Qt::WindowDoesNotAcceptFocus);
    Label_Key->setAttribute(Qt::WA_ShowWithoutActivating);
    Label_Key->setObjectName(QStringLiteral("Label_Key"));
    Label_Key->setAlignment(Qt::AlignCenter);
    Label_Key->setTextFormat(Qt::PlainText);
    Label_Key->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label_Key->setStyleSheet(QStringLiteral("QLabel#Label_Key { color: white; background: rgb(24, 24, 24); "
                                            "border: 2px solid rgb(90, 90, 90); padding: 12px 28px; }"));
    Label_Key->hide();
    m_keyShown = new QTimer(this);
    m_keyShown->setSingleShot(true);
    m_keyShown->setInterval(2000);
    connect(m_keyShown, &QTimer::timeout, Label_Key, &QLabel::hide);
    connect(m_bottom->Btn_KeyUp, &QPushButton::clicked, this, &TFormMain::Btn_KeyUpClick);
    connect(m_bottom->Btn_KeyDown, &QPushButton::clicked, this, &TFormMain::Btn_KeyDownClick);
    if (!m_outputs.audioNotice.isEmpty())
        QTimer::singleShot(0, this, [this] { showWarning(m_outputs.audioNotice); });
    connect(m_display, &DisplayModes::warning, this, &TFormMain::showWarning);
    connect(m_display, &DisplayModes::returnedToPanel, this, [this] {
        activateWindow();
        focusPageCatcher();
    });

    // A logo or alarm video outside the queue runs once it is ready, unless
    // the queue took the pipeline over in the meantime.
    connect(m_engine.get(), &MediaEngine::renderReady, this, [this] {
        if (m_pendingVideo.isEmpty())
            return;
        m_pendingVideo.clear();
        if (m_sequencer && m_sequencer->isAdvancing())
            return;
        try {
            m_engine->run();
        } catch (const MediaError &e) {
            qCWarning(lcPlayerUi).noquote() << "video not played:" << e.logText();
        }
    });
    connect(m_engine.get(), &MediaEngine::renderFailed, this, [this](const QString &description) {
        if (!m_pendingVideo.isEmpty())
            qCWarning(lcPlayerUi).noquote() << "video not played:" << m_pendingVideo << description;
        m_pendingVideo.clear();
    });
}

void TFormMain::connectPlayback()
{
    PlayQueue *queue = m_data.queue();
    if (!queue)
        return;         // no queue file: nothing to play (the failure was shown)
    reopenQueueViews(); // the views follow the queue from now on
    m_sequencer = new Sequencer(
        *m_engine, *queue, {m_balancer.get(), &m_slots->ftest, &m_slots->filter1, &m_slots->filter2, &m_slots->filter3},
        this);
    m_sequencer->setProgramFolder(m_folder);
    m_sequencer->setTitleBase(m_titleBase);
    queue->setPlaybackControl(m_sequencer);
    m_sequencer->setDvdNavigator(m_dvdNavigator);
    m_dvdControls->setPlayback(m_sequencer, m_dvdNavigator, m_engine.get());

    connect(m_sequencer, &Sequencer::beepRequested, m_beep, &ToneBeep::beep);
    connect(m_sequencer, &Sequencer::titleChanged, Label_Title, &QLabel::setText);
    connect(m_sequencer, &Sequencer::queueEnded, m_display, &DisplayModes::leaveFullScreenAtQueueEnd);
    connect(m_sequencer, &Sequencer::keepAwake, this, [this] { m_screenSaver.setInhibited(true); });
    connect(m_sequencer, &Sequencer::songStarted, this, [this](const QString &file) {
        m_pendingVideo.clear();
        qCInfo(lcPlayerUi).noquote() << "playing" << file;
    });
    connect(m_sequencer, &Sequencer::queueEnded, this, [] { qCInfo(lcPlayerUi) << "the play queue ended"; });
    connect(m_sequencer, &Sequencer::playbackFailed, this, [this](const QString &text) {
        qCWarning(lcPlayerUi).noquote() << "playback:" << text;
        auto *box = new QMessageBox(QMessageBox::Critical, PlayerTexts::Title, text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("PlaybackErrorBox"));
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    connect(&m_sequencer->audioTracks(), &AudioTracks::trackChanged, this, &TFormMain::onTrackChanged);
    // What the room sings goes to the library's play log, through the
    // queue file while the library is out of reach.
    if (const Database *queueDb = m_data.queueDatabase()) {
        try {
            auto *outbox = new PlayOutbox(*queueDb, this);
            outbox->setLibrary(m_data.library());
            outbox->send(); // what an earlier run could not send
            auto *recorder = new PlayRecorder(this);
            recorder->setOutbox(outbox);
            recorder->setRoom([folder = m_folder] { return RoomIdentity::fromConfig(folder).current(); });
            recorder->follow(*m_sequencer, *m_engine);
        } catch (const VenueError &e) {
            qCWarning(lcPlayerUi).noquote() << "plays not recorded:" << e.logText();
        }
    }
    // Songs measured by the manager are brought to one loudness; the others
    // play as recorded. The values are read ahead as songs are queued, so a
    // song's start never waits on the library.
    m_loudness = new LoudnessReadAhead(DatabaseConfig::library(m_folder), MediaSettings::loudnessTarget(m_folder));
    const auto readAhead = [this, queue] {
        QStringList files;
        try {
            for (const QueueEntry &entry : queue->entries())
                files.append(entry.filePath);
        } catch (const VenueError &e) {
            qCWarning(lcPlayerUi).noquote() << "loudness not read ahead:" << e.logText();
        }
        m_loudness->readAhead(files);
    };
    connect(queue, &PlayQueue::changed, m_loudness, readAhead);
    readAhead();
    m_sequencer->setLoudnessLookup([this, readAhead](const QString &file) {
        readAhead(); // values kept too long are read again for the songs after this one
        if (!m_loudness->knows(file)) {
            qCInfo(lcPlayerUi) << "loudness not known yet: the song plays as recorded";
            return 0.0;
        }
        const double gain = m_loudness->gainDb(file);
        qCInfo(lcPlayerUi).noquote() << "loudness gain" << gain << "dB";
        return gain;
    });
    m_sequencer->TrackBar1Change(TrackBar1->value());

    // What plays now, over the picture, unless the venue turned it off.
    m_nowPlaying = new NowPlayingOverlay(*m_sequencer, *m_engine, *queue, *m_videoBox, this);
    m_nowPlaying->setShown(ServicesConfig::playerValue(ServicesConfig::ShowOsdKey, m_folder) != QLatin1String("0"));
    m_nowPlaying->volumeChanged(TrackBar1->value());
    m_nowPlaying->applyLayout(m_layout);
    connect(TrackBar1, &QSlider::valueChanged, m_nowPlaying, &NowPlayingOverlay::volumeChanged);
}

void TFormMain::playOutsideQueue(const QString &path)
{
    // Not part of the queue: the sequencer stays idle while it plays.
    try {
        m_engine->clear();
        if (m_engine->isActive())
            m_engine->deactivate();
        m_engine->setMode(MediaEngine::Mode::File);
        m_engine->activate();
        m_pendingVideo = path;
        m_engine->renderFileAsync(path);
    } catch (const MediaError &e) {
        m_pendingVideo.clear();
        qCWarning(lcPlayerUi).noquote() << "video not played:" << e.logText();
    }
}

void TFormMain::showWarning(const QString &text)
{
    qCWarning(lcPlayerUi).noquote() << text;
    auto *box = new QMessageBox(QMessageBox::Warning, PlayerTexts::Title, text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("WarningBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

MediaEngine *TFormMain::mediaEngine() const
{
    return m_engine.get();
}

void TFormMain::Btn_PlayClick()
{
    if (m_sequencer)
        m_sequencer->Btn_PlayClick();
}

void TFormMain::Btn_stopClick()
{
    if (m_sequencer)
        m_sequencer->Btn_stopClick();
}

void TFormMain::Btn_RePlayClick()
{
    if (m_sequencer)
        m_sequencer->Btn_RePlayClick();
}

void TFormMain::Btn_NextPlayClick()
{
    if (m_sequencer)
        m_sequencer->Btn_NextPlayClick();
}

void TFormMain::Btn_ChannelClick()
{
    if (m_sequencer)
        m_sequencer->audioTracks().cycle();
}

void TFormMain::Menu_StereoClick()
{
    if (m_sequencer)
        m_sequencer->audioTracks().selectTrack(1);
}

void TFormMain::Menu_AudioLClick()
{
    if (m_sequencer)
        m_sequencer->audioTracks().selectTrack(2);
}

void TFormMain::Menu_AudioRClick()
{
    if (m_sequencer)
        m_sequencer->audioTracks().selectTrack(3);
}

void TFormMain::onTrackChanged(int track, const QString &caption, const QString &hint)
{
    m_bottom->Btn_Channel->setText(caption);
    m_bottom->Btn_Channel->setToolTip(hint);
    if (track >= 1 && track <= 3)
        m_trackItems[size_t(track - 1)]->setChecked(true);
}

QPushButton *TFormMain::channelButton() const
{
    return m_bottom->Btn_Channel;
}

void TFormMain::VideoBoxDblClick()
{
    m_display->VideoBoxDblClick();
}

bool TFormMain::isVideoFullScreen() const
{
    return m_videoBox->isVideoFullScreen();
}

QWidget *TFormMain::videoSurfaceWindow() const
{
    return m_videoBox->isVideoFullScreen() ? m_videoBox->window() : nullptr;
}

void TFormMain::TrackBar1Change(int position)
{
    if (m_sequencer)
        m_sequencer->TrackBar1Change(position);
    else
        m_engine->setOutputLevel(ScreenLayout::roundHalfEven(qint64(position) * Sequencer::InitialSongVolume, 100));
}

void TFormMain::Btn_KeyUpClick()
{
    if (!m_sequencer)
        return;
    m_sequencer->keyUp();
    showKey(m_sequencer->key());
}

void TFormMain::Btn_KeyDownClick()
{
    if (!m_sequencer)
        return;
    m_sequencer->keyDown();
    showKey(m_sequencer->key());
}

void TFormMain::showKey(int semitones)
{
    // Over the video's own window when it is full screen, else over ours.
    const QWidget *picture = m_videoBox->isVideoFullScreen() ? m_videoBox->window() : this;
    const QRect area(picture->mapToGlobal(QPoint(0, 0)), picture->size());
    QFont font = Label_Key->font();
    font.setPixelSize(std::max(area.height() / 10, 16));
    font.setBold(true);
    Label_Key->setFont(font);
    Label_Key->setText(KeyShift::caption(semitones));
    Label_Key->adjustSize();
    Label_Key->move(area.x() + (area.width() - Label_Key->width()) / 2,
                    area.y() + (area.height() - Label_Key->height()) / 3);
    Label_Key->show();
    Label_Key->raise();
    m_keyShown->start();
}

int TFormMain::volumePosition() const
{
    return TrackBar1->value();
}

void TFormMain::setVolumePosition(int position)
{
    TrackBar1->setValue(std::clamp(position, 0, BottomBar::VolumeMax));
}

void TFormMain::runKeyAction(KeyAction action)
{
    switch (action) {
    case KeyAction::None:
    case KeyAction::Swallow:
        break;
    case KeyAction::ToggleFullScreen:
        VideoBoxDblClick();
        break;
    case KeyAction::ToggleFullScreenAndHome:
        m_display->videoKeyToggle();
        if (!m_videoBox->isVideoFullScreen())
            Btn_MainClick();
        break;
    case KeyAction::Pause:
        Btn_stopClick();
        break;
    case KeyAction::Play:
        Btn_PlayClick();
        break;
    case KeyAction::Repeat:
        Btn_RePlayClick();
        break;
    case KeyAction::Next:
        Btn_NextPlayClick();
        break;
    case KeyAction::Audio:
        Btn_ChannelClick();
        break;
    case KeyAction::Home:
        Btn_MainClick();
        break;
    case KeyAction::PlayList:
        Btn_ListClick();
        break;
    case KeyAction::Back:
        Btn_FHClick();
        break;
    case KeyAction::VolumeUp:
        TrackBar1->setValue(VolumeSteps::up(TrackBar1->value()));
        break;
    case KeyAction::VolumeDown:
        TrackBar1->setValue(VolumeSteps::down(TrackBar1->value()));
        break;
    case KeyAction::HomeVolumeUp:
        TrackBar1->setValue(VolumeSteps::homeUp(TrackBar1->value()));
        break;
    case KeyAction::OpenQuitDialog:
        Menu_QuitClick();
        break;
    case KeyAction::OpenCodePage:
        ButtonMain1Click();
        break;
    case KeyAction::OpenNamePage:
        ButtonMain2Click();
        break;
    case KeyAction::OpenArtistPage:
        ButtonMain3Click();
        break;
    case KeyAction::OpenServicePage:
        ButtonMain4Click();
        break;
    case KeyAction::QuitShutDown:
    case KeyAction::QuitClearPassword:
    case KeyAction::QuitQuit:
    case KeyAction::QuitClose:
        break; // the quit dialog's own keys
    case KeyAction::KeyUp:
        Btn_KeyUpClick();
        break;
    case KeyAction::KeyDown:
        Btn_KeyDownClick();
        break;
    }
}
