/*
 * Keeps the state behind the print window: the program folder that locates the template, the rows
 * and grouping field of the last query, and a title shared by every session through one
 * function-local static. prepare stores the query's rows and sort field, then loads the template,
 * and sets the title only after that, so a missing template throws with the title unchanged while
 * the stored rows are already replaced. sample builds a book from whatever rows prepare stored
 * last, which lets the designer preview any layout against them. Each template load checks that
 * the file exists before reading it.
 */
#include "manager/report/SongBookSession.h"

#include "manager/report/SongBookError.h"
#include "manager/report/SongBookLog.h"
#include "manager/report/SongBookTemplateFile.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"

#include <QFileInfo>

namespace {
// The report variable "my_Title", kept for the program's run. Windows and
// their handlers run on the user-interface thread only.
QString &programTitle()
{
    // A function-local static is created on the first call and lives to the end of the run, so
    // every session reads and writes this same string.
    static QString title;
    return title;
}
} // namespace

SongBookSession::SongBookSession(QString programFolder)
    : m_folder(std::move(programFolder))
{}

QString SongBookSession::lastTitle()
{
    return programTitle();
}

void SongBookSession::setLastTitle(const QString &title)
{
    programTitle() = title;
}

QString SongBookSession::templatePath() const
{
    return ProgramFolder::resolve(m_folder, SongBookTemplateFileName);
}

bool SongBookSession::templateExists() const
{
    return QFileInfo(templatePath()).isFile();
}

QString SongBookSession::missingTemplateMessage()
{
    return QStringLiteral("Report templet file '%1' nonexistence").arg(SongBookTemplateFileName);
}

QString SongBookSession::variable(const QString &name) const
{
    // The match ignores case, so "MY_TITLE" also yields the title; any other name yields an empty
    // string.
    return name.compare(QLatin1String("my_Title"), Qt::CaseInsensitive) == 0 ? lastTitle() : QString();
}

SongBook SongBookSession::prepare(const Database &db, SongOrder order, QDate date)
{
    m_rows = SongBookData::load(db, order);
    m_sortField = SongBookData::groupingField(order);
    const SongBookTemplate layout = loadTemplate();
    // The title is set only after loadTemplate has returned, so a thrown SongBookError or SqlError
    // leaves the previous caption in place.
    setLastTitle(SongBookData::caption(order));
    qCInfo(lcSongBook) << "prepared" << lastTitle() << "with" << m_rows.size() << "songs";
    return SongBook(layout, m_rows, lastTitle(), date, m_sortField);
}

SongBookTemplate SongBookSession::loadTemplate() const
{
    // The existence check comes first so that a missing file gives the fixed missing-template
    // message rather than the open error from read.
    if (!templateExists()) {
        qCWarning(lcSongBook) << "no template at" << templatePath();
        throw SongBookError(missingTemplateMessage());
    }
    return SongBookTemplateFile::read(templatePath());
}

SongBook SongBookSession::sample(const SongBookTemplate &layout, QDate date) const
{
    // Before any prepare, m_rows is empty, so the sample book has no songs and possibly an empty
    // title.
    return SongBook(layout, m_rows, lastTitle(), date, m_sortField);
}
