/*
 * Builds a modal dialog with two pages in a stacked widget: page 0 picks an administrator and
 * checks the password, and page 1 changes the administrator password through old, new and again
 * fields. prepare must run before each exec. It clears all four password fields, switches the page
 * and title, resets the success label and Save button, and reloads the name list from the
 * database. Every handler builds a short-lived AdminAccounts over m_data.open() and the default
 * admin password, and catches VenueError so a failure is shown while the dialog stays open. A good
 * login may first require a first or own password, then asks for the quit password before accept.
 */
#include "manager/ui/LoginDialog.h"

#include "manager/accounts/AdminAccounts.h"
#include "manager/core/ManagerData.h"
#include "manager/ui/ManagerMessages.h"
#include "shared/Database.h"
#include "shared/SettingsRows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Caps every password field at 50 characters through setMaxLength in passwordEdit.
constexpr int PasswordLimit = 50;

// Masked entry shared by all four password fields, so they keep the same limit and width.
QLineEdit *passwordEdit(const QString &objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(PasswordLimit);
    edit->setMinimumWidth(220);
    return edit;
}

// autoDefault is off, so Return in a field does not press a default button. Return is handled only
// by the returnPressed connections below.
QPushButton *button(const QString &text, const QString &objectName)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}
} // namespace

void NameComboBox::hidePopup()
{
    // The base class closes the list first; the signal then lets buildLoginPage move the focus to
    // the password field.
    QComboBox::hidePopup();
    emit listClosed();
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the system buttons. The
// dialog is left through Quit, Back or Escape, which all reject.
TFormLogin::TFormLogin(ManagerData &managerData, QString defaultAdminPassword, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_data(managerData)
    , m_defaultAdminPassword(std::move(defaultAdminPassword))
{
    setObjectName(QStringLiteral("FormLogin"));
    setModal(true);
    m_pages = new QStackedWidget;
    // The order of these two calls fixes the indices 0 (login) and 1 (change) that prepare
    // switches between.
    m_pages->addWidget(buildLoginPage());
    m_pages->addWidget(buildChangePage());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowTitle(QStringLiteral("Login"));
}

QWidget *TFormLogin::buildLoginPage()
{
    auto *page = new QWidget;
    ComboBox_Name = new NameComboBox;
    ComboBox_Name->setObjectName(QStringLiteral("ComboBox_Name"));
    ComboBox_Name->setMinimumWidth(220);
    Edit_Password = passwordEdit(QStringLiteral("Edit_Password"));
    // qOverload<> selects the setFocus overload that takes no arguments, matching the signal that
    // has none.
    connect(ComboBox_Name, &NameComboBox::listClosed, Edit_Password, qOverload<>(&QWidget::setFocus));
    connect(Edit_Password, &QLineEdit::returnPressed, this, &TFormLogin::Btn_OKClick);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), ComboBox_Name);
    form->addRow(QStringLiteral("Password"), Edit_Password);

    auto *ok = button(QStringLiteral("&OK"), QStringLiteral("Btn_OK"));
    auto *quit = button(QStringLiteral("&Quit"), QStringLiteral("Btn_Quit"));
    connect(ok, &QPushButton::clicked, this, &TFormLogin::Btn_OKClick);
    // Quit rejects, so execLogin returns something other than Accepted.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    return page;
}

QWidget *TFormLogin::buildChangePage()
{
    auto *page = new QWidget;
    Edit_OldPassword = passwordEdit(QStringLiteral("Edit_OldPassword"));
    Edit_NewPassword = passwordEdit(QStringLiteral("Edit_NewPassword"));
    Edit_AgainPassword = passwordEdit(QStringLiteral("Edit_AgainPassword"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Old Password"), Edit_OldPassword);
    form->addRow(QStringLiteral("New Password"), Edit_NewPassword);
    form->addRow(QStringLiteral("Again Enter"), Edit_AgainPassword);

    Label_Success = new QLabel(QStringLiteral("OK, Password change success"));
    Label_Success->setObjectName(QStringLiteral("Label_Success"));
    // Its room is kept while it is hidden: shown later in the fixed-size
    // dialog, it would otherwise be drawn over the buttons until a resize.
    QSizePolicy keepRoom = Label_Success->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    Label_Success->setSizePolicy(keepRoom);
    Label_Success->hide();

    Btn_Save = button(QStringLiteral("&Save"), QStringLiteral("Btn_Save"));
    auto *back = button(QStringLiteral("&Back"), QStringLiteral("Btn_Back"));
    connect(Btn_Save, &QPushButton::clicked, this, &TFormLogin::Btn_SaveClick);
    // Return in any of the three fields saves only while Save is enabled. After a successful
    // change Save is disabled, so Return does nothing more.
    for (QLineEdit *edit : {Edit_OldPassword, Edit_NewPassword, Edit_AgainPassword}) {
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (Btn_Save->isEnabled())
                Btn_SaveClick();
        });
    }
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label_Success);
    buttons->addStretch();
    buttons->addWidget(Btn_Save);
    buttons->addWidget(back);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    return page;
}

void TFormLogin::prepare(Page page)
{
    m_page = page;
    // All four fields are cleared whichever page is shown, so no password typed earlier survives
    // into a later showing.
    for (QLineEdit *edit : {Edit_Password, Edit_OldPassword, Edit_NewPassword, Edit_AgainPassword})
        edit->clear();
    m_pages->setCurrentIndex(page == Page::Login ? 0 : 1);
    setWindowTitle(page == Page::Login ? QStringLiteral("Login") : QStringLiteral("ADMIN Change Password"));
    Label_Success->hide();
    Btn_Save->setEnabled(true);
    // The list is emptied before the database is touched. If opening fails, no name is chosen and
    // Btn_OKClick returns at once.
    ComboBox_Name->clear();
    try {
        AdminAccounts accounts(m_data.open(), m_defaultAdminPassword);
        if (page == Page::Login) {
            // Runs before the administrators are read, so the list reflects what it did.
            accounts.ensureAdministrator();
            for (const AdminAccount &account : accounts.administrators())
                ComboBox_Name->addItem(account.name, account.id);
            // Nobody is chosen until someone chooses: a password typed at once
            // must not log in as whichever account happens to come first.
            ComboBox_Name->setCurrentIndex(-1);
            ComboBox_Name->setFocus();
        } else {
            Edit_OldPassword->setFocus();
        }
    } catch (const VenueError &e) {
        // The error is shown and the dialog still runs with whatever was loaded before the
        // failure.
        ManagerMessages::loginError(this, e);
    }
}

int TFormLogin::execLogin()
{
    prepare(Page::Login);
    // Returns QDialog::Accepted only when Btn_OKClick reached accept().
    return exec();
}

void TFormLogin::execPasswordChange()
{
    prepare(Page::ChangePassword);
    exec();
}

void TFormLogin::Btn_OKClick()
{
    // With no name chosen (index -1 after prepare) or a blank name, the click is ignored without a
    // message.
    if (ComboBox_Name->currentText().trimmed().isEmpty() || ComboBox_Name->currentIndex() < 0)
        return;
    bool good = false;
    try {
        const AdminAccounts accounts(m_data.open(), m_defaultAdminPassword);
        const int id = ComboBox_Name->currentData().toInt();
        // An account without a password cannot be checked. Setting one logs in directly, and
        // cancelling or failing leaves the dialog open.
        if (!accounts.hasPassword(id)) {
            if (askFirstPassword(accounts, id)) {
                askQuitPassword();
                accept();
            }
            return;
        }
        good = accounts.checkLogin(id, Edit_Password->text());
        // A library that cannot be written keeps its password: nothing else can change either.
        if (good && !m_data.isReadOnly() && accounts.isBuiltInPassword(Edit_Password->text())
            && !askOwnPassword(accounts, id)) {
            Edit_Password->clear();
            Edit_Password->setFocus();
            return;
        }
    } catch (const VenueError &e) {
        ManagerMessages::loginError(this, e);
        return;
    }
    if (good) {
        askQuitPassword();
        accept();
        return;
    }
    // Reached only when the password was wrong; the dialog stays open for another try.
    ManagerMessages::warning(this, QStringLiteral("Password Error"));
    Edit_Password->clear();
    Edit_Password->setFocus();
}

bool TFormLogin::askNewPasswordTwice(const QString &label, QString *first, QString *again)
{
    bool ok = false;
    *first = QInputDialog::getText(this, ManagerMessages::Title, label, QLineEdit::Password, {}, &ok);
    if (!ok)
        return false;
    *again = QInputDialog::getText(this, ManagerMessages::Title, QStringLiteral("Again Enter:"), QLineEdit::Password,
                                   {}, &ok);
    return ok;
}

bool TFormLogin::askFirstPassword(const AdminAccounts &accounts, int id)
{
    const QString name = ComboBox_Name->currentText();
    ManagerMessages::information(
        this,
        QStringLiteral("The account %1 has no password. Please set one first: it is needed to log in.").arg(name));
    QString first, again;
    if (!askNewPasswordTwice(QStringLiteral("New password for %1:").arg(name), &first, &again))
        return false;
    // Both entries are compared after trimming, so "abc " and "abc" count as equal and a blank
    // entry is refused. setFirstPassword receives the untrimmed first entry.
    if (first.trimmed().isEmpty() || first.trimmed() != again.trimmed()) {
        ManagerMessages::information(this, QStringLiteral("Enter password not the same"));
        return false;
    }
    return accounts.setFirstPassword(id, first);
}

bool TFormLogin::askOwnPassword(const AdminAccounts &accounts, int id)
{
    const QString name = ComboBox_Name->currentText();
    ManagerMessages::information(this, QStringLiteral("%1 still has the built-in password, which every copy of "
                                                      "Tunekeeper knows. Please choose a password of your own "
                                                      "before going on.")
                                           .arg(name));
    // Repeats until a password is stored (true) or either entry is cancelled (false). Every other
    // result shows a message and asks again.
    for (;;) {
        QString first, again;
        if (!askNewPasswordTwice(QStringLiteral("New password for %1:").arg(name), &first, &again))
            return false;
        switch (accounts.replaceBuiltInPassword(id, first, again)) {
        case AdminAccounts::ChangeResult::Changed:
            return true;
        case AdminAccounts::ChangeResult::StillBuiltIn:
            ManagerMessages::information(this, AdminTexts::StillBuiltIn);
            break;
        // Covers any result other than Changed and StillBuiltIn, such as NewPasswordsDiffer.
        default:
            ManagerMessages::information(this, QStringLiteral("Enter password not the same"));
            break;
        }
    }
}

void TFormLogin::askQuitPassword()
{
    if (m_data.isReadOnly())
        return;
    try {
        const SettingsRows rows(m_data.open());
        const PlayerSettingsRow settings = rows.loadPlayerSettings();
        // Asked only while no quit password is stored. A cancel or blank answer stores nothing, so
        // the question returns at the next login.
        if (settings.hasQuitPassword)
            return;
        bool ok = false;
        const QString quitPassword = QInputDialog::getText(this, ManagerMessages::Title, AdminTexts::AskQuitPassword,
                                                           QLineEdit::Password, {}, &ok);
        if (ok && !quitPassword.trimmed().isEmpty())
            rows.savePlayerSettings(settings, quitPassword);
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
    }
}

void TFormLogin::Btn_SaveClick()
{
    AdminAccounts::ChangeResult result;
    try {
        result = AdminAccounts(m_data.open(), m_defaultAdminPassword)
                     .changePassword(Edit_OldPassword->text(), Edit_NewPassword->text(), Edit_AgainPassword->text());
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
        return;
    }
    switch (result) {
    // Each failure clears only the fields at fault and focuses the first of them, so the correct
    // entries need not be typed again.
    case AdminAccounts::ChangeResult::WrongOldPassword:
        ManagerMessages::information(this, QStringLiteral("Old password is incorrect!"));
        Edit_OldPassword->clear();
        Edit_OldPassword->setFocus();
        break;
    case AdminAccounts::ChangeResult::NewPasswordsDiffer:
        ManagerMessages::information(this, QStringLiteral("Enter password not the same"));
        Edit_NewPassword->clear();
        Edit_AgainPassword->clear();
        Edit_NewPassword->setFocus();
        break;
    case AdminAccounts::ChangeResult::StillBuiltIn:
        ManagerMessages::information(this, AdminTexts::StillBuiltIn);
        Edit_NewPassword->clear();
        Edit_AgainPassword->clear();
        Edit_NewPassword->setFocus();
        break;
    case AdminAccounts::ChangeResult::Changed:
        // Disabling Save also stops the Return handlers; the next prepare enables it again.
        Btn_Save->setEnabled(false);
        Label_Success->show();
        break;
    }
}
