#pragma once
#include "manager/report/SongBookData.h"
#include "manager/report/SongBookSession.h"

#include <QDialog>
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
    explicit TForm_Rep(QWidget *parent = nullptr);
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
    std::unique_ptr<Database> m_database;
};
