#pragma once
#include "manager/report/SongBookData.h"
#include "manager/report/SongBookTemplate.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// Where the lines of one page go: per column, the run of lines it lists
// (songs, and the heading lines of a grouped book) and the empty ruled rows
// that follow the last song.
struct SongBookPage {
    struct Column {
        int firstRow = 0; // the first line
        int rowCount = 0; // lines
        int fillerRows = 0;
    };
    QList<Column> columns;
};

// Something on a prepared page whose text can be edited before printing.
struct PageObject {
    enum Kind { HeaderText, FooterText, Cell, GroupHeading };
    Kind kind = Cell;
    int page = 0;  // HeaderText, FooterText: the page it stands on
    int index = 0; // HeaderText, FooterText: the caption; Cell: the column; GroupHeading: the line
    int row = -1;  // Cell: the song

    bool operator==(const PageObject &) const = default;
};

// A prepared book: the template, the songs, the title and the date, cut into
// pages. The pages are computed from the counts, so a book of any size is
// prepared at once and pages are drawn only when they are wanted.
//
// A book sorted by the template's group field lists a heading line before
// the songs of every new value (the language book: one heading per
// language). Texts edited on the prepared pages replace what the book would
// show there, in the preview, in print and in every export.
class SongBook
{
public:
    SongBook() = default;
    // `sortField` names the field the rows are sorted by (SongBookData::groupingField).
    SongBook(SongBookTemplate layout, QList<BookSongRow> rows, QString title, QDate date, QString sortField = {});

    const SongBookTemplate &layout() const { return m_layout; }
    const QList<BookSongRow> &rows() const { return m_rows; }
    QString title() const { return m_title; }
    QDate date() const { return m_date; }
    QString sortField() const { return m_sortField; }
    // Decoded once, so that every page shares one picture (the PDF then holds it once).
    const QImage &headerPicture() const { return m_picture; }

    // The lines of the book: a song each, and the group headings between them.
    int lineCount() const;
    int rowOfLine(int line) const; // -1 for a heading line
    int lineOfRow(int row) const;
    bool isHeadingLine(int line) const { return rowOfLine(line) < 0; }
    QString headingText(int line) const; // the group heading, edited or as the book has it

    int rowsPerPage() const;
    int pageCount() const;
    SongBookPage page(int index) const;
    int pageOfRow(int row) const;

    // The text of a data cell, formatted as its column asks ("00000"), or as edited.
    QString cellText(int row, int column) const;
    static QString formatValue(const QVariant &value, const QString &format);
    // The value of a song's field, formatted as `format` asks.
    static QString fieldText(const BookSongRow &song, const QString &field, const QString &format = {});

    // A caption with its variables replaced for the page (0-based).
    QString expand(const QString &text, int pageIndex) const;
    // A header or footer caption as the page shows it, edited or expanded.
    QString headerText(int pageIndex, int box) const;
    QString footerText(int pageIndex, int box) const;

    // The first row from `fromRow` on with a cell containing `text` (any case), or -1.
    int findRow(const QString &text, int fromRow) const;

    // Editing of prepared pages: the object under a point of a page (in
    // millimetres from the paper's top left corner), its text, a new text.
    std::optional<PageObject> objectAt(int pageIndex, const QPointF &mm) const;
    QString text(const PageObject &object) const;
    void setText(const PageObject &object, const QString &text);
    // The edits by key, for saving a prepared book.
    const QHash<QString, QString> &edits() const { return m_edits; }
    void setEdits(const QHash<QString, QString> &edits) { m_edits = edits; }
    static QString editKey(const PageObject &object);

private:
    void buildLines();

    SongBookTemplate m_layout;
    QList<BookSongRow> m_rows;
    QString m_title;
    QDate m_date;
    QString m_sortField;
    QImage m_picture;
    // Empty when the book has no group headings: then line and row are one.
    QList<int> m_lineRows;     // per line: the song, or -1 for a heading
    QList<int> m_rowLines;     // per song: its line
    QList<QString> m_headings; // per line: the heading text (only for heading lines)
    QHash<QString, QString> m_edits;
};
