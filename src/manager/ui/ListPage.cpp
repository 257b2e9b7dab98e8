/*
 * Shows one table of a GridSource in a QTableView over a SqlPagedModel, with a navigator row of
 * tool buttons above it. Edits go one row at a time: the model holds an editing row, and leaving
 * it, sorting, inserting, refreshing or switching pages first stores it through Nav_PostClick or
 * settles it through settleEdit. ChoiceDelegate swaps the editor for a combo box when the model
 * offers choices for a column. attach and detach open and close the model; the insert, delete and
 * edit buttons follow read-only state, and post and cancel follow whether a row is being edited.
 */
#include "manager/ui/ListPage.h"

#include "manager/core/RowRules.h"
#include "manager/core/SqlPagedModel.h"
#include "manager/ui/ManagerMessages.h"
#include "shared/Database.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Lookup and yes/no columns are edited by choosing a name from a list.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    // The model pointer is not owned; the model and the delegate both have the page as parent.
    explicit ChoiceDelegate(SqlPagedModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {}

    // Without choices the default editor is used. Otherwise the first combo item is blank with a
    // null value, meaning no value, and each further item shows a name and carries its stored
    // value as item data.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QList<SqlPagedModel::Choice> choices = m_model->choices(index.column());
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("ChoiceBox"));
        box->addItem(QString(), QVariant()); // no value
        for (const SqlPagedModel::Choice &choice : choices)
            box->addItem(choice.second, choice.first);
        return box;
    }

    // The blank first item is chosen when the value is null or matches nothing. A match is by
    // string, or by truth value for boolean item data: item data true and a stored 1 give "true"
    // and "1" as strings, but both are true, so they match.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QComboBox *>(editor);
        if (!box) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        const QVariant value = index.data(Qt::EditRole);
        int found = 0;
        for (int i = 1; i < box->count() && !value.isNull(); ++i) {
            if (box->itemData(i).toString() == value.toString()
                || (box->itemData(i).typeId() == QMetaType::Bool && box->itemData(i).toBool() == value.toBool())) {
                found = i;
                break;
            }
        }
        box->setCurrentIndex(found);
    }

    // The chosen item's data is written, so choosing the blank item writes a null value.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentData(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    SqlPagedModel *m_model;
};
} // namespace

// The Post button is connected through a lambda because Nav_PostClick returns bool and navButton
// takes only void handlers. Any key press starts editing a cell, as well as a double click.
ListPage::ListPage(GridSource source, QWidget *parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_model(new SqlPagedModel(this))
    , m_grid(new QTableView)
{
    m_grid->setObjectName(QStringLiteral("Grid_") + m_source.table);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 8 pixels, so row height never depends on
    // contents.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setDefaultSectionSize(110);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Fitting a column samples a few rows only: a million-row list must not be read for it.
    m_grid->horizontalHeader()->setResizeContentsPrecision(40);
    m_grid->setAlternatingRowColors(true);
    m_grid->setItemDelegate(new ChoiceDelegate(m_model, this));
    // A click on a column title orders the rows by it (again: the other way).
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListPage::sortByColumn);
    // Leaving the editing row posts it; onCurrentRowChanged decides when.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                onCurrentRowChanged(current.row(), previous.row());
            });
    connect(m_model, &SqlPagedModel::editingChanged, this, &ListPage::updateButtons);

    auto *navigator = new QHBoxLayout;
    navigator->setSpacing(2);
    navigator->addWidget(navButton(QStringLiteral("|\u25C0"), QStringLiteral("First record"),
                                   QStringLiteral("Nav_First"), &ListPage::Nav_FirstClick));
    navigator->addWidget(navButton(QStringLiteral("\u25C0"), QStringLiteral("Prior record"),
                                   QStringLiteral("Nav_Prior"), &ListPage::Nav_PriorClick));
    navigator->addWidget(navButton(QStringLiteral("\u25B6"), QStringLiteral("Next record"), QStringLiteral("Nav_Next"),
                                   &ListPage::Nav_NextClick));
    navigator->addWidget(navButton(QStringLiteral("\u25B6|"), QStringLiteral("Last record"), QStringLiteral("Nav_Last"),
                                   &ListPage::Nav_LastClick));
    navigator->addSpacing(8);
    // The insert, delete and edit buttons are gathered so setReadOnly can disable them together;
    // Post and Cancel are gathered so updateButtons enables them only while a row is being edited.
    m_changing << navButton(QStringLiteral("+"), QStringLiteral("Insert record"), QStringLiteral("Nav_Insert"),
                            &ListPage::Nav_InsertClick)
               << navButton(QStringLiteral("\u2212"), QStringLiteral("Delete record"), QStringLiteral("Nav_Delete"),
                            &ListPage::Nav_DeleteClick)
               << navButton(QStringLiteral("\u25B2"), QStringLiteral("Edit record"), QStringLiteral("Nav_Edit"),
                            &ListPage::Nav_EditClick);
    for (QToolButton *button : std::as_const(m_changing))
        navigator->addWidget(button);
    m_editOnly << navButton(QStringLiteral("\u2714"), QStringLiteral("Post edit"), QStringLiteral("Nav_Post"), nullptr)
               << navButton(QStringLiteral("\u2716"), QStringLiteral("Cancel edit"), QStringLiteral("Nav_Cancel"),
                            &ListPage::Nav_CancelClick);
    connect(m_editOnly[0], &QToolButton::clicked, this, [this] { Nav_PostClick(); });
    navigator->addWidget(m_editOnly[0]);
    navigator->addWidget(m_editOnly[1]);
    navigator->addSpacing(8);
    navigator->addWidget(navButton(QStringLiteral("\u21BB"), QStringLiteral("Refresh data"),
                                   QStringLiteral("Nav_Refresh"), &ListPage::Nav_RefreshClick));
    navigator->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(navigator);
    layout->addWidget(m_grid, 1);
    // Called once here so Post and Cancel start disabled.
    updateButtons();
}

// A null handler leaves the button unconnected for the caller to connect itself.
QToolButton *ListPage::navButton(const QString &text, const QString &tip, const QString &objectName,
                                 void (ListPage::*handler)())
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setToolTip(tip);
    button->setObjectName(objectName);
    button->setMinimumWidth(34);
    if (handler)
        connect(button, &QToolButton::clicked, this, handler);
    return button;
}

// If opening fails, the model is closed so the grid shows nothing rather than a part-opened table.
// The buttons are updated either way.
void ListPage::attach(const Database &db)
{
    try {
        m_model->open(db, m_source);
        if (m_model->rowCount() > 0)
            m_grid->setCurrentIndex(m_model->index(0, 0));
        fitColumns();
    } catch (const VenueError &e) {
        m_model->close();
        ManagerMessages::error(this, e);
    }
    updateButtons();
}

// Each column is sized to its contents plus 12 pixels and held between 70 and 340: content 400
// wide gives 340, content 30 wide gives 42, raised to 70.
void ListPage::fitColumns()
{
    // Sized to the rows on screen, within bounds: long paths must not push the rest away.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        m_grid->resizeColumnToContents(c);
        m_grid->setColumnWidth(c, qBound(70, m_grid->columnWidth(c) + 12, 340));
    }
}

void ListPage::detach()
{
    m_model->close();
    updateButtons();
}

bool ListPage::isAttached() const
{
    return m_model->isOpen();
}

int ListPage::currentRow() const
{
    return m_grid->currentIndex().row();
}

void ListPage::updateButtons()
{
    for (QToolButton *button : std::as_const(m_editOnly))
        button->setEnabled(m_model->isEditing());
}

// The row is clamped into range, so -1 gives row 0 and a row past the end gives the last row. The
// current column is kept, or column 0 when there is no current cell. An empty table is left alone.
void ListPage::goToRow(int row)
{
    if (m_model->rowCount() == 0)
        return;
    row = qBound(0, row, m_model->rowCount() - 1);
    const int column = qMax(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_grid->scrollTo(m_grid->currentIndex());
}

// A post runs only when the current row moves off the row being edited. m_storing stops the
// goToRow calls inside Nav_PostClick from starting another post.
void ListPage::onCurrentRowChanged(int current, int previous)
{
    if (m_storing || !m_model->isEditing() || previous != m_model->editingRow() || current == previous)
        return;
    Nav_PostClick();
}

// Returns true when nothing is left to settle. An edit without changes is cancelled quietly.
// Otherwise the grid moves to the row and asks; the record number shown counts from 1. Save
// returns whether storing worked, Discard cancels the row, and Cancel or closing the box returns
// false.
bool ListPage::settleEdit()
{
    if (!m_model->isEditing())
        return true;
    if (!m_model->hasChanges()) {
        m_model->cancelRow();
        return true;
    }
    goToRow(m_model->editingRow());
    QMessageBox box(
        QMessageBox::Question, ManagerMessages::Title,
        QStringLiteral("Record %1 has changes that are not saved. Save them?").arg(m_model->editingRow() + 1),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return Nav_PostClick();
    case QMessageBox::Discard:
        m_model->cancelRow();
        return true;
    default:
        return false;
    }
}

// Only the model and the changing buttons follow this; navigation and refresh stay available.
void ListPage::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
    for (QToolButton *button : std::as_const(m_changing))
        button->setEnabled(!readOnly);
}

// A header click has already moved the sort indicator, so if the edit is not settled, the
// indicator is put back to the model's sort. Clicking the column already sorted ascending sorts it
// descending; any other click sorts ascending, so three clicks on one column give ascending,
// descending, ascending.
void ListPage::sortByColumn(int column)
{
    QHeaderView *header = m_grid->horizontalHeader();
    if (!settleEdit()) {
        header->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
        return;
    }
    const Qt::SortOrder order = m_model->sortColumn() == column && m_model->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    m_model->sort(column, order);
    header->setSortIndicator(column, order);
    header->setSortIndicatorShown(true);
    if (m_model->rowCount() > 0)
        goToRow(0);
}

void ListPage::Nav_FirstClick()
{
    goToRow(0);
}
// At row 0 this asks for row -1, which goToRow clamps to 0.
void ListPage::Nav_PriorClick()
{
    goToRow(currentRow() - 1);
}
// With no current row, currentRow is -1, so this goes to row 0.
void ListPage::Nav_NextClick()
{
    goToRow(currentRow() + 1);
}
void ListPage::Nav_LastClick()
{
    goToRow(m_model->rowCount() - 1);
}

// An open edit is posted first, and a failed post stops the insert. A negative row from appendRow
// means no row was added.
void ListPage::Nav_InsertClick()
{
    if (m_model->isEditing() && !Nav_PostClick())
        return;
    const int row = m_model->appendRow();
    if (row >= 0)
        goToRow(row);
}

// After deleting, going to the same row number lands on the row that followed, or on the last row
// when the deleted one was last, since goToRow clamps.
void ListPage::Nav_DeleteClick()
{
    const int row = currentRow();
    if (row < 0 || !m_model->isOpen() || m_model->isReadOnly())
        return;
    const QString what = m_model->describeRow(row).trimmed();
    const QString question =
        what.isEmpty() ? QStringLiteral("Delete record?") : QStringLiteral("Delete record \"%1\"?").arg(what);
    if (!ManagerMessages::confirm(this, question))
        return;
    try {
        m_model->deleteRow(row);
        goToRow(row);
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
    }
}

// Starting an edit while one is open is ignored, so the open edit is not lost.
void ListPage::Nav_EditClick()
{
    if (currentRow() >= 0 && !m_model->isEditing())
        m_model->beginEdit(currentRow());
}

// The editing row is saved before storing so the grid can return to it on failure. A refused row
// is reported and not tried again; any other error can be retried as often as the user chooses.
// The result tells callers such as settleEdit, insert and refresh whether to go on.
bool ListPage::Nav_PostClick()
{
    if (!m_model->isEditing())
        return true;
    m_storing = true;
    const int row = m_model->editingRow();
    bool stored = false;
    for (;;) {
        try {
            m_model->storeRow();
            stored = true;
            break;
        } catch (const RowRefused &e) {
            ManagerMessages::information(this, e.userText());
            goToRow(row);
            break;
        } catch (const VenueError &e) {
            if (!ManagerMessages::offerRetry(this, e)) {
                goToRow(row); // the row stays in editing, to be corrected or cancelled
                break;
            }
        }
    }
    m_storing = false;
    return stored;
}

// This drops the editing row's changes.
void ListPage::Nav_CancelClick()
{
    m_model->cancelRow();
}

// An open edit is posted first so that refreshing does not drop it; a failed post cancels the
// refresh.
void ListPage::Nav_RefreshClick()
{
    if (m_model->isEditing() && !Nav_PostClick())
        return;
    try {
        m_model->refresh();
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
    }
}
