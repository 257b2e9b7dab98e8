#pragma once
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The layout of a song book, in millimetres. Positions inside a band are
// measured from the band's top left corner, which sits on the left margin.
// The values given here are only fallbacks for keys a template file lacks;
// the shipped template file is what describes the book.

struct FontStyle {
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;

    // The face, then `fallback` for the characters it lacks (Chinese in a Latin face).
    QFont toFont(const QString &fallback) const;
    bool operator==(const FontStyle &) const = default;
};

// A caption on the page header or footer; its text may hold the variables
// [my_Title], [DATE], [PAGE#] and [TOTALPAGES#].
struct TextBox {
    QRectF rect;
    QString text;
    FontStyle font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft;
    bool frame = false;

    bool operator==(const TextBox &) const = default;
};

struct PictureBox {
    QRectF rect;
    QByteArray image; // PNG or JPEG bytes; empty means no picture

    bool operator==(const PictureBox &) const = default;
};

// The data fields a column can show.
namespace SongField {
inline const QString Serial = QStringLiteral("Serial");
inline const QString SongName = QStringLiteral("SongName");
inline const QString SongExplain = QStringLiteral("SongExplain");
inline const QString Name = QStringLiteral("Name");
inline const QString Language = QStringLiteral("Language");
// The plays of a play statistics book.
inline const QString Plays = QStringLiteral("Plays");
QStringList all();
} // namespace SongField

// One cell of the heading row and of every data row.
struct BookColumn {
    QString heading;
    double width = 30;
    QString field;
    QString format; // "00000": a number with at least five digits; empty: the text as it is
    Qt::Alignment align = Qt::AlignLeft;
    Qt::Alignment headingAlign = Qt::AlignHCenter;
    FontStyle font;

    bool operator==(const BookColumn &) const = default;
};

struct SongBookTemplate {
    // Page
    QSizeF paper{210, 297};
    QMarginsF margins{5, 10, 5, 5}; // left, top, right, bottom
    int columns = 2;                // the data flows down the first column, then the next
    double columnWidth = 100;
    // Where characters missing from a text's own face come from.
    QString fallbackFamily = QStringLiteral("Droid Sans Fallback");

    // Page header: picture, captions and the row of headings for every column
    double headerHeight = 30;
    PictureBox picture;
    QList<TextBox> headerTexts;
    double headingTop = 24;
    double headingHeight = 6;
    FontStyle headingFont;
    QColor headingColor = QColor(0, 0, 128);

    // Data rows
    QList<BookColumn> cells;
    double rowHeight = 6;
    QColor frameColor = Qt::black;
    // Empty ruled rows follow the last song while more free space than this is left.
    double fillerMinSpace = 7.94;
    // A field (SongField::Language, SongField::Name) whose every new value
    // starts with a heading row in the book sorted by it; empty for none.
    QString groupField;

    // Page footer
    double footerHeight = 10;
    QList<TextBox> footerTexts;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");

    double contentHeight() const { return paper.height() - margins.top() - margins.bottom(); }
    double dataAreaHeight() const { return contentHeight() - headerHeight - footerHeight; }
    int rowsPerColumn() const;
    double cellsWidth() const;
    // The width the page must offer: every column of songs but the last at
    // its full width, the last one as wide as its cells.
    double neededWidth() const;
    double printableWidth() const { return paper.width() - margins.left() - margins.right(); }
    // What keeps the columns from fitting the page, in plain sentences with
    // the numbers; empty when everything fits.
    QStringList fitProblems() const;

    bool operator==(const SongBookTemplate &) const = default;
};

// The template file of the program folder, by the name the program has always used.
inline const QString SongBookTemplateFileName = QStringLiteral("DevidaduSongList.fr3");
