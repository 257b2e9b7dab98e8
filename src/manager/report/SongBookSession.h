#pragma once
#include "manager/report/SongBook.h"
#include "manager/report/SongBookData.h"
#include "manager/report/SongBookTemplate.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// What the print window does, without the window: runs a book's query, loads
// the template file afresh for every print and sets the report variable
// "my_Title" (the caption of the last print button pressed). The variable
// belongs to the program's run, not to one window: a print window opened
// later, and a preview from its designer, still show the last caption.
class SongBookSession
{
public:
    explicit SongBookSession(QString programFolder);

    QString templatePath() const;
    bool templateExists() const;
    static QString missingTemplateMessage();

    QString title() const { return lastTitle(); }
    // "my_Title" for the whole program: empty before the first print.
    static QString lastTitle();
    static void setLastTitle(const QString &title);
    // The report's variables by name; only "my_Title" has a value.
    QString variable(const QString &name) const;

    // Runs the order's query (SqlError on failure), then loads the template
    // (SongBookError with the missing-template message when the file is gone).
    // The title changes only when the book can be made.
    SongBook prepare(const Database &db, SongOrder order, QDate date = QDate::currentDate());

    // The template for the designer; SongBookError when the file is missing or unreadable.
    SongBookTemplate loadTemplate() const;

    // A book of `layout` over the rows of the last query, as the designer previews it.
    SongBook sample(const SongBookTemplate &layout, QDate date = QDate::currentDate()) const;

private:
    QString m_folder;
    QList<BookSongRow> m_rows;
    QString m_sortField;
};
