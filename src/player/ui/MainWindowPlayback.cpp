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
#include "player/score/SingingScore.h"
#include "player/services/ServicesConfig.h"
#include "player/session/PlayerTexts.h"
#include "player/ui/BottomBar.h"
#include "player/ui/DisplayModes.h"
#include "player/ui/DvdControls.h"
#include "player/ui/MainWindow.h"
#include "player/ui/NowPlayingOverlay.h"
#include "player/ui/PlayerUiLog.h"
#include "player/ui/RoomScore.h"
#include "shared/DatabaseConfig.h"
#include "shared/MediaSettings.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

void TFormMain::setUpPlayback()
{
    MediaEngine &engine = m_session->engine();
    m_videoBox->setEngine(&engine);
    m_display->setEngine(&engine);

    // The key, large over the middle of the picture for two seconds. A window
    // of its own, so it shows over the video also when the video is full
    // screen on the room's television (the video is a native window there,
    // which would cover a child label).
    Label_Key = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                     | Qt::WindowDoesNotAcceptFocus);
    // Together with WindowDoesNotAcceptFocus, this keeps the keyboard on the page's catcher while
    // the key label is up.
    Label_Key->setAttribute(Qt::WA_ShowWithoutActivating);
    Label_Key->setObjectName(QStringLiteral("Label_Key"));
    Label_Key->setAlignment(Qt::AlignCenter);
    Label_Key->setTextFormat(Qt::PlainText);
    // Clicks go through the label to whatever is under it.
    Label_Key->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label_Key->setStyleSheet(QStringLiteral("QLabel#Label_Key { color: white; background: rgb(24, 24, 24); "
                                            "border: 2px solid rgb(90, 90, 90); padding: 12px 28px; }"));
    Label_Key->hide();
    // A single-shot timer of 2000 ms. showKey starts it again on every press, so the label stays
    // until two seconds after the last change of key.
    m_keyShown = new QTimer(this);
    m_keyShown->setSingleShot(true);
    m_keyShown->setInterval(2000);
    connect(m_keyShown, &QTimer::timeout, Label_Key, &QLabel::hide);
    connect(m_bottom->Btn_KeyUp, &QPushButton::clicked, this, &TFormMain::Btn_KeyUpClick);
    connect(m_bottom->Btn_KeyDown, &QPushButton::clicked, this, &TFormMain::Btn_KeyDownClick);
    const QString audioNotice = m_session->outputs().audioNotice;
    if (!audioNotice.isEmpty())
        QTimer::singleShot(0, this, [this, audioNotice] { showWarning(audioNotice); });
    connect(m_display, &DisplayModes::warning, this, &TFormMain::showWarning);
    // When the video leaves the room's screen, the window becomes active again and the keyboard
    // goes back to the current page's control.
    connect(m_display, &DisplayModes::returnedToPanel, this, [this] {
        activateWindow();
        focusPageCatcher();
    });
}

void TFormMain::connectPlayback()
{
    PlayQueue *queue = m_data.queue();
    Sequencer *sequencer = m_session->sequencer();
    if (!queue || !sequencer)
        return;         // no queue file: nothing to play (the failure was shown)
    reopenQueueViews(); // the views follow the queue from now on
    // The DVD controls are given the sequencer only once there is a queue to play.
    m_dvdControls->setPlayback(sequencer, m_session->dvdNavigator(), &m_session->engine());

    connect(sequencer, &Sequencer::titleChanged, Label_Title, &QLabel::setText);
    connect(sequencer, &Sequencer::queueEnded, m_display, &DisplayModes::leaveFullScreenAtQueueEnd);
    // Playback turns the screen saver off. Nothing in these lines turns it back on.
    connect(sequencer, &Sequencer::keepAwake, this, [this] { m_screenSaver.setInhibited(true); });
    connect(sequencer, &Sequencer::playbackFailed, this, [this](const QString &text) {
        qCWarning(lcPlayerUi).noquote() << "playback:" << text;
        // Like showWarning's box, this one opens without blocking, shows the text as plain text,
        // and deletes itself when closed.
        auto *box = new QMessageBox(QMessageBox::Critical, PlayerTexts::Title, text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("PlaybackErrorBox"));
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    connect(&sequencer->audioTracks(), &AudioTracks::trackChanged, this, &TFormMain::onTrackChanged);
    // The sequencer starts at the bar's current position, because valueChanged fires only on later
    // moves of the bar.
    sequencer->setVolumeBar(TrackBar1->value());

    // What plays now, over the picture, unless the venue turned it off.
    m_nowPlaying = new NowPlayingOverlay(*sequencer, m_session->engine(), *queue, *m_videoBox, this);
    // The overlay shows for any stored value other than "0", an empty one included.
    m_nowPlaying->setShown(ServicesConfig::playerValue(ServicesConfig::ShowOsdKey, m_folder) != QLatin1String("0"));
    // The overlay is given the volume the bar already has, since the connection below only reports
    // later changes.
    m_nowPlaying->volumeChanged(TrackBar1->value());
    m_nowPlaying->applyLayout(m_layout);
    connect(TrackBar1, &QSlider::valueChanged, m_nowPlaying, &NowPlayingOverlay::volumeChanged);
    // When the venue scores its singers, each song's score goes with its play record.
    if (RoomScore *score = RoomScore::create(*sequencer, m_session->engine(), m_folder, this)) {
        if (PlayRecorder *recorder = m_session->playRecorder()) {
            // The recorder waits for scores only when both a room score and a recorder exist. Each
            // scored song's total is then set on the record for its file.
            recorder->awaitScores(true);
            connect(&score->score(), &SingingScore::scored, recorder,
                    [recorder](const SongScore &song) { recorder->setScore(song.file, song.total); });
        }
    }
}

void TFormMain::showWarning(const QString &text)
{
    qCWarning(lcPlayerUi).noquote() << text;
    // open() makes the box window-modal without a nested event loop. WA_DeleteOnClose frees it
    // when it is dismissed.
    auto *box = new QMessageBox(QMessageBox::Warning, PlayerTexts::Title, text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("WarningBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TFormMain::Btn_PlayClick()
{
    // Each transport button does nothing while the session has no sequencer.
    if (Sequencer *sequencer = m_session->sequencer())
        sequencer->play();
}

void TFormMain::Btn_stopClick()
{
    if (Sequencer *sequencer = m_session->sequencer())
        sequencer->pause();
}

void TFormMain::Btn_RePlayClick()
{
    if (Sequencer *sequencer = m_session->sequencer())
        sequencer->replay();
}

void TFormMain::Btn_NextPlayClick()
{
    if (Sequencer *sequencer = m_session->sequencer())
        sequencer->next();
}

void TFormMain::Btn_ChannelClick()
{
    if (Sequencer *sequencer = m_session->sequencer())
        sequencer->audioTracks().cycle();
}

void TFormMain::Menu_StereoClick()
{
    // The stereo, left and right items select tracks 1, 2 and 3; onTrackChanged checks
    // m_trackItems by the same numbers.
    if (Sequencer *sequencer = m_session->sequencer())
        sequencer->audioTracks().selectTrack(1);
}

void TFormMain::Menu_AudioLClick()
{
    if (Sequencer *sequencer = m_session->sequencer())
        sequencer->audioTracks().selectTrack(2);
}

void TFormMain::Menu_AudioRClick()
{
    if (Sequencer *sequencer = m_session->sequencer())
        sequencer->audioTracks().selectTrack(3);
}

void TFormMain::onTrackChanged(int track, const QString &caption, const QString &hint)
{
    m_bottom->Btn_Channel->setText(caption);
    m_bottom->Btn_Channel->setToolTip(hint);
    // Track numbers 1 to 3 check item track-1 (track 2 checks the second item). Any other track
    // only changes the button's caption and tooltip.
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
    // Null unless the video is full screen, in which case it is the video box's top-level window.
    return m_videoBox->isVideoFullScreen() ? m_videoBox->window() : nullptr;
}

void TFormMain::TrackBar1Change(int position)
{
    // Without a sequencer, the engine's level is set directly from the position, taken as a
    // percent of Sequencer::InitialSongVolume and rounded half to even. Position 50 gives half of
    // InitialSongVolume. The qint64 product cannot overflow int.
    if (Sequencer *sequencer = m_session->sequencer())
        sequencer->setVolumeBar(position);
    else
        m_session->engine().setOutputLevel(
            ScreenLayout::roundHalfEven(qint64(position) * Sequencer::InitialSongVolume, 100));
}

void TFormMain::Btn_KeyUpClick()
{
    if (Sequencer *sequencer = m_session->sequencer()) {
        sequencer->keyUp();
        // The key is read after the change, so the label shows the new key.
        showKey(sequencer->key());
    }
}

void TFormMain::Btn_KeyDownClick()
{
    if (Sequencer *sequencer = m_session->sequencer()) {
        sequencer->keyDown();
        showKey(sequencer->key());
    }
}

void TFormMain::useMyKey()
{
    Sequencer *sequencer = m_session->sequencer();
    // The key is shown only when useOfferedKey reports that it took the offered key.
    if (sequencer && sequencer->useOfferedKey())
        showKey(sequencer->key());
}

bool TFormMain::keyOffered() const
{
    const Sequencer *sequencer = m_session->sequencer();
    return sequencer && sequencer->offeredKey().has_value();
}

void TFormMain::showKey(int semitones)
{
    // Over the video's own window when it is full screen, else over ours.
    const QWidget *picture = m_videoBox->isVideoFullScreen() ? m_videoBox->window() : this;
    // Label_Key is a window of its own, so it is placed in screen coordinates; the picture's
    // corner is mapped to the global position.
    const QRect area(picture->mapToGlobal(QPoint(0, 0)), picture->size());
    QFont font = Label_Key->font();
    // The text is a tenth of the picture's height, at least 16 px. A picture 1080 px high gets 108
    // px; one 120 px high gets 16.
    font.setPixelSize(std::max(area.height() / 10, 16));
    font.setBold(true);
    Label_Key->setFont(font);
    Label_Key->setText(KeyShift::caption(semitones));
    // The label takes the size of the new text before it is placed, so the width and height used
    // below are current.
    Label_Key->adjustSize();
    // It is centred across the picture, and a third of the spare height lies above it. With an
    // area 1080 px high and a label 150 px high, the label sits 310 px below the top.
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

bool TFormMain::performAction(KeyAction action)
{
    // The keyboard's events do not reach the window while a modal dialog
    // (the quit password, a message box) or the fire alarm's form holds it.
    QWidget *modal = QApplication::activeModalWidget();
    // False means the action was not taken: it is None, or a modal widget other than this window
    // is active. Every other case returns true, including Swallow and the quit dialog's keys,
    // which do nothing here.
    if (action == KeyAction::None || (modal && modal != this))
        return false;
    switch (action) {
    case KeyAction::None:
        return false;
    case KeyAction::Swallow:
        break;
    case KeyAction::ToggleFullScreen:
        VideoBoxDblClick();
        break;
    case KeyAction::ToggleFullScreenAndHome:
        m_display->videoKeyToggle();
        // After the toggle, the HOME page opens only when the video is no longer full screen.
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
        // The volume keys only move the bar; QSlider keeps the value within the bar's range.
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
    case KeyAction::OpenTopSongs:
    case KeyAction::OpenNewSongs:
    case KeyAction::OpenLoveSongs:
    case KeyAction::OpenDiscoSongs:
        // The four chart actions become pages 0 to 3 by their distance from OpenTopSongs, so they
        // must stay consecutive and in this order in KeyAction. ButtonChartClick ignores a page
        // outside 0 to PageCount-1.
        ButtonChartClick(int(action) - int(KeyAction::OpenTopSongs));
        break;
    case KeyAction::UseMyKey:
        useMyKey();
        break;
    }
    return true;
}
