#pragma once
#include "player/core/SongFilter.h"
#include "player/core/SongRow.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

class SongSearch;

// The song list: the songs of the current filter (or of another source of
// pages, such as a chart), code and name, read one page at a time as the
// grid scrolls.
class SongListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Up to `limit` songs from row `offset` on; fewer only at the end of the
    // list. Throws VenueError.
    using PageReader = std::function<QList<SongRow>(int offset, int limit)>;

    explicit SongListModel(QObject *parent = nullptr);

    void setSearch(const SongSearch *search) { m_search = search; }

    // Replaces the filter and reads the first page. A filter the database
    // rejects leaves the list empty and closed; the error is returned to be logged.
    QString open(const SongFilter &filter);
    // The same over `reader` instead of a filter: the list has no filter.
    QString open(PageReader reader);
    // Closes the list: no rows until the next open.
    void close();
    bool isOpen() const { return m_open; }
    const SongFilter &filter() const { return m_filter; }

    const SongRow *row(int index) const;
    void setColumnTitles(const QString &code, const QString &name);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QString openPages(const SongFilter &filter, PageReader reader);

    const SongSearch *m_search = nullptr;
    SongFilter m_filter;
    PageReader m_reader;
    QList<SongRow> m_rows;
    bool m_open = false;
    bool m_complete = true;
    QString m_codeTitle;
    QString m_nameTitle;
};
