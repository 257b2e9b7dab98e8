#pragma once
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
struct ScreenLayout;

// Page 1 (PanelVCDGQ): the song list beside the room's selected songs, the
// paging buttons between them, the artist of the current song and "Remove".
class SongListPage : public QWidget
{
    Q_OBJECT
public:
    explicit SongListPage(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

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
};
