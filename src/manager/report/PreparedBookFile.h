#pragma once
#include "manager/report/SongBook.h"

#include <QByteArray>
#include <QString>

// A prepared book saved to a file and loaded back into the preview: the
// template it was prepared with, its title and date, its songs and the texts
// edited on its pages, as JSON. A loaded book prints page for page as the
// saved one did, whatever the template file or the library hold by then.
namespace PreparedBookFile {

inline const QString Suffix = QStringLiteral("tkbook");

// Throws SongBookError when the file cannot be written; a failed write leaves the old file.
void write(const SongBook &book, const QString &path);
QByteArray serialize(const SongBook &book);

// Throws SongBookError when the file cannot be read or is not a prepared book.
SongBook read(const QString &path);
SongBook parse(const QByteArray &json);

} // namespace PreparedBookFile
