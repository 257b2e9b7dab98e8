#pragma once
#include <QString>
#include <QStringList>

// The generator's list of file extensions to skip, kept in "FilterSearch.dat"
// as one value: each entry in upper case followed by '|' (".JPG|.TXT|").
namespace FilterList {

inline const QString FileName = QStringLiteral("FilterSearch.dat");
inline const QString Section = QStringLiteral("FILETYPE");
inline const QString Key = QStringLiteral("data");

// Splits a stored value. The reading stops once 3 characters or fewer remain,
// so a last entry of two characters (".C|") is lost, as it always was; a tail
// longer than that without a '|' is taken as a last entry.
QStringList parse(const QString &value);

// Joins entries for storing: trimmed, upper case, each followed by '|'.
QString format(const QStringList &entries);

// The list from the file in `folder`; empty when the file does not exist.
QStringList load(const QString &folder);

// Writes the list, but only into an existing file: the file is never created.
// Returns false when there is no file. Throws IniWriteError on failure.
bool save(const QString &folder, const QStringList &entries);

} // namespace FilterList
