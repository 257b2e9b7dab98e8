#pragma once
#include <QDialog>

class Database;
class QLabel;
class QLineEdit;

// Asks for the quit password before the player closes. The password is the
// venue's quit password of the settings row (kept as a hash), "862" when the
// venue has set none.
class QuitDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *DefaultPassword = "862";

    explicit QuitDialog(const Database *library, QWidget *parent = nullptr);
    void setLibrary(const Database *library) { m_library = library; }

    QLineEdit *passwordField() const { return m_password; }
    void Button_QuitClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    const Database *m_library;
    QLineEdit *m_password;
    QLabel *m_message;
};
