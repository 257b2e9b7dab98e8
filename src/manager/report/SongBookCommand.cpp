/*
 * Makes a song book from the command line, with no window. The two words after "--songbook" choose
 * the order and the output file. The program folder's library and template give the songs and the
 * layout, and the file's suffix may pick a format other than PDF. The result is reported on
 * stdout, and any failure on stderr with a non-zero code.
 */
#include "manager/report/SongBookCommand.h"

#include "manager/report/SongBookError.h"
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookSession.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"

#include <QTextStream>

namespace {
// Writes the message to stderr and hands back the code, so each failure path can end in a single
// return.
int fail(const QString &message, int code)
{
    QTextStream(stderr) << message << Qt::endl;
    return code;
}
} // namespace

int runSongBookCommand(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: --songbook code|artist|language OUT.pdf");
    SongOrder order;
    // Exit code 2 marks a wrong number of words or an unknown order word; code 1 is kept for
    // failures while the book is made.
    if (args.size() != 2 || !SongBookData::orderFromWord(args.at(0), &order))
        return fail(usage, 2);
    const QString out = args.at(1);
    // PDF is the default unless formatForFile sets another format from the file's suffix.
    SongBookExport::Format format = SongBookExport::Format::Pdf;
    SongBookExport::formatForFile(out, &format);
    // Only VenueError is turned into a message and code 1; any other exception leaves this
    // function.
    try {
        Database db(DatabaseConfig::library(ProgramFolder::path()));
        SongBookSession session(ProgramFolder::path());
        const SongBook book = session.prepare(db, order);
        SongBookExport::write(book, format, out);
        QTextStream(stdout) << QStringLiteral("%1: %2 songs on %3 pages written to %4")
                                   .arg(book.title())
                                   .arg(book.rows().size())
                                   .arg(book.pageCount())
                                   .arg(out)
                            << Qt::endl;
        return 0;
    } catch (const VenueError &e) {
        return fail(e.userText(), 1);
    }
}
