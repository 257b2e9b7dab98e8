#pragma once
#include "manager/core/GridSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QVector>

class Database;

// An editable grid over one table that reads its rows in pages, so a library
// of a million songs opens at once and scrolls without holding every row:
// only the count is read on opening, then the pages the view asks for
// (ordered by the key, a bounded number kept). Edits collect in one row
// buffer until the row is stored or cancelled, like a data-bound grid.
class SqlPagedModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int PageSize = 256;
    static constexpr int MaxCachedPages = 64;

    explicit SqlPagedModel(QObject *parent = nullptr);

    // Attaches to `db` and shows `source`; throws SqlError.
    void open(const Database &db, const GridSource &source);
    // Detaches: no rows, no database.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // A read-only grid shows its rows but takes no edits, inserts or deletes.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    const GridSource &source() const { return m_source; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Orders the rows by a column, in the database (so a page is still one
    // query), ties by the key; a column of -1 gives back the key order. Does
    // nothing while a row is in editing.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    bool isEditing() const { return m_edit.row >= 0; }
    int editingRow() const { return m_edit.row; }
    // True when the row in editing differs from what is stored (a new row always does).
    bool hasChanges() const { return m_edit.row >= 0 && (m_edit.isNew || !m_edit.changed.isEmpty()); }
    // Puts `row` into editing without changing it (the navigator's "edit").
    void beginEdit(int row);
    // Adds an empty row at the end, in editing; returns its row number.
    int appendRow();
    // Checks and completes the row in editing (RowRules), then writes it;
    // throws RowRefused or SqlError and keeps the row in editing.
    void storeRow();
    // Drops the edits of the row in editing (an appended row goes away).
    void cancelRow();
    // Deletes the row from the table at once; throws SqlError.
    void deleteRow(int row);
    // What a lookup or yes/no column may hold, as (value, name) pairs in the
    // order a chooser lists them; empty for other columns.
    using Choice = QPair<QVariant, QString>;
    QList<Choice> choices(int column) const;

    // The row as a question about it names it ("00012 Moon River").
    QString describeRow(int row) const;
    // Reads the count again and forgets every page; throws SqlError.
    void refresh();

    // Pages read from the database since opening (for measurements).
    int pagesRead() const { return m_pagesRead; }

signals:
    void editingChanged(bool editing);

private:
    struct Page {
        QVector<QVariant> keys;
        QVector<QVector<QVariant>> rows;
    };
    struct EditBuffer {
        int row = -1;
        bool isNew = false;
        QVariant key;
        QVector<QVariant> values;
        QSet<int> changed;
    };

    const Page *page(int pageIndex) const;
    QVariant storedValue(int row, int column) const;
    QVariant storedKey(int row) const;
    void forgetPages();
    void finishEdit();

    const Database *m_db = nullptr;
    GridSource m_source;
    QStringList m_titles;
    int m_count = 0;
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_recent; // page numbers, most recently used last
    mutable int m_pagesRead = 0;
    QHash<int, QList<Choice>> m_choices; // by column, read on opening
    EditBuffer m_edit;
    int m_sortColumn = -1;
    bool m_readOnly = false;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
