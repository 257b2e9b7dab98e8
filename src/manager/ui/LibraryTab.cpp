/*
 * Holds the three pages in a stack behind a column of checkable buttons, whose ids match both the
 * Page values and the stack order. Every page change goes through showPage: it first settles
 * unsaved grid edits, then attaches only the shown list page to the library and detaches the
 * other. The generator page's start and finish signals switch to Auto Search and disable the two
 * list buttons for the length of the run.
 */
#include "manager/ui/LibraryTab.h"

#include "manager/core/GridSource.h"
#include "manager/core/ManagerData.h"
#include "manager/ui/GeneratorPage.h"
#include "manager/ui/ListPage.h"
#include "manager/ui/ManagerMessages.h"
#include "shared/Database.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The pages are added in the same order as the buttons, so a button id, a Page value and a stack
// index are the same number.
LibraryTab::LibraryTab(ManagerData &managerData, const QString &playerServerName, QWidget *parent)
    : QWidget(parent)
    , m_data(managerData)
    , m_buttons(new QButtonGroup(this))
    , m_pages(new QStackedWidget)
    , m_generator(new GeneratorPage(managerData, playerServerName))
    , m_songs(new ListPage(GridSource::songs()))
    , m_artists(new ListPage(GridSource::artists()))
{
    m_pages->addWidget(m_generator);
    m_pages->addWidget(m_songs);
    m_pages->addWidget(m_artists);

    auto *column = new QVBoxLayout;
    const char *captions[] = {"Auto Search", "Media List", "Artist List"};
    const char *names[] = {"Btn_AutoSearch", "Btn_MediaList", "Btn_ArtistList"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QLatin1String(captions[i]));
        button->setObjectName(QLatin1String(names[i]));
        button->setCheckable(true);
        button->setMinimumHeight(44);
        m_buttons->addButton(button, i);
        column->addWidget(button);
    }
    column->addStretch();
    // A refused switch leaves the clicked button already checked, so the button of the page still
    // shown is checked again.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) {
        if (!showPage(Page(id)))
            m_buttons->button(currentPage())->setChecked(true);
    });
    connect(m_generator, &GeneratorPage::runStarting, this, [this] {
        showPage(AutoSearch);
        setRunning(true);
    });
    connect(m_generator, &GeneratorPage::runFinished, this, [this] { setRunning(false); });

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(column);
    layout->addWidget(m_pages, 1);
    showPage(AutoSearch);
}

LibraryTab::Page LibraryTab::currentPage() const
{
    return Page(m_pages->currentIndex());
}

void LibraryTab::detachGrids()
{
    m_songs->detach();
    m_artists->detach();
}

// Only the visible list page can hold an edit; Auto Search always agrees.
bool LibraryTab::settleEdits()
{
    if (currentPage() == MediaList)
        return m_songs->settleEdit();
    if (currentPage() == ArtistList)
        return m_artists->settleEdit();
    return true;
}

// Both grids are detached before the shown one is attached, so a page is read afresh each time it
// is shown. A failure to open the library is shown, but the page still counts as shown and true is
// returned.
bool LibraryTab::showPage(Page page)
{
    if (!settleEdits())
        return false;
    m_buttons->button(page)->setChecked(true);
    m_pages->setCurrentIndex(page);
    if (page == AutoSearch) {
        detachGrids();
        return true;
    }
    ListPage *shown = page == MediaList ? m_songs : m_artists;
    ListPage *other = page == MediaList ? m_artists : m_songs;
    other->detach();
    shown->detach();
    try {
        shown->attach(m_data.open());
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
    }
    return true;
}

void LibraryTab::setRunning(bool running)
{
    // A grid reading the library while it is rebuilt would hold the rebuild up.
    m_buttons->button(MediaList)->setEnabled(!running);
    m_buttons->button(ArtistList)->setEnabled(!running);
}
