/*
 * Dialog where the user picks a date range and a grouping, then sees the play statistics in a
 * SongBookPreview, which prints and exports them. Each combo box item carries its By value as an
 * int, which Btn_PreviewClick converts back to the enum. The library is fetched through the
 * LibrarySource callback at every preview, and a VenueError raised while building the report is
 * logged and shown in a message box, leaving the dialog open for another try.
 */
#include "manager/report/PlayStatisticsWindow.h"

#include "manager/report/PlayStatistics.h"
#include "manager/report/SongBookLog.h"
#include "manager/report/SongBookPreview.h"
#include "shared/VenueError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>

PlayStatisticsWindow::PlayStatisticsWindow(LibrarySource library, QWidget *parent)
    : QDialog(parent)
    , m_library(std::move(library))
{
    setObjectName(QStringLiteral("PlayStatisticsWindow"));
    setWindowTitle(QStringLiteral("Play Statistics"));
    const QDate today = QDate::currentDate();
    // The period starts on the first of the current month: on the 17th, addDays(1 - 17) goes back
    // 16 days.
    Edit_From = new QDateEdit(today.addDays(1 - today.day()), this);
    Edit_From->setObjectName(QStringLiteral("Edit_From"));
    Edit_To = new QDateEdit(today, this);
    Edit_To->setObjectName(QStringLiteral("Edit_To"));
    for (QDateEdit *edit : {Edit_From, Edit_To}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Combo_By = new QComboBox(this);
    Combo_By->setObjectName(QStringLiteral("Combo_By"));
    // The int stored here is what Btn_PreviewClick reads back with currentData().toInt().
    Combo_By->addItem(QStringLiteral("Song"), int(PlayStatistics::By::Song));
    Combo_By->addItem(QStringLiteral("Artist"), int(PlayStatistics::By::Artist));
    Combo_By->addItem(QStringLiteral("Language"), int(PlayStatistics::By::Language));
    Combo_By->addItem(QStringLiteral("Room"), int(PlayStatistics::By::Room));

    auto *buttons = new QDialogButtonBox(this);
    // Preview is connected to Btn_PreviewClick rather than accept(), so the dialog stays open
    // after each preview.
    Btn_Preview = buttons->addButton(QStringLiteral("&Preview"), QDialogButtonBox::AcceptRole);
    Btn_Preview->setObjectName(QStringLiteral("Btn_Preview"));
    Btn_Close = buttons->addButton(QStringLiteral("&Back"), QDialogButtonBox::RejectRole);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    connect(Btn_Preview, &QPushButton::clicked, this, &PlayStatisticsWindow::Btn_PreviewClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("From"), Edit_From);
    form->addRow(QStringLiteral("To"), Edit_To);
    form->addRow(QStringLiteral("Plays by"), Combo_By);
    form->addRow(buttons);
}

void PlayStatisticsWindow::Btn_PreviewClick()
{
    const auto by = PlayStatistics::By(Combo_By->currentData().toInt());
    // Dates entered in reverse still give the period: From the 30th and To the 1st query the 1st
    // to the 30th.
    const QDate from = std::min(Edit_From->date(), Edit_To->date());
    const QDate to = std::max(Edit_From->date(), Edit_To->date());
    try {
        // The library is asked for at each click, so the opener's current connection is used.
        const QList<PlayStatistics::Line> lines = PlayStatistics::lines(m_library(), by, from, to);
        // The report is dated the day it is previewed, not the end of the period.
        SongBookPreview preview(PlayStatistics::book(lines, by, from, to, QDate::currentDate()), this);
        preview.exec();
    } catch (const VenueError &e) {
        // The log gets the detailed text, the user the short one.
        qCWarning(lcSongBook).noquote() << "play statistics:" << e.logText();
        QMessageBox::critical(this, QStringLiteral("Tunekeeper"), e.userText());
    }
}
