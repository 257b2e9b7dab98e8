/*
 * Builds the song-list page and connects it to the room session's play queue. A SongListModel
 * fills the song grid, and moving the current row there writes that song's artist and language
 * into the labels below. Enter or a double-click adds the current song to the queue. Remove or
 * Delete takes the chosen entry out of the selected-songs grid. Both report through queueChanged,
 * or through failed when the queue throws a VenueError. The key handlers move focus between the
 * two grids, and applyLayout places every control and sets its font from one ScreenLayout.
 */
#include "player/ui/SongListPage.h"

#include "player/core/PlayQueue.h"
#include "player/core/ScreenLayout.h"
#include "player/core/SongListModel.h"
#include "player/session/PlayerTexts.h"
#include "player/session/RoomSession.h"
#include "player/ui/PlayerGrid.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/VenueError.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

SongListPage::SongListPage(RoomSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("PanelVCDGQ"));
    LABMC = new QLabel(this);
    LABMC->setObjectName(QStringLiteral("LABMC"));
    LABMC->setTextFormat(Qt::PlainText);
    cD8B1G1r2id1 = PlayerGrid::create(this, QStringLiteral("cD8B1G1r2id1"));
    FlatPanel3 = new QWidget(this);
    FlatPanel3->setObjectName(QStringLiteral("FlatPanel3"));
    FlatButton2_PageUp = new QPushButton(QStringLiteral("Page Up"), FlatPanel3);
    FlatButton2_PageUp->setObjectName(QStringLiteral("FlatButton2_PageUp"));
    // The paging buttons take no keyboard focus, so the remote's keys only ever reach the two
    // grids that the key handlers route between.
    FlatButton2_PageUp->setFocusPolicy(Qt::NoFocus);
    FlatButton2_PageDn = new QPushButton(QStringLiteral("Page Dn"), FlatPanel3);
    FlatButton2_PageDn->setObjectName(QStringLiteral("FlatButton2_PageDn"));
    FlatButton2_PageDn->setFocusPolicy(Qt::NoFocus);
    DBGrid2 = PlayerGrid::create(this, QStringLiteral("DBGrid2"));
    bottomBar = new QWidget(this);
    DBText2 = new QLabel(bottomBar);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText2->setTextFormat(Qt::PlainText);
    DBText1 = new QLabel(bottomBar);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->hide();
    Button_Vcdgq_Del = new QPushButton(QStringLiteral("Remove"), bottomBar);
    Button_Vcdgq_Del->setObjectName(QStringLiteral("Button_Vcdgq_Del"));
    Button_Vcdgq_Del->setFocusPolicy(Qt::NoFocus);

    m_model = new SongListModel(this);
    cD8B1G1r2id1->setModel(m_model);
    // The selection model is read only after setModel, because the view makes a new selection
    // model when its model is set; connecting before that would watch a selection model the grid
    // no longer uses.
    connect(cD8B1G1r2id1, &QTableView::doubleClicked, this, &SongListPage::cD8B1G1r2id1DblClick);
    connect(cD8B1G1r2id1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                // An invalid index gives row -1, for which row() is expected to return null; both
                // labels are then blanked rather than left showing the previous song.
                const SongRow *song = m_model->row(index.row());
                DBText2->setText(song ? song->artistName : QString());
                DBText1->setText(song ? song->languageName : QString());
            });
    // A reset clears only the artist line; the hidden language label keeps its text until a row
    // becomes current again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { DBText2->clear(); });
    connect(Button_Vcdgq_Del, &QPushButton::clicked, this, &SongListPage::Button_Vcdgq_DelClick);
    connect(FlatButton2_PageUp, &QPushButton::clicked, this, &SongListPage::FlatButton2_PageUpClick);
    connect(FlatButton2_PageDn, &QPushButton::clicked, this, &SongListPage::FlatButton2_PageDnClick);
}

void SongListPage::OpenVCDList(const SongFilter &filter, const QString &header)
{
    LABMC->setText(header);
    // open() returns an error text, which is empty on success. A failure is only logged, and the
    // rest of the method still runs on whatever the model then holds.
    const QString error = m_model->open(filter);
    if (!error.isEmpty())
        qCWarning(lcPlayerUi).noquote() << "song list not opened:" << error;
    emit queueChanged(0); // the selected songs beside the list are shown afresh
    m_model->setColumnTitles(PlayerTexts::CodeColumn, PlayerTexts::SongNameColumn);
    // Making row 0 current fires currentRowChanged, which fills the artist line; with no rows
    // nothing is current and the line stays cleared by the reset.
    if (m_model->rowCount() > 0)
        cD8B1G1r2id1->setCurrentIndex(m_model->index(0, 0));
}

void SongListPage::cD8B1G1r2id1DblClick()
{
    PlayQueue *queue = m_session.data().queue();
    if (!queue)
        return;
    const SongRow *song = m_model->row(cD8B1G1r2id1->currentIndex().row());
    // No current row, or a row without a song name, adds nothing.
    if (!song || song->songName.isEmpty())
        return;
    try {
        // The value addSong returns is passed on as `xh`, so the views can show the new entry as
        // current.
        emit queueChanged(queue->addSong(*song));
    } catch (const VenueError &e) {
        emit failed(e);
    }
}

void SongListPage::Button_Vcdgq_DelClick()
{
    PlayQueue *queue = m_session.data().queue();
    // currentXh gives the entry number of the selected-songs grid's current row; zero or less
    // means nothing is chosen and nothing is removed.
    const int xh = PlayerGrid::currentXh(DBGrid2);
    if (!queue || xh <= 0)
        return;
    try {
        queue->remove(xh);
        emit queueChanged(0);
    } catch (const VenueError &e) {
        emit failed(e);
    }
}

void SongListPage::FlatButton2_PageUpClick()
{
    // The key is sent to the song grid, so the grid pages by its own rules. sendEvent delivers it
    // synchronously, so the event can live on the stack.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(cD8B1G1r2id1, &key);
}

void SongListPage::FlatButton2_PageDnClick()
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(cD8B1G1r2id1, &key);
}

// Right or Delete in the song grid moves focus to the selected songs, Left moves it back, and
// Delete in the selected songs removes the current entry. The return value is true when the key
// was used here and false to let it go elsewhere.
bool SongListPage::fieldKeyDown(QWidget *field, const QKeyEvent &, int code, const KeyMap &map)
{
    const bool del = isNamed(map, RemoteFunction::Delete, code);
    if (field == cD8B1G1r2id1 && (code == CodeRight || del)) {
        DBGrid2->setFocus();
        return true;
    }
    if (field == DBGrid2 && code == CodeLeft) {
        cD8B1G1r2id1->setFocus();
        return true;
    }
    if (field == DBGrid2 && del) {
        Button_Vcdgq_DelClick();
        return true;
    }
    return false;
}

// This is the character counterpart of fieldKeyDown. Enter in the song grid adds the current song,
// while Enter in the selected songs returns focus to the song grid; Delete acts as it does there.
bool SongListPage::fieldCharacter(QWidget *field, QChar c, const KeyMap &map)
{
    const bool enter = c.unicode() == CodeEnter;
    const bool del = isCharacter(map, RemoteFunction::Delete, c);
    if (field == cD8B1G1r2id1 && enter)
        cD8B1G1r2id1DblClick();
    else if (field == cD8B1G1r2id1 && del)
        DBGrid2->setFocus();
    else if (field == DBGrid2 && enter)
        cD8B1G1r2id1->setFocus();
    else if (field == DBGrid2 && del)
        Button_Vcdgq_DelClick();
    else
        return false;
    return true;
}

void SongListPage::applyLayout(const ScreenLayout &l)
{
    LABMC->setGeometry(l.listHeader);
    QFont headerFont = font();
    headerFont.setPixelSize(l.padFontPx);
    LABMC->setFont(headerFont);
    cD8B1G1r2id1->setGeometry(l.songGrid);
    PlayerGrid::applyLayout(cD8B1G1r2id1, l, {l.songCodeColumn});
    FlatPanel3->setGeometry(l.middleColumn);
    FlatButton2_PageUp->setGeometry(l.pageUpButton);
    FlatButton2_PageDn->setGeometry(l.pageDownButton);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    FlatButton2_PageUp->setFont(buttonFont);
    FlatButton2_PageDn->setFont(buttonFont);
    DBGrid2->setGeometry(l.selectedGrid);
    PlayerGrid::applyLayout(DBGrid2, l, {l.selectedNoColumn});
    bottomBar->setGeometry(l.listBottomBar);
    DBText2->setGeometry(l.artistLine);
    // The artist line reuses the header's pixel size, while the buttons share the bold button
    // font.
    DBText2->setFont(headerFont);
    Button_Vcdgq_Del->setGeometry(l.removeButton);
    Button_Vcdgq_Del->setFont(buttonFont);
}
