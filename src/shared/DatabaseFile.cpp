/*
 * Checks SQLite database paths and words the messages for files that cannot be used. inspect()
 * sorts a path into missing, folder, empty or present from file metadata alone. problem(),
 * damaged(), unwritable() and emptyServerLibrary() build user texts, and for a library they add
 * how to restore or recreate it. setAside() renames a damaged file and its -wal and -shm
 * companions to a free dated name. The named(), shown() and sentence() helpers make every message
 * name the file the same way and begin with a capital.
 */
#include "shared/DatabaseFile.h"

#include "shared/VenueError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace DatabaseFile {

namespace {
const QString CreateAdvice = QStringLiteral("make a new library with \"Tunekeep --create-database\" and rebuild it "
                                            "from the media folders");

QString shown(const QString &path)
{
    // The path appears with the platform's own separators.
    return QDir::toNativeSeparators(path);
}

// "the play list file /venue/Musictempdata.dat"
QString named(DatabaseConfig::Role role, const QString &path)
{
    // AnyDatabase breaks out to the generic wording below, and so does any value outside the enum.
    switch (role) {
    case DatabaseConfig::Library:
        return QStringLiteral("the library file %1").arg(shown(path));
    case DatabaseConfig::Queue:
        return QStringLiteral("the play list file %1").arg(shown(path));
    case DatabaseConfig::AnyDatabase:
        break;
    }
    return QStringLiteral("the database file %1").arg(shown(path));
}

// This account's own rights (the effective user), as the file system applies them.
bool writable(const QString &path)
{
    // AT_EACCESS checks the effective user and group IDs, not the real ones. Any failure,
    // including a path that does not exist, counts as not writable.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

QString sentence(QString text)
{
    // The guard keeps an empty text from being indexed.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}
} // namespace

State inspect(const QString &path)
{
    // Only looked at, never opened: closing a descriptor of a database file
    // would drop the locks this process's connections hold on it.
    const QFileInfo info(path);
    if (!info.exists())
        return Missing;
    // A folder is checked before the size because a folder has a size of its own; only a plain
    // file of 0 bytes counts as Empty.
    if (info.isDir())
        return Folder;
    return info.size() == 0 ? Empty : Present;
}

QString problem(DatabaseConfig::Role role, const QString &path, State state)
{
    switch (state) {
    case Missing:
    // Only a folder or an empty file gives a text here.
    case Present:
        return {};
    case Folder:
        if (role == DatabaseConfig::Library)
            return QStringLiteral("The library %1 is a folder, not a database file. Move the folder away and put "
                                  "the library file in its place, or %2.")
                .arg(shown(path), CreateAdvice);
        return sentence(QStringLiteral("%1 is a folder, not a file.").arg(named(role, path)));
    case Empty:
        if (role == DatabaseConfig::Library)
            return QStringLiteral("The library file %1 is empty (0 bytes): it holds no songs and no settings. "
                                  "Restore it from a copy, or %2. The file was not changed.")
                .arg(shown(path), CreateAdvice);
        // Other roles reuse damaged(). Example: "The play list file /venue/Musictempdata.dat is
        // damaged: it is empty."
        return damaged(role, path, QStringLiteral("it is empty"));
    }
    // Reached only by a value outside State, since the switch covers all four.
    return {};
}

QString damaged(DatabaseConfig::Role role, const QString &path, const QString &reason)
{
    const QString text = sentence(QStringLiteral("%1 is damaged: %2.").arg(named(role, path), reason));
    // Only a library message gets the advice to restore or recreate it.
    if (role != DatabaseConfig::Library)
        return text;
    return text
           + QStringLiteral(" Restore it from a copy, or move it aside and %1. The file was not changed.")
                 .arg(CreateAdvice);
}

QString unwritable(DatabaseConfig::Role role, const QString &path)
{
    // A file that does not exist gets no text here.
    if (!QFileInfo::exists(path))
        return {};
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is checked first: the journal beside the file needs a writable folder even when
    // the file itself is writable.
    if (!writable(folder)) {
        return QStringLiteral("This account may not write to the folder %1, so %2 cannot be used there (the "
                              "database keeps its journal beside the file). Let this account write to the folder.")
            .arg(shown(folder), named(role, path));
    }
    if (!writable(path))
        return QStringLiteral("This account may not write to %1. Let this account write to it.").arg(named(role, path));
    return {};
}

QString emptyServerLibrary(const QString &described)
{
    return QStringLiteral("The library %1 holds no library tables. Create them with \"Tunekeep --create-database\" "
                          "and rebuild the library from the media folders.")
        .arg(described);
}

QString setAside(const QString &path)
{
    // The name is "<path>.damaged-yyyyMMdd-HHmmss", local time, to the second.
    const QString base =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    // Both the name and its "-wal" must be free, so a leftover log from an earlier set-aside is
    // never paired with this file. When base is taken, base-2, base-3 and so on are tried.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-wal")); ++n)
        aside = base + QStringLiteral("-%1").arg(n);
    // The main file moves first; when that fails, nothing has moved, and the detail names both
    // paths.
    if (!QFile::rename(path, aside)) {
        throw VenueError(QStringLiteral("The damaged file %1 cannot be set aside: this account may not change "
                                        "the folder %2. Let it write there, or move the file away yourself.")
                             .arg(shown(path), shown(QFileInfo(path).absolutePath())),
                         QStringLiteral("rename %1 -> %2 failed").arg(path, aside));
    }
    // The companion renames are not checked, because the main file has already moved by now.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, aside + suffix);
    }
    return aside;
}

} // namespace DatabaseFile
