#pragma once
#include "player/ui/PageKeys.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class RoomSession;
class SongFilter;
class SongListModel;
class VenueError;
struct ScreenLayout;

// Page 1 (PanelVCDGQ): the song list beside the room's selected songs, the
// paging buttons between them, the artist of the current song and "Remove".
// A song chosen goes to the session's queue.
class SongListPage
    : public QWidget
    , public PageKeys
{
    Q_OBJECT
public:
    explicit SongListPage(RoomSession &session, QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

    SongListModel *model() const { return m_model; }

    // Shows the songs of `filter` under `header`, the first one current.
    void OpenVCDList(const SongFilter &filter, const QString &header);
    void cD8B1G1r2id1DblClick();
    void Button_Vcdgq_DelClick();
    void FlatButton2_PageUpClick();
    void FlatButton2_PageDnClick();

    bool fieldKeyDown(QWidget *field, const QKeyEvent &key, int code, const KeyMap &map) override;
    bool fieldCharacter(QWidget *field, QChar c, const KeyMap &map) override;

    QLabel *LABMC;
    QTableView *cD8B1G1r2id1; // the song grid
    QWidget *FlatPanel3;
    QPushButton *FlatButton2_PageUp;
    QPushButton *FlatButton2_PageDn;
    QTableView *DBGrid2; // the selected songs
    QWidget *bottomBar;
    QLabel *DBText2; // the current song's artist
    QLabel *DBText1; // its language; kept hidden
    QPushButton *Button_Vcdgq_Del;

signals:
    // The queue changed; `xh` is the entry to show as current (0: where the views keep it).
    void queueChanged(int xh);
    void failed(const VenueError &error);

private:
    RoomSession &m_session;
    SongListModel *m_model;
};
