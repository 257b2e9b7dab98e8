/*
 * Assembles the player's window and runs its lifecycle. The constructor builds the frame, the
 * menus, the connections, the services, the skin, playback and the key dispatch, but no database
 * is opened until the first show. showEvent runs FormShow only once; closeEvent runs
 * FormCloseQuery and then FormClose once, marked by m_closed, and the destructor releases the
 * databases itself when no close happened. FormResize turns the window size into a ScreenLayout
 * and hands it to every page, pad and bar. Session errors appear in boxes the window does not wait
 * for, one box per distinct text.
 */
#include "player/ui/MainWindow.h"

#include "player/core/SongListModel.h"
#include "player/media/VideoBox.h"
#include "player/playback/PlaybackTexts.h"
#include "player/session/DesktopSession.h"
#include "player/session/PlayerTexts.h"
#include "player/ui/ArtistPanel.h"
#include "player/ui/BottomBar.h"
#include "player/ui/ChartButtons.h"
#include "player/ui/ChartPage.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/DisplayModes.h"
#include "player/ui/DvdControls.h"
#include "player/ui/HomePage.h"
#include "player/ui/KeyDispatcher.h"
#include "player/ui/NamePadPanel.h"
#include "player/ui/NowPlayingOverlay.h"
#include "player/ui/PlayListPage.h"
#include "player/ui/PlayerAboutBox.h"
#include "player/ui/PlayerHelp.h"
#include "player/ui/PlayerSkins.h"
#include "player/ui/PlayerUiLog.h"
#include "player/ui/QueueViews.h"
#include "player/ui/QuitForm.h"
#include "player/ui/ReceiveInforForm.h"
#include "player/ui/RoomServicesController.h"
#include "player/ui/ServicesPage.h"
#include "player/ui/SongListPage.h"
#include "shared/ProgramFolder.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QWindow>

namespace {
constexpr int VolumeMax = BottomBar::VolumeMax;
}

// m_data and m_folder read m_session, which works because m_session is declared before them and so
// is initialised first.
TFormMain::TFormMain(std::unique_ptr<RoomSession> session, QWidget *parent)
    : QMainWindow(parent)
    , m_session(std::move(session))
    , m_data(m_session->data())
    , m_folder(m_session->folder())
{
    setObjectName(QStringLiteral("Stagelight"));
    setWindowTitle(PlayerTexts::Title);
    setWindowFlag(Qt::FramelessWindowHint);
    FormCreate();
}

TFormMain::~TFormMain()
{
    // Deleting the dispatcher first also takes it off the application's event filters, before the
    // pages it refers to are destroyed with the window.
    delete m_keys;
    if (!m_closed) {
        // Destroyed without a close (tests): the views let go of the queue first.
        m_session->engine().clear();
        releaseDatabases();
    }
}

// --- Lifecycle ---------------------------------------------------------

void TFormMain::FormCreate()
{
    // Order matters: buildMenu needs the video box from buildFrame, and the services controller
    // needs the pads page and the home page to exist.
    buildFrame();
    buildMenu();
    connectControls();
    m_services = new RoomServicesController(*this, *m_session, m_padsPage, m_home);
    connect(m_services->homeButton(), &QPushButton::clicked, this, &TFormMain::ButtonMain4Click);

    // Skin: the designed default unless the configuration file names one.
    const PlayerStartup::SkinChoice skin = PlayerStartup::readSkin(m_folder);
    m_skinName = skin.skinName;
    m_hue = skin.hue;
    // An entry gets the tick only when the configuration file named the skin; with the designed
    // default no entry is ticked, which the group's optional exclusion allows.
    const PlayerSkins::MenuEntry *tick = skin.fromFile ? PlayerSkins::entryToTick(m_skinName, m_hue) : nullptr;
    for (QAction *action : m_skinGroup->actions())
        action->setChecked(tick && action->data().toInt() == tick->tag);
    applySkin();

    DesktopSession::releaseMediaExtensionKeys();

    // Media engine and the sequencer over the queue (the queue comes with the databases).
    setUpPlayback();
    connectPhonePage();

    // The window is both the dispatcher's QObject parent and its Target.
    m_keys = new KeyDispatcher(*this, *this);
    for (PageKeys *page :
         std::initializer_list<PageKeys *>{m_codePanel, m_namePanel, m_artistPanel, m_songPage, m_playPage})
        m_keys->addPage(*page);
    // Installed on the application rather than on the window, so keys sent to the separate
    // full-screen video window pass through it as well.
    qApp->installEventFilter(m_keys);

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window takes the design size; FormResize lays it out at once
    // instead of waiting for a resize event.
    resize(screen ? screen->size() : QSize(ScreenLayout::DesignWidth, ScreenLayout::DesignHeight));
    FormResize();
}

void TFormMain::FormShow()
{
    hidePanel();
    if (const QScreen *screen = this->screen())
        setGeometry(screen->geometry());
    showPage(PageDefault);
    // The first database access happens here, on the first show only.
    openDatabases();

    const KeyMap keyMap = KeyMap::load(m_folder);
    // The callback is asked on each key, so the offer follows the song that plays at that moment.
    m_keys->setKeyMap(keyMap, [this] { return keyOffered(); });
    if (m_nowPlaying)
        m_nowPlaying->setOfferKeyName(KeyMapFile::bindingName(keyMap.binding(RemoteFunction::UseMyKey)));
    if (!m_data.settings().delbs)
        Btn_RePlay->setText(PlayerTexts::KeepModeRepeat);
    TrackBar1->setVisible(m_data.settings().showVol);
    {
        // The output level follows once, whether or not the bar moves.
        QSignalBlocker block(TrackBar1);
        // With the volume bar shown the level starts at 25000; with it hidden it starts at
        // VolumeMax. TrackBar1Change is called directly because a blocked or unchanged value emits
        // nothing.
        TrackBar1->setValue(m_data.settings().showVol ? 25000 : VolumeMax);
    }
    TrackBar1Change(TrackBar1->value());
    m_display->setSettings(m_data.settings().fullScreen, m_data.settings().twoDisplay);
    m_display->startTwoDisplayTimer();
    // Starts on the home page.
    Btn_MainClick();

    const QString logo = ProgramFolder::resolve(m_folder, QStringLiteral("Logoend.mpg"));
    // The logo clip plays outside the queue, and only when the file exists in the program folder.
    if (QFileInfo::exists(logo))
        m_session->playOutsideQueue(logo);
}

void TFormMain::openDatabases()
{
    songListModel()->setColumnTitles(PlayerTexts::CodeColumn, PlayerTexts::SongNameColumn);
    showPhonePage();
    // Each failure gets its own box, and opening goes on with what did open.
    for (const VenueError &failure : m_session->open())
        showError(failure);
    m_titleBase = m_data.settings().titleBase;
    Label_Title->setText(m_titleBase);
    if (m_data.settings().hideDesk)
        DesktopSession::ShowDesktop(false);

    // Playback is connected only now because the queue comes with the databases.
    connectPlayback();
    songListModel()->setSearch(m_data.search());
}

void TFormMain::closeViews()
{
    m_services->stop(); // a power-off after the alarm goes with the databases
    // The search is detached before the model closes, so the model no longer queries it while
    // closing.
    songListModel()->setSearch(nullptr);
    songListModel()->close();
    m_chartPage->close();
    // A null queue detaches both grids from the queue before it is released.
    m_queueViews->reopen(nullptr);
}

void TFormMain::releaseDatabases()
{
    // Used by the destructor when the window was never closed.
    closeViews();
    m_session->release();
}

void TFormMain::FormCloseQuery()
{
    DesktopSession::ShowDesktop(true);
    closeViews();
    // close reports whether there was a queue; only then is the queue file compacted below.
    const bool hadQueue = m_session->close();
    // Emitted as soon as the databases are released, before the skin is written and the queue file
    // compacted.
    emit databasesReleased();
    try {
        PlayerStartup::writeSkin(m_folder, m_skinName, m_hue);
    } catch (const VenueError &e) {
        // A skin that cannot be written is only logged, so the close goes on.
        qCWarning(lcPlayerUi) << "skin not saved:" << e.logText();
    }
    if (hadQueue)
        PlayerStartup::compactQueueFile(m_folder);
}

void TFormMain::FormClose()
{
    // A full-screen video goes back into its panel before the engine stops.
    if (m_videoBox->isVideoFullScreen())
        m_videoBox->showInPanel();
    m_session->stopEngine();
    m_screenSaver.setInhibited(false);
    // Prevents a second close sequence and the destructor's own release.
    m_closed = true;
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Later shows, e.g. restoring from minimised, must not open the databases again.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    FormShow();
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // FormCloseQuery and FormClose run at most once even if several close events arrive.
    if (!m_closed) {
        FormCloseQuery();
        FormClose();
    }
    QMainWindow::closeEvent(event);
}

void TFormMain::bringToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool TFormMain::pressMessageOk()
{
    // False while the services controller does not exist yet.
    return m_services && m_services->messageWindow()->pressOk();
}

QLineEdit *TFormMain::homeField() const
{
    return m_home->Edit_main;
}

void TFormMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
}

void TFormMain::showError(const VenueError &error)
{
    qCWarning(lcPlayerUi).noquote() << error.logText();
    // A failure that comes again at every key or tick (a library out of reach)
    // is shown once: the box already open for the same text stays the one.
    const QList<QMessageBox *> open =
        findChildren<QMessageBox *>(QStringLiteral("ErrorBox"), Qt::FindDirectChildrenOnly);
    for (QMessageBox *shown : open) {
        // A box that was closed is deleted (WA_DeleteOnClose), so only visible boxes are reused.
        if (shown->isVisible() && shown->text() == error.userText()) {
            shown->raise();
            return;
        }
    }
    // Window-modal and not waited for: the player goes on with what it has.
    auto *box = new QMessageBox(QMessageBox::Critical, PlayerTexts::Title, error.userText(), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ErrorBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() is window-modal and returns at once; the box deletes itself when closed.
    box->open();
}

// --- Frame and menu ----------------------------------------------------

void TFormMain::buildFrame()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("FormMainClient"));
    setCentralWidget(central);

    Panel_Title = new QWidget(central);
    Panel_Title->setObjectName(QStringLiteral("Panel_Title"));
    Panel_Title->setAttribute(Qt::WA_StyledBackground);
    Label_Title = new QLabel(Panel_Title);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setTextFormat(Qt::PlainText);

    Notebook1 = new QStackedWidget(central);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    m_home = new HomePage;
    m_songPage = new SongListPage(*m_session);
    m_padsPage = new QWidget;
    m_padsPage->setObjectName(QStringLiteral("QT"));
    m_playPage = new PlayListPage(*m_session);
    // The order of adding fixes the stack indexes to the Page enum: 0 home, 1 song list, 2 pads, 3
    // play list.
    Notebook1->addWidget(m_home);
    Notebook1->addWidget(m_songPage);
    Notebook1->addWidget(m_padsPage);
    Notebook1->addWidget(m_playPage);
    // The three pads share the pads page; FormResize gives each the whole page area.
    m_codePanel = new CodePadPanel(*m_session, m_padsPage);
    m_namePanel = new NamePadPanel(m_padsPage);
    m_artistPanel = new ArtistPanel(*m_session, m_padsPage);

    m_bottom = new BottomBar(central);
    Btn_RePlay = m_bottom->Btn_RePlay;
    TrackBar1 = m_bottom->TrackBar1;
    m_videoBox = m_bottom->videoBox;
    m_videoBox->setObjectName(QStringLiteral("VideoBox"));

    // Both grids show the queue and are reopened together.
    m_queueViews = new QueueViews(m_songPage->DBGrid2, m_playPage->epGrid_List, this);
    buildCharts();
}

void TFormMain::buildMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *skins = m_popup->addMenu(QStringLiteral("Skin"));
    skins->setObjectName(QStringLiteral("MenuSkins"));
    m_skinGroup = new QActionGroup(this);
    // At most one skin is ticked, and none at all is allowed.
    m_skinGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const PlayerSkins::MenuEntry &entry : PlayerSkins::menu()) {
        QAction *action = skins->addAction(entry.caption);
        action->setObjectName(entry.objectName);
        action->setCheckable(true);
        action->setData(entry.tag);
        m_skinGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, tag = entry.tag] { MenuWoodClick(tag); });
    }
    m_channels = m_popup->addMenu(QStringLiteral("Audio"));
    m_channels->setObjectName(QStringLiteral("Menu_Channels"));
    auto *tracks = new QActionGroup(this);
    const char *trackNames[] = {"Menu_Stereo", "Menu_AudioL", "Menu_AudioR"};
    // Indexes 0, 1 and 2 are stereo, left and right; the group is exclusive, with stereo ticked at
    // start.
    for (int t = 0; t < 3; ++t) {
        QAction *item = m_channels->addAction(PlaybackTexts::TrackMenuItems[size_t(t)]);
        item->setObjectName(QLatin1String(trackNames[t]));
        item->setCheckable(true);
        tracks->addAction(item);
        m_trackItems[size_t(t)] = item;
    }
    m_trackItems[0]->setChecked(true);
    connect(m_trackItems[0], &QAction::triggered, this, &TFormMain::Menu_StereoClick);
    connect(m_trackItems[1], &QAction::triggered, this, &TFormMain::Menu_AudioLClick);
    connect(m_trackItems[2], &QAction::triggered, this, &TFormMain::Menu_AudioRClick);

    // The video's own menu: where it shows, and the transport.
    m_videoMenu = new QMenu(this);
    m_videoMenu->setObjectName(QStringLiteral("PopupMenuDVD"));
    // The display items come first in the video menu, then Play and Pause.
    m_display = new DisplayModes(*m_videoBox, *this, this);
    m_display->addMenuItems(*m_videoMenu);
    m_videoMenu->addAction(QStringLiteral("Play"), this, &TFormMain::Btn_PlayClick)
        ->setObjectName(QStringLiteral("Menu_DVDPlay"));
    m_videoMenu->addAction(QStringLiteral("Pause"), this, &TFormMain::Btn_stopClick)
        ->setObjectName(QStringLiteral("Menu_DVD_Pause"));
    // Built after Play and Pause, so its separator and DVD items follow them.
    m_dvdControls = new DvdControls(*m_videoMenu, *m_videoBox, m_videoBox->videoSurface(), this);
    // A custom policy lets a right click on the video open the video menu instead of the window's
    // menu; the point is mapped to screen coordinates.
    m_videoBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_videoBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_videoMenu->popup(m_videoBox->mapToGlobal(at)); });

    QAction *phoneKey = m_popup->addAction(QString(), this, &TFormMain::Menu_PhoneKeyClick);
    phoneKey->setObjectName(QStringLiteral("Menu_PhoneKey"));
    QAction *manager = m_popup->addAction(QStringLiteral("&Tunekeeper"), this, &TFormMain::MenuTunekeepClick);
    manager->setObjectName(QStringLiteral("MenuTunekeep"));
    m_popup->addSeparator();
    m_popup->addAction(QStringLiteral("&Help"), this, [this] { PlayerHelp::open(m_folder, this); })
        ->setObjectName(QStringLiteral("Menu_Help"));
    m_popup
        ->addAction(QStringLiteral("&About..."), this,
                    [this] {
                        TPlayerAboutBox about(this);
                        about.exec();
                    })
        ->setObjectName(QStringLiteral("Menu_About"));
    m_popup->addSeparator();
    QAction *quit = m_popup->addAction(QStringLiteral("&Quit"), this, &TFormMain::Menu_QuitClick);
    quit->setObjectName(QStringLiteral("Menu_Quit"));
}

void TFormMain::contextMenuEvent(QContextMenuEvent *event)
{
    // Every other right click in the window opens the main menu where the mouse is.
    m_popup->popup(event->globalPos());
}

void TFormMain::connectControls()
{
    connect(m_bottom->Btn_Play, &QPushButton::clicked, this, &TFormMain::Btn_PlayClick);
    connect(m_bottom->Btn_stop, &QPushButton::clicked, this, &TFormMain::Btn_stopClick);
    connect(m_bottom->Btn_RePlay, &QPushButton::clicked, this, &TFormMain::Btn_RePlayClick);
    connect(m_bottom->Btn_NextPlay, &QPushButton::clicked, this, &TFormMain::Btn_NextPlayClick);
    connect(m_bottom->Btn_Channel, &QPushButton::clicked, this, &TFormMain::Btn_ChannelClick);
    connect(m_bottom->Btn_List, &QPushButton::clicked, this, &TFormMain::Btn_ListClick);
    connect(m_bottom->Btn_Main, &QPushButton::clicked, this, &TFormMain::Btn_MainClick);
    connect(m_bottom->Btn_FH, &QPushButton::clicked, this, &TFormMain::Btn_FHClick);
    connect(TrackBar1, &QSlider::valueChanged, this, &TFormMain::TrackBar1Change);
    connect(m_videoBox, &VideoBox::doubleClicked, this, &TFormMain::VideoBoxDblClick);

    // Buttons "1" to "3"; the fourth home button comes from the services controller.
    connect(m_home->ButtonMain[0], &QPushButton::clicked, this, &TFormMain::ButtonMain1Click);
    connect(m_home->ButtonMain[1], &QPushButton::clicked, this, &TFormMain::ButtonMain2Click);
    connect(m_home->ButtonMain[2], &QPushButton::clicked, this, &TFormMain::ButtonMain3Click);
    connectPages();
}

void TFormMain::applySkin()
{
    // Skins need a QApplication; under a plain core application nothing is applied.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        PlayerSkins::apply(*app, m_skinName, m_hue);
}

void TFormMain::MenuWoodClick(int tag)
{
    const PlayerSkins::MenuEntry *entry = PlayerSkins::entryForTag(tag);
    // An unknown tag changes nothing.
    if (!entry)
        return;
    m_hue = entry->hue;
    m_skinName = entry->skinName;
    // Ticks are set by hand because, with optional exclusion, a second click on the ticked entry
    // would otherwise leave no entry ticked.
    for (QAction *action : m_skinGroup->actions())
        action->setChecked(action->data().toInt() == tag);
    applySkin();
}

QString TFormMain::tickedSkinEntry() const
{
    const QAction *checked = m_skinGroup->checkedAction();
    // The ticked entry's object name, not its caption.
    return checked ? checked->objectName() : QString();
}

void TFormMain::MenuTunekeepClick()
{
    const QString program = ProgramFolder::resolve(m_folder, QStringLiteral("Tunekeep"));
    // The manager runs detached with the program folder as both its argument and its working
    // folder; if it fails to start this is only logged, and the window minimises either way.
    if (!QProcess::startDetached(program, {QStringLiteral("--folder"), m_folder}, m_folder))
        qCWarning(lcPlayerUi) << "the manager did not start:" << program;
    showMinimized();
}

// --- Layout ------------------------------------------------------------

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFormMain::FormResize()
{
    // A resize before buildFrame has created the frame does nothing.
    if (!Panel_Title)
        return;
    // Kept so that screenLayout() reports the layout in use.
    m_layout = ScreenLayout::compute(size());
    const ScreenLayout &l = m_layout;
    Panel_Title->setGeometry(l.titleBar);
    // The title text is inset by scaleV(12) from each end of the bar.
    Label_Title->setGeometry(l.titleBar.adjusted(l.scaleV(12), 0, -l.scaleV(12), 0));
    QFont titleFont = font();
    titleFont.setPixelSize(l.titleFontPx);
    Label_Title->setFont(titleFont);
    Notebook1->setGeometry(l.page);
    m_bottom->applyLayout(l);

    // The pads are laid out in their page's own coordinates, so the area starts at 0,0 with the
    // page's size.
    const QRect padArea(QPoint(0, 0), l.page.size());
    for (QWidget *pad : {static_cast<QWidget *>(m_codePanel), static_cast<QWidget *>(m_namePanel),
                         static_cast<QWidget *>(m_artistPanel), static_cast<QWidget *>(m_chartPage)})
        pad->setGeometry(padArea);
    m_chartPage->applyLayout(l);
    m_chartButtons->applyLayout(l);
    m_home->applyLayout(l);
    m_codePanel->applyLayout(l);
    m_namePanel->applyLayout(l);
    m_artistPanel->applyLayout(l);
    m_songPage->applyLayout(l);
    m_playPage->applyLayout(l);
    // Both may still be null; the now-playing overlay exists only with a queue.
    if (m_services)
        m_services->applyLayout(l);
    if (m_nowPlaying)
        m_nowPlaying->applyLayout(l);
}
