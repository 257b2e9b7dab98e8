/*
 * Builds the artist page's widgets and drives them from the session's artist browser. The filter
 * buttons and open() always repaint the page, while paging and searching repaint only when the
 * browser's call returns true; each repaint goes through ShowStar(), which reads the current page
 * back and hands it to showSlots(). The browser is fetched from the session on every call and may
 * be null, and then the handlers only change the panel's own widgets. A VenueError from the
 * browser is caught and re-emitted through failed() instead of leaving the handler. A slot chosen
 * by photo, name label, digit key or character ends in Image_s1Click, which emits songsChosen()
 * with that artist's song filter; nothing is placed until applyLayout() runs.
 */
#include "player/ui/ArtistPanel.h"

#include "player/controls/DsFramedImage.h"
#include "player/core/ScreenLayout.h"
#include "player/session/PlayerTexts.h"
#include "player/session/RoomSession.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/SystemLanguage.h"
#include "shared/VenueError.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

ArtistPanel::ArtistPanel(RoomSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Panel_GX"));
    // Slot numbers seen in signals, object names and captions run 1..8, while the arrays use 0..7,
    // so each one adds one to the index.
    for (int i = 0; i < 8; ++i) {
        auto *image = new TDsFramedImage(this);
        image->setObjectName(QStringLiteral("Image_s%1").arg(i + 1));
        image->setFrameCorner(TDsFramedImage::fcSquare);
        image->setFrameStyle(TDsFramedImage::fsInGrad);
        image->setActualSize(false);
        image->setCursor(Qt::PointingHandCursor);
        // Photo clicks and name-label clicks both go through slotClicked, which is wired to
        // Image_s1Click at the end of the constructor, so a chosen slot has one path.
        connect(image, &TDsFramedImage::clicked, this, [this, i] { emit slotClicked(i + 1); });
        Image_s[i] = image;
        auto *name = new QLabel(this);
        name->setObjectName(QStringLiteral("Lab_mz%1").arg(i + 1));
        name->setAlignment(Qt::AlignCenter);
        name->setTextFormat(Qt::PlainText);
        name->setProperty("artistName", true);
        name->setProperty("slot", i + 1);
        // A QLabel has no click signal; the slot property together with this filter lets
        // eventFilter turn a left-button release on the name into slotClicked(slot).
        name->installEventFilter(this);
        Lab_mz[i] = name;
        auto *id = new QLabel(this);
        id->setObjectName(QStringLiteral("Lab_mz%1a").arg(i + 1));
        // The id label is never shown; showSlots fills it with the slot's artist id, or empties it
        // for an empty slot.
        id->hide();
        Lab_mza[i] = id;
        // The digit that picks this photo on the remote, in its corner; a
        // click on it is a click on the photo.
        auto *digit = new QLabel(QString::number(i + 1), this);
        digit->setObjectName(QStringLiteral("Lab_slotKey%1").arg(i + 1));
        digit->setAlignment(Qt::AlignCenter);
        // Transparent to the mouse, so a click on the digit reaches the photo beneath it.
        digit->setAttribute(Qt::WA_TransparentForMouseEvents);
        digit->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0, 0, 0, 170); "
                                            "border: 1px solid rgba(255, 255, 255, 140); }"));
        // Stays hidden until showSlots finds an artist in this slot.
        digit->hide();
        Lab_slotKey[i] = digit;
    }
    Lab_gxYH = new QLabel(QStringLiteral("Page"), this);
    Lab_gxYH->setObjectName(QStringLiteral("Lab_gxYH"));
    Lab_gxYH->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lab_gxno = new QLabel(this);
    Lab_gxno->setObjectName(QStringLiteral("Lab_gxno"));
    Lab_gxno->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every panel button refuses focus, so clicking one leaves the keyboard with whatever widget
    // had it, normally the search box.
    const auto button = [this](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // The captions come from the character code, A plus 0..25, and each caption is exactly what
    // its button appends to the search box.
    for (int i = 0; i < 26; ++i)
        Button_gx[i] = button(QString(QChar(u'A' + i)), QStringLiteral("Button_gx%1").arg(i + 1));
    Button_gxR = button(QStringLiteral("Female"), QStringLiteral("Button_gxR"));
    Button_gxZH = button(QStringLiteral("Group"), QStringLiteral("Button_gxZH"));
    Button_gxUP = button(QStringLiteral("PageUp"), QStringLiteral("Button_gxUP"));
    Button_gxL = button(QStringLiteral("Male"), QStringLiteral("Button_gxL"));
    Button_gxAll = button(QStringLiteral("All"), QStringLiteral("Button_gxAll"));
    Button_gxDown = button(QStringLiteral("PageDn"), QStringLiteral("Button_gxDown"));
    // An exclusive button group, so checking one filter in filterArtists unchecks the previous
    // one; paging and Clear are outside it.
    auto *filters = new QButtonGroup(this);
    for (QPushButton *b : {Button_gxR, Button_gxZH, Button_gxL, Button_gxAll}) {
        b->setCheckable(true);
        b->setProperty("filter", true);
        filters->addButton(b);
    }
    Edit_gxpy = new QLineEdit(this);
    Edit_gxpy->setObjectName(QStringLiteral("Edit_gxpy"));
    Button_gxCL = button(QStringLiteral("Clear"), QStringLiteral("Button_gxCL"));

    for (QPushButton *letter : Button_gx)
        connect(letter, &QPushButton::clicked, this, [this, letter] { Button_gx1Click(letter->text()); });
    connect(Button_gxUP, &QPushButton::clicked, this, &ArtistPanel::Button_gxUPClick);
    connect(Button_gxDown, &QPushButton::clicked, this, &ArtistPanel::Button_gxDownClick);
    connect(Button_gxR, &QPushButton::clicked, this, &ArtistPanel::Button_gxRClick);
    connect(Button_gxL, &QPushButton::clicked, this, &ArtistPanel::Button_gxLClick);
    connect(Button_gxZH, &QPushButton::clicked, this, &ArtistPanel::Button_gxZHClick);
    connect(Button_gxAll, &QPushButton::clicked, this, &ArtistPanel::Button_gxAllClick);
    connect(Button_gxCL, &QPushButton::clicked, this, &ArtistPanel::Button_gxCLClick);
    // Any change to the box's text, from typing, a letter button or Clear, runs a search.
    connect(Edit_gxpy, &QLineEdit::textChanged, this, &ArtistPanel::Edit_gxpyChange);
    connect(this, &ArtistPanel::slotClicked, this, &ArtistPanel::Image_s1Click);
}

void ArtistPanel::open()
{
    // The browser is reset to every artist before showing; a failure is reported through failed,
    // yet All is still checked and the page repainted from whatever state the browser holds.
    if (ArtistBrowser *artists = m_session.data().artists()) {
        try {
            artists->showAll();
        } catch (const VenueError &e) {
            emit failed(e);
        }
    }
    // setChecked does not emit clicked, so this only marks the button and does not run the All
    // filter a second time.
    Button_gxAll->setChecked(true);
    ShowStar();
    Edit_gxpy->setFocus();
}

void ArtistPanel::ShowStar()
{
    // Nothing is repainted while the session has no artist browser.
    if (const ArtistBrowser *artists = m_session.data().artists())
        showSlots(artists->pageSlots(), artists->page());
}

void ArtistPanel::Button_gxUPClick()
{
    ArtistBrowser *artists = m_session.data().artists();
    // When pageUp returns false the page stays as it is shown.
    if (artists && artists->pageUp())
        ShowStar();
}

void ArtistPanel::Button_gxDownClick()
{
    ArtistBrowser *artists = m_session.data().artists();
    if (artists && artists->pageDown())
        ShowStar();
}

void ArtistPanel::Button_gx1Click(const QString &caption)
{
    // Appending changes the text and so runs Edit_gxpyChange with the longer string, e.g. box "MA"
    // plus button R searches "MAR"; the cursor then goes to the end so further typing follows that
    // letter.
    Edit_gxpy->setText(Edit_gxpy->text() + caption);
    Edit_gxpy->setCursorPosition(int(Edit_gxpy->text().size()));
}

void ArtistPanel::Edit_gxpyChange(const QString &text)
{
    ArtistBrowser *artists = m_session.data().artists();
    if (!artists)
        return;
    try {
        // The search also takes the current system language, and the page is repainted only when
        // search returns true.
        if (artists->search(text, SystemLanguage::current()))
            ShowStar();
    } catch (const VenueError &e) {
        emit failed(e);
    }
}

void ArtistPanel::filterArtists(ArtistBrowser::Filter filter, QPushButton *button)
{
    {
        // The blocker ends with this scope, before the filter runs, so later typing searches
        // again.
        QSignalBlocker block(Edit_gxpy); // emptying the box searches nothing
        Edit_gxpy->clear();
    }
    if (ArtistBrowser *artists = m_session.data().artists()) {
        try {
            // As in open(), a failed filter is reported, but the button is still checked and the
            // page repainted.
            artists->filter(filter);
        } catch (const VenueError &e) {
            emit failed(e);
        }
    }
    button->setChecked(true);
    ShowStar();
}

void ArtistPanel::Button_gxRClick()
{
    filterArtists(ArtistBrowser::Filter::Female, Button_gxR);
}

void ArtistPanel::Button_gxLClick()
{
    filterArtists(ArtistBrowser::Filter::Male, Button_gxL);
}

void ArtistPanel::Button_gxZHClick()
{
    filterArtists(ArtistBrowser::Filter::Group, Button_gxZH);
}

void ArtistPanel::Button_gxAllClick()
{
    filterArtists(ArtistBrowser::Filter::All, Button_gxAll);
}

void ArtistPanel::Button_gxCLClick()
{
    // Focus returns to the box first; backspace removes the character before the cursor, which is
    // at the end after a letter button, and the text change runs a new search. On an empty box
    // nothing changes and no search runs.
    Edit_gxpy->setFocus();
    Edit_gxpy->backspace();
}

void ArtistPanel::Image_s1Click(int slot)
{
    ArtistBrowser *artists = m_session.data().artists();
    // Slots outside 1..SlotsPerPage, or a missing browser, are ignored.
    if (slot < 1 || slot > ArtistBrowser::SlotsPerPage || !artists)
        return;
    // An empty name means the slot holds no artist, so a click on it does nothing.
    if (Lab_mz[slot - 1]->text().isEmpty())
        return;
    // An invalid filter emits nothing; otherwise the header is the shown name, a space and the
    // artist-songs caption.
    const SongFilter filter = artists->songsOfSlot(slot);
    if (filter.isValid())
        emit songsChosen(filter, Lab_mz[slot - 1]->text() + QLatin1Char(' ') + PlayerTexts::ArtistSongsCaption);
}

bool ArtistPanel::fieldKeyDown(QWidget *field, const QKeyEvent &key, int code, const KeyMap &map)
{
    // Only the search box's keys are handled; returning false leaves the key to the caller.
    if (field != Edit_gxpy)
        return false;
    // The key mapped to the remote's Delete removes one letter, as Clear does.
    if (isNamed(map, RemoteFunction::Delete, code)) {
        Button_gxCLClick();
        return true;
    }
    // Alt with F, M, G or A picks a filter; Alt with U or D, or the page-up and page-down codes,
    // turns the page; any other key returns false.
    const bool alt = altOnly(key);
    if (alt && key.key() == Qt::Key_F)
        Button_gxRClick();
    else if (alt && key.key() == Qt::Key_M)
        Button_gxLClick();
    else if (alt && key.key() == Qt::Key_G)
        Button_gxZHClick();
    else if (alt && key.key() == Qt::Key_A)
        Button_gxAllClick();
    else if ((alt && key.key() == Qt::Key_U) || code == CodePageUp)
        Button_gxUPClick();
    else if ((alt && key.key() == Qt::Key_D) || code == CodePageDown)
        Button_gxDownClick();
    else
        return false;
    return true;
}

bool ArtistPanel::fieldCharacter(QWidget *field, QChar c, const KeyMap &)
{
    if (field != Edit_gxpy)
        return false;
    // Digits act as the remote: 0 picks Female, 9 Male, and 1 to 8 open that slot, e.g. '3' calls
    // Image_s1Click(3); other characters return false and are left to the caller.
    if (c == u'0')
        Button_gxRClick();
    else if (c == u'9')
        Button_gxLClick();
    else if (c >= u'1' && c <= u'8')
        Image_s1Click(c.unicode() - u'0');
    else
        return false;
    return true;
}

bool ArtistPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only objects with a slot property, the name labels, react; the base result is returned
        // so the event still reaches the label.
        const QVariant slot = watched->property("slot");
        if (slot.isValid() && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            emit slotClicked(slot.toInt());
    }
    return QWidget::eventFilter(watched, event);
}

void ArtistPanel::showSlots(const std::array<ArtistSlot, ArtistBrowser::SlotsPerPage> &shown, int page)
{
    // A page number below 1 is shown as 1.
    Lab_gxno->setText(QString::number(std::max(1, page)));
    for (int i = 0; i < ArtistBrowser::SlotsPerPage; ++i) {
        const ArtistSlot &slot = shown[size_t(i)];
        Lab_mz[i]->setText(slot.name);
        // The hidden id is cleared for an empty slot, so no stale id stays behind.
        Lab_mza[i]->setText(slot.isEmpty() ? QString() : QString::number(slot.swanId));
        TDsFramedImage *image = Image_s[i];
        if (!slot.photoPath.isEmpty()) {
            // The file is read only when it differs from the one already shown, so repainting the
            // same page does not read it again.
            if (image->pictureFile() != slot.photoPath && !image->loadPicture(slot.photoPath))
                qCWarning(lcPlayerUi) << "photo not readable:" << slot.photoPath;
        } else if (slot.isEmpty()) {
            image->setPicture(QPixmap());
        }
        Lab_slotKey[i]->setVisible(!slot.isEmpty());
        // Raised on every repaint so the digit stays above the photo.
        Lab_slotKey[i]->raise();
    }
}

void ArtistPanel::applyLayout(const ScreenLayout &l)
{
    QFont nameFont = font();
    // Names are a quarter larger than the button font: with buttonFontPx 16 they are 16 + 4 = 20
    // px.
    nameFont.setPixelSize(l.buttonFontPx + l.buttonFontPx / 4);
    for (int i = 0; i < 8; ++i) {
        Image_s[i]->setGeometry(l.artistPhotos[i]);
        Lab_mz[i]->setGeometry(l.artistNames[i]);
        Lab_mz[i]->setFont(nameFont);
    }
    QFont digitFont = font();
    digitFont.setPixelSize(l.padFontPx);
    digitFont.setBold(true);
    // The digit badge is a square scaled from 34, inset by a scaled 6 from the photo's top-left
    // corner.
    const int digitSide = l.scaleV(34);
    const int digitInset = l.scaleV(6);
    for (int i = 0; i < 8; ++i) {
        const QRect photo = l.artistPhotos[i];
        Lab_slotKey[i]->setGeometry(photo.left() + digitInset, photo.top() + digitInset, digitSide, digitSide);
        Lab_slotKey[i]->setFont(digitFont);
        Lab_slotKey[i]->raise();
    }
    QFont pageFont = font();
    pageFont.setPixelSize(l.padFontPx);
    const QRect line = l.artistPageLine;
    // The page line splits at its middle with 4 px on each side: for a 200 px line each half is 96
    // px and the number starts at left + 104.
    Lab_gxYH->setGeometry(line.left(), line.top(), line.width() / 2 - 4, line.height());
    Lab_gxno->setGeometry(line.left() + line.width() / 2 + 4, line.top(), line.width() / 2 - 4, line.height());
    Lab_gxYH->setFont(pageFont);
    Lab_gxno->setFont(pageFont);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    for (int i = 0; i < 26; ++i) {
        // Each letter's rectangle loses one pixel per side, so neighbouring buttons show a gap.
        Button_gx[i]->setGeometry(l.artistLetters[i].adjusted(1, 1, -1, -1));
        Button_gx[i]->setFont(buttonFont);
    }
    const std::pair<QPushButton *, QRect> places[] = {
        {Button_gxR, l.artistFemale}, {Button_gxZH, l.artistGroup}, {Button_gxUP, l.artistPageUp},
        {Button_gxL, l.artistMale},   {Button_gxAll, l.artistAll},  {Button_gxDown, l.artistPageDown},
        {Button_gxCL, l.artistClear},
    };
    QFont filterFont = buttonFont;
    filterFont.setPixelSize(l.scaleV(14));
    for (const auto &[b, r] : places) {
        b->setGeometry(r.adjusted(1, 1, -1, -1));
        // Clear keeps the button font; the filter and paging buttons get the smaller font scaled
        // from 14.
        b->setFont(b == Button_gxCL ? buttonFont : filterFont);
    }
    Edit_gxpy->setGeometry(l.artistSearch);
    QFont editFont = font();
    editFont.setPixelSize(l.buttonFontPx);
    Edit_gxpy->setFont(editFont);
}
