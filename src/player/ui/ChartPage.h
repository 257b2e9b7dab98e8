#pragma once
#include "player/core/ChartList.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class RoomSession;
class SongListModel;
struct ScreenLayout;
struct SongRow;

// A chart page ("Top songs", "New songs", "Love songs", "Disco") on the
// pads page, laid out as the song-list page: the list under its heading,
// Page Up / Page Dn beside it and, on "Top songs", this room's own list in
// the place of the selected songs. Enter on either list chooses its
// highlighted song; the window queues it. Right and Left move between the
// two lists. The lists are read from the room's library when the page opens.
class ChartPage : public QWidget
{
    Q_OBJECT
public:
    explicit ChartPage(RoomSession &session, QWidget *parent = nullptr);
    ~ChartPage() override;
    void applyLayout(const ScreenLayout &layout);

    // Shows `page`, the focus on the first song of its list.
    void open(ChartList::Page page);
    // Lets go of the library (the room's databases are about to close).
    void close();
    ChartList::Page page() const { return m_page; }
    SongListModel *songModel() const { return m_songs; }
    SongListModel *roomModel() const { return m_room; }

    QLabel *Label_Chart;    // the page's heading
    QTableView *Grid_Chart; // the page's list
    QWidget *Panel_ChartPaging;
    QPushButton *Btn_ChartPageUp;
    QPushButton *Btn_ChartPageDn;
    QTableView *Grid_ChartRoom; // this room's own list ("Top songs" only)

signals:
    // Enter on a list: the song to queue.
    void songChosen(const SongRow &song);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void page(int qtKey);
    QTableView *focusedGrid() const;

    RoomSession &m_session;
    std::unique_ptr<ChartList> m_list;
    const Database *m_library = nullptr; // the library m_list reads
    ChartList::Page m_page = ChartList::Page::Top;
    SongListModel *m_songs;
    SongListModel *m_room;
};
