#pragma once
#include <QString>
#include <QStringList>

// Directory listings as the generator reads them. Linux lists entries in no
// useful order, so names are sorted without regard to case (then by exact
// name): song codes follow this order and must come out the same every time.
namespace FolderScan {

// Sub-folders of `dir` (names only), without hidden ones.
QStringList subFolders(const QString &dir);

// Files of `dir` (names only), without names that begin with '.'.
QStringList files(const QString &dir);

// Sorts names the way both listings do.
void sortNames(QStringList &names);

// The last part of a path ("/media/Songs1/Star1" -> "Star1").
QString lastPart(const QString &path);

} // namespace FolderScan
