#pragma once
#include <QString>
#include <QStringList>

// Directory listings as the generator reads them. Linux lists entries in no
// useful order, so names are sorted without regard to case (then by exact
// name): song codes follow this order and must come out the same every time.
//
// Names that are not valid UTF-8 (Chinese names in the GBK code page, as old
// Windows disks carry them) cannot be stored as text and opened again by
// that text, so they are not listed as folders or files; they are returned
// apart, decoded for display, so that the caller can say what was left out.
namespace FolderScan {

struct Listing {
    QStringList folders; // names of sub-folders, without hidden ones
    QStringList files;   // names of files, without names that begin with '.'
    // Names that are not UTF-8, shown decoded as GBK where possible.
    QStringList undecodableFolders;
    QStringList undecodableFiles;
};

// One pass over `dir`; an unreadable or missing folder gives an empty listing.
Listing list(const QString &dir);

// Sub-folders of `dir` (names only), without hidden ones.
QStringList subFolders(const QString &dir);

// Files of `dir` (names only), without names that begin with '.'.
QStringList files(const QString &dir);

// Sorts names the way both listings do.
void sortNames(QStringList &names);

// The last part of a path ("/media/Songs1/Star1" -> "Star1").
QString lastPart(const QString &path);

// How a name that is not UTF-8 is shown: decoded as GBK when it is valid GBK
// (marked so), otherwise with its undecodable bytes as replacement characters.
QString displayName(const QByteArray &name);

} // namespace FolderScan
