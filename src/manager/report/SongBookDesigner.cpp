/*
 * A dialog that edits a song book template. Four tabs hold the page, header, columns and footer
 * fields, next to a live preview page. Every edit restarts a short timer, and when it runs out
 * currentTemplate rebuilds the template from the widgets, a sample book is made from it and
 * redrawn, and any fit problems are shown in red under the tabs. m_saved holds the template as
 * last saved or loaded. Leaving with differences from it asks whether to save, and a save that
 * cannot write the template's own file offers another file.
 */
#include "manager/report/SongBookDesigner.h"

#include "manager/report/DesignerFields.h"
#include "manager/report/PageView.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookLog.h"
#include "manager/report/SongBookTemplateFile.h"
#include "manager/report/TextBoxEditor.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString AppTitle = QStringLiteral("Tunekeeper");
// The column index of each field in the columns table. The header labels in buildColumnsTab and
// the texts list in loadColumns use this same order; FieldCount is the number of table columns.
enum ColumnField { Heading, Width, Field, Format, Align, HeadingAlign, FontFamily, FontSize, Bold, FieldCount };
// Parallel to Aligns: the name at index i stands for the alignment at index i, in both directions.
const QStringList AlignNames{QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};
const QList<Qt::Alignment> Aligns{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};

// The layout is returned without a parent; the form or layout that adds it becomes its owner.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return layout;
}
} // namespace

SongBookDesigner::SongBookDesigner(const SongBookTemplate &layout, QString path, SampleBook sample, QWidget *parent)
    : QDialog(parent)
    , m_path(std::move(path))
    , m_sample(std::move(sample))
    , m_base(layout)
{
    setWindowTitle(QStringLiteral("Designer - %1").arg(SongBookTemplateFileName));
    resize(1180, 760);

    auto *tabs = new QTabWidget;
    tabs->addTab(buildPageTab(), QStringLiteral("Page"));
    tabs->addTab(buildHeaderTab(), QStringLiteral("Header"));
    tabs->addTab(buildColumnsTab(), QStringLiteral("Columns"));
    tabs->addTab(buildFooterTab(), QStringLiteral("Footer"));

    m_preview = new PageView;
    m_preview->setZoom(0.5);
    auto *scroll = new QScrollArea;
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setWidget(m_preview);
    scroll->setMinimumWidth(440);

    // Save calls save directly and leaves the dialog open. Close emits rejected, which reaches the
    // reject override below.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close);
    connect(buttons->button(QDialogButtonBox::Save), &QPushButton::clicked, this, &SongBookDesigner::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Under the fields of every tab, so a margin changed on the page tab shows
    // its effect on the columns at once.
    m_fitWarning = new QLabel;
    m_fitWarning->setObjectName(QStringLiteral("fitWarning"));
    m_fitWarning->setWordWrap(true);
    m_fitWarning->setTextFormat(Qt::PlainText);
    m_fitWarning->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_fitWarning->hide();
    auto *fields = new QVBoxLayout;
    fields->addWidget(tabs, 1);
    fields->addWidget(m_fitWarning);

    auto *main = new QHBoxLayout;
    main->addLayout(fields, 3);
    main->addWidget(scroll, 2);
    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(main, 1);
    layoutBox->addWidget(buttons);

    // A single-shot timer that scheduleRefresh restarts on every edit, so a burst of keystrokes
    // gives one redraw, 150 ms after the last one.
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(150);
    connect(&m_refresh, &QTimer::timeout, this, &SongBookDesigner::refreshPreview);

    // Filling the widgets emits their change signals and may start the refresh timer. The direct
    // refreshPreview call shows the preview at once instead of waiting.
    loadTemplate(layout);
    refreshPreview();
    // What the fields show, after their own rounding, counts as unchanged.
    m_saved = currentTemplate();
}

QWidget *SongBookDesigner::buildPageTab()
{
    m_paperWidth = newMillimetreBox(QStringLiteral("paperWidth"), 2000);
    m_paperHeight = newMillimetreBox(QStringLiteral("paperHeight"), 2000);
    m_marginLeft = newMillimetreBox(QStringLiteral("marginLeft"));
    m_marginTop = newMillimetreBox(QStringLiteral("marginTop"));
    m_marginRight = newMillimetreBox(QStringLiteral("marginRight"));
    m_marginBottom = newMillimetreBox(QStringLiteral("marginBottom"));
    m_columns = new QSpinBox;
    m_columns->setObjectName(QStringLiteral("columnCount"));
    // At most six columns of songs per page.
    m_columns->setRange(1, 6);
    m_columnWidth = newMillimetreBox(QStringLiteral("columnWidth"));
    m_rowHeight = newMillimetreBox(QStringLiteral("rowHeight"), 100);
    // A row is at least 1 mm high.
    m_rowHeight->setMinimum(1);
    m_fillerMinSpace = newMillimetreBox(QStringLiteral("fillerMinSpace"), 100);
    m_frameColor = new ColorButton;
    m_frameColor->setObjectName(QStringLiteral("frameColor"));
    m_fallbackFamily = new QLineEdit;
    m_fallbackFamily->setObjectName(QStringLiteral("fallbackFamily"));

    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Paper width, height"), row({m_paperWidth, m_paperHeight}));
    form->addRow(QStringLiteral("Margins left, top"), row({m_marginLeft, m_marginTop}));
    form->addRow(QStringLiteral("Margins right, bottom"), row({m_marginRight, m_marginBottom}));
    form->addRow(QStringLiteral("Columns of songs"), m_columns);
    form->addRow(QStringLiteral("Column width"), m_columnWidth);
    form->addRow(QStringLiteral("Row height"), m_rowHeight);
    form->addRow(QStringLiteral("Rule empty rows while free space exceeds"), m_fillerMinSpace);
    form->addRow(QStringLiteral("Frame colour"), m_frameColor);
    form->addRow(QStringLiteral("Font for characters a face lacks"), m_fallbackFamily);

    // Every numeric field on this tab leads to the same debounced refresh.
    for (QDoubleSpinBox *box : {m_paperWidth, m_paperHeight, m_marginLeft, m_marginTop, m_marginRight, m_marginBottom,
                                m_columnWidth, m_rowHeight, m_fillerMinSpace})
        connect(box, &QDoubleSpinBox::valueChanged, this, &SongBookDesigner::scheduleRefresh);
    connect(m_columns, &QSpinBox::valueChanged, this, &SongBookDesigner::scheduleRefresh);
    connect(m_frameColor, &ColorButton::changed, this, &SongBookDesigner::scheduleRefresh);
    connect(m_fallbackFamily, &QLineEdit::textChanged, this, &SongBookDesigner::scheduleRefresh);
    return page;
}

QWidget *SongBookDesigner::buildHeaderTab()
{
    m_headerHeight = newMillimetreBox(QStringLiteral("headerHeight"));
    m_headingTop = newMillimetreBox(QStringLiteral("headingTop"));
    m_headingHeight = newMillimetreBox(QStringLiteral("headingHeight"));
    m_headingFont = new FontEditor;
    m_headingFont->setObjectName(QStringLiteral("headingFont"));
    m_headingColor = new ColorButton;
    m_headingColor->setObjectName(QStringLiteral("headingColor"));
    m_pictureX = newMillimetreBox(QStringLiteral("pictureX"));
    m_pictureY = newMillimetreBox(QStringLiteral("pictureY"));
    m_pictureWidth = newMillimetreBox(QStringLiteral("pictureWidth"));
    m_pictureHeight = newMillimetreBox(QStringLiteral("pictureHeight"));
    m_pictureLabel = new QLabel;
    m_pictureLabel->setFixedSize(48, 48);
    m_pictureLabel->setFrameShape(QFrame::Box);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    auto *choose = new QPushButton(QStringLiteral("Choose picture..."));
    auto *remove = new QPushButton(QStringLiteral("No picture"));
    m_headerTexts = new TextBoxEditor(QStringLiteral("headerTexts"));

    auto *page = new QWidget;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Header height"), m_headerHeight);
    form->addRow(QStringLiteral("Picture left, top"), row({m_pictureX, m_pictureY}));
    form->addRow(QStringLiteral("Picture width, height"), row({m_pictureWidth, m_pictureHeight}));
    // The picture thumbnail takes the label's place in this form row.
    form->addRow(m_pictureLabel, row({choose, remove}));
    form->addRow(QStringLiteral("Headings top, height"), row({m_headingTop, m_headingHeight}));
    form->addRow(QStringLiteral("Headings font"), m_headingFont);
    form->addRow(QStringLiteral("Headings colour"), m_headingColor);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Captions:")));
    layout->addWidget(m_headerTexts, 1);

    for (QDoubleSpinBox *box :
         {m_headerHeight, m_headingTop, m_headingHeight, m_pictureX, m_pictureY, m_pictureWidth, m_pictureHeight})
        connect(box, &QDoubleSpinBox::valueChanged, this, &SongBookDesigner::scheduleRefresh);
    connect(m_headingFont, &FontEditor::changed, this, &SongBookDesigner::scheduleRefresh);
    connect(m_headingColor, &ColorButton::changed, this, &SongBookDesigner::scheduleRefresh);
    connect(m_headerTexts, &TextBoxEditor::changed, this, &SongBookDesigner::scheduleRefresh);
    connect(choose, &QPushButton::clicked, this, &SongBookDesigner::choosePicture);
    // Only the stored picture bytes are cleared; the picture rectangle fields keep their values.
    connect(remove, &QPushButton::clicked, this, [this] {
        m_picture.clear();
        showPicture();
        scheduleRefresh();
    });
    return page;
}

QWidget *SongBookDesigner::buildColumnsTab()
{
    // Starts with no rows; loadColumns sets one row per template column.
    m_columnTable = new QTableWidget(0, FieldCount);
    m_columnTable->setObjectName(QStringLiteral("columnTable"));
    m_columnTable->setHorizontalHeaderLabels({QStringLiteral("Heading"), QStringLiteral("Width (mm)"),
                                              QStringLiteral("Field"), QStringLiteral("Format"),
                                              QStringLiteral("Align"), QStringLiteral("Heading align"),
                                              QStringLiteral("Font"), QStringLiteral("Size"), QStringLiteral("Bold")});
    // The font family column takes the width left over by the others.
    m_columnTable->horizontalHeader()->setSectionResizeMode(FontFamily, QHeaderView::Stretch);
    auto *add = new QPushButton(QStringLiteral("Add column"));
    auto *remove = new QPushButton(QStringLiteral("Remove column"));
    auto *help = new QLabel(QStringLiteral("Fields: %1. Format \"00000\" prints a number with leading zeros. "
                                           "Align and heading align: left, center or right.")
                                .arg(SongField::all().join(QStringLiteral(", "))));
    help->setWordWrap(true);
    m_groupField = new QComboBox;
    m_groupField->setObjectName(QStringLiteral("groupField"));
    // Each item carries the field name it stands for; "None" carries an empty string, which means
    // no group headings.
    m_groupField->addItem(QStringLiteral("None"), QString());
    m_groupField->addItem(QStringLiteral("Language, in the book by language"), SongField::Language);
    m_groupField->addItem(QStringLiteral("Artist, in the book by artist"), SongField::Name);

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_columnTable, 1);
    layout->addLayout(row({add, remove}));
    layout->addWidget(help);
    auto *groupForm = new QFormLayout;
    groupForm->addRow(QStringLiteral("A heading row for every new"), m_groupField);
    layout->addLayout(groupForm);
    connect(m_groupField, &QComboBox::currentIndexChanged, this, &SongBookDesigner::scheduleRefresh);

    // Fires for each edited cell. loadColumns blocks this signal while it fills the table.
    connect(m_columnTable, &QTableWidget::itemChanged, this, &SongBookDesigner::scheduleRefresh);
    // The table is read back first so cells already typed are kept. The whole table is then
    // rebuilt with a new column (heading "Remark", the explanation field, 20 mm wide), which also
    // gives the new row its Bold check box.
    connect(add, &QPushButton::clicked, this, [this] {
        QList<BookColumn> columns = columnsFromTable();
        BookColumn column;
        column.heading = QStringLiteral("Remark");
        column.field = SongField::SongExplain;
        column.width = 20;
        columns.append(column);
        loadColumns(columns);
        scheduleRefresh();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // With no current row, currentRow is -1 and nothing is removed.
        const int current = m_columnTable->currentRow();
        if (current < 0)
            return;
        m_columnTable->removeRow(current);
        scheduleRefresh();
    });
    return page;
}

QWidget *SongBookDesigner::buildFooterTab()
{
    m_footerHeight = newMillimetreBox(QStringLiteral("footerHeight"));
    m_dateFormat = new QLineEdit;
    m_dateFormat->setObjectName(QStringLiteral("dateFormat"));
    m_footerTexts = new TextBoxEditor(QStringLiteral("footerTexts"));
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Footer height"), m_footerHeight);
    form->addRow(QStringLiteral("Date format of [DATE]"), m_dateFormat);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Captions:")));
    layout->addWidget(m_footerTexts, 1);
    connect(m_footerHeight, &QDoubleSpinBox::valueChanged, this, &SongBookDesigner::scheduleRefresh);
    connect(m_dateFormat, &QLineEdit::textChanged, this, &SongBookDesigner::scheduleRefresh);
    connect(m_footerTexts, &TextBoxEditor::changed, this, &SongBookDesigner::scheduleRefresh);
    return page;
}

// Pushes every template value into its widget. The widgets' change signals schedule a refresh, and
// currentTemplate reads the same widgets back.
void SongBookDesigner::loadTemplate(const SongBookTemplate &t)
{
    m_paperWidth->setValue(t.paper.width());
    m_paperHeight->setValue(t.paper.height());
    m_marginLeft->setValue(t.margins.left());
    m_marginTop->setValue(t.margins.top());
    m_marginRight->setValue(t.margins.right());
    m_marginBottom->setValue(t.margins.bottom());
    m_columns->setValue(t.columns);
    m_columnWidth->setValue(t.columnWidth);
    m_rowHeight->setValue(t.rowHeight);
    m_fillerMinSpace->setValue(t.fillerMinSpace);
    m_frameColor->setColor(t.frameColor);
    m_fallbackFamily->setText(t.fallbackFamily);
    m_headerHeight->setValue(t.headerHeight);
    m_headingTop->setValue(t.headingTop);
    m_headingHeight->setValue(t.headingHeight);
    m_headingFont->setFont(t.headingFont);
    m_headingColor->setColor(t.headingColor);
    m_pictureX->setValue(t.picture.rect.x());
    m_pictureY->setValue(t.picture.rect.y());
    m_pictureWidth->setValue(t.picture.rect.width());
    m_pictureHeight->setValue(t.picture.rect.height());
    m_picture = t.picture.image;
    showPicture();
    m_headerTexts->setTexts(t.headerTexts);
    loadColumns(t.cells);
    // Defaults to "None" when the template's group field matches no item. The match ignores case,
    // so "language" selects the Language item.
    int group = 0;
    for (int i = 0; i < m_groupField->count(); ++i) {
        if (m_groupField->itemData(i).toString().compare(t.groupField, Qt::CaseInsensitive) == 0)
            group = i;
    }
    m_groupField->setCurrentIndex(group);
    m_footerHeight->setValue(t.footerHeight);
    m_dateFormat->setText(t.dateFormat);
    m_footerTexts->setTexts(t.footerTexts);
}

void SongBookDesigner::loadColumns(const QList<BookColumn> &columns)
{
    // Without the blocker, every setItem below would emit itemChanged and restart the refresh
    // timer.
    const QSignalBlocker block(m_columnTable);
    m_columnTable->setRowCount(int(columns.size()));
    for (int r = 0; r < columns.size(); ++r) {
        const BookColumn &c = columns.at(r);
        // The vertical bits are masked off before the lookup, so AlignRight|AlignVCenter gives
        // index 2, "right". An alignment not in the list gives -1, which is raised to 0, "left".
        const int align = std::max<int>(0, int(Aligns.indexOf(c.align & Qt::AlignHorizontal_Mask)));
        const int headingAlign = std::max<int>(0, int(Aligns.indexOf(c.headingAlign & Qt::AlignHorizontal_Mask)));
        const QStringList texts{c.heading,
                                QString::number(c.width),
                                c.field,
                                c.format,
                                AlignNames.at(align),
                                AlignNames.at(headingAlign),
                                c.font.family,
                                QString::number(c.font.pointSize)};
        for (int k = 0; k < texts.size(); ++k)
            m_columnTable->setItem(r, k, new QTableWidgetItem(texts.at(k)));
        // Bold is a check box rather than text. Italic has no column and rides along in UserRole,
        // so a column's italic setting survives the trip through the table.
        auto *bold = new QTableWidgetItem;
        bold->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        bold->setCheckState(c.font.bold ? Qt::Checked : Qt::Unchecked);
        bold->setData(Qt::UserRole, c.font.italic);
        m_columnTable->setItem(r, Bold, bold);
    }
}

QList<BookColumn> SongBookDesigner::columnsFromTable() const
{
    QList<BookColumn> columns;
    // A cell without an item reads as an empty string.
    auto text = [this](int r, int k) {
        const QTableWidgetItem *item = m_columnTable->item(r, k);
        return item ? item->text().trimmed() : QString();
    };
    for (int r = 0; r < m_columnTable->rowCount(); ++r) {
        BookColumn c;
        c.heading = text(r, Heading);
        // An empty or non-numeric width reads as 0 and becomes 1 mm.
        c.width = std::max(1.0, text(r, Width).toDouble());
        // A field is matched without regard to case and kept in its usual spelling.
        for (const QString &field : SongField::all()) {
            // When no known field matches, c.field keeps its default-constructed value.
            if (field.compare(text(r, Field), Qt::CaseInsensitive) == 0)
                c.field = field;
        }
        c.format = text(r, Format);
        // An unknown text gives index -1, and value then falls back to left, or to centre for
        // headings. For example, "Center" lowers to "center", index 1, AlignHCenter.
        c.align = Aligns.value(int(AlignNames.indexOf(text(r, Align).toLower())), Qt::AlignLeft);
        c.headingAlign = Aligns.value(int(AlignNames.indexOf(text(r, HeadingAlign).toLower())), Qt::AlignHCenter);
        c.font.family = text(r, FontFamily);
        // Sizes below 4 points, including an empty cell read as 0, become 4.
        c.font.pointSize = std::max(4.0, text(r, FontSize).toDouble());
        // Without a Bold item, bold and italic keep their defaults.
        if (const QTableWidgetItem *bold = m_columnTable->item(r, Bold)) {
            c.font.bold = bold->checkState() == Qt::Checked;
            c.font.italic = bold->data(Qt::UserRole).toBool();
        }
        columns.append(c);
    }
    return columns;
}

SongBookTemplate SongBookDesigner::currentTemplate() const
{
    // Starts from m_base so template fields that no widget edits keep their values; every edited
    // field is then overwritten from its widget.
    SongBookTemplate t = m_base;
    t.paper = QSizeF(m_paperWidth->value(), m_paperHeight->value());
    t.margins = QMarginsF(m_marginLeft->value(), m_marginTop->value(), m_marginRight->value(), m_marginBottom->value());
    t.columns = m_columns->value();
    t.columnWidth = m_columnWidth->value();
    t.rowHeight = m_rowHeight->value();
    t.fillerMinSpace = m_fillerMinSpace->value();
    t.frameColor = m_frameColor->color();
    t.fallbackFamily = m_fallbackFamily->text().trimmed();
    t.headerHeight = m_headerHeight->value();
    t.headingTop = m_headingTop->value();
    t.headingHeight = m_headingHeight->value();
    t.headingFont = m_headingFont->fontStyle();
    t.headingColor = m_headingColor->color();
    t.picture.rect =
        QRectF(m_pictureX->value(), m_pictureY->value(), m_pictureWidth->value(), m_pictureHeight->value());
    t.picture.image = m_picture;
    t.headerTexts = m_headerTexts->texts();
    t.cells = columnsFromTable();
    // The item data of the chosen entry, not its label, becomes the group field.
    t.groupField = m_groupField->currentData().toString();
    t.footerHeight = m_footerHeight->value();
    t.dateFormat = m_dateFormat->text();
    t.footerTexts = m_footerTexts->texts();
    return t;
}

void SongBookDesigner::scheduleRefresh()
{
    // Restarting a running timer pushes the redraw back by another full interval.
    m_refresh.start();
}

void SongBookDesigner::refreshPreview()
{
    // m_sample builds a book from the current fields. The view keeps a pointer to the member
    // m_previewBook, which is replaced in place on each rebuild and handed over again.
    m_previewBook = m_sample(currentTemplate());
    m_preview->setBook(&m_previewBook);
    const QString warning = fitWarning();
    m_fitWarning->setText(warning);
    m_fitWarning->setVisible(!warning.isEmpty());
}

bool SongBookDesigner::hasChanges() const
{
    // m_saved is set in the constructor and after each successful write, so a change undone by
    // hand counts as unchanged.
    return !(currentTemplate() == m_saved);
}

QString SongBookDesigner::fitWarning() const
{
    // One problem per line; an empty result hides the warning label.
    return currentTemplate().fitProblems().join(QLatin1Char('\n'));
}

void SongBookDesigner::showPicture()
{
    QImage image;
    // Empty bytes, or bytes that do not decode, show the word "none" instead of a thumbnail.
    if (!m_picture.isEmpty() && image.loadFromData(m_picture)) {
        m_pictureLabel->setPixmap(QPixmap::fromImage(
            image.scaled(m_pictureLabel->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        m_pictureLabel->setPixmap({});
        m_pictureLabel->setText(QStringLiteral("none"));
    }
}

bool SongBookDesigner::setPictureFile(const QString &file)
{
    QImage image;
    // A file that cannot be read as an image leaves the current picture untouched.
    if (!image.load(file))
        return false;
    // Embedded as PNG, so the template stays one file that travels alone.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Any readable format is re-encoded as PNG bytes before it is stored in m_picture.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    m_picture = bytes;
    showPicture();
    scheduleRefresh();
    return true;
}

void SongBookDesigner::choosePicture()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Header picture"), QString(),
                                                      QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp)"));
    // A cancelled dialog gives an empty name and changes nothing.
    if (!file.isEmpty() && !setPictureFile(file))
        QMessageBox::critical(this, AppTitle, QStringLiteral("'%1' is not a picture.").arg(file));
}

bool SongBookDesigner::save()
{
    // Columns that do not fit only warn. Cancel is the default, and only an explicit Save goes on
    // to write.
    const QStringList problems = currentTemplate().fitProblems();
    if (!problems.isEmpty()) {
        qCWarning(lcSongBook).noquote() << "the columns do not fit the page:" << problems.join(QLatin1Char(' '));
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            this, AppTitle,
            problems.join(QLatin1Char('\n'))
                + QStringLiteral("\n\nThe songs will not print as laid out. Save the template anyway?"),
            QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Save)
            return false;
    }
    QString error;
    // Writes to the template's own path first and turns to another file only when that write
    // fails. The result is true only once a file was written.
    if (writeTo(m_path, &error))
        return true;
    return offerAnotherFile(error);
}

bool SongBookDesigner::saveAs(const QString &file)
{
    QString error;
    // m_path stays as it was, so a later Save again targets the template's own file.
    if (writeTo(file, &error))
        return true;
    QMessageBox::critical(this, AppTitle, error);
    return false;
}

bool SongBookDesigner::writeTo(const QString &file, QString *error)
{
    // m_saved is updated only after the write succeeds. Only VenueError is caught here; its user
    // text goes to `*error`, which must not be null.
    try {
        const SongBookTemplate layout = currentTemplate();
        SongBookTemplateFile::write(layout, file);
        m_saved = layout;
        qCInfo(lcSongBook) << "template saved to" << file;
        return true;
    } catch (const VenueError &e) {
        qCWarning(lcSongBook).noquote() << e.logText();
        *error = e.userText();
        return false;
    }
}

// The template's own file could not be written: says why in plain words and
// lets the changes go to another file, or stay in the designer.
bool SongBookDesigner::offerAnotherFile(const QString &why)
{
    // Checks the folder as well as the file, as a new file needs a writable folder.
    const QFileInfo target(m_path);
    const QFileInfo folder(target.absolutePath());
    QString text = why;
    // When the folder cannot be written, or the file exists but is read-only, a plain explanation
    // replaces the error message. Otherwise the message passed in is shown as it is.
    if (!folder.isWritable() || (target.exists() && !target.isWritable()))
        text = QStringLiteral("The template cannot be saved in %1: this account may not write to that folder.")
                   .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    qCWarning(lcSongBook).noquote() << text;
    QMessageBox box(
        QMessageBox::Warning, AppTitle,
        text + QStringLiteral("\n\nYour changes are still here. Save them in another file, or keep editing."),
        QMessageBox::Save | QMessageBox::Cancel, this);
    // The buttons are renamed to say what each choice does; saving elsewhere is the default.
    box.button(QMessageBox::Save)->setText(QStringLiteral("Save &elsewhere..."));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Keep editing"));
    box.setDefaultButton(QMessageBox::Save);
    if (box.exec() != QMessageBox::Save)
        return false;
    return chooseAnotherFile();
}

bool SongBookDesigner::chooseAnotherFile()
{
    // Starts in the home folder with the template's usual file name; cancelling gives an empty
    // name and returns false.
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save the template as"),
                                                      QDir::home().filePath(SongBookTemplateFileName),
                                                      QStringLiteral("Song book templates (*.fr3);;All files (*)"));
    return !file.isEmpty() && saveAs(file);
}

// Reached from the Close button and from Escape. The dialog closes only after the changes are
// saved or discarded, or when there are none.
void SongBookDesigner::reject()
{
    if (hasChanges()) {
        QMessageBox box(QMessageBox::Question, AppTitle,
                        QStringLiteral("The template has changes that are not saved. Save them before closing?"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Save);
        switch (box.exec()) {
        case QMessageBox::Save:
            // A save that fails or is cancelled keeps the dialog open, so no changes are lost.
            if (!save())
                return;
            break;
        case QMessageBox::Discard:
            qCInfo(lcSongBook) << "template changes discarded";
            break;
        // Cancel, or closing the question box, keeps the dialog open.
        default:
            return;
        }
    }
    QDialog::reject();
}
