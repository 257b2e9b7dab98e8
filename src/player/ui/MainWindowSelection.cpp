// The main window's selection pages: the song-code pad, the name pad and
// the artist browser. The logic is in the player's core; these handlers keep
// the pads' controls in step with it.
#include "player/controls/DsFramedImage.h"
#include "player/core/ArtistBrowser.h"
#include "player/core/CodePad.h"
#include "player/core/PlayQueue.h"
#include "player/core/SongSearch.h"
#include "player/session/PlayerTexts.h"
#include "player/ui/ArtistPanel.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/MainWindow.h"
#include "player/ui/NamePadPanel.h"
#include "player/ui/PlayerUiLog.h"
#include "player/ui/SongListPage.h"
#include "shared/SystemLanguage.h"
#include "shared/VenueError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// --- Code pad ----------------------------------------------------------

void TFormMain::ButtonMain1Click()
{
    // Each opening starts from an empty code. The core pad is cleared when there is one, and both
    // labels are cleared even without it, so a code or song line from the last visit never shows.
    openPad(m_codePanel);
    if (m_data.codePad())
        m_data.codePad()->clear();
    m_codePanel->Lab_bh1->clear();
    m_codePanel->Lab_bh2->clear();
}

// A hint press goes to the core pad, which builds the code and looks up its song. A failed lookup
// is only logged, not shown to the user.
void TFormMain::Button_bh1Click(const QString &hint)
{
    if (!m_data.codePad())
        return;
    try {
        m_data.codePad()->pressHint(hint);
    } catch (const VenueError &e) {
        qCWarning(lcPlayerUi).noquote() << "code not looked up:" << e.logText();
    }
    // The labels are read back outside the try, so they follow the pad's code and song line even
    // when the lookup threw.
    m_codePanel->Lab_bh1->setText(m_data.codePad()->code());
    m_codePanel->Lab_bh2->setText(m_data.codePad()->songLine());
}

void TFormMain::Button_bh_okClick()
{
    // Enter queues only when there is a pad, a queue and a song the code matched. If any of them
    // is missing, the press does nothing.
    if (!m_data.codePad() || !m_data.queue() || !m_data.codePad()->song())
        return;
    try {
        // The session queues the pad's song, and its result reopens the queue views. Unlike the
        // hint handler, a failure here is shown to the user.
        reopenQueueViews(m_session->queueCodePadSong());
    } catch (const VenueError &e) {
        showError(e);
    }
    // The labels are re-read from the pad after queuing, whether or not queuing threw.
    m_codePanel->Lab_bh1->setText(m_data.codePad()->code());
    m_codePanel->Lab_bh2->setText(m_data.codePad()->songLine());
}

void TFormMain::Button_bh_delClick()
{
    if (m_data.codePad())
        m_data.codePad()->clear();
    m_codePanel->Lab_bh1->clear();
    m_codePanel->Lab_bh2->clear();
}

// --- Name pad ----------------------------------------------------------

void TFormMain::ButtonMain2Click()
{
    openPad(m_namePanel);
    // Opening goes through the Clear handler, so the pad, the search box and the remote-digit box
    // all start empty.
    Button_PY_CLClick();
}

// Writes the pad's state back into both boxes. The text is set only when it differs from what
// shows, the cursor always goes to the end, and the remote box gets the pad's digit pairs.
void TFormMain::syncNamePad()
{
    if (m_namePanel->Edit_PY->text() != m_namePad.text())
        m_namePanel->Edit_PY->setText(m_namePad.text());
    m_namePanel->Edit_PY->setCursorPosition(int(m_namePad.text().size()));
    m_namePanel->Edit_PY1->setText(m_namePad.remoteDigits());
}

void TFormMain::Button_PY1Click(const QString &hint)
{
    // The box can also be typed in directly, so its text is loaded into the pad before the pad
    // acts on the letter.
    m_namePad.setText(m_namePanel->Edit_PY->text());
    m_namePad.pressLetter(hint);
    syncNamePad();
}

void TFormMain::Button_PY_SpaceClick()
{
    // The space goes in at the cursor and is copied into the pad. No sync follows, so the cursor
    // stays just after the space.
    m_namePanel->Edit_PY->insert(QStringLiteral(" "));
    m_namePad.setText(m_namePanel->Edit_PY->text());
}

void TFormMain::Button_PY_CLClick()
{
    m_namePad.clear();
    syncNamePad();
}

void TFormMain::namePadRemoteKey(QChar c)
{
    m_namePad.setText(m_namePanel->Edit_PY->text());
    m_namePad.typeRemote(c);
    syncNamePad();
}

void TFormMain::Button_PY_OKClick()
{
    m_namePad.setText(m_namePanel->Edit_PY->text());
    // The boxes are synced before the validity check, so they show the pad's state even when
    // nothing is searched.
    const SongFilter filter = m_namePad.search(SystemLanguage::current());
    syncNamePad();
    if (!filter.isValid())
        return;
    // The navigation step is taken before the list is filled and is gone to only after the header
    // and the list are set.
    const PageNavigation::Step step = m_navigation.songListFromPad();
    m_songPage->LABMC->setText(m_namePad.header());
    OpenVCDList(filter);
    go(step);
}

// --- Artist page -------------------------------------------------------

void TFormMain::ButtonMain3Click()
{
    openPad(m_artistPanel);
    if (m_data.artists()) {
        try {
            m_data.artists()->showAll();
        } catch (const VenueError &e) {
            showError(e);
        }
    }
    // The All button is checked and the slots redrawn even when there is no browser or showAll
    // threw.
    m_artistPanel->Button_gxAll->setChecked(true);
    ShowStar();
    m_artistPanel->Edit_gxpy->setFocus();
}

void TFormMain::ShowStar()
{
    showArtistSlots();
}

void TFormMain::showArtistSlots()
{
    // Without a browser the slots are left as they were.
    if (m_data.artists())
        m_artistPanel->showSlots(m_data.artists()->pageSlots(), m_data.artists()->page());
}

void TFormMain::Button_gxUPClick()
{
    // The slots are redrawn only when the browser reports that the page moved.
    if (m_data.artists() && m_data.artists()->pageUp())
        showArtistSlots();
}

void TFormMain::Button_gxDownClick()
{
    if (m_data.artists() && m_data.artists()->pageDown())
        showArtistSlots();
}

void TFormMain::Button_gx1Click(const QString &caption)
{
    QLineEdit *edit = m_artistPanel->Edit_gxpy;
    // The caption is appended at the end of the text, wherever the cursor was, and the cursor then
    // moves to the end.
    edit->setText(edit->text() + caption);
    edit->setCursorPosition(int(edit->text().size()));
}

void TFormMain::Edit_gxpyChange(const QString &text)
{
    if (!m_data.artists())
        return;
    try {
        // The slots are redrawn only when the search reports a change.
        if (m_data.artists()->search(text, SystemLanguage::current()))
            showArtistSlots();
    } catch (const VenueError &e) {
        showError(e);
    }
}

// A filter button empties the search box, applies the filter, checks its own button and redraws.
// The redraw runs even when the filter threw. The filter travels as an int and is cast back to
// ArtistBrowser::Filter.
void TFormMain::filterArtists(int filter, QPushButton *button)
{
    {
        QSignalBlocker block(m_artistPanel->Edit_gxpy); // emptying the box searches nothing
        m_artistPanel->Edit_gxpy->clear();
    }
    if (m_data.artists()) {
        try {
            m_data.artists()->filter(ArtistBrowser::Filter(filter));
        } catch (const VenueError &e) {
            showError(e);
        }
    }
    button->setChecked(true);
    showArtistSlots();
}

void TFormMain::Button_gxRClick()
{
    filterArtists(int(ArtistBrowser::Filter::Female), m_artistPanel->Button_gxR);
}

void TFormMain::Button_gxLClick()
{
    filterArtists(int(ArtistBrowser::Filter::Male), m_artistPanel->Button_gxL);
}

void TFormMain::Button_gxZHClick()
{
    filterArtists(int(ArtistBrowser::Filter::Group), m_artistPanel->Button_gxZH);
}

void TFormMain::Button_gxAllClick()
{
    filterArtists(int(ArtistBrowser::Filter::All), m_artistPanel->Button_gxAll);
}

void TFormMain::Button_gxCLClick()
{
    QLineEdit *edit = m_artistPanel->Edit_gxpy;
    // The box takes the focus first, and backspace then removes the character before the cursor.
    edit->setFocus();
    edit->backspace();
}

void TFormMain::Image_s1Click(int slot)
{
    // Slots are numbered from 1 to SlotsPerPage. Slot 1 reads Lab_mz[0].
    if (slot < 1 || slot > ArtistBrowser::SlotsPerPage || !m_data.artists())
        return;
    // An empty name label marks a slot with no artist, so clicking it does nothing.
    if (m_artistPanel->Lab_mz[slot - 1]->text().isEmpty())
        return;
    const SongFilter filter = m_data.artists()->songsOfSlot(slot);
    if (!filter.isValid())
        return;
    const PageNavigation::Step step = m_navigation.songListFromPad();
    // The header is the artist's name, a space and the caption.
    m_songPage->LABMC->setText(m_artistPanel->Lab_mz[slot - 1]->text() + QLatin1Char(' ')
                               + PlayerTexts::ArtistSongsCaption);
    OpenVCDList(filter);
    go(step);
}
