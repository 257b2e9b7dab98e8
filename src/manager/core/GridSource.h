#pragma once
#include <QList>
#include <QString>

class SqlDialect;

// What a list page shows: the columns of one table under the titles the
// administrator knows ("Code" for serial ...), and the key by which rows are
// read in pages and written back.
struct GridSource {
    struct Column {
        QString name;  // the table's column
        QString title; // the alias the query gives it
        // A column that holds an identifier of another table is shown by the
        // name it stands for: `lookup` reads the (identifier, name) pairs.
        QString lookup = {};
        // A yes/no column shown by words: the word for no, then for yes.
        QStringList flagWords = {};
    };
    QString table;
    QString key;
    QList<Column> columns;

    // The list query as the page describes it, aliases kept in their letter case.
    QString selectText(const SqlDialect &dialect) const;

    static GridSource songs();   // "Media List"
    static GridSource artists(); // "Artist List"
};
