#pragma once
#include "player/core/ArtistBrowser.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class TDsFramedImage;
struct ScreenLayout;

// The artist browser (Panel_GX): eight framed photos with the artists'
// names, the page number, letter buttons, the gender and group filters,
// paging and the search box that holds the keyboard focus.
class ArtistPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ArtistPanel(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
