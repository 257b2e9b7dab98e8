/*
 * Shows one table as a grid read lazily, a page at a time, by limit and offset in the chosen
 * order, and keeps a few recent pages. At most one row is edited at a time: its values live in
 * m_edit, shown over the stored row, and are written through RowRules and an insert or update only
 * when storeRow is called. Sorting, storing, deleting and ending an edit drop the cached pages, so
 * the rows are read again in their current order. open must come before any reading or editing,
 * and refresh repeats it with the same source.
 */
#include "manager/core/SqlPagedModel.h"

#include "manager/core/CoreLogging.h"
#include "manager/core/RowRules.h"
#include "shared/Database.h"

#include <QSqlRecord>

SqlPagedModel::SqlPagedModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void SqlPagedModel::open(const Database &db, const GridSource &source)
{
    // The titles are the result's own column names, as the list query gives them.
    QSqlQuery probe = db.exec(source.selectText(db.dialect()) + QStringLiteral(" limit 0"));
    const QSqlRecord record = probe.record();
    QStringList titles;
    for (int i = 0; i < record.count(); ++i)
        titles << record.fieldName(i);
    // The count is taken only here; afterwards only this model's inserts and deletes change it, so
    // rows another program adds appear only after open or refresh.
    const int count = db.scalar(QStringLiteral("select count(*) from ") + source.table).toInt();
    QHash<int, QList<Choice>> choices;
    // Lookup columns map identifiers to names read now, and two-word flag columns map false and
    // true to their words. Choices are keyed by the column's position in source.columns, the same
    // position as its title, since the probe selects the same columns in the same order.
    for (qsizetype c = 0; c < source.columns.size(); ++c) {
        const GridSource::Column &column = source.columns[c];
        if (!column.lookup.isEmpty()) {
            QSqlQuery lookup = db.exec(column.lookup);
            QList<Choice> list;
            while (lookup.next())
                list.append({lookup.value(0), lookup.value(1).toString()});
            choices.insert(int(c), list);
        } else if (column.flagWords.size() == 2) {
            choices.insert(int(c), {{false, column.flagWords[0]}, {true, column.flagWords[1]}});
        }
    }

    // Compared with the previous source before that source is replaced.
    const bool otherTable = source.table != m_source.table;
    beginResetModel();
    m_db = &db;
    if (otherTable)
        m_sortColumn = -1; // a refresh keeps the order, another table starts in key order
    m_source = source;
    m_titles = titles;
    m_choices = choices;
    m_count = count;
    // Any edit in progress is dropped without being stored.
    m_edit = {};
    m_pagesRead = 0;
    forgetPages();
    endResetModel();
    emit editingChanged(false);
}

void SqlPagedModel::close()
{
    beginResetModel();
    m_db = nullptr;
    m_count = 0;
    m_titles.clear();
    m_choices.clear();
    m_edit = {};
    forgetPages();
    endResetModel();
    emit editingChanged(false);
}

int SqlPagedModel::rowCount(const QModelIndex &parent) const
{
    // A new row being added sits one past the stored rows.
    return parent.isValid() ? 0 : m_count + (m_edit.isNew ? 1 : 0);
}

int SqlPagedModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

void SqlPagedModel::forgetPages()
{
    m_pages.clear();
    m_recent.clear();
}

const SqlPagedModel::Page *SqlPagedModel::page(int pageIndex) const
{
    // A cached page moves to the end of the recent list, so the page evicted is always the one
    // used least recently.
    auto found = m_pages.constFind(pageIndex);
    if (found != m_pages.constEnd()) {
        m_recent.removeOne(pageIndex);
        m_recent.append(pageIndex);
        return &found.value();
    }
    // Without a connection nothing can be read, and callers receive empty values.
    if (!m_db)
        return nullptr;
    // The key is selected first, so query column c+1 holds source column c.
    QStringList columns{m_source.key};
    for (const GridSource::Column &c : std::as_const(m_source.columns))
        columns << c.name;
    Page loaded;
    try {
        // Column names come from the grid's own source, never from outside.
        QString order = m_source.key;
        // The key is appended as a tie-breaker, so rows with equal values keep one order across
        // pages; a sort column out of range falls back to key order.
        if (m_sortColumn >= 0 && m_sortColumn < m_source.columns.size()) {
            order = m_source.columns[m_sortColumn].name
                    + (m_sortOrder == Qt::DescendingOrder ? QStringLiteral(" desc, ") : QStringLiteral(", "))
                    + m_source.key;
        }
        QSqlQuery query = m_db->exec(QStringLiteral("select %1 from %2 order by %3 limit ? offset ?")
                                         .arg(columns.join(u','), m_source.table, order),
                                     {PageSize, qint64(pageIndex) * PageSize});
        const int width = int(m_source.columns.size());
        while (query.next()) {
            loaded.keys.append(query.value(0));
            QVector<QVariant> row(width);
            for (int c = 0; c < width; ++c)
                row[c] = query.value(c + 1);
            loaded.rows.append(std::move(row));
        }
    } catch (const VenueError &e) {
        // A failed read is logged and not cached, so the next access tries again.
        qCWarning(lcManagerCore) << "reading rows of" << m_source.table << "failed:" << e.userText();
        return nullptr;
    }
    ++m_pagesRead;
    // Once MaxCachedPages pages are held, the oldest in the recent list is evicted before the new
    // page goes in.
    if (m_recent.size() >= MaxCachedPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(pageIndex);
    return &m_pages.insert(pageIndex, std::move(loaded)).value();
}

QVariant SqlPagedModel::storedValue(int row, int column) const
{
    const Page *p = page(row / PageSize);
    // Rows past the end of a short page, such as the last one, give an empty value.
    const int offset = row % PageSize;
    if (!p || offset >= p->rows.size())
        return {};
    return p->rows[offset].value(column);
}

QVariant SqlPagedModel::storedKey(int row) const
{
    const Page *p = page(row / PageSize);
    const int offset = row % PageSize;
    if (!p || offset >= p->keys.size())
        return {};
    return p->keys[offset];
}

QVariant SqlPagedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // The row being edited shows its edited values; this is also how the new row, which has no
    // stored page, gets its cells.
    const QVariant value =
        index.row() == m_edit.row ? m_edit.values.value(index.column()) : storedValue(index.row(), index.column());
    if (role == Qt::DisplayRole && !value.isNull()) {
        const auto found = m_choices.constFind(index.column());
        if (found != m_choices.constEnd()) {
            // Flag columns compare as booleans and lookup columns as integers; a value with no
            // matching choice is shown as stored.
            const bool flag = m_source.columns[index.column()].lookup.isEmpty();
            for (const Choice &choice : found.value()) {
                if (flag ? choice.first.toBool() == value.toBool() : choice.first.toLongLong() == value.toLongLong())
                    return choice.second;
            }
        }
    }
    return value;
}

QList<SqlPagedModel::Choice> SqlPagedModel::choices(int column) const
{
    return m_choices.value(column);
}

QVariant SqlPagedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    // The edited row is marked with * when new and with a pencil otherwise; every other row shows
    // its 1-based number.
    if (section == m_edit.row)
        return m_edit.isNew ? QStringLiteral("*") : QStringLiteral("\u270E");
    return section + 1;
}

Qt::ItemFlags SqlPagedModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // When read-only, cells can be selected but not edited.
    if (m_readOnly)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

void SqlPagedModel::sort(int column, Qt::SortOrder order)
{
    // Sorting is refused while a row is edited, since the edit is tied to a row number; a request
    // for the order already in use is ignored.
    if (isEditing() || (column == m_sortColumn && order == m_sortOrder))
        return;
    beginResetModel();
    // A column beyond the current ones falls back to key order.
    m_sortColumn = column < columnCount() ? column : -1;
    m_sortOrder = order;
    forgetPages();
    endResetModel();
}

void SqlPagedModel::beginEdit(int row)
{
    // Starting the row already in edit keeps its edits; starting another row discards the current
    // edit without storing it.
    if (m_readOnly || row < 0 || row >= rowCount() || row == m_edit.row)
        return;
    m_edit = {};
    m_edit.row = row;
    // The stored key and values are copied, so the edit no longer depends on the cached page.
    m_edit.key = storedKey(row);
    m_edit.values.resize(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        m_edit.values[c] = storedValue(row, c);
    emit headerDataChanged(Qt::Vertical, row, row);
    emit editingChanged(true);
}

bool SqlPagedModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_db || m_readOnly)
        return false;
    if (m_edit.row != index.row()) {
        if (isEditing())
            return false; // the row in editing must be stored or cancelled first
        beginEdit(index.row());
    }
    // An unchanged value is not marked as changed, so a store writes only the columns that differ.
    if (m_edit.values[index.column()] == value)
        return true;
    m_edit.values[index.column()] = value;
    m_edit.changed.insert(index.column());
    emit dataChanged(index, index);
    return true;
}

int SqlPagedModel::appendRow()
{
    if (!m_db || isEditing() || m_readOnly)
        return -1;
    // The new row goes after all stored rows; its values start null and its key invalid.
    const int row = m_count;
    beginInsertRows({}, row, row);
    m_edit = {};
    m_edit.row = row;
    m_edit.isNew = true;
    m_edit.values.resize(columnCount());
    endInsertRows();
    emit editingChanged(true);
    return row;
}

void SqlPagedModel::storeRow()
{
    if (!isEditing() || !m_db)
        return;
    // Throws RowRefused or SqlError before anything is written; the edit stays in place so the
    // user can correct it.
    RowRules::prepare(*m_db, m_source, m_edit.key, m_edit.values, m_edit.changed, m_edit.isNew);
    QStringList columns;
    QVariantList values;
    // Only changed columns are written, the derived ones included; names and values are appended
    // together, so they stay paired whatever order the set yields.
    for (int c : std::as_const(m_edit.changed)) {
        columns << m_source.columns[c].name;
        values << m_edit.values[c];
    }
    if (m_edit.isNew) {
        // A new row with no edits is inserted with the table's defaults.
        if (columns.isEmpty())
            m_db->exec(QStringLiteral("insert into %1 default values").arg(m_source.table));
        else
            m_db->exec(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(m_source.table, columns.join(u", "),
                                QStringList(columns.size(), QStringLiteral("?")).join(u", ")),
                       values);
        ++m_count;
    } else if (!columns.isEmpty()) {
        values << m_edit.key;
        // Builds "set a = ?, b = ? where key = ?", with the key as the last bound value.
        m_db->exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                       .arg(m_source.table, columns.join(QStringLiteral(" = ?, ")), m_source.key),
                   values);
    }
    finishEdit();
}

void SqlPagedModel::cancelRow()
{
    if (!isEditing())
        return;
    // A new row that was never stored is simply removed from view.
    if (m_edit.isNew) {
        beginRemoveRows({}, m_edit.row, m_edit.row);
        m_edit = {};
        endRemoveRows();
        emit editingChanged(false);
        return;
    }
    finishEdit();
}

void SqlPagedModel::finishEdit()
{
    const int row = m_edit.row;
    m_edit = {};
    // All pages are dropped and every cell is reported as changed, since the stored row may now
    // sort elsewhere.
    forgetPages();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit editingChanged(false);
}

void SqlPagedModel::deleteRow(int row)
{
    if (!m_db || m_readOnly || row < 0 || row >= rowCount())
        return;
    // Deleting the unsaved new row only cancels it.
    if (m_edit.isNew && row == m_edit.row) {
        cancelRow();
        return;
    }
    // For the row in edit the key comes from the edit, as the copy taken when the edit began.
    const QVariant key = row == m_edit.row ? m_edit.key : storedKey(row);
    // The delete runs before the view is told, so if it throws the model is left unchanged.
    m_db->exec(QStringLiteral("delete from %1 where %2 = ?").arg(m_source.table, m_source.key), {key});
    beginRemoveRows({}, row, row);
    --m_count;
    m_edit = {};
    forgetPages();
    endRemoveRows();
    emit editingChanged(false);
}

QString SqlPagedModel::describeRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (row == m_edit.row)
        return RowRules::describe(m_source, m_edit.values);
    QVector<QVariant> values(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        values[c] = storedValue(row, c);
    return RowRules::describe(m_source, values);
}

void SqlPagedModel::refresh()
{
    if (!m_db)
        return;
    // Reopens with the same source: the count, choices and pages are read again, the sort is kept
    // and any edit is dropped.
    open(*m_db, m_source);
}
