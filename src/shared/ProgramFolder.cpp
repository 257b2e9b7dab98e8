/*
 * Finds the shared program folder and names files inside it, matching each path segment to what is
 * on disk without regard to letter case. path() gives the folder set by setPath(), or else the
 * running program's folder; file() hands that folder and a relative name to resolve(), which walks
 * the name one segment at a time through matchSegment().
 */
#include "shared/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// Holds the folder set by setPath(); while it is empty, path() falls back to the program's own
// folder.
QString &overridePath()
{
    static QString folder;
    return folder;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The entry of `dir` whose name equals `segment` without regard to case;
// an exact match wins over a differently cased one.
QString matchSegment(const QString &dir, const QString &segment)
{
    if (QFileInfo::exists(dir + segment))
        return segment;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(segment, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}
} // namespace

namespace ProgramFolder {

QString path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return withSlash(QCoreApplication::applicationDirPath());
}

void setPath(const QString &folder)
{
    overridePath() = folder.isEmpty() ? QString() : withSlash(QDir(folder).absolutePath());
}

// Example: folder "/opt/v" and name "skins/Blue.ini", with "Skins/blue.ini" on disk, give
// "/opt/v/Skins/blue.ini". If no entry matches "skins", the result is "/opt/v/skins/Blue.ini"
// exactly as asked.
QString resolve(const QString &folder, const QString &relativeName)
{
    const QString base = withSlash(folder);
    const QStringList segments = relativeName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = base;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString found = matchSegment(current, segments[i]);
        if (found.isEmpty())
            return base + relativeName; // nothing matches: keep the name as asked
        current += found;
        if (i + 1 < segments.size())
            current += QLatin1Char('/');
    }
    return current;
}

QString file(const QString &relativeName)
{
    return resolve(path(), relativeName);
}

} // namespace ProgramFolder
