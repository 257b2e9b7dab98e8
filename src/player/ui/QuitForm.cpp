/*
 * A password dialog that lets the player quit or power the computer off. Each showing builds a
 * fresh QuitCheck from the current library, and both buttons go through checkPassword() before
 * they act. Keys on every control pass through eventFilter(). The KeyDispatch tables turn them
 * into actions, which runKeyAction() carries out by calling the same button handlers. The static
 * powerOff() is also used by the fire-alarm shutdown timer, with an error box and a beep when it
 * fails.
 */
#include "player/ui/QuitForm.h"

#include "player/playback/KeyDispatch.h"
#include "player/services/PowerOff.h"
#include "player/services/ServiceTexts.h"
#include "player/session/PlayerTexts.h"
#include "player/ui/PlayerUiLog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
void showBox(QWidget *parent, const QString &caption, const QString &text, const QString &name)
{
    // The box is opened without blocking and deletes itself when closed. Plain-text format keeps
    // error text from being read as markup.
    auto *box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box->setObjectName(name);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
} // namespace

TFormQuit::TFormQuit(const QString &folder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("TFormQuit"));
    setWindowTitle(ServiceTexts::QuitCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    Label_Prompt = new QLabel(ServiceTexts::QuitPrompt, this);
    Label_Prompt->setTextFormat(Qt::PlainText);
    layout->addWidget(Label_Prompt);
    Edit_PW1 = new QLineEdit(this);
    Edit_PW1->setObjectName(QStringLiteral("Edit_PW1"));
    Edit_PW1->setEchoMode(QLineEdit::Password);
    Edit_PW1->setMaxLength(MaxPasswordLength);
    Edit_PW1->setMinimumWidth(320);
    layout->addWidget(Edit_PW1);
    auto *row = new QHBoxLayout;
    Button_shutdown = new QPushButton(QStringLiteral("&ShutDown"), this);
    Button_shutdown->setObjectName(QStringLiteral("Button_shutdown"));
    Button_Quit = new QPushButton(QStringLiteral("&Quit"), this);
    Button_Quit->setObjectName(QStringLiteral("Button_Quit"));
    // With auto-default off, Enter does not press a focused button by itself. Enter is handled
    // through the key tables instead.
    for (QPushButton *b : {Button_shutdown, Button_Quit}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setStyleSheet(QStringLiteral("#TFormQuit { border: 2px solid #c8843a; }"
                                 "#TFormQuit QLabel { font-size: 18px; }"
                                 "#Edit_PW1 { font-size: 20px; min-height: 36px; lineedit-password-character: 42;"
                                 " lineedit-password-mask-delay: 0; }"
                                 "#TFormQuit QPushButton { font-size: 16px; font-weight: bold; min-width: 130px;"
                                 " min-height: 40px; }"));
    connect(Button_Quit, &QPushButton::clicked, this, &TFormQuit::Button_QuitClick);
    connect(Button_shutdown, &QPushButton::clicked, this, &TFormQuit::Button_shutdownClick);
    // The filter is on the dialog and on each control, so a key press reaches eventFilter()
    // whichever of them has the focus.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(Edit_PW1),
                       static_cast<QWidget *>(Button_shutdown), static_cast<QWidget *>(Button_Quit)})
        w->installEventFilter(this);
}

void TFormQuit::showEvent(QShowEvent *event)
{
    Edit_PW1->clear();
    // The check is rebuilt from the library given now, so the expected password follows the venue
    // settings of this showing.
    m_check = QuitCheck(m_library);
    try {
        m_check.open();
    } catch (const VenueError &e) {
        // The general error box; the built-in password stays expected for this showing.
        qCWarning(lcPlayerUi).noquote() << "quit password not read:" << e.logText();
        showBox(this, PlayerTexts::Title, e.userText(), QStringLiteral("ErrorBox"));
    }
    adjustSize();
    // The dialog is centred on the parent's screen, or on its own screen when it has no parent.
    if (const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen())
        move(screen->geometry().center() - rect().center());
    QDialog::showEvent(event);
    Edit_PW1->setFocus(Qt::OtherFocusReason);
}

bool TFormQuit::checkPassword()
{
    // A mismatch clears and refocuses the field, and the caller returns without closing anything.
    if (m_check.matches(Edit_PW1->text()))
        return true;
    Edit_PW1->clear();
    Edit_PW1->setFocus(Qt::OtherFocusReason);
    return false;
}

void TFormQuit::Button_QuitClick()
{
    if (!checkPassword())
        return;
    // The dialog is accepted before the signal, so it is already closed when the main window
    // closes.
    accept();
    emit closeMainWindow();
}

void TFormQuit::Button_shutdownClick()
{
    if (!checkPassword())
        return;
    emit closeMainWindow();
    // closeMainWindow is emitted before the power-off is tried. On failure the dialog stays open
    // and the field gets the failure text.
    if (powerOff(m_folder, this))
        accept(); // nothing stays on the screen (and the program ends) when the command returns
    else
        Edit_PW1->setText(ServiceTexts::PowerOffFailedField);
}

bool TFormQuit::powerOff(const QString &folder, QWidget *parent)
{
    try {
        // True only when run() returns without throwing.
        PowerOff::fromConfig(folder).run();
        qCInfo(lcPlayerUi) << "power-off requested";
        return true;
    } catch (const VenueError &e) {
        qCWarning(lcPlayerUi).noquote() << "power-off failed:" << e.logText();
        showBox(parent, ServiceTexts::ExitErrorCaption, e.userText(), QStringLiteral("ExitErrorBox"));
        QApplication::beep();
        return false;
    }
}

bool TFormQuit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The key reaches the focused control first; its parents see it again.
    if (watched != focusWidget() && !(focusWidget() == nullptr && watched == this))
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    // One keystroke is a key-down and, for a key that types, a character.
    // Consuming the key-down does not take the character away: it is looked
    // up in its own table, and typed into the field when nothing takes it.
    const KeyAction down = m_keys.quitKeyDown(key.key());
    const QString text = key.text();
    // A key "types" when it has text and no Alt or Ctrl is held.
    const bool types = !text.isEmpty() && !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (down == KeyAction::None)
        return types && runKeyAction(m_keys.quitCharacter(text.front()));
    runKeyAction(down);
    // The event is consumed from here on. If the action closed the dialog, or the key does not
    // type, nothing more is done.
    if (!types || !isVisible())
        return true;
    // Because the event is consumed, a printable character that no action takes is inserted into
    // the field by hand. For example, a key whose key-down clears the field still types its digit
    // afterwards.
    if (!runKeyAction(m_keys.quitCharacter(text.front())) && text.front().isPrint() && watched == Edit_PW1)
        Edit_PW1->insert(text);
    return true;
}

// Only the four quit actions are handled. For any other action it returns false, so the caller
// lets the key go on.
bool TFormQuit::runKeyAction(KeyAction action)
{
    switch (action) {
    case KeyAction::QuitShutDown:
        Button_shutdownClick();
        return true;
    case KeyAction::QuitClearPassword:
        Edit_PW1->clear();
        return true;
    case KeyAction::QuitQuit:
        Button_QuitClick();
        return true;
    case KeyAction::QuitClose:
        QDialog::reject();
        return true;
    default:
        return false;
    }
}
