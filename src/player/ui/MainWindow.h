#pragma once
#include "player/core/PageNavigation.h"
#include "player/core/PlayerSettings.h"
#include "player/core/ScreenLayout.h"
#include "player/media/MediaOutput.h"
#include "player/media/ScreenSaverInhibitor.h"
#include "player/playback/KeyDispatch.h"
#include "player/session/PlayerData.h"
#include "player/session/PlayerStartup.h"
#include "player/session/RoomSession.h"
#include "player/ui/KeyDispatcher.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <memory>

class ArtistBrowser;
class ArtistPanel;
class BottomBar;
class ChartButtons;
class ChartPage;
class CodePad;
class CodePadPanel;
class DisplayModes;
class Database;
class DvdControls;
class HomePage;
class LoudnessReadAhead;
class MediaEngine;
class NamePadPanel;
class NowPlayingOverlay;
class PlayListPage;
class PlayQueue;
class PhoneServer;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QStackedWidget;
class QueueModel;
class QueueViews;
class Sequencer;
class RoomServicesController;
class TFormQuit;
class SavedQueues;
class SongListModel;
class SongListPage;
class SongSearch;
class SongFilter;
class VideoBox;
class VenueError;

// Stagebox's one window: the title bar, the four pages of the notebook
// (home, song list, the pads, the play list) and the bottom bar with its
// eight buttons, the volume bar and the small video window. The pages own
// their controls' handlers over the session; the window assembles them,
// moves between them and performs what the keys ask for.
class TFormMain
    : public QMainWindow
    , public KeyDispatcher::Target
{
    Q_OBJECT
public:
    enum Page { PageDefault = 0, PageSongList = 1, PagePads = 2, PagePlayList = 3 };
    static constexpr int NoPage = PageNavigation::NoPage;

    // The window shows `session` and forwards its controls to it. Nothing
    // touches a database before the window is first shown.
    explicit TFormMain(std::unique_ptr<RoomSession> session, QWidget *parent = nullptr);
    ~TFormMain() override;

    // Lifecycle.
    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void FormClose();

    // Brings the window to the front, restored if minimised (the "activate" message).
    void bringToFront();

    // Navigation.
    void Btn_MainClick();
    void Btn_FHClick();
    void Btn_ListClick();
    void hidePanel();
    void ButtonMain1Click();
    void ButtonMain2Click();
    void ButtonMain3Click();
    void ButtonMain4Click();
    // The chart pages (ChartList::Page): buttons "5" to "8" and their keys.
    void ButtonChartClick(int page);
    void Menu_QuitClick();

    // Playback buttons.
    void Btn_PlayClick();
    void Btn_stopClick();
    void Btn_RePlayClick();
    void Btn_NextPlayClick();
    void Btn_ChannelClick();
    void Menu_StereoClick();
    void Menu_AudioLClick();
    void Menu_AudioRClick();
    void VideoBoxDblClick();
    void TrackBar1Change(int position);
    // The key buttons and keys: the song a semitone higher or lower, the key
    // shown on screen for a moment.
    void Btn_KeyUpClick();
    void Btn_KeyDownClick();
    // "Use my key": the key offered for the song, shown like a key change.
    void useMyKey();
    bool keyOffered() const;
    QLabel *keyIndicator() const { return Label_Key; }
    // What plays now, over the picture for a moment (null without a queue).
    NowPlayingOverlay *nowPlaying() const { return m_nowPlaying; }

    // Performs what a key asks for exactly as the remote's key does: the
    // keyboard's dispatch and the phone come through here. Nothing while a
    // dialog or the fire alarm holds the window; false when not performed.
    bool performAction(KeyAction action) override;
    // The video fills a screen in a window of its own (its keys go to the video table).
    bool isVideoFullScreen() const override;
    QWidget *videoSurfaceWindow() const override;

    // The phone page: started with the databases when the venue turned it on;
    // a new room key from the menu and whenever the queue is emptied at close.
    void Menu_PhoneKeyClick();
    PhoneServer *phoneServer() const { return m_session->phoneServer(); }

    // Skins and the manager.
    void MenuWoodClick(int tag);
    void MenuTunekeepClick();

    // State for the key dispatch and the tests.
    int currentPage() const;
    QWidget *visiblePad() const;
    int pageLevel() const { return m_navigation.level(); }
    bool listFromPad() const { return m_navigation.listFromPad(); }
    int pageBeforeList() const { return m_navigation.pageBeforeList(); }
    const PlayerSettings &settings() const { return m_data.settings(); }
    QString skinName() const { return m_skinName; }
    int hue() const { return m_hue; }
    // The skin menu entry carrying the tick; empty when none does.
    QString tickedSkinEntry() const;
    QString titleText() const;
    const ScreenLayout &screenLayout() const { return m_layout; }
    int volumePosition() const;
    void setVolumePosition(int position);

    HomePage *homePage() const { return m_home; }
    CodePadPanel *codePadPanel() const { return m_codePanel; }
    NamePadPanel *namePadPanel() const { return m_namePanel; }
    ArtistPanel *artistPanel() const { return m_artistPanel; }
    SongListPage *songListPage() const { return m_songPage; }
    PlayListPage *playListPage() const { return m_playPage; }
    ChartPage *chartPage() const { return m_chartPage; }
    ChartButtons *chartButtons() const { return m_chartButtons; }
    SongListModel *songListModel() const;
    QueueModel *selectedModel() const;
    QueueModel *playListModel() const;
    PlayQueue *playQueue() const { return m_data.queue(); }
    ArtistBrowser *artistBrowser() const { return m_data.artists(); }
    RoomSession &session() const { return *m_session; }
    MediaEngine *mediaEngine() const { return &m_session->engine(); }
    Sequencer *sequencer() const { return m_session->sequencer(); }
    LoudnessReadAhead *loudnessReadAhead() const { return m_session->loudness(); }
    DisplayModes *displayModes() const { return m_display; }
    DvdControls *dvdControls() const { return m_dvdControls; }
    QMenu *videoMenu() const { return m_videoMenu; }
    VideoBox *videoBox() const { return m_videoBox; }
    QPushButton *channelButton() const;
    QMenu *channelsMenu() const { return m_channels; }
    // The screen saver is kept away (from the first watchdog tick until close).
    bool isScreenSaverHeld() const { return m_screenSaver.isInhibited(); }
    QMenu *popupMenu() const { return m_popup; }
    TFormQuit *quitDialog() const { return m_quitDialog; }
    RoomServicesController *roomServices() const { return m_services; }

    // Lays the window out for its size (also on every resize).
    void FormResize();

signals:
    // The window released its databases at close (the manager's request waits for it).
    void databasesReleased();

protected:
    bool pressMessageOk() override;
    QLineEdit *homeField() const override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildFrame();
    void buildMenu();
    void connectControls();
    void connectPages();
    void showPage(int page);
    void go(const PageNavigation::Step &step);
    void openPad(QWidget *pad);
    void focusPageCatcher();
    void showError(const VenueError &error);
    void openDatabases();
    void closeViews();
    void releaseDatabases();
    void reopenQueueViews(int cursorXh = 0);
    void showSongs(const SongFilter &filter, const QString &header);
    void setUpPlayback();
    void connectPlayback();
    void showWarning(const QString &text);
    void onTrackChanged(int track, const QString &caption, const QString &hint);
    void applySkin();
    void connectPhonePage();
    void showPhonePage();
    void buildCharts();

    // The room; the window's controls forward to it.
    std::unique_ptr<RoomSession> m_session;
    PlayerData &m_data;
    QString m_folder;
    ScreenLayout m_layout;

    // Player-wide state.
    QString m_titleBase;
    PageNavigation m_navigation;
    QString m_skinName;
    int m_hue = 0;
    bool m_shownOnce = false;
    bool m_closed = false;

    // Media.
    DisplayModes *m_display = nullptr;
    DvdControls *m_dvdControls = nullptr;
    ScreenSaverInhibitor m_screenSaver;

    // Controls.
    QWidget *Panel_Title = nullptr;
    QLabel *Label_Title = nullptr;
    QLabel *Label_Key = nullptr; // the key, shown for a moment after a change
    QTimer *m_keyShown = nullptr;
    NowPlayingOverlay *m_nowPlaying = nullptr;
    void showKey(int semitones);
    BottomBar *m_bottom = nullptr;
    QPushButton *Btn_RePlay = nullptr;
    QSlider *TrackBar1 = nullptr;
    VideoBox *m_videoBox = nullptr;
    QStackedWidget *Notebook1 = nullptr;
    QWidget *m_padsPage = nullptr;
    HomePage *m_home = nullptr;
    CodePadPanel *m_codePanel = nullptr;
    NamePadPanel *m_namePanel = nullptr;
    ArtistPanel *m_artistPanel = nullptr;
    SongListPage *m_songPage = nullptr;
    PlayListPage *m_playPage = nullptr;
    ChartPage *m_chartPage = nullptr;
    ChartButtons *m_chartButtons = nullptr;
    QueueViews *m_queueViews = nullptr;
    QMenu *m_popup = nullptr;
    QMenu *m_channels = nullptr;
    QMenu *m_videoMenu = nullptr;
    std::array<QAction *, 3> m_trackItems{};
    QActionGroup *m_skinGroup = nullptr;
    TFormQuit *m_quitDialog = nullptr;
    RoomServicesController *m_services = nullptr;
    KeyDispatcher *m_keys = nullptr;
};
