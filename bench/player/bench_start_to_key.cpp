// Stagebox's start, from the process's start to the first key the player
// takes ("1" on the home page opens the code pad), on the demo library and on
// a library of 1,000,000 songs. Each run is a fresh process (this program
// with --run) that starts the player as main() does and presses "1" at every
// turn of the event loop until the code pad shows; it prints how long each
// step of the start took. Prints the medians of several runs.
//
// Usage: bench_start_to_key [--runs N] [--demo PROGRAM_FOLDER] [--songs N] [--outputs]
//   --demo     the demo venue (default: the build's program folder, made by
//              tools/make_demo_venue.sh)
//   --songs    the big library's size (default 1,000,000); it is made once,
//              in a program folder of its own beside this benchmark, and kept
//   --outputs  the folder's own video and sound outputs instead of fakesinks
#include "LoadLibrary.h"
#include "player/session/PlayerStartup.h"
#include "player/session/RoomSession.h"
#include "player/ui/MainWindow.h"
#include "shared/Database.h"
#include "shared/OpenFileLimit.h"
#include "shared/ProgramFolder.h"
#include "shared/ProgramStart.h"
#include "shared/SchemaInstaller.h"
#include "widgets/SkinEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QStringList Steps{u"process start to main"_s, u"application"_s,  u"fonts"_s,
                        u"window built"_s,          u"window shown"_s, u"first key taken"_s};

// Milliseconds since this process started (the kernel's start time, in clock ticks).
double sinceProcessStart()
{
    QFile stat(u"/proc/self/stat"_s);
    QFile uptime(u"/proc/uptime"_s);
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command's closing parenthesis; starttime is field 22.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// One start of the player, as main() starts it, without the single-instance
// link (a player running on this computer would take this one's place).
int runOnce(const QString &folder, bool ownOutputs)
{
    std::vector<double> at;
    QElapsedTimer clock;
    clock.start();
    const double beforeMain = sinceProcessStart();
    auto mark = [&] { at.push_back(beforeMain + clock.nsecsElapsed() / 1e6); };
    at.push_back(beforeMain);

    char name[] = "Stagebox";
    char *args[] = {name, nullptr};
    int count = 1;
    if (const std::optional<int> done = ProgramStart::begin(u"Stagebox"_s, count, args, {}))
        return *done;
    OpenFileLimit::raiseToHardLimit();
    QApplication app(count, args);
    ProgramFolder::setPath(folder);
    mark();
    SkinEngine::useCjkCapableFont(app);
    mark();
    // The outputs are looked up as at every start; the benchmark plays into fakesinks unless told otherwise.
    const MediaOutputSettings outputs = PlayerStartup::mediaOutputs(folder);
    TFormMain window(RoomSession::gstreamer(folder, ownOutputs ? outputs : MediaOutputSettings::discarding()));
    mark();
    window.showFullScreen();
    mark();
    // A remote's key at every turn of the event loop until one is taken.
    while (window.currentPage() != TFormMain::PagePads) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, u"1"_s);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, u"1"_s);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
        if (clock.elapsed() > 30000) {
            std::fprintf(stderr, "no key was taken within 30 s\n");
            return 1;
        }
    }
    mark();
    for (double ms : at)
        std::printf("%.1f\n", ms);
    std::fflush(stdout);
    // The end of the player is not measured.
    _exit(0);
}

// The figures mean little on a machine that is busy with other work: say how busy it is.
QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The big venue: the demo folder's files with a library of `songs` songs, made once.
QString bigVenue(const QString &demo, int songs)
{
    const QString folder = QStringLiteral(BENCH_DATA_DIR "/start-%1-songs/").arg(songs);
    if (QFile::exists(folder + u"ready"_s))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const QFileInfo &file : QDir(demo).entryInfoList(QDir::Files)) {
        if (file.fileName().compare(LibraryFileName, Qt::CaseInsensitive) != 0
            && !file.fileName().endsWith(u".dat-wal"_s) && !file.fileName().endsWith(u".dat-shm"_s))
            QFile::copy(file.filePath(), folder + file.fileName());
    }
    QDir().mkpath(folder + u"Singers"_s);
    for (const QFileInfo &photo : QDir(demo + u"Singers"_s).entryInfoList(QDir::Files))
        QFile::copy(photo.filePath(), folder + u"Singers/"_s + photo.fileName());
    std::printf("making a library of %d songs in %s (once) ...\n", songs, qPrintable(folder));
    std::fflush(stdout);
    {
        Database db(DatabaseConfig::sqlite(folder + LibraryFileName), Database::CreateFile);
        SchemaInstaller::install(db, SchemaInstaller::Library);
        LoadLibrary::fill(db, songs, std::max(1, songs / 20));
    }
    QFile ready(folder + u"ready"_s);
    ready.open(QIODevice::WriteOnly);
    return folder;
}

void measure(const char *label, const QString &folder, int runs, bool ownOutputs)
{
    std::map<int, std::vector<double>> byStep;
    for (int i = 0; i <= runs; ++i) {
        QProcess child;
        QStringList arguments{u"--run"_s, folder};
        if (ownOutputs)
            arguments << u"--outputs"_s;
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::fprintf(stderr, "a start failed: %s\n", child.readAllStandardError().constData());
            return;
        }
        if (i == 0)
            continue; // the first start warms the file caches
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        for (int step = 0; step < lines.size(); ++step)
            byStep[step].push_back(lines[step].toDouble());
    }
    std::printf("%s (%s), medians of %d starts, ms since the process started (load average %s):\n", label,
                qPrintable(folder), runs, qPrintable(loadAverage()));
    double previous = 0;
    for (const auto &[step, values] : byStep) {
        const double m = median(values);
        std::printf("  %-24s %8.1f  (+%.1f)\n", qPrintable(Steps.value(step)), m, m - previous);
        previous = m;
    }
    std::printf("  start to the first key taken: %.1f ms   goal: at most 1000 ms\n\n", previous);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--run") == 0)
        return runOnce(QString::fromLocal8Bit(argv[2]), argc > 3 && qstrcmp(argv[3], "--outputs") == 0);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at > 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const int runs = option(u"--runs"_s, u"5"_s).toInt();
    const int songs = option(u"--songs"_s, u"1000000"_s).toInt();
    const bool ownOutputs = args.contains(u"--outputs"_s);
    QString demo = option(u"--demo"_s, QStringLiteral(PROGRAM_FOLDER));
    if (!demo.endsWith(u'/'))
        demo += u'/';
    if (!QFile::exists(demo + LibraryFileName)) {
        std::fprintf(stderr, "no library in %s: make the demo venue first (tools/make_demo_venue.sh)\n",
                     qPrintable(demo));
        return 1;
    }
    std::printf("machine: %d cores, load average before %s\n", QThread::idealThreadCount(), qPrintable(loadAverage()));
    measure("demo library", demo, runs, ownOutputs);
    measure("big library", bigVenue(demo, songs), runs, ownOutputs);
    return 0;
}
