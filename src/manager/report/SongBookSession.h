#pragma once
#include "manager/report/SongBook.h"
#include "manager/report/SongBookData.h"
#include "manager/report/SongBookTemplate.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// What the print window does, without the window: runs a book's query, loads
// the template file afresh for every print and keeps the report variable
// "my_Title" (the caption of the last print button pressed).
class SongBookSession
{
public:
    explicit SongBookSession(QString programFolder);

    QString templatePath() const;
    bool templateExists() const;
    static QString missingTemplateMessage();

    QString title() const { return m_title; }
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
    QString m_title;
    QList<SongRow> m_rows;
};
