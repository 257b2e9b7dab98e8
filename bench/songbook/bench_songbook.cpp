// Makes a SQLite library of 100,000 songs (or the count given) and prints the
// seconds each step of the song book takes: query, PDF, and the table exports.
// Run with QT_QPA_PLATFORM=offscreen when there is no display.
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookSession.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"
#include "shared/SchemaInstaller.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {
void fill(const Database &db, int songs)
{
    WriteTransaction transaction(db);
    const int artists = std::max(1, songs / 50);
    QSqlQuery artist = db.prepare(u"insert into gxflb (name, py, sex, zh, serial) values (?, ?, ?, ?, ?)"_s);
    for (int i = 1; i <= artists; ++i)
        Database::run(
            artist, {QStringLiteral("歌星 Artist %1").arg(i, 5, 10, QLatin1Char('0')), u"GX"_s, i % 2 == 0, false, i});
    QSqlQuery song = db.prepare(u"insert into vcdgqb (serial, songname, py, yyid, swanid) values (?, ?, ?, ?, ?)"_s);
    for (int i = 1; i <= songs; ++i) {
        // Every 97th song has no artist row, as after a hand edit.
        const QVariant artistId = i % 97 == 0 ? QVariant(artists + 1000) : QVariant((i * 7919) % artists + 1);
        Database::run(song, {i, QStringLiteral("月亮代表我的心 Song %1").arg(i), u"YL"_s, i % 5 + 1, artistId});
    }
    transaction.commit();
}

// Wall-clock seconds since the last call, and the processor seconds in
// brackets (the machine may be busy with other work).
QString seconds(QElapsedTimer &timer)
{
    static std::clock_t lastClock = std::clock();
    const std::clock_t now = std::clock();
    const double wall = timer.nsecsElapsed() / 1e9;
    const double cpu = double(now - lastClock) / CLOCKS_PER_SEC;
    timer.restart();
    lastClock = now;
    return QStringLiteral("%1 s (cpu %2 s)").arg(wall, 0, 'f', 2).arg(cpu, 0, 'f', 2);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int songs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), folder + SongBookTemplateFileName);

    QElapsedTimer timer;
    timer.start();
    seconds(timer);
    Database db(DatabaseConfig::sqlite(folder + LibraryFileName), Database::CreateFile);
    SchemaInstaller::install(db, SchemaInstaller::Library);
    fill(db, songs);
    out << "library of " << songs << " songs made in " << seconds(timer) << "\n";

    SongBookSession session(folder);
    for (SongOrder order : {SongOrder::ByCode, SongOrder::ByArtist}) {
        const SongBook book = session.prepare(db, order);
        out << book.title() << ": query and preparation " << seconds(timer) << ", " << book.pageCount() << " pages\n";
        SongBookExport::writePdf(book, folder + u"book.pdf"_s);
        out << u"  PDF "_s << seconds(timer) << u" ("_s << QFileInfo(folder + u"book.pdf"_s).size() / 1024
            << u" KiB)\n"_s;
        if (order != SongOrder::ByCode)
            continue;
        SongBookExport::writeXlsx(book, folder + u"book.xlsx"_s);
        out << "  xlsx " << seconds(timer) << "\n";
        SongBookExport::writeCsv(book, folder + u"book.csv"_s);
        out << "  csv " << seconds(timer) << "\n";
        SongBookExport::writeHtml(book, folder + u"book.html"_s);
        out << "  html " << seconds(timer) << "\n";
        SongBookExport::writeRtf(book, folder + u"book.rtf"_s);
        out << "  rtf " << seconds(timer) << "\n";
        SongBookExport::writeText(book, folder + u"book.txt"_s);
        out << "  text " << seconds(timer) << "\n";
        out.flush();
    }
    return 0;
}
