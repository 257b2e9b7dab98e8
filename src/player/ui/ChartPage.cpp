/*
 * Shows one chart page: a heading, the page's song list, Page Up / Page Dn buttons, and a second
 * list of the room's own songs that only some pages show. open() reads the page into two
 * SongListModels through a ChartList that is kept per library and rebuilt when the session's
 * library changes; close() drops it before the databases go. Key presses on both grids pass
 * through eventFilter, which turns Enter into songChosen and Right/Left into focus moves. The
 * paging buttons replay Page Up/Down keys into the focused grid.
 */
#include "player/ui/ChartPage.h"

#include "player/core/ScreenLayout.h"
#include "player/core/SongListModel.h"
#include "player/session/PlayerTexts.h"
#include "player/session/RoomSession.h"
#include "player/ui/PlayerGrid.h"
#include "player/ui/PlayerUiLog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

// Both models are children of the page, so Qt deletes them along with it.
ChartPage::ChartPage(RoomSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_songs(new SongListModel(this))
    , m_room(new SongListModel(this))
{
    setObjectName(QStringLiteral("Panel_Chart"));
    Label_Chart = new QLabel(this);
    Label_Chart->setObjectName(QStringLiteral("Label_Chart"));
    Label_Chart->setTextFormat(Qt::PlainText);
    Grid_Chart = PlayerGrid::create(this, QStringLiteral("Grid_Chart"));
    Grid_Chart->setModel(m_songs);
    Panel_ChartPaging = new QWidget(this);
    Panel_ChartPaging->setObjectName(QStringLiteral("Panel_ChartPaging"));
    Btn_ChartPageUp = new QPushButton(QStringLiteral("Page Up"), Panel_ChartPaging);
    Btn_ChartPageUp->setObjectName(QStringLiteral("Btn_ChartPageUp"));
    Btn_ChartPageUp->setFocusPolicy(Qt::NoFocus);
    Btn_ChartPageDn = new QPushButton(QStringLiteral("Page Dn"), Panel_ChartPaging);
    Btn_ChartPageDn->setObjectName(QStringLiteral("Btn_ChartPageDn"));
    Btn_ChartPageDn->setFocusPolicy(Qt::NoFocus);
    Grid_ChartRoom = PlayerGrid::create(this, QStringLiteral("Grid_ChartRoom"));
    Grid_ChartRoom->setModel(m_room);
    m_songs->setColumnTitles(PlayerTexts::CodeColumn, PlayerTexts::SongNameColumn);
    m_room->setColumnTitles(PlayerTexts::CodeColumn, ChartList::RoomColumn);
    // The page filters both grids' events, so Enter and the arrows are seen before the table's own
    // key handling.
    Grid_Chart->installEventFilter(this);
    Grid_ChartRoom->installEventFilter(this);
    connect(Btn_ChartPageUp, &QPushButton::clicked, this, [this] { page(Qt::Key_PageUp); });
    connect(Btn_ChartPageDn, &QPushButton::clicked, this, [this] { page(Qt::Key_PageDown); });
}

ChartPage::~ChartPage() = default;

void ChartPage::applyLayout(const ScreenLayout &l)
{
    Label_Chart->setGeometry(l.listHeader);
    QFont headerFont = font();
    headerFont.setPixelSize(l.padFontPx);
    Label_Chart->setFont(headerFont);
    Grid_Chart->setGeometry(l.songGrid);
    PlayerGrid::applyLayout(Grid_Chart, l, {l.songCodeColumn});
    Panel_ChartPaging->setGeometry(l.middleColumn);
    Btn_ChartPageUp->setGeometry(l.pageUpButton);
    Btn_ChartPageDn->setGeometry(l.pageDownButton);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    Btn_ChartPageUp->setFont(buttonFont);
    Btn_ChartPageDn->setFont(buttonFont);
    Grid_ChartRoom->setGeometry(l.selectedGrid);
    PlayerGrid::applyLayout(Grid_ChartRoom, l, {l.songCodeColumn});
}

void ChartPage::open(ChartList::Page page)
{
    m_page = page;
    Label_Chart->setText(ChartList::heading(page));
    const Database *library = m_session.data().library();
    // The ChartList is rebuilt only when the library pointer differs or none exists; after close()
    // m_list is null, so the next open always rebuilds. The room's current value is read only at
    // that point.
    if (library != m_library || !m_list) {
        // Without a library m_list stays null, and the else branch empties both lists.
        m_list = library ? std::make_unique<ChartList>(*library, m_session.room().current()) : nullptr;
        m_library = library;
    }
    if (m_list) {
        const QString error = m_list->open(page, *m_songs, *m_room);
        // A read error is only logged; the models keep whatever open left in them.
        if (!error.isEmpty())
            qCWarning(lcPlayerUi).noquote() << "chart not read:" << error;
    } else {
        m_songs->close();
        m_room->close();
    }
    // Right moves to the room list only while it is visible, so hiding it here also turns that key
    // off.
    Grid_ChartRoom->setVisible(ChartList::hasRoomList(page));
    for (QTableView *grid : {Grid_Chart, Grid_ChartRoom}) {
        // The first row is selected only when one exists; an empty list is just scrolled to the
        // top.
        if (grid->model()->rowCount() > 0)
            grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->scrollToTop();
    }
    // Each open puts the focus back on the main list, even if the room list had it before.
    Grid_Chart->setFocus(Qt::OtherFocusReason);
}

void ChartPage::close()
{
    m_songs->close();
    m_room->close();
    m_list.reset();
    m_library = nullptr;
}

void ChartPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back from the play list: the keys go to the list again.
    if (!focusedGrid())
        Grid_Chart->setFocus(Qt::OtherFocusReason);
}

QTableView *ChartPage::focusedGrid() const
{
    if (Grid_ChartRoom->hasFocus())
        return Grid_ChartRoom;
    // Returns null when neither grid has the focus.
    return Grid_Chart->hasFocus() ? Grid_Chart : nullptr;
}

void ChartPage::page(int qtKey)
{
    // With no grid focused, the paging buttons act on the main list.
    QTableView *grid = focusedGrid() ? focusedGrid() : Grid_Chart;
    QKeyEvent key(QEvent::KeyPress, qtKey, Qt::NoModifier);
    // sendEvent hands the key to the grid, which passes it through eventFilter first; Page Up/Down
    // fall to the default case there, so the table pages itself.
    QCoreApplication::sendEvent(grid, &key);
}

bool ChartPage::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other kinds or other objects go to the base filter.
    if (event->type() != QEvent::KeyPress || (watched != Grid_Chart && watched != Grid_ChartRoom))
        return QWidget::eventFilter(watched, event);
    auto *grid = static_cast<QTableView *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The static_cast holds because both grids were given SongListModels in the constructor.
        const auto *model = static_cast<const SongListModel *>(grid->model());
        const SongRow *song = model->row(grid->currentIndex().row());
        // A null row or a row with an empty song name chooses nothing, but the Enter key is still
        // consumed.
        if (song && !song->songName.isEmpty())
            emit songChosen(*song);
        return true;
    }
    case Qt::Key_Right:
        if (grid == Grid_Chart && Grid_ChartRoom->isVisible()) {
            Grid_ChartRoom->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Returning false lets the table use Right itself.
        return false;
    case Qt::Key_Left:
        if (grid == Grid_ChartRoom) {
            Grid_Chart->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    default:
        // Every other key reaches the table unchanged.
        return false;
    }
}
