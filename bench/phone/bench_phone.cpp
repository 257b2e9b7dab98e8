// Fifty phones searching one room at once: the phone page's server in this
// process's main thread (as in the player, over a library of 1,000,000
// songs and a real queue database), the phones in a thread of their own,
// each on a loopback address of its own (the rate limit counts per address)
// and typing like a guest: a prefix one character longer every 200 ms (the
// page waits that long after a keystroke), then a new song. Meanwhile a
// 25 fps video plays through playbin into a synchronised fakesink; frames
// are counted at the sink, first with no phones (baseline), then under load.
//   bench_phone [--library FILE] [--phones N] [--seconds S] [--video FILE]
// Without --library, the 1,000,000-song library of bench_song_search is
// written once to the build folder and reused by later runs.
#include "PhoneBenchSupport.h"
#include "player/core/PlayQueue.h"
#include "player/phone/PhoneServer.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The defaults point into BENCH_DATA_DIR, where the library and video are made once if they are
// missing.
struct Options {
    QString library;
    QString video;
    int phones = 50;
    int seconds = 20;
};

Options parse(const QStringList &args)
{
    Options o;
    o.library = QStringLiteral(BENCH_DATA_DIR "/phone_library_1000000.dat");
    o.video = QStringLiteral(BENCH_DATA_DIR "/phone_video_720p25.mp4");
    // Arguments are read in pairs from index 1. An unknown flag skips its pair, a last flag with
    // no value is ignored, and a non-numeric count becomes 0.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--library"_s)
            o.library = args[i + 1];
        else if (args[i] == u"--video"_s)
            o.video = args[i + 1];
        else if (args[i] == u"--phones"_s)
            o.phones = args[i + 1].toInt();
        else if (args[i] == u"--seconds"_s)
            o.seconds = args[i + 1].toInt();
    }
    return o;
}

// Returns the first three fields of /proc/loadavg, or "?" when the file can't be opened.
QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// --- The video and its frames ------------------------------------------

struct FrameCount {
    // The sink's handoff callback writes these fields on the streaming thread while the main
    // thread reads and resets them, which is why they are atomics.
    std::atomic<qint64> frames{0};
    std::atomic<qint64> lastUs{0};
    std::atomic<qint64> maxGapUs{0};
    std::atomic<qint64> longGaps{0}; // more than two frame intervals between two frames
};

void onHandoff(GstElement *, GstBuffer *, GstPad *, gpointer data)
{
    auto *count = static_cast<FrameCount *>(data);
    const qint64 now = g_get_monotonic_time();
    // The exchange stores this frame's time and returns the previous one. The very first frame
    // (previous 0) has no gap to measure.
    const qint64 last = count->lastUs.exchange(now);
    if (last > 0) {
        const qint64 gap = now - last;
        if (gap > count->maxGapUs)
            count->maxGapUs = gap;
        // 80000 µs is two 40 ms frame intervals at 25 fps.
        if (gap > 80000)
            ++count->longGaps;
    }
    ++count->frames;
}

// The counts of one measured window, copied out by measure() below.
struct Phase {
    qint64 frames = 0;
    double seconds = 0;
    qint64 maxGapUs = 0;
    qint64 longGaps = 0;
};

// --- The phones -----------------------------------------------------------

struct Results {
    // Phones write these on the phones' thread and main reads them after the phones are deleted;
    // the mutex guards both sides.
    QMutex lock;
    QList<double> ms;
    int ok = 0;
    int refused = 0; // 429
    int failed = 0;
};

// One phone: a keep-alive HTTP/1.1 connection from its own loopback address.
class Phone : public QObject
{
public:
    Phone(int index, quint16 port, QByteArray base, const QStringList &words, Results &results,
          const std::atomic<bool> &stop)
        : m_port(port)
        , m_base(std::move(base))
        , m_words(words)
        , m_results(results)
        , m_stop(stop)
        , m_address(QHostAddress(quint32(0x7F000002 + index)))
        , m_random(quint32(index + 1))
        , m_socket(this) // a child: it moves to the phones' thread with its phone
    {
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        // A disconnect while an answer is awaited counts as one failure (status 0).
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
            if (m_waiting) {
                m_waiting = false;
                record(0);
            }
        });
    }

    void start()
    {
        // The first query is staggered by 0–199 ms so the phones don't all start on the same tick.
        QTimer::singleShot(int(m_random.bounded(200)), this, [this] { next(); });
    }

private:
    void next()
    {
        if (m_stop)
            return;
        // Once the whole word has been typed, a new random word is picked and the count restarts.
        // Each call then sends one more character, for example "l", "lo", "lov", "love", then a
        // new word.
        if (m_typed >= m_word.size()) {
            m_word = m_words[qsizetype(m_random.bounded(quint32(m_words.size())))];
            m_typed = 0;
        }
        ++m_typed;
        const QByteArray query = QUrl::toPercentEncoding(m_word.left(m_typed));
        // On reconnect the socket binds to the phone's own address before connecting.
        // waitForConnected blocks the phones' thread for up to 5 s; on failure the attempt counts
        // as failed and is retried after 200 ms.
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.abort();
            m_socket.bind(m_address);
            m_socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (!m_socket.waitForConnected(5000)) {
                record(0);
                QTimer::singleShot(200, this, [this] { next(); });
                return;
            }
        }
        m_buffer.clear();
        m_waiting = true;
        // The clock starts before the write, so latency includes sending.
        m_clock.start();
        m_socket.write("GET " + m_base + "api/search?q=" + query + " HTTP/1.1\r\nHost: room\r\n\r\n");
    }

    void read()
    {
        // completeAnswer gives 0 until the head and the whole Content-Length body are in. Bytes
        // that arrive while no answer is awaited are kept in the buffer until next() clears it.
        m_buffer += m_socket.readAll();
        const int status = PhoneBench::completeAnswer(m_buffer);
        if (!m_waiting || status == 0)
            return;
        m_waiting = false;
        record(status, double(m_clock.nsecsElapsed()) / 1e6);
        m_buffer.clear();
        // The next keystroke comes 200 ms after the answer, not after the request, as the page
        // waits after a keystroke.
        QTimer::singleShot(200, this, [this] { next(); });
    }

    // 200 counts as success with its latency, 429 as refused, and any other status, including 0
    // for a failed connect or drop, as failed.
    void record(int status, double ms = 0)
    {
        QMutexLocker locker(&m_results.lock);
        if (status == 200) {
            ++m_results.ok;
            m_results.ms.append(ms);
        } else if (status == 429) {
            ++m_results.refused;
        } else {
            ++m_results.failed;
        }
    }

    quint16 m_port;
    QByteArray m_base;
    // References to objects that main owns. These must outlive every phone, which they do because
    // the phones are deleted before main returns.
    const QStringList &m_words;
    Results &m_results;
    const std::atomic<bool> &m_stop;
    QHostAddress m_address;
    QRandomGenerator m_random;
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QElapsedTimer m_clock;
    QString m_word;
    qsizetype m_typed = 0;
    bool m_waiting = false;
};

// What guests type: the starts of titles (Chinese and English) and initials keys.
QStringList sampleWords(const Database &library)
{
    // max(gqid) bounds the random ids 1..songs, and ids with no row are skipped. Each hit adds the
    // first four characters of the name and, when py isn't empty, of lower-cased py. The list can
    // therefore end at 3001 words. Seed 7 makes the words the same on every run.
    QStringList words;
    const int songs = library.scalar(u"select max(gqid) from vcdgqb"_s).toInt();
    QRandomGenerator random(7);
    QSqlQuery query = library.prepare(u"select songname, py from vcdgqb where gqid = ?"_s);
    while (words.size() < 3000) {
        Database::run(query, {int(random.bounded(quint32(songs))) + 1});
        if (!query.next())
            continue;
        const QString name = query.value(0).toString();
        const QString py = query.value(1).toString().toLower();
        words.append(name.left(4));
        if (!py.isEmpty())
            words.append(py.left(4));
    }
    return words;
}

using PhoneBench::percentile;

// A local event loop rather than a sleep, so the server on this thread keeps answering sockets
// while main waits.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The library is written by running the song search benchmark as a child process. Success needs
// both a zero exit and the file existing afterwards.
bool makeLibrary(const QString &file)
{
    std::printf("writing a library of 1,000,000 songs to %s (once)...\n", qPrintable(file));
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    const int code = QProcess::execute(QStringLiteral(SONG_SEARCH_BENCH),
                                       {u"--songs"_s, u"1000000"_s, u"--artists"_s, u"50000"_s, u"--queries"_s, u"10"_s,
                                        u"--engine"_s, u"sqlite"_s, u"--sqlite-file"_s, file});
    std::printf("  written in %.0f s\n", double(t.elapsed()) / 1000.0);
    return code == 0 && QFileInfo::exists(file);
}

bool makeVideo(const QString &file)
{
    std::printf("encoding a 90 s 1280x720 25 fps test video to %s (once)...\n", qPrintable(file));
    std::fflush(stdout);
    // 2250 buffers at 25 fps make 90 s of video. The string is split on spaces into gst-launch's
    // arguments.
    const QString pipeline = u"videotestsrc num-buffers=2250 pattern=ball ! video/x-raw,width=1280,height=720,"
                             u"framerate=25/1 ! x264enc speed-preset=ultrafast tune=zerolatency ! mp4mux ! "
                             u"filesink location="_s
                             + file;
    const int code = QProcess::execute(u"gst-launch-1.0"_s, QStringList{u"-q"_s, u"-e"_s} + pipeline.split(u' '));
    return code == 0 && QFileInfo::exists(file);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    gst_init(&argc, &argv);
    const Options o = parse(app.arguments());
    if (!QFileInfo::exists(o.library) && !makeLibrary(o.library))
        return 1;
    if (!QFileInfo::exists(o.video) && !makeVideo(o.video))
        return 1;

    QTemporaryDir folder;
    const DatabaseConfig queueConfig = DatabaseConfig::queue(folder.path() + u"/"_s);
    {
        Database db(queueConfig, Database::CreateFile);
        SchemaInstaller::install(db, SchemaInstaller::Queue);
    }
    Database queueDb(queueConfig);
    Database library(DatabaseConfig::sqlite(o.library));
    const int songs = library.scalar(u"select count(*) from vcdgqb"_s).toInt();
    const QStringList words = sampleWords(library);
    PlayQueue queue(queueDb);
    queue.open();

    PhoneServer server;
    server.api().setRoom({&queue, &queueDb, &library, [] { return true; }, {}, RoomIdentity(u"Bench"_s), {}});
    // Port 0 lets the system pick a free port, read back later with server.port().
    server.start(0, QHostAddress::LocalHost);
    // The path prefix /r/<key>/ that every request starts with.
    const QByteArray base = "/r/" + server.api().key().text() + '/';

    // The song that plays: the video into synchronised sinks, frames counted at the sink.
    FrameCount count;
    GstElement *video = gst_element_factory_make("fakesink", "video");
    // sync makes the sink wait on the clock, so frames arrive at the video's pace. signal-handoffs
    // makes it emit the handoff that counts them.
    g_object_set(video, "sync", TRUE, "signal-handoffs", TRUE, nullptr);
    g_signal_connect(video, "handoff", G_CALLBACK(onHandoff), &count);
    GstElement *audio = gst_element_factory_make("fakesink", "audio");
    g_object_set(audio, "sync", TRUE, nullptr);
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    gchar *uri = gst_filename_to_uri(QFile::encodeName(o.video).constData(), nullptr);
    g_object_set(playbin, "uri", uri, "video-sink", video, "audio-sink", audio, nullptr);
    g_free(uri);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    // Waits up to 10 s for the state change to finish before any measuring.
    gst_element_get_state(playbin, nullptr, nullptr, 10 * GST_SECOND);

    // Waits 1 s, takes the frame count, and clears the gap figures. It then runs the event loop
    // for `ms` and returns the frames and measured seconds of that window only. For example, 8000
    // ms at 25 fps should give about 200 frames.
    auto measure = [&count](int ms) {
        waitMs(1000); // settle
        const qint64 frames = count.frames;
        count.maxGapUs = 0;
        count.longGaps = 0;
        QElapsedTimer t;
        t.start();
        waitMs(ms);
        return Phase{count.frames - frames, double(t.nsecsElapsed()) / 1e9, count.maxGapUs, count.longGaps};
    };

    std::printf("library: %d songs (%s); %d phones for %d s; video %s\n", songs, qPrintable(o.library), o.phones,
                o.seconds, qPrintable(QFileInfo(o.video).fileName()));
    std::printf("machine: %d cores, load average before %s\n", QThread::idealThreadCount(), qPrintable(loadAverage()));
    std::fflush(stdout);
    // The baseline runs before any phone exists.
    const Phase alone = measure(8000);

    // The server's own work for one search, without sockets (while the video plays).
    {
        QList<double> direct;
        QRandomGenerator random(11);
        for (int i = 0; i < 400; ++i) {
            const QString word = words[qsizetype(random.bounded(quint32(words.size())))];
            PhoneRequest request;
            request.path = base + "api/search";
            request.query.addQueryItem(
                u"q"_s, QString::fromLatin1(QUrl::toPercentEncoding(word.left(1 + int(random.bounded(4u))))));
            request.client = QHostAddress(quint32(0x0A000000 + i));
            QElapsedTimer t;
            t.start();
            const PhoneResponse response = server.api().handle(request);
            direct.append(double(t.nsecsElapsed()) / 1e6);
            if (response.status != 200)
                std::printf("direct search answered %d\n", response.status);
        }
        std::printf("one search in the server, no sockets: p50 %.2f ms  p99 %.2f ms\n", percentile(direct, 0.5),
                    percentile(direct, 0.99));
        std::fflush(stdout);
    }

    Results results;
    std::atomic<bool> stop{false};
    QThread phoneThread;
    // The thread runs before the phones move. start() is queued into each phone's thread, so
    // sockets are created and used there.
    phoneThread.start();
    QList<Phone *> phones;
    for (int i = 0; i < o.phones; ++i) {
        auto *phone = new Phone(i, server.port(), base, words, results, stop);
        phone->moveToThread(&phoneThread);
        phones.append(phone);
        QMetaObject::invokeMethod(phone, [phone] { phone->start(); });
    }
    // The cache and library counters are read before and after the loaded window, and only the
    // differences are printed.
    const int hitsBefore = server.api().searchesFromCache();
    const int missesBefore = server.api().searchesFromLibrary();
    const Phase loaded = measure(o.seconds * 1000);
    const int hits = server.api().searchesFromCache() - hitsBefore;
    const int misses = server.api().searchesFromLibrary() - missesBefore;
    // From here each phone's next() returns without sending, so no new requests begin.
    stop = true;
    waitMs(1500); // answers still on their way
    for (Phone *phone : std::as_const(phones))
        QMetaObject::invokeMethod(
            phone, [phone] { delete phone; }, Qt::BlockingQueuedConnection);
    phoneThread.quit();
    phoneThread.wait();
    // NULL before unref, so the pipeline stops before it is freed.
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);

    QMutexLocker locker(&results.lock);
    std::printf("search answers: %d in %.1f s (%.0f a second), 429: %d, failed: %d\n", results.ok, loaded.seconds,
                results.ok / loaded.seconds, results.refused, results.failed);
    std::printf("  from the library: %d, from the last minute's answers: %d\n", misses, hits);
    std::printf("  latency ms: p50 %.1f  p90 %.1f  p99 %.1f  max %.1f   (target p99 <= 50)\n",
                percentile(results.ms, 0.5), percentile(results.ms, 0.9), percentile(results.ms, 0.99),
                percentile(results.ms, 1.0));
    // fps is the window's frames over its measured seconds, shown for the baseline and for the
    // loaded window.
    for (const auto &[name, phase] : {std::pair{"alone", alone}, std::pair{"with phones", loaded}})
        std::printf("video %-12s %.2f fps (25 nominal), longest gap %.0f ms, gaps over 80 ms: %lld\n", name,
                    double(phase.frames) / phase.seconds, double(phase.maxGapUs) / 1000.0, phase.longGaps);
    std::printf("machine: load average after %s\n", qPrintable(loadAverage()));
    return 0;
}
