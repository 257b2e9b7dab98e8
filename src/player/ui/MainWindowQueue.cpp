// The main window's song list and play queue: adding songs, the queue's
// moves and removals, saved queues by customer code.
#include "player/core/PlayQueue.h"
#include "player/core/QueueModel.h"
#include "player/core/SavedQueues.h"
#include "player/core/SongListModel.h"
#include "player/core/SongSearch.h"
#include "player/playback/Sequencer.h"
#include "player/session/PlayerTexts.h"
#include "player/ui/MainWindow.h"
#include "player/ui/PlayListPage.h"
#include "player/ui/PlayerUiLog.h"
#include "player/ui/QueueViews.h"
#include "player/ui/SongListPage.h"
#include "shared/VenueError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// --- Song list and queue -----------------------------------------------

void TFormMain::OpenVCDList(const SongFilter &filter)
{
    // open returns an error text, empty when the list opened. A failure is only logged; the grid
    // goes on with whatever the model then holds.
    const QString error = m_songModel->open(filter);
    if (!error.isEmpty())
        qCWarning(lcPlayerUi).noquote() << "song list not opened:" << error;
    reopenQueueViews();
    m_songModel->setColumnTitles(PlayerTexts::CodeColumn, PlayerTexts::SongNameColumn);
    QTableView *grid = m_songPage->cD8B1G1r2id1;
    // The cursor goes to the first row only when the list has one.
    if (m_songModel->rowCount() > 0)
        grid->setCurrentIndex(m_songModel->index(0, 0));
}

void TFormMain::reopenQueueViews(int cursorXh)
{
    try {
        m_queueViews->reopen(m_data.queue(), cursorXh);
    } catch (const VenueError &e) {
        showError(e);
    }
}

QString TFormMain::titleText() const
{
    return Label_Title->text();
}

void TFormMain::cD8B1G1r2id1DblClick()
{
    if (!m_data.queue())
        return;
    // The row at the grid's current index. A null row, or one without a song name, adds nothing to
    // the queue.
    const SongRow *song = m_songModel->row(m_songPage->cD8B1G1r2id1->currentIndex().row());
    if (!song || song->songName.isEmpty())
        return;
    try {
        const int xh = m_data.queue()->addSong(*song);
        // addSong returns the new entry's number, so the grids reopen with their cursor on the
        // song just added.
        reopenQueueViews(xh);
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

int TFormMain::currentQueueXh() const
{
    // On the song list page the entry comes from the selected-songs grid; on every other page it
    // comes from the play list grid.
    return currentPage() == PageSongList ? m_queueViews->selectedXh() : m_queueViews->playListXh();
}

void TFormMain::Button_Vcdgq_DelClick()
{
    if (!m_data.queue())
        return;
    const int xh = m_queueViews->selectedXh();
    // Only an entry number above zero is removed; zero or less stays a no-op.
    if (xh <= 0)
        return;
    try {
        m_data.queue()->remove(xh);
        reopenQueueViews();
    } catch (const VenueError &e) {
        showError(e);
    }
}

void TFormMain::FlatButton2_PageUpClick()
{
    // The page keys are sent to the song grid itself, so it scrolls by its own page height and
    // moves its current row.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(m_songPage->cD8B1G1r2id1, &key);
}

void TFormMain::FlatButton2_PageDnClick()
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(m_songPage->cD8B1G1r2id1, &key);
}

void TFormMain::queueMove(int move)
{
    if (!m_data.queue())
        return;
    const int xh = currentQueueXh();
    if (xh <= 0)
        return;
    try {
        // move returns the entry for the cursor. Zero or less leaves the grids as they are.
        const int cursor = m_data.queue()->move(PlayQueue::Move(move), xh);
        if (cursor > 0)
            reopenQueueViews(cursor);
    } catch (const VenueError &e) {
        showError(e);
    }
}

void TFormMain::Button_TopClick()
{
    queueMove(PlayQueue::Top);
}

void TFormMain::Button_UpClick()
{
    queueMove(PlayQueue::Up);
}

void TFormMain::Button_NextClick()
{
    queueMove(PlayQueue::Next);
}

void TFormMain::Button_DownClick()
{
    queueMove(PlayQueue::Bottom);
}

void TFormMain::Button_SaveClick()
{
    // m_saveAction tells Button_OKClick and Timer_closeTimer whether the shared panel is saving or
    // loading.
    m_saveAction = true;
    m_playPage->Label_Infor->setText(PlayerTexts::CodePrompt);
    m_playPage->Button_OK->setText(PlayerTexts::SaveCaption);
    m_playPage->FlatPanel_Save_Load->show();
    m_playPage->Edit_Tel->setFocus();
}

void TFormMain::Button_LoadClick()
{
    m_saveAction = false;
    m_playPage->Label_Infor->setText(PlayerTexts::CodePrompt);
    m_playPage->Button_OK->setText(PlayerTexts::LoadCaption);
    m_playPage->FlatPanel_Save_Load->show();
    m_playPage->Edit_Tel->setFocus();
}

void TFormMain::Button_OKClick()
{
    if (!m_data.savedQueues() || !m_data.queue())
        return;
    SavedQueues::Result result;
    try {
        result = m_saveAction ? m_data.savedQueues()->save(m_playPage->Edit_Tel->text())
                              : m_data.savedQueues()->load(m_playPage->Edit_Tel->text());
    } catch (const VenueError &e) {
        // On a failure the message shows and the panel stays open, as it is.
        showError(e);
        return;
    }
    switch (result) {
    // QueueEmpty leaves the panel as it is, without a message.
    case SavedQueues::Result::QueueEmpty:
        return;
    case SavedQueues::Result::CodeTooShort:
        m_playPage->Label_Infor->setText(PlayerTexts::CodeTooShort);
        QApplication::beep();
        return;
    case SavedQueues::Result::NoSavedList:
    case SavedQueues::Result::NothingSaved:
        m_playPage->Label_Infor->setText(SavedQueues::resultText(result));
        QApplication::beep();
        return;
    case SavedQueues::Result::Saved:
    case SavedQueues::Result::Loaded:
        break;
    }
    m_playPage->Label_Infor->setText(SavedQueues::resultText(result));
    // A saved queue keeps its message for 2000 ms. A loaded one closes the panel after 10 ms, with
    // the grids already reopened on entry 1.
    Timer_close.setInterval(m_saveAction ? 2000 : 10);
    if (!m_saveAction)
        reopenQueueViews(1);
    Timer_close.start();
}

void TFormMain::Timer_closeTimer()
{
    // Stopped here, so the panel hides only once per start.
    Timer_close.stop();
    m_playPage->FlatPanel_Save_Load->hide();
    m_playPage->epGrid_List->setFocus();
    // Only after a load, and only when the queue has a sequencer and nextXH() is above 1, does
    // playback go back to entry 1 and restart from the top.
    if (!m_saveAction && m_data.queue() && m_data.queue()->nextXH() > 1 && sequencer()) {
        m_data.queue()->setPlayXH(1);
        sequencer()->restartFromTop();
    }
}
