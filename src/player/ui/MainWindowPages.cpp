// The main window's pages: what they tell the window (a change of the
// queue, a failure to show, songs for the list) and the moves between them.
// Each page owns its controls' handlers; the window only shows the page
// that PageNavigation names.
#include "player/core/QueueModel.h"
#include "player/ui/ArtistPanel.h"
#include "player/ui/ChartPage.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/HomePage.h"
#include "player/ui/MainWindow.h"
#include "player/ui/NamePadPanel.h"
#include "player/ui/PlayListPage.h"
#include "player/ui/QueueViews.h"
#include "player/ui/QuitForm.h"
#include "player/ui/RoomServicesController.h"
#include "player/ui/ServicesPage.h"
#include "player/ui/SongListPage.h"
#include "shared/VenueError.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>

// Every page that changes the queue hands over the entry number (xh) that the grids should put
// their cursor on. The one lambda passes it to reopenQueueViews, so all three pages reopen the
// views the same way.
void TFormMain::connectPages()
{
    // What the pages tell the window: the queue changed, a failure to show, songs for the list.
    const auto reopen = [this](int xh) { reopenQueueViews(xh); };
    connect(m_codePanel, &CodePadPanel::queueChanged, this, reopen);
    connect(m_songPage, &SongListPage::queueChanged, this, reopen);
    connect(m_playPage, &PlayListPage::queueChanged, this, reopen);
    connect(m_codePanel, &CodePadPanel::failed, this, &TFormMain::showError);
    connect(m_artistPanel, &ArtistPanel::failed, this, &TFormMain::showError);
    connect(m_songPage, &SongListPage::failed, this, &TFormMain::showError);
    connect(m_playPage, &PlayListPage::failed, this, &TFormMain::showError);
    connect(m_namePanel, &NamePadPanel::songsChosen, this, &TFormMain::showSongs);
    connect(m_artistPanel, &ArtistPanel::songsChosen, this, &TFormMain::showSongs);
}

// --- Navigation --------------------------------------------------------

int TFormMain::currentPage() const
{
    return Notebook1->currentIndex();
}

// Returns the first of the code, name and artist pads that is not hidden, or null when none is
// (the chart or services page is up). isHidden reads the pad's own hidden flag, not its parents',
// so the answer holds even while the pads page itself is off screen.
QWidget *TFormMain::visiblePad() const
{
    for (QWidget *pad : {static_cast<QWidget *>(m_codePanel), static_cast<QWidget *>(m_namePanel),
                         static_cast<QWidget *>(m_artistPanel)}) {
        if (!pad->isHidden())
            return pad;
    }
    return nullptr;
}

// The page changes first, so focusPageCatcher reads the new index when it picks the control for
// the keyboard.
void TFormMain::showPage(int page)
{
    Notebook1->setCurrentIndex(page);
    focusPageCatcher();
}

void TFormMain::focusPageCatcher()
{
    // It stays null for a page that is not listed, or on the pads page when no pad is visible; the
    // focus then stays where it was.
    QWidget *catcher = nullptr;
    switch (currentPage()) {
    case PageDefault:
        catcher = m_home->Edit_main;
        break;
    case PageSongList:
        catcher = m_songPage->cD8B1G1r2id1;
        break;
    case PagePlayList:
        catcher = m_playPage->epGrid_List;
        break;
    case PagePads:
        // Only the code, name and artist pads have a catcher. The name pad's field depends on
        // settings().useRemote: Edit_PY1 when it is set, Edit_PY otherwise.
        if (visiblePad() == m_codePanel)
            catcher = m_codePanel->Edit_bh;
        else if (visiblePad() == m_namePanel)
            catcher = m_data.settings().useRemote ? m_namePanel->Edit_PY1 : m_namePanel->Edit_PY;
        else if (visiblePad() == m_artistPanel)
            catcher = m_artistPanel->Edit_gxpy;
        break;
    }
    if (catcher)
        catcher->setFocus(Qt::OtherFocusReason);
}

void TFormMain::hidePanel()
{
    // All four pages hide, so that visiblePad and the pads page afterwards see only the pad that
    // openPad shows.
    m_codePanel->hide();
    m_namePanel->hide();
    m_artistPanel->hide();
    m_chartPage->hide();
    // The services page exists only when m_services was made, so it is hidden only then.
    if (m_services)
        m_services->page()->hide();
}

void TFormMain::go(const PageNavigation::Step &step)
{
    // A negative page in the step means the page stays as it is. The quit dialog is opened last,
    // so it comes up over the page that the step leaves.
    if (step.page >= 0)
        showPage(step.page);
    if (step.clearHome)
        m_home->Edit_main->clear();
    if (step.askToQuit)
        Menu_QuitClick();
}

void TFormMain::openPad(QWidget *pad)
{
    // The step is taken from m_navigation before anything changes. go runs only after the new pad
    // is shown, so focusPageCatcher finds that pad visible.
    const PageNavigation::Step step = m_navigation.openPad();
    hidePanel();
    pad->show();
    go(step);
}

void TFormMain::Btn_MainClick()
{
    go(m_navigation.home());
}

void TFormMain::Btn_FHClick()
{
    // currentPage() is read before the move, so back() is given the page the user is leaving.
    go(m_navigation.back(currentPage()));
}

void TFormMain::Btn_ListClick()
{
    // The play page opens before the move. The grids then reopen with their cursor on entry 1.
    m_playPage->open();
    go(m_navigation.playList(currentPage()));
    reopenQueueViews(1); // the view opens again on its first row
}

void TFormMain::Menu_QuitClick()
{
    // The dialog is made once and reused, so its closeMainWindow connection is made only once. Its
    // library and keys are set again before each opening.
    if (!m_quitDialog) {
        m_quitDialog = new TFormQuit(m_folder, this);
        connect(m_quitDialog, &TFormQuit::closeMainWindow, this, &QWidget::close);
    }
    m_quitDialog->setLibrary(m_data.library());
    m_quitDialog->setKeys(m_keys->keys());
    m_quitDialog->open();
}

void TFormMain::ButtonMain4Click()
{
    openPad(m_services->page());
    m_services->ButtonMain4Click();
}

void TFormMain::ButtonMain1Click()
{
    openPad(m_codePanel);
    m_codePanel->open();
}

void TFormMain::ButtonMain2Click()
{
    openPad(m_namePanel);
    m_namePanel->open();
}

void TFormMain::ButtonMain3Click()
{
    openPad(m_artistPanel);
    m_artistPanel->open();
}

void TFormMain::showSongs(const SongFilter &filter, const QString &header)
{
    // As in openPad, the step is taken before the song page fills with the filter's songs.
    const PageNavigation::Step step = m_navigation.songListFromPad();
    m_songPage->OpenVCDList(filter, header);
    go(step);
}

void TFormMain::reopenQueueViews(int cursorXh)
{
    try {
        // A failure to read the queue is shown in a message instead of being thrown. Callers such
        // as the signal lambdas therefore never see the exception.
        m_queueViews->reopen(m_data.queue(), cursorXh);
    } catch (const VenueError &e) {
        showError(e);
    }
}

QueueModel *TFormMain::selectedModel() const
{
    return m_queueViews->selectedModel();
}

QueueModel *TFormMain::playListModel() const
{
    return m_queueViews->playListModel();
}

SongListModel *TFormMain::songListModel() const
{
    return m_songPage->model();
}

QString TFormMain::titleText() const
{
    return Label_Title->text();
}
