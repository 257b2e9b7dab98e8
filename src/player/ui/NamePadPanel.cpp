/*
 * Builds the name pad and keeps its NamePad in step with two line edits. Edit_PY holds the search
 * text, and Edit_PY1 shows the digit pairs a numeric remote types. Each handler loads Edit_PY's
 * text into the pad, lets the pad act on a letter, remote key, Clear or Enter, then syncNamePad
 * writes the pad's text and digits back. Keys reach the pad through the PageKeys overrides: Delete
 * maps to Clear and Enter to the search. A search that yields a valid filter is passed on through
 * songsChosen, together with the pad's header.
 */
#include "player/ui/NamePadPanel.h"

#include "player/core/ScreenLayout.h"
#include "player/core/SongFilter.h"
#include "shared/SystemLanguage.h"

#include <QLineEdit>
#include <QPushButton>

NamePadPanel::NamePadPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_PY"));
    Edit_PY = new QLineEdit(this);
    Edit_PY->setObjectName(QStringLiteral("Edit_PY"));
    // The edit never holds more characters than NamePad::MaxLength.
    Edit_PY->setMaxLength(NamePad::MaxLength);
    Button_PY_OK = new QPushButton(QStringLiteral("Enter"), this);
    Button_PY_OK->setObjectName(QStringLiteral("Button_PY_OK"));
    // With NoFocus, clicking a button leaves the focus in a box, where the key dispatch looks for
    // the field.
    Button_PY_OK->setFocusPolicy(Qt::NoFocus);
    Edit_PY1 = new QLineEdit(this);
    Edit_PY1->setObjectName(QStringLiteral("Edit_PY1"));
    Edit_PY1->setPlaceholderText(QStringLiteral("01 - 26"));
    // There are 26 letter buttons. For i = 0 the caption is "01 A", the object name Button_PY1 and
    // the tooltip "A"; for i = 25 the caption is "26 Z".
    for (int i = 0; i < 26; ++i) {
        const QChar letter(u'A' + i);
        auto *button = new QPushButton(QStringLiteral("%1 %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(letter), this);
        button->setObjectName(QStringLiteral("Button_PY%1").arg(i + 1));
        button->setToolTip(QString(letter));
        button->setFocusPolicy(Qt::NoFocus);
        letters[i] = button;
    }
    Button_PY_Space = new QPushButton(QStringLiteral("Space"), this);
    Button_PY_Space->setObjectName(QStringLiteral("Button_PY_Space"));
    Button_PY_Space->setFocusPolicy(Qt::NoFocus);
    Button_PY_CL = new QPushButton(QStringLiteral("Clear"), this);
    Button_PY_CL->setObjectName(QStringLiteral("Button_PY_CL"));
    Button_PY_CL->setFocusPolicy(Qt::NoFocus);

    for (QPushButton *letter : letters)
        connect(letter, &QPushButton::clicked, this, [this, letter] { Button_PY1Click(letter->toolTip()); });
    connect(Button_PY_Space, &QPushButton::clicked, this, &NamePadPanel::Button_PY_SpaceClick);
    connect(Button_PY_CL, &QPushButton::clicked, this, &NamePadPanel::Button_PY_CLClick);
    connect(Button_PY_OK, &QPushButton::clicked, this, &NamePadPanel::Button_PY_OKClick);
    // textEdited fires only on the user's own edits, not on setText, so typing keeps the pad
    // current without syncNamePad's writes coming back here.
    connect(Edit_PY, &QLineEdit::textEdited, this, [this](const QString &text) { m_namePad.setText(text); });
}

void NamePadPanel::open()
{
    // Opening means Clear: the pad and both boxes start empty.
    Button_PY_CLClick();
}

void NamePadPanel::syncNamePad()
{
    if (Edit_PY->text() != m_namePad.text())
        Edit_PY->setText(m_namePad.text());
    Edit_PY->setCursorPosition(int(m_namePad.text().size()));
    Edit_PY1->setText(m_namePad.remoteDigits());
}

void NamePadPanel::Button_PY1Click(const QString &hint)
{
    m_namePad.setText(Edit_PY->text());
    m_namePad.pressLetter(hint);
    syncNamePad();
}

void NamePadPanel::Button_PY_SpaceClick()
{
    // The space is inserted at the cursor and no sync follows, so the cursor stays just after it.
    Edit_PY->insert(QStringLiteral(" "));
    m_namePad.setText(Edit_PY->text());
}

void NamePadPanel::Button_PY_CLClick()
{
    m_namePad.clear();
    syncNamePad();
}

void NamePadPanel::namePadRemoteKey(QChar c)
{
    m_namePad.setText(Edit_PY->text());
    m_namePad.typeRemote(c);
    syncNamePad();
}

void NamePadPanel::Button_PY_OKClick()
{
    m_namePad.setText(Edit_PY->text());
    const SongFilter filter = m_namePad.search(SystemLanguage::current());
    syncNamePad();
    if (filter.isValid())
        emit songsChosen(filter, m_namePad.header());
}

bool NamePadPanel::fieldKeyDown(QWidget *field, const QKeyEvent &, int code, const KeyMap &map)
{
    // In Edit_PY, key-down takes only Delete, which clears, and Enter, which searches. Every other
    // key is left to the box's own typing.
    const bool del = isNamed(map, RemoteFunction::Delete, code);
    if (field == Edit_PY) {
        if (del)
            Button_PY_CLClick();
        else if (code == CodeEnter)
            Button_PY_OKClick();
        return del || code == CodeEnter;
    }
    // In Edit_PY1, key-down takes only Delete. Its characters are handled in fieldCharacter.
    if (field == Edit_PY1) {
        if (del)
            Button_PY_CLClick();
        return del;
    }
    return false;
}

bool NamePadPanel::fieldCharacter(QWidget *field, QChar c, const KeyMap &map)
{
    // In Edit_PY only the Delete character is taken.
    const bool del = isCharacter(map, RemoteFunction::Delete, c);
    if (field == Edit_PY) {
        if (del)
            Button_PY_CLClick();
        return del;
    }
    if (field != Edit_PY1)
        return false;
    // In Edit_PY1, Enter (13) is tested before Delete, so it searches even if the map also names
    // it for Delete. Any other printable character goes to the pad as a remote key, and the rest
    // are declined.
    if (c.unicode() == CodeEnter)
        Button_PY_OKClick();
    else if (del)
        Button_PY_CLClick();
    else if (c.isPrint())
        namePadRemoteKey(c);
    else
        return false;
    return true;
}

void NamePadPanel::applyLayout(const ScreenLayout &l)
{
    QFont editFont = font();
    editFont.setPixelSize(l.padFontPx);
    Edit_PY->setGeometry(l.nameEdit);
    Edit_PY->setFont(editFont);
    Edit_PY1->setGeometry(l.nameRemoteBox);
    Edit_PY1->setFont(editFont);
    QFont buttonFont = font();
    // Buttons use a quarter more than the layout's button size. For example, 16 px gives 16 + 4 =
    // 20 px.
    buttonFont.setPixelSize(l.buttonFontPx + l.buttonFontPx / 4);
    buttonFont.setBold(true);
    Button_PY_OK->setGeometry(l.nameEnter);
    Button_PY_OK->setFont(buttonFont);
    for (int i = 0; i < 26; ++i) {
        // Each button is inset 2 px on every side, leaving 4 px between neighbours.
        letters[i]->setGeometry(l.nameLetters[i].adjusted(2, 2, -2, -2));
        letters[i]->setFont(buttonFont);
    }
    Button_PY_Space->setGeometry(l.nameSpace.adjusted(2, 2, -2, -2));
    Button_PY_Space->setFont(buttonFont);
    Button_PY_CL->setGeometry(l.nameClear.adjusted(2, 2, -2, -2));
    Button_PY_CL->setFont(buttonFont);
}
