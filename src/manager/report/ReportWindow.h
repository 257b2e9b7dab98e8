#pragma once
#include "manager/report/SongBookData.h"
#include "manager/report/SongBookSession.h"

#include <QDialog>

#include <functional>
#include <memory>

class Database;
class QGroupBox;
class QPushButton;

// The "Print" window: three books (by code, by artist, by language), the
// designer of the template, and Back. Opened modally with exec().
class TForm_Rep : public QDialog
{
    Q_OBJECT
public:
    // Where the books' rows come from: the connection of the window that opens
    // this one (in a read-only program folder, its private copy of the library).
    using LibrarySource = std::function<const Database &()>;

    // Opens its own connection to the program folder's library at the first print.
    explicit TForm_Rep(QWidget *parent = nullptr);
    // Prints from `library`, which stays open when this window closes.
    explicit TForm_Rep(LibrarySource library, QWidget *parent = nullptr);
    ~TForm_Rep() override;

    QGroupBox *GroupBox1;
    QPushButton *SpeedButton1; // Play List by Code
    QPushButton *SpeedButton2; // Play List by Artist
    QPushButton *SpeedButton3; // Play List by Language
    QPushButton *SpeedButton7; // &Designer
    QPushButton *SpeedButton8; // &Back

    const SongBookSession &session() const { return m_session; }

private slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton7Click();
    void SpeedButton8Click();

protected:
    void done(int result) override;

private:
    void printBook(SongOrder order);
    const Database &database();
    void showError(const QString &message);

    SongBookSession m_session;
    LibrarySource m_library;
    std::unique_ptr<Database> m_database; // the window's own, without a library source
};
