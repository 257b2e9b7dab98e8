/*
 * Shows one room's ordered drinks since a chosen time and lets the clerk print the bill or save it
 * as PDF or CSV. Show reads the bill through the DeskLink using the room and time taken at the
 * click. Only an answer without a problem replaces m_bill and fills the grid and the total.
 * Printing and saving act on the last bill loaded, so each first checks that one exists, and both
 * report a VenueError's text in a message box.
 */
#include "servicedesk/ui/BillDialog.h"

#include "servicedesk/ui/DeskMessageBox.h"
#include "shared/VenueError.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A bill opens on the evening so far.
constexpr int DefaultHoursBack = 6;

// "bill-Room_7.pdf": a room's name may hold what a file name must not.
QString fileNameFor(const QString &room, const QString &suffix)
{
    // Every character that is not a letter, a digit or '-' becomes '_': room "Room 7" gives
    // "bill-Room_7.pdf", and "A/B" gives "bill-A_B.csv".
    QString name = room;
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return QStringLiteral("bill-%1.%2").arg(name, suffix);
}
} // namespace

TFormBill::TFormBill(DeskLink &link, const QStringList &rooms, const QString &room, QWidget *parent)
    : QDialog(parent)
    , m_link(link)
{
    setObjectName(QStringLiteral("TFormBill"));
    setWindowTitle(QStringLiteral("Bill of a room"));
    resize(820, 600);
    auto *layout = new QVBoxLayout(this);
    auto *pick = new QHBoxLayout;
    ComboBox_Room = new QComboBox(this);
    ComboBox_Room->setObjectName(QStringLiteral("ComboBox_Room"));
    // Editable, so a room that is not in the list can still be typed.
    ComboBox_Room->setEditable(true);
    ComboBox_Room->addItems(rooms);
    ComboBox_Room->setCurrentText(room);
    // The start defaults to DefaultHoursBack hours before now: at 23:00 the field opens on 17:00.
    Edit_Since = new QDateTimeEdit(QDateTime::currentDateTime().addSecs(-DefaultHoursBack * 3600), this);
    Edit_Since->setObjectName(QStringLiteral("Edit_Since"));
    Edit_Since->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    Edit_Since->setCalendarPopup(true);
    Btn_Show = new QPushButton(QStringLiteral("&Show"), this);
    Btn_Show->setObjectName(QStringLiteral("Btn_Show"));
    pick->addWidget(new QLabel(QStringLiteral("Room:"), this));
    pick->addWidget(ComboBox_Room, 1);
    pick->addWidget(new QLabel(QStringLiteral("Orders since:"), this));
    pick->addWidget(Edit_Since);
    pick->addWidget(Btn_Show);
    layout->addLayout(pick);

    Grid_Bill = new QTableWidget(0, 5, this);
    Grid_Bill->setObjectName(QStringLiteral("Grid_Bill"));
    Grid_Bill->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Drink"), QStringLiteral("Quantity"),
                                          QStringLiteral("Price"), QStringLiteral("Amount")});
    Grid_Bill->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The time column is as wide as a sample timestamp in the grid's font, plus 16 pixels.
    Grid_Bill->horizontalHeader()->resizeSection(0, Grid_Bill->fontMetrics().horizontalAdvance(u"0000-00-00 00:00"_s)
                                                        + 16);
    Grid_Bill->setWordWrap(false);
    Grid_Bill->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid_Bill->verticalHeader()->hide();
    layout->addWidget(Grid_Bill, 1);
    Label_Total = new QLabel(this);
    Label_Total->setObjectName(QStringLiteral("Label_Total"));
    // Plain text, so the total is never read as markup.
    Label_Total->setTextFormat(Qt::PlainText);
    QFont big = Label_Total->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    Label_Total->setFont(big);
    layout->addWidget(Label_Total, 0, Qt::AlignRight);

    auto *buttons = new QHBoxLayout;
    Btn_Print = new QPushButton(QStringLiteral("&Print..."), this);
    Btn_Print->setObjectName(QStringLiteral("Btn_Print"));
    Btn_Pdf = new QPushButton(QStringLiteral("P&DF..."), this);
    Btn_Pdf->setObjectName(QStringLiteral("Btn_Pdf"));
    Btn_Csv = new QPushButton(QStringLiteral("&CSV..."), this);
    Btn_Csv->setObjectName(QStringLiteral("Btn_Csv"));
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addWidget(Btn_Print);
    buttons->addWidget(Btn_Pdf);
    buttons->addWidget(Btn_Csv);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(Btn_Show, &QPushButton::clicked, this, &TFormBill::Btn_ShowClick);
    connect(Btn_Print, &QPushButton::clicked, this, &TFormBill::Btn_PrintClick);
    connect(Btn_Pdf, &QPushButton::clicked, this, &TFormBill::Btn_PdfClick);
    connect(Btn_Csv, &QPushButton::clicked, this, &TFormBill::Btn_CsvClick);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A dialog opened with a room loads that room's bill at once; with no room it waits for Show.
    if (!room.isEmpty())
        Btn_ShowClick();
}

void TFormBill::setRoom(const QString &room)
{
    ComboBox_Room->setCurrentText(room);
}

void TFormBill::setSince(const QDateTime &since)
{
    Edit_Since->setDateTime(since);
}

void TFormBill::Btn_ShowClick()
{
    const QString room = ComboBox_Room->currentText().trimmed();
    // An empty room loads nothing, and the bill already shown stays.
    if (room.isEmpty())
        return;
    const QDateTime since = Edit_Since->dateTime();
    // The work and its answer share the Bill, which lives until both have run; room and since are
    // copied, so later edits to the fields do not change this load.
    auto bill = std::make_shared<Bill>();
    m_link.submit([bill, room, since](const Database &db) { *bill = Bill::load(db, room, since); }, this,
                  [this, bill](const QString &problem) {
                      // On failure m_bill and m_loaded keep what an earlier load gave, so printing
                      // and saving still use that bill.
                      if (!problem.isEmpty()) {
                          DeskMessageBox::show(this, QMessageBox::Critical,
                                               QStringLiteral("The bill could not be read.\n") + problem);
                          return;
                      }
                      m_bill = *bill;
                      m_loaded = true;
                      showBill();
                      emit loaded();
                  });
}

void TFormBill::showBill()
{
    const QList<Bill::Line> &lines = m_bill.lines();
    // Setting the row count first drops the extra rows of a longer earlier bill; every cell is
    // then replaced.
    Grid_Bill->setRowCount(int(lines.size()));
    // A price or amount that is missing, because the stored price could not be read, shows "-".
    const auto text = [](const std::optional<Price> &price) { return price ? price->toText() : QStringLiteral("-"); };
    for (int row = 0; row < lines.size(); ++row) {
        const Bill::Line &line = lines.at(row);
        const QStringList cells{Bill::timeText(line.time), line.drink, QString::number(line.quantity), text(line.price),
                                text(line.amount)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // Quantity, Price and Amount are right-aligned.
            if (column >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid_Bill->setItem(row, column, item);
        }
    }
    Label_Total->setText(QStringLiteral("Total: %1").arg(m_bill.totalText()));
}

bool TFormBill::haveBill()
{
    // m_loaded is set by a successful load in Btn_ShowClick.
    if (m_loaded)
        return true;
    DeskMessageBox::show(this, QMessageBox::Information, QStringLiteral("Show a room's bill first."));
    return false;
}

void TFormBill::Btn_PrintClick()
{
    if (!haveBill())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Printing starts only when the print dialog is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        m_bill.paint(printer);
    } catch (const VenueError &e) {
        DeskMessageBox::show(this, QMessageBox::Critical, e.userText());
    }
}

// `write` is the Bill member that writes to the chosen path, writePdf or writeCsv, and it is
// called on the loaded bill.
void TFormBill::saveAs(const QString &kind, const QString &suffix, void (Bill::*write)(const QString &) const)
{
    if (!haveBill())
        return;
    // The suggested name uses the loaded bill's room, which may differ from what the combo box
    // shows now.
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Bill as %1").arg(kind), fileNameFor(m_bill.room(), suffix),
                                     QStringLiteral("%1 files (*.%2)").arg(kind, suffix));
    // A cancelled dialog gives an empty path, and nothing is written.
    if (path.isEmpty())
        return;
    try {
        (m_bill.*write)(path);
    } catch (const VenueError &e) {
        DeskMessageBox::show(this, QMessageBox::Critical, e.userText());
    }
}

void TFormBill::Btn_PdfClick()
{
    saveAs(QStringLiteral("PDF"), QStringLiteral("pdf"), &Bill::writePdf);
}

void TFormBill::Btn_CsvClick()
{
    saveAs(QStringLiteral("CSV"), QStringLiteral("csv"), &Bill::writeCsv);
}
