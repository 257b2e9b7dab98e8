// Rebuild speed: a generated tree of 100,000 songs in 5,000 artist folders,
// rebuilt by the generator, against a floor measured in the same run: listing
// the same tree with find and inserting the same rows in one transaction with
// the sqlite3 shell.
//   bench_rebuild [SONGS] [ARTISTS]
#include "manager/LibraryGenerator.h"
#include "manager/text/IMCode.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// Fifteen words that song titles and artist folders cycle through; the Chinese entries put
// non-ASCII names into every generated path.
const QStringList Words{u"月亮"_s, u"朋友"_s, u"Love"_s, u"晴天"_s, u"愛情"_s,    u"海阔天空"_s, u"Hello"_s, u"Rock"_s,
                        u"后来"_s, u"时光"_s, u"长城"_s, u"我的"_s, u"Forever"_s, u"心"_s,       u"雨"_s};

// Builds a song name from i out of two words, picked by i mod 15 and (i / 7) mod 15, then i
// itself, so i = 22 gives Rock晴天22; the trailing number keeps names distinct where the word pair
// repeats.
QString title(int i)
{
    return Words[i % Words.size()] + Words[(i / 7) % Words.size()] + QString::number(i);
}

// Creates songs / artists empty .mpg files in each artist folder under root/Main, numbering songs
// a * perArtist + s across folders; integer division drops any remainder, so 100,001 songs over
// 5,000 artists still makes 20 per folder, 100,000 files.
void makeTree(const QString &root, int songs, int artists)
{
    const int perArtist = songs / artists;
    for (int a = 0; a < artists; ++a) {
        const QString artist =
            QStringLiteral("%1/Main/%2歌手%3%4/").arg(root, Words[a % Words.size()]).arg(a).arg(a % 4);
        QDir().mkpath(artist);
        for (int s = 0; s < perArtist; ++s) {
            QFile f(artist + title(a * perArtist + s) + QStringLiteral(".mpg"));
            // Opening for writing creates the empty file; QFile closes it when f goes out of scope
            // at the end of the iteration.
            f.open(QIODevice::WriteOnly);
        }
    }
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int songs = argc > 1 ? atoi(argv[1]) : 100000;
    const int artists = argc > 2 ? atoi(argv[2]) : 5000;
    QTemporaryDir dir;

    QElapsedTimer t;
    t.start();
    makeTree(dir.path(), songs, artists);
    std::printf("tree of %d songs in %d artist folders made in %.2f s\n", songs, artists, seconds(t));

    const QString libraryFile = dir.filePath(u"ORBDataBaseEN.dat"_s);
    {
        // Scoped so the connection that creates the file and installs the schema is destroyed
        // before the generator opens the same file.
        Database db(DatabaseConfig::sqlite(libraryFile), Database::CreateFile);
        SchemaInstaller::install(db, SchemaInstaller::Library);
    }
    LoadPolyphone(QCoreApplication::applicationDirPath() + u"/../venue/polyphone.db"_s);

    // Warm the file system cache the same way for both sides.
    QProcess::execute(u"sh"_s, {u"-c"_s, QString(u"find '%1/Main' > /dev/null"_s).arg(dir.path())});

    LibraryGenerator generator(DatabaseConfig::sqlite(libraryFile), {{dir.filePath(u"Main"_s)}, {u".JPG"_s}, 0x0804});
    // The closer returns true without using its argument.
    generator.setPlayerCloser([](QString *) { return true; });
    // Only run() is timed; building the generator and the warm-up listing stay outside the
    // measurement.
    t.restart();
    const GeneratorResult result = generator.run();
    const double ours = seconds(t);
    if (!result.succeeded()) {
        std::fprintf(stderr, "rebuild failed: %s\n", qPrintable(result.message));
        return 1;
    }

    // The floor: the same listing and the same rows, in one transaction, by the sqlite3 shell.
    const QString floorDb = dir.filePath(u"floor.dat"_s);
    {
        Database db(DatabaseConfig::sqlite(floorDb), Database::CreateFile);
        SchemaInstaller::install(db, SchemaInstaller::Library);
    }
    // Lists only files exactly one folder below Main, sorted, and turns each into an insert: the
    // name loses its extension and any single quotes, the path loses single quotes, serial is the
    // awk record number and zsid the name's length capped at 10; begin and commit wrap every
    // insert in one transaction.
    const QString floorScript =
        QString(
            "{ echo 'begin;'; find '%1/Main' -mindepth 2 -maxdepth 2 -type f | sort | "
            "awk -F/ '{n=$NF; sub(/\\.[^.]*$/, \"\", n); gsub(/\\x27/, \"\", n); p=$0; gsub(/\\x27/, \"\", p); "
            "printf \"insert into vcdgqb (serial,songname,filepath,py,zsid,yyid,swanid) values (%d,\\x27%s\\x27,\\x27%s\\x27,\\x27%s\\x27,%d,1,1);\\n\", "
            u"NR, n, p, n, (length(n) > 10 ? 10 : length(n))}'; echo 'commit;'; } | sqlite3 '%2'"_s)
            .arg(dir.path(), floorDb);
    t.restart();
    // The exit code is that of sqlite3, the pipeline's last command, or negative if sh cannot be
    // started or crashes.
    const int rc = QProcess::execute(u"sh"_s, {u"-c"_s, floorScript});
    const double floor = seconds(t);
    if (rc != 0) {
        std::fprintf(stderr, "the floor run failed (is the sqlite3 shell installed?)\n");
        return 1;
    }
    Database check(DatabaseConfig::sqlite(floorDb));
    // Counted from the database, so the floor's rate uses the rows that actually landed.
    const int floorRows = check.scalar(u"select count(*) from vcdgqb"_s).toInt();

    std::printf("rebuild: %d songs, %d artists in %.2f s = %.0f songs/s\n", result.songs, result.artists, ours,
                result.songs / ours);
    std::printf("floor (find + sqlite3 shell, one transaction): %d rows in %.2f s = %.0f songs/s\n", floorRows, floor,
                floorRows / floor);
    // Above 1 means the rebuild is slower than the floor: 20 s against 10 s prints 2.00, right at
    // the target.
    std::printf("ratio rebuild/floor: %.2f (target: 2.0 or less)\n", ours / floor);
    return 0;
}
