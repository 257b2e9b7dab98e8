/*
 * Asks for a password before the player may quit. The Quit button reads the stored hash from the
 * settings row, uses the built-in default when nothing is read, and checks the text typed against
 * it. A match accepts the dialog. A mismatch keeps it open, clears the field, shows a message and
 * beeps. Each showing starts with an empty field and no message.
 */
#include "player/ui/QuitDialog.h"
#include "player/ui/PlayerTexts.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/Database.h"
#include "shared/PasswordHash.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QuitDialog::QuitDialog(const Database *library, QWidget *parent)
    : QDialog(parent)
    , m_library(library)
{
    setObjectName(QStringLiteral("TFormQuit"));
    setWindowTitle(PlayerTexts::Title);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Password:"), this));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit_PW"));
    m_password->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_password);
    m_message = new QLabel(this);
    layout->addWidget(m_message);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *quit = buttons->addButton(QStringLiteral("Quit"), QDialogButtonBox::AcceptRole);
    quit->setObjectName(QStringLiteral("Button_Quit"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Accepted goes to the check and not to accept(), so the dialog only closes when the password
    // matches.
    connect(buttons, &QDialogButtonBox::accepted, this, &QuitDialog::Button_QuitClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void QuitDialog::showEvent(QShowEvent *event)
{
    // Clearing on every showing drops whatever was typed and whatever message was shown last time.
    m_password->clear();
    m_message->clear();
    m_password->setFocus();
    QDialog::showEvent(event);
}

void QuitDialog::Button_QuitClick()
{
    QString stored;
    if (m_library) {
        try {
            // Only the first settings row is read. A read error is logged and leaves the result
            // empty.
            stored = m_library->scalar(QStringLiteral("select quitpw from systemset limit 1")).toString();
        } catch (const VenueError &e) {
            qCWarning(lcPlayerUi).noquote() << "quit password not read:" << e.logText();
        }
    }
    // An empty value covers no library, no row, an empty column and a failed read. In each of
    // these cases the built-in default is what gets checked.
    if (stored.isEmpty())
        stored = QLatin1String(DefaultPassword);
    if (PasswordHash::verify(m_password->text(), stored)) {
        accept();
        return;
    }
    // On a wrong password the dialog stays open for another try.
    m_password->clear();
    m_message->setText(QStringLiteral("Wrong password"));
    QApplication::beep();
}
