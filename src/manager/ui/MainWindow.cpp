/*
 * Runs the manager's main window: three tabs (library, settings, remote keys), the System, Skins
 * and Help menus, the login and the closing sequence. The constructor builds the tabs and menus,
 * applies the stored skin and creates the login dialog, and it locks every editing page when the
 * data folder is read-only. start() then warns about read-only mode, runs the login and shows the
 * window. Tab changes settle library edits before leaving tab 0 and load or detach the other tabs.
 * Closing is refused while a rebuild runs or an edit is unsettled; otherwise saveOnClose releases
 * the database and stores the filter list and skin.
 */
#include "manager/ui/MainWindow.h"

#include "manager/core/ManagerConfig.h"
#include "manager/report/PlayStatisticsWindow.h"
#include "manager/report/ReportWindow.h"
#include "manager/ui/GeneratorPage.h"
#include "manager/ui/LibraryTab.h"
#include "manager/ui/ListPage.h"
#include "manager/ui/LoginDialog.h"
#include "manager/ui/ManagerMessages.h"
#include "manager/ui/RemoteKeyTab.h"
#include "manager/ui/SettingsTab.h"
#include "manager/ui/Skins.h"
#include "manager/ui/SmallDialogs.h"
#include "shared/FilterList.h"
#include "shared/IniFile.h"
#include "shared/PlayerLink.h"
#include "shared/ProgramFolder.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

ManagerContext ManagerContext::standard()
{
    // Builds a normal-run context from the program folder and the player's default server name.
    return {ProgramFolder::path(), PlayerLink::defaultServerName(), true};
}

TForm_Auto::TForm_Auto(ManagerContext context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(std::move(context))
    , m_data(m_context.programFolder)
    , m_skinName(Skins::BuiltInSkin)
{
    setObjectName(QStringLiteral("Form_Auto"));
    setWindowTitle(ManagerMessages::Title);
    setWindowIcon(QIcon(QStringLiteral(":/manager/Tunekeeper.png")));

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_library = new LibraryTab(m_data, m_context.playerServerName);
    m_settings = new SettingsTab(m_data);
    m_remoteKeys = new RemoteKeyTab(m_context.programFolder);
    // The tab order fixes the indices 0, 1 and 2 that PageControl1Change and showEvent rely on.
    PageControl1->addTab(m_library, QStringLiteral("Automatically Generate Media Database"));
    PageControl1->addTab(m_settings, QStringLiteral("System Setting                "));
    PageControl1->addTab(m_remoteKeys, QStringLiteral("Remote Control Setting"));
    setCentralWidget(PageControl1);
    // Connected after the tabs are added, so the currentChanged emitted when the first tab arrives
    // does not run the handler during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm_Auto::PageControl1Change);
    connect(m_library->generatorPage(), &GeneratorPage::closeRequested, this, &QWidget::close);
    connect(m_library->generatorPage(), &GeneratorPage::sampleRequested, this, [this] { TFormSample::showFor(this); });
    statusBar()->showMessage(m_data.config().describe());

    buildMenus();
    readSkin();
    // As a child of this window, the dialog lives as long as the window and is reused for each
    // login and password change.
    m_login = new TFormLogin(m_data, ManagerConfig::defaultAdminPassword(m_context.programFolder), this);
    if (m_data.isReadOnly()) {
        m_library->generatorPage()->setReadOnly(true);
        m_library->songList()->setReadOnly(true);
        m_library->artistList()->setReadOnly(true);
        m_settings->setReadOnly(true);
        m_remoteKeys->setReadOnly(true);
        statusBar()->showMessage(m_data.config().describe() + QStringLiteral("  (read-only)"));
    }
    resize(1100, 700);
}

TForm_Auto::~TForm_Auto() = default;

void TForm_Auto::buildMenus()
{
    QMenu *system = menuBar()->addMenu(QStringLiteral("&System"));
    QAction *passwordChange =
        system->addAction(QStringLiteral("ADMIN Password Change"), this, &TForm_Auto::Menu_PasswordChangeClick);
    // A read-only folder cannot store a new password, so the entry is disabled there.
    passwordChange->setEnabled(!m_data.isReadOnly());
    system->addAction(QStringLiteral("Print Songs List"), this, &TForm_Auto::Menu_PrintClick);
    system->addAction(QStringLiteral("Play Statistics"), this, [this] {
        // The statistics window receives a function that opens the database when needed.
        PlayStatisticsWindow statistics([this]() -> const Database & { return m_data.open(); }, this);
        statistics.exec();
    });
    system->addSeparator();
    system->addAction(QStringLiteral("Quit"), this, &QWidget::close);

    QMenu *skins = menuBar()->addMenu(QStringLiteral("S&kins"));
    m_skinGroup = new QActionGroup(this);
    // ExclusiveOptional allows one checked skin at most but also none, which readSkin relies on
    // when nothing is stored.
    m_skinGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const Skins::Skin &skin : Skins::all()) {
        QAction *action = skins->addAction(skin.menuName);
        action->setCheckable(true);
        action->setData(skin.skinName);
        m_skinGroup->addAction(action);
        // Each action captures its own skin name by value.
        connect(action, &QAction::triggered, this, [this, name = skin.skinName] { Menu_SkinClick(name); });
    }

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Help"), this, &TForm_Auto::Menu_HelpClick);
    help->addAction(QStringLiteral("Home Page"), this, &TForm_Auto::Menu_HomePageClick);
    help->addSeparator();
    help->addAction(QStringLiteral("About..."), this, &TForm_Auto::Menu_AboutClick);
}

void TForm_Auto::readSkin()
{
    bool fileExists = false;
    // A stored name is used only when the configuration file exists. Without the file, the
    // built-in skin is applied and no menu entry is checked, because entry stays empty.
    const QString stored = ManagerConfig::skinName(m_context.programFolder, &fileExists);
    if (fileExists)
        m_skinName = stored;
    const QString entry = fileExists ? Skins::menuNameFor(m_skinName) : QString();
    for (QAction *action : m_skinGroup->actions())
        action->setChecked(!entry.isEmpty() && action->text() == entry);
    // Skins are applied only when the running application is a QApplication.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        Skins::apply(*app, m_skinName);
}

QString TForm_Auto::checkedSkinEntry() const
{
    QAction *checked = m_skinGroup->checkedAction();
    return checked ? checked->text() : QString();
}

void TForm_Auto::Menu_SkinClick(const QString &skinName)
{
    m_skinName = skinName;
    for (QAction *action : m_skinGroup->actions())
        action->setChecked(action->data().toString() == skinName);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        Skins::apply(*app, skinName);
}

void TForm_Auto::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Work done only on the first showing: loading the filter list and choosing the starting page.
    // Later showings, such as after a restore, keep what the user chose.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_library->generatorPage()->setFilterList(FilterList::load(m_context.programFolder));
    PageControl1->setCurrentIndex(0);
    m_library->showPage(LibraryTab::AutoSearch);
}

QString TForm_Auto::readOnlyMessage() const
{
    return QStringLiteral("Tunekeep cannot write to its program folder %1 with this account, so it opens "
                          "read-only: you can browse the lists and print song books, but not rebuild the "
                          "library or change settings, accounts or keys.\n\nTo make changes, give this account "
                          "write access to the folder (for example: sudo chown -R $USER %1).")
        .arg(QDir::toNativeSeparators(m_context.programFolder));
}

bool TForm_Auto::start()
{
    // The read-only warning comes before the login, so it appears even if the login is then
    // refused.
    if (m_data.isReadOnly())
        ManagerMessages::warning(this, readOnlyMessage());
    // Nothing of the venue (folders, library path) shows before a login.
    if (m_context.loginOnShow && m_login->execLogin() != QDialog::Accepted) {
        close();
        return false;
    }
    show();
    return true;
}

void TForm_Auto::PageControl1Change(int index)
{
    // Leaving the library tab must not throw away an edited grid row.
    if (m_currentTab == 0 && index != 0 && !m_library->settleEdits()) {
        // Switching back with signals blocked keeps this handler from running again, and
        // m_currentTab stays 0.
        const QSignalBlocker blocker(PageControl1);
        PageControl1->setCurrentIndex(0);
        return;
    }
    m_currentTab = index;
    // Settings are released when the library tab returns and reloaded each time their tab opens,
    // so they reflect changes made elsewhere.
    if (index == 0)
        m_settings->detach();
    else if (index == 1)
        m_settings->reload();
    else if (index == 2)
        m_remoteKeys->loadKeyMap();
}

void TForm_Auto::Menu_PasswordChangeClick()
{
    m_login->execPasswordChange();
}

void TForm_Auto::Menu_PrintClick()
{
    // The books come from the library the lists show: in a read-only program
    // folder that is the private copy, which the folder's file cannot replace.
    TForm_Rep report([this]() -> const Database & { return m_data.open(); }, this);
    report.exec();
}

void TForm_Auto::Menu_HelpClick()
{
    const QString help = ProgramFolder::resolve(m_context.programFolder, QStringLiteral("QuickStart.htm"));
    // A missing file and a file nothing can open are reported with separate messages.
    if (!QFileInfo::exists(help)) {
        ManagerMessages::error(this, QStringLiteral("The help file %1 is missing.").arg(help));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        ManagerMessages::error(this, QStringLiteral("Nothing on this computer could open the help file %1. "
                                                    "Open it in a web browser.")
                                         .arg(help));
}

void TForm_Auto::Menu_HomePageClick()
{
    const QString address = ManagerConfig::homePage(m_context.programFolder);
    if (!QDesktopServices::openUrl(QUrl(address)))
        ManagerMessages::error(this, QStringLiteral("No web browser could be started for %1.").arg(address));
}

void TForm_Auto::Menu_AboutClick()
{
    TAboutBox about(this);
    about.exec();
}

void TForm_Auto::closeEvent(QCloseEvent *event)
{
    // Closing during a rebuild is refused, with a status message shown for 5 seconds.
    if (m_library->generatorPage()->isRunning()) {
        statusBar()->showMessage(QStringLiteral("The library is being rebuilt; close the window when it is done."),
                                 5000);
        event->ignore();
        return;
    }
    // A cancel or a failed save in a library grid keeps the window open.
    if (!m_library->settleEdits()) {
        event->ignore();
        return;
    }
    saveOnClose();
    event->accept();
}

void TForm_Auto::saveOnClose()
{
    // Grids and settings let go of the database before it is closed. The player is brought forward
    // even in read-only mode.
    m_library->detachGrids();
    m_settings->detach();
    m_data.close();
    PlayerLink::bringPlayerToFront(m_context.playerServerName);
    if (m_data.isReadOnly())
        return; // nothing can be written there; the user was told at start
    try {
        FilterList::save(m_context.programFolder, m_library->generatorPage()->filterList());
        ManagerConfig::saveSkinName(m_context.programFolder, m_skinName);
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
    }
}
