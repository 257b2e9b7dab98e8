/*
 * Shows a prepared book page by page in a dialog, with a toolbar to print, set up the page, save
 * and open prepared files, export, zoom, move between pages and search. The dialog owns the book;
 * the PageView only points at it, so each change of the book is followed by a call that makes the
 * view redraw. The printer is set to the book's paper size and to full-page mode, which puts its
 * origin at the paper corner as the page painter needs. Failures from exports and prepared files
 * arrive as VenueError, are logged, and are shown as a message.
 */
#include "manager/report/SongBookPreview.h"

#include "manager/report/PageView.h"
#include "manager/report/PreparedBookFile.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookLog.h"
#include "manager/report/SongBookPainter.h"

#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString AppTitle = QStringLiteral("Tunekeeper");
// Zoom choices; 0 stands for "page width".
const QList<double> Zooms{0, 0.5, 0.75, 1.0, 1.5, 2.0};
} // namespace

SongBookPreview::SongBookPreview(SongBook book, QWidget *parent)
    : QDialog(parent)
    , m_book(std::move(book))
    , m_printer(QPrinter::HighResolution)
{
    setWindowTitle(QStringLiteral("Preview - %1").arg(m_book.title()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 760);

    m_view = new PageView;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout must exist first, because buildToolBar adds the bar to it; adding it before the
    // scroll area puts it on top.
    buildToolBar();
    layout->addWidget(m_scroll, 1);

    // Paper is given in millimetres, the unit the template uses.
    m_printer.setPageSize(QPageSize(m_book.layout().paper, QPageSize::Millimeter));
    // Full page sets the painter's origin at the paper's corner instead of inside the printer's
    // margins.
    m_printer.setFullPage(true);
    m_printer.setDocName(m_book.title());

    m_view->setBook(&m_book);
    connect(m_view, &PageView::pageDoubleClicked, this, &SongBookPreview::pageDoubleClicked);
    // The view starts at 100%, and the zoom box shows that choice.
    setZoom(1.0);
    updatePageControls();
}

void SongBookPreview::buildToolBar()
{
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("previewBar"));
    layout()->addWidget(bar);

    bar->addAction(QStringLiteral("&Print..."), this, &SongBookPreview::print)->setObjectName("printAction");
    bar->addAction(QStringLiteral("Page set-&up..."), this, &SongBookPreview::pageSetup);
    bar->addAction(QStringLiteral("&Save..."), this, &SongBookPreview::saveClicked)
        ->setToolTip(QStringLiteral("Save the prepared pages, with their edits, to open them again later"));
    bar->addAction(QStringLiteral("&Open..."), this, &SongBookPreview::openClicked)
        ->setToolTip(QStringLiteral("Open prepared pages saved before"));

    auto *exportButton = new QToolButton;
    exportButton->setText(QStringLiteral("&Export"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(exportButton);
    for (const SongBookExport::FormatInfo &info : SongBookExport::formats()) {
        // Each menu action keeps its own format.
        const SongBookExport::Format format = info.format;
        exportMenu->addAction(info.label + QStringLiteral("..."), this, [this, format] { chooseExport(format); });
    }
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    bar->addSeparator();

    // Each step divides or multiplies by 1.25, so 100% goes to 80% or 125%, zooms that are not in
    // the list.
    bar->addAction(QStringLiteral("-"), this, [this] { setZoom(m_view->zoom() / 1.25); });
    m_zoomBox = new QComboBox;
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    // Editable only to show zooms between the choices (after "+" and "-").
    m_zoomBox->setEditable(true);
    // Read-only keeps the edit text for display; the user still picks from the list.
    m_zoomBox->lineEdit()->setReadOnly(true);
    for (double zoom : Zooms)
        m_zoomBox->addItem(zoom == 0 ? QStringLiteral("Page width") : QStringLiteral("%1%").arg(qRound(zoom * 100)));
    connect(m_zoomBox, &QComboBox::activated, this, &SongBookPreview::zoomChosen);
    bar->addWidget(m_zoomBox);
    bar->addAction(QStringLiteral("+"), this, [this] { setZoom(m_view->zoom() * 1.25); });
    bar->addSeparator();

    bar->addAction(QStringLiteral("|<"), this, [this] { showPage(0); });
    bar->addAction(QStringLiteral("<"), this, [this] { showPage(currentPage() - 1); });
    m_pageBox = new QSpinBox;
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setMinimum(1);
    // The box counts from 1 and the view from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel;
    bar->addWidget(m_pageCount);
    bar->addAction(QStringLiteral(">"), this, [this] { showPage(currentPage() + 1); });
    bar->addAction(QStringLiteral(">|"), this, [this] { showPage(m_book.pageCount() - 1); });
    bar->addSeparator();

    m_searchEdit = new QLineEdit;
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchEdit->setPlaceholderText(QStringLiteral("Find song or artist"));
    m_searchEdit->setMaximumWidth(180);
    m_searchEdit->setToolTip(QStringLiteral("Double-click a text on the page to change it before printing"));
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &SongBookPreview::searchClicked);
    bar->addWidget(m_searchEdit);
    bar->addAction(QStringLiteral("&Find next"), this, &SongBookPreview::searchClicked);
    bar->addSeparator();
    bar->addAction(QStringLiteral("&Close"), this, &QDialog::accept);
}

int SongBookPreview::currentPage() const
{
    return m_view->page();
}

void SongBookPreview::showPage(int page)
{
    // Page numbers out of range, from the buttons or the box, are held to the first or last page.
    m_view->setPage(std::clamp(page, 0, m_book.pageCount() - 1));
    updatePageControls();
}

void SongBookPreview::updatePageControls()
{
    // The blocker stops setValue from calling showPage again through valueChanged.
    const QSignalBlocker block(m_pageBox);
    // The maximum is set before the value so a value above the old maximum is not cut down.
    m_pageBox->setMaximum(m_book.pageCount());
    m_pageBox->setValue(currentPage() + 1);
    m_pageCount->setText(QStringLiteral(" of %1 ").arg(m_book.pageCount()));
}

void SongBookPreview::setZoom(double zoom)
{
    m_view->setZoom(zoom);
    // indexOf gives -1 for zooms that are not in the list, which leaves no item selected, and the
    // edit text then shows the actual percentage.
    const int index = int(Zooms.indexOf(zoom));
    m_zoomBox->setCurrentIndex(index);
    m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_view->zoom() * 100)));
}

void SongBookPreview::fitWidth()
{
    // Paper pixels at 100%: 210 mm at 96 dpi is 210 * 96 / 25.4, about 794 pixels.
    const double paperPixels = m_book.layout().paper.width() * logicalDpiX() / 25.4;
    // With a 800-pixel viewport, 796 / 794 gives a zoom of about 1.003.
    const int available = m_scroll->viewport()->width() - 4;
    m_view->setZoom(available / paperPixels);
}

void SongBookPreview::zoomChosen(int index)
{
    // value() gives 0 for an index out of range, so an unknown index is treated like "Page width".
    if (Zooms.value(index) == 0) {
        fitWidth();
        // The box keeps "Page width" selected but its text shows the percentage that resulted.
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_view->zoom() * 100)));
    } else {
        // The box already shows the chosen item, so the view is set directly.
        m_view->setZoom(Zooms.value(index));
    }
}

bool SongBookPreview::findNext(const QString &text)
{
    // New text restarts at row 0; the same text goes on after the last row found.
    if (text != m_foundText)
        m_foundRow = -1;
    m_foundText = text;
    int row = m_book.findRow(text, m_foundRow + 1);
    // Wraps around only when something was found before: after a match at row 40 with none later,
    // the search starts again at 0.
    if (row < 0 && m_foundRow >= 0)
        row = m_book.findRow(text, 0); // wrap around to the first match
    m_foundRow = row;
    // Set before the check, so a failed search also clears the old highlight.
    m_view->setHighlightRow(row);
    if (row < 0)
        return false;
    showPage(m_book.pageOfRow(row));
    return true;
}

void SongBookPreview::searchClicked()
{
    // Empty text may find nothing, but it gets no message.
    if (!findNext(m_searchEdit->text()) && !m_searchEdit->text().isEmpty()) {
        QMessageBox::information(this, AppTitle, QStringLiteral("\"%1\" was not found.").arg(m_searchEdit->text()));
    }
}

void SongBookPreview::print()
{
    QPrintDialog dialog(&m_printer, this);
    // The dialog counts pages from 1.
    dialog.setMinMax(1, m_book.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 0;
    int last = m_book.pageCount() - 1;
    if (m_printer.printRange() == QPrinter::PageRange) {
        // The chosen range becomes 0-based and is held to the book: pages 3 to 99 of a 10-page
        // book print indices 2 to 9.
        first = std::max(0, m_printer.fromPage() - 1);
        last = std::min(last, m_printer.toPage() - 1);
    }
    QPainter painter;
    if (!painter.begin(&m_printer)) {
        QMessageBox::critical(this, AppTitle, QStringLiteral("The printer cannot be opened."));
        return;
    }
    // Device dots per mm: 1200 dpi gives about 47.2.
    const double dpm = m_printer.resolution() / 25.4;
    for (int page = first; page <= last; ++page) {
        // Every page but the first starts a new sheet, so no blank sheet comes before the first.
        if (page > first)
            m_printer.newPage();
        SongBookPainter::paintPage(painter, m_book, page, dpm);
    }
    painter.end();
}

void SongBookPreview::pageSetup()
{
    // Changes only the printer's settings, which the next print uses.
    QPageSetupDialog dialog(&m_printer, this);
    dialog.exec();
}

void SongBookPreview::chooseExport(SongBookExport::Format format)
{
    QString suffix;
    QString label;
    // Finds the suffix and label of the chosen format in the same list the menu came from.
    for (const SongBookExport::FormatInfo &info : SongBookExport::formats()) {
        if (info.format == format) {
            suffix = info.suffix;
            label = info.label;
        }
    }
    // The proposed name is the book's title with the format's suffix.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), m_book.title() + u'.' + suffix,
                                                      QStringLiteral("%1 (*.%2)").arg(label, suffix));
    if (!path.isEmpty())
        exportTo(format, path);
}

bool SongBookPreview::exportTo(SongBookExport::Format format, const QString &path)
{
    try {
        SongBookExport::write(m_book, format, path);
        return true;
    } catch (const VenueError &e) {
        qCWarning(lcSongBook).noquote() << "export failed:" << e.userText();
        QMessageBox::critical(this, AppTitle, e.userText());
        return false;
    }
}

void SongBookPreview::showError(const QString &message)
{
    qCWarning(lcSongBook).noquote() << message;
    QMessageBox::critical(this, AppTitle, message);
}

void SongBookPreview::saveClicked()
{
    const QString suffix = PreparedBookFile::Suffix;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save prepared pages"), m_book.title() + u'.' + suffix,
                                     QStringLiteral("Prepared song book (*.%1)").arg(suffix));
    if (!path.isEmpty())
        savePrepared(path);
}

void SongBookPreview::openClicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open prepared pages"), QString(),
                                     QStringLiteral("Prepared song book (*.%1)").arg(PreparedBookFile::Suffix));
    if (!path.isEmpty())
        openPrepared(path);
}

bool SongBookPreview::savePrepared(const QString &path)
{
    try {
        PreparedBookFile::write(m_book, path);
        qCInfo(lcSongBook) << "prepared book saved to" << path;
        return true;
    } catch (const VenueError &e) {
        // The detail is logged; the user sees only the short text.
        qCWarning(lcSongBook).noquote() << e.detail();
        showError(e.userText());
        return false;
    }
}

bool SongBookPreview::openPrepared(const QString &path)
{
    try {
        // Read into a local first, so a file that cannot be read leaves the current book
        // untouched.
        SongBook loaded = PreparedBookFile::read(path);
        m_book = std::move(loaded);
    } catch (const VenueError &e) {
        qCWarning(lcSongBook).noquote() << e.detail();
        showError(e.userText());
        return false;
    }
    setWindowTitle(QStringLiteral("Preview - %1").arg(m_book.title()));
    // The new book may have other paper, so the printer is set up again.
    m_printer.setPageSize(QPageSize(m_book.layout().paper, QPageSize::Millimeter));
    m_printer.setDocName(m_book.title());
    // Search and highlight are reset because the old row numbers mean nothing in the new book.
    m_foundRow = -1;
    m_view->setHighlightRow(-1);
    // Passes the same address again so the view redraws and picks up the new book's pages.
    m_view->setBook(&m_book);
    updatePageControls();
    return true;
}

void SongBookPreview::editText(const PageObject &object, const QString &text)
{
    m_book.setText(object, text);
    // The view is told to redraw because it does not learn of changes made in the book.
    m_view->refresh();
}

void SongBookPreview::pageDoubleClicked(const QPointF &mm)
{
    // `mm` is the double-click position on the current page in millimetres; empty space finds no
    // object and does nothing.
    const std::optional<PageObject> object = m_book.objectAt(currentPage(), mm);
    if (!object)
        return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Edit text"), QStringLiteral("Text on this page:"),
                                               QLineEdit::Normal, m_book.text(*object), &ok);
    // Cancel leaves the text as it was.
    if (ok)
        editText(*object, text);
}
