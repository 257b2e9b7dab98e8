/*
 * Lists one folder through readdir on the path's encoded bytes, dropping names that start with a
 * dot. Each entry is sorted by folder or file, and by whether its bytes decode as UTF-8, into four
 * lists that all end ordered by sortNames. subFolders() and files() each run a whole list() and
 * keep one list.
 */
#include "manager/FolderScan.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace FolderScan {

void sortNames(QStringList &names)
{
    // Ties broken by exact comparison keep the order total: "B" and "b" compare equal first, then
    // "B" sorts before "b".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

QString displayName(const QByteArray &name)
{
    // If GB18030 is unavailable or the bytes fail to decode, the name is decoded as UTF-8 instead.
    QStringDecoder gbk("GB18030");
    if (gbk.isValid()) {
        const QString text = gbk(name);
        if (!gbk.hasError())
            return text + QStringLiteral(" (GBK)");
    }
    return QString::fromUtf8(name);
}

Listing list(const QString &dir)
{
    Listing listing;
    const QByteArray base = QFile::encodeName(dir);
    DIR *handle = ::opendir(base.constData());
    if (!handle)
        return listing;
    while (const dirent *entry = ::readdir(handle)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (name.startsWith('.'))
            continue; // hidden folders and dot files are never read
        // A new decoder per entry, so hasError() reflects only this name.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(name);
        bool isFolder = entry->d_type == DT_DIR;
        // The stat path is built from the raw bytes, so undecodable names are classified too;
        // types other than folders and links count as files.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link counts as what it points to; a broken link as a file.
            struct stat info {};
            const QByteArray full = base + '/' + name;
            isFolder = ::stat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (utf8.hasError())
            (isFolder ? listing.undecodableFolders : listing.undecodableFiles).append(displayName(name));
        else
            (isFolder ? listing.folders : listing.files).append(text);
    }
    ::closedir(handle);
    sortNames(listing.folders);
    sortNames(listing.files);
    sortNames(listing.undecodableFolders);
    sortNames(listing.undecodableFiles);
    return listing;
}

QStringList subFolders(const QString &dir)
{
    return list(dir).folders;
}

QStringList files(const QString &dir)
{
    return list(dir).files;
}

QString lastPart(const QString &path)
{
    QString p = path;
    // Trailing slashes go but a lone "/" stays, which yields "".
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace FolderScan
