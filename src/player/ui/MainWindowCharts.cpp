// The main window's chart pages: the buttons "5" to "8" on the HOME page and
// the chart page they open on the pads page; its songs join the queue as the
// song list's do.
#include "player/core/PlayQueue.h"
#include "player/ui/ChartButtons.h"
#include "player/ui/ChartPage.h"
#include "player/ui/HomePage.h"
#include "player/ui/MainWindow.h"
#include "shared/VenueError.h"

void TFormMain::buildCharts()
{
    m_chartPage = new ChartPage(*m_session, m_padsPage);
    m_chartPage->hide();
    m_chartButtons = new ChartButtons(m_home);
    connect(m_chartButtons, &ChartButtons::chosen, this, [this](ChartList::Page page) { ButtonChartClick(int(page)); });
    connect(m_chartPage, &ChartPage::songChosen, this, [this](const SongRow &song) {
        if (!m_data.queue())
            return;
        try {
            reopenQueueViews(m_data.queue()->addSong(song));
        } catch (const VenueError &e) {
            showError(e);
        }
    });
}

void TFormMain::ButtonChartClick(int page)
{
    if (page < 0 || page >= ChartList::PageCount)
        return;
    openPad(m_chartPage);
    m_chartPage->open(ChartList::Page(page));
}
