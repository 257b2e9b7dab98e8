#pragma once
#include <QComboBox>
#include <QDialog>

class AdminAccounts;
class ManagerData;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The administrator's name list; moves the focus on when its list closes.
class NameComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;
signals:
    void listClosed();
};

// The login dialog with its second page, the administrator's password change.
// It lives as long as the main window.
class TFormLogin : public QDialog
{
    Q_OBJECT
public:
    enum class Page { Login, ChangePassword };

    TFormLogin(ManagerData &data, QString defaultAdminPassword, QWidget *parent = nullptr);

    // Prepares the login page and runs the dialog modally; Accepted after a good login.
    int execLogin();
    // Prepares the password change page and runs the dialog modally.
    void execPasswordChange();

    // Readies a page as each showing does: empty password fields, the
    // database open, an administrator ensured, the name list loaded.
    void prepare(Page page);
    Page page() const { return m_page; }

    void Btn_OKClick();
    void Btn_SaveClick();

private:
    QWidget *buildLoginPage();
    QWidget *buildChangePage();
    // Asks for the first password of an account that has none; true once stored.
    bool askFirstPassword(const AdminAccounts &accounts, int id);
    // Asks an account that logged in with the built-in password for one of
    // its own; true once stored, false when the administrator gave up.
    bool askOwnPassword(const AdminAccounts &accounts, int id);
    // While the rooms' quit password is empty, asks for one (Cancel leaves it empty).
    void askQuitPassword();
    // Two masked entries, the second "Again Enter:"; false when either is cancelled.
    bool askNewPasswordTwice(const QString &label, QString *first, QString *again);

    ManagerData &m_data;
    QString m_defaultAdminPassword;
    Page m_page = Page::Login;
    QStackedWidget *m_pages = nullptr;
    NameComboBox *ComboBox_Name = nullptr;
    QLineEdit *Edit_Password = nullptr;
    QLineEdit *Edit_OldPassword = nullptr;
    QLineEdit *Edit_NewPassword = nullptr;
    QLineEdit *Edit_AgainPassword = nullptr;
    QPushButton *Btn_Save = nullptr;
    QLabel *Label_Success = nullptr;
};
