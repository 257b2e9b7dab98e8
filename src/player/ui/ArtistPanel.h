#pragma once
#include "player/core/ArtistBrowser.h"
#include "player/ui/PageKeys.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class RoomSession;
class SongFilter;
class TDsFramedImage;
class VenueError;
struct ScreenLayout;

// The artist browser (Panel_GX): eight framed photos with the artists'
// names, the page number, letter buttons, the gender and group filters,
// paging and the search box that holds the keyboard focus. The pages come
// from the session's artist browser; a slot's songs go to the song list.
class ArtistPanel
    : public QWidget
    , public PageKeys
{
    Q_OBJECT
public:
    explicit ArtistPanel(RoomSession &session, QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

    // The page is opened from the home page: every artist, the search box focused.
    void open();
    void ShowStar();
    void Button_gxUPClick();
    void Button_gxDownClick();
    void Button_gx1Click(const QString &caption);
    void Edit_gxpyChange(const QString &text);
    void Button_gxRClick();
    void Button_gxLClick();
    void Button_gxZHClick();
    void Button_gxAllClick();
    void Button_gxCLClick();
    void Image_s1Click(int slot);

    bool fieldKeyDown(QWidget *field, const QKeyEvent &key, int code, const KeyMap &map) override;
    bool fieldCharacter(QWidget *field, QChar c, const KeyMap &map) override;

    // Shows a page of artists: names, ids and photos (an empty slot keeps
    // the fallback picture it is given, or shows none).
    void showSlots(const std::array<ArtistSlot, ArtistBrowser::SlotsPerPage> &shown, int page);

    std::array<TDsFramedImage *, 8> Image_s; // Image_s1 .. Image_s8, tag = index + 1
    std::array<QLabel *, 8> Lab_mz;          // the names
    std::array<QLabel *, 8> Lab_mza;         // hidden: each slot's artist id
    std::array<QLabel *, 8> Lab_slotKey;     // the remote's digit of each slot, on its photo
    QLabel *Lab_gxYH;
    QLabel *Lab_gxno;
    std::array<QPushButton *, 26> Button_gx; // "A" .. "Z"
    QPushButton *Button_gxR;                 // Female
    QPushButton *Button_gxZH;                // Group
    QPushButton *Button_gxUP;                // PageUp
    QPushButton *Button_gxL;                 // Male
    QPushButton *Button_gxAll;               // All
    QPushButton *Button_gxDown;
    QLineEdit *Edit_gxpy;
    QPushButton *Button_gxCL;

signals:
    // A photo or a name was clicked: slot 1..8.
    void slotClicked(int slot);
    // A slot's songs for the song list, under `header`.
    void songsChosen(const SongFilter &filter, const QString &header);
    void failed(const VenueError &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filterArtists(ArtistBrowser::Filter filter, QPushButton *button);

    RoomSession &m_session;
};
