#pragma once
#include "manager/report/SongBookData.h"
#include "manager/report/SongBookTemplate.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

// Where the rows of one page go: per column, the run of songs it lists
// and the empty ruled rows that follow the last song.
struct SongBookPage {
    struct Column {
        int firstRow = 0;
        int rowCount = 0;
        int fillerRows = 0;
    };
    QList<Column> columns;
};

// A prepared book: the template, the songs, the title and the date, cut into
// pages. The pages are computed from the counts, so a book of any size is
// prepared at once and pages are drawn only when they are wanted.
class SongBook
{
public:
    SongBook() = default;
    SongBook(SongBookTemplate layout, QList<SongRow> rows, QString title, QDate date);

    const SongBookTemplate &layout() const { return m_layout; }
    const QList<SongRow> &rows() const { return m_rows; }
    QString title() const { return m_title; }
    QDate date() const { return m_date; }
    // Decoded once, so that every page shares one picture (the PDF then holds it once).
    const QImage &headerPicture() const { return m_picture; }

    int rowsPerPage() const;
    int pageCount() const;
    SongBookPage page(int index) const;
    int pageOfRow(int row) const;

    // The text of a data cell, formatted as its column asks ("00000").
    QString cellText(int row, int column) const;
    static QString formatValue(const QVariant &value, const QString &format);

    // A caption with its variables replaced for the page (0-based).
    QString expand(const QString &text, int pageIndex) const;

    // The first row from `fromRow` on with a cell containing `text` (any case), or -1.
    int findRow(const QString &text, int fromRow) const;

private:
    SongBookTemplate m_layout;
    QList<SongRow> m_rows;
    QString m_title;
    QDate m_date;
    QImage m_picture;
};
