/*
 * Runs the on-screen code pad: digit buttons and typed keys feed the session's CodePad one digit
 * at a time, Lab_bh1 and Lab_bh2 mirror its code and matched song, Enter asks the session to queue
 * that song, and Clear resets both the pad and the labels. Digits travel as hint strings, "1" to
 * "9" and "10" for 0, whether from a button's tool tip or from fieldCharacter. The hidden Edit_bh
 * holds the keyboard focus; each character typed into it is acted on and then erased.
 */
#include "player/ui/CodePadPanel.h"

#include "player/core/CodePad.h"
#include "player/core/ScreenLayout.h"
#include "player/session/RoomSession.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/VenueError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CodePadPanel::CodePadPanel(RoomSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Panel_BH"));
    block = new QWidget(this);
    Lab_bh1 = new QLabel(block);
    Lab_bh1->setObjectName(QStringLiteral("Lab_bh1"));
    Lab_bh1->setAlignment(Qt::AlignCenter);
    Lab_bh2 = new QLabel(block);
    Lab_bh2->setObjectName(QStringLiteral("Lab_bh2"));
    Lab_bh2->setAlignment(Qt::AlignCenter);
    Lab_bh2->setTextFormat(Qt::PlainText);
    for (int i = 0; i < 10; ++i) {
        // (i + 1) % 10 gives 1 to 9 for indices 0 to 8, and 0 at index 9.
        const int digit = (i + 1) % 10;
        auto *button = new QPushButton(QString::number(digit), block);
        button->setObjectName(QStringLiteral("Button_bh%1").arg(digit));
        button->setToolTip(QString::number(i + 1)); // the hint; "10" stands for 0
        button->setFocusPolicy(Qt::NoFocus);
        digits[i] = button;
    }
    Button_bh_ok = new QPushButton(QStringLiteral("Enter"), this);
    Button_bh_ok->setObjectName(QStringLiteral("Button_bh_ok"));
    Button_bh_ok->setFocusPolicy(Qt::NoFocus);
    Button_bh_del = new QPushButton(QStringLiteral("Clear"), this);
    Button_bh_del->setObjectName(QStringLiteral("Button_bh_del"));
    Button_bh_del->setFocusPolicy(Qt::NoFocus);
    LabelbhTS = new QLabel(QStringLiteral("PLease Enter Song Code\nEg:00008"), this);
    LabelbhTS->setObjectName(QStringLiteral("LabelbhTS"));
    LabelbhTS->setAlignment(Qt::AlignCenter);
    Edit_bh = new QLineEdit(this);
    Edit_bh->setObjectName(QStringLiteral("Edit_bh"));
    // A one-pixel field with no frame stays out of sight yet can still hold the focus.
    Edit_bh->setGeometry(0, 0, 1, 1);
    Edit_bh->setFrame(false);

    for (QPushButton *digit : digits)
        connect(digit, &QPushButton::clicked, this, [this, digit] { Button_bh1Click(digit->toolTip()); });
    connect(Button_bh_ok, &QPushButton::clicked, this, &CodePadPanel::Button_bh_okClick);
    connect(Button_bh_del, &QPushButton::clicked, this, &CodePadPanel::Button_bh_delClick);
}

void CodePadPanel::open()
{
    // Opening reuses Clear, so each visit starts with an empty pad and blank labels.
    Button_bh_delClick();
}

void CodePadPanel::showCode()
{
    const CodePad *pad = m_session.data().codePad();
    Lab_bh1->setText(pad->code());
    Lab_bh2->setText(pad->songLine());
}

void CodePadPanel::Button_bh1Click(const QString &hint)
{
    CodePad *pad = m_session.data().codePad();
    // With no pad in the session, a digit changes nothing and the labels stay as they are.
    if (!pad)
        return;
    try {
        pad->pressHint(hint);
    } catch (const VenueError &e) {
        // A failed lookup is only logged; the labels are still refreshed from the pad below.
        qCWarning(lcPlayerUi).noquote() << "code not looked up:" << e.logText();
    }
    showCode();
}

void CodePadPanel::Button_bh_okClick()
{
    const PlayerData &room = m_session.data();
    // Enter does nothing unless there is a pad, a queue and a song matched by the typed code.
    if (!room.codePad() || !room.queue() || !room.codePad()->song())
        return;
    try {
        // If queueing throws, failed is emitted instead of queueChanged; the labels are refreshed
        // in both cases.
        emit queueChanged(m_session.queueCodePadSong());
    } catch (const VenueError &e) {
        emit failed(e);
    }
    showCode();
}

void CodePadPanel::Button_bh_delClick()
{
    // The labels are blanked even when there is no pad.
    if (CodePad *pad = m_session.data().codePad())
        pad->clear();
    Lab_bh1->clear();
    Lab_bh2->clear();
}

bool CodePadPanel::fieldKeyDown(QWidget *field, const QKeyEvent &, int code, const KeyMap &map)
{
    if (field != Edit_bh)
        return false;
    // Only the Delete key is consumed; every other key returns false and is handled elsewhere.
    const bool del = isNamed(map, RemoteFunction::Delete, code);
    if (del)
        Button_bh_delClick();
    return del;
}

bool CodePadPanel::fieldCharacter(QWidget *field, QChar c, const KeyMap &map)
{
    if (field != Edit_bh)
        return false;
    if (c.unicode() == CodeEnter)
        Button_bh_okClick();
    else if (c.isDigit() && c.unicode() < 128)
        Button_bh1Click(c == u'0' ? QStringLiteral("10") : QString(c));
    else if (isCharacter(map, RemoteFunction::Delete, c))
        Button_bh_delClick();
    // The field is emptied after every character, and returning true consumes even characters that
    // matched nothing.
    Edit_bh->clear();
    return true;
}

void CodePadPanel::applyLayout(const ScreenLayout &l)
{
    block->setGeometry(l.codeBlock);
    Lab_bh1->setGeometry(l.codeTyped);
    Lab_bh2->setGeometry(l.codeSongName);
    QFont big = font();
    big.setPixelSize(l.bigFontPx);
    big.setBold(true);
    Lab_bh1->setFont(big);
    QFont name = font();
    // The song name is a third larger than the pad font: 24 pixels gives 32.
    name.setPixelSize(l.padFontPx + l.padFontPx / 3);
    Lab_bh2->setFont(name);
    QFont digitFont = font();
    // The digit font is three quarters of the big font: 64 pixels gives 48.
    digitFont.setPixelSize(l.bigFontPx * 3 / 4);
    digitFont.setBold(true);
    for (int i = 0; i < 10; ++i) {
        digits[i]->setGeometry(l.codeDigits[i]);
        digits[i]->setFont(digitFont);
    }
    QFont sideFont = font();
    sideFont.setPixelSize(l.padFontPx);
    sideFont.setBold(true);
    Button_bh_del->setGeometry(l.codeClear);
    Button_bh_del->setFont(sideFont);
    Button_bh_ok->setGeometry(l.codeEnter);
    Button_bh_ok->setFont(sideFont);
    LabelbhTS->setGeometry(l.codeHint);
    QFont hint = font();
    hint.setPixelSize(l.buttonFontPx);
    LabelbhTS->setFont(hint);
}
