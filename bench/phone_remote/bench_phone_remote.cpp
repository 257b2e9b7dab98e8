// A phone's remote key to the player acting, with 50 phones on the page.
// The room is the real window and sequencer over a scripted media engine
// (offscreen), a song playing; its phone page serves on the loopback. The
// phones run in a thread of their own, each on a loopback address of its
// own (the rate limit counts per address) over one kept connection: every
// 0.5-1.5 s a phone either reads the queue (the page does every 5 s) or
// presses a key (volume or key, up then down). A press is answered only
// after the window has performed it (the page's server hands the action to
// the window on its own thread before it answers), so the press's round
// trip is the time to the player acting.
//   bench_phone_remote [--phones N] [--seconds S]
#include "ScriptedRoom.h"
#include "phone/PhoneBenchSupport.h"
#include "player/phone/PhoneServer.h"
#include "shared/SharedConfig.h"
#include "support/ProcessFigures.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Results {
    QMutex lock;
    QList<double> pressMs;
    QList<double> queueMs;
    int failed = 0;
};

class Phone : public QObject
{
public:
    Phone(int index, quint16 port, QByteArray base, Results &results, const std::atomic<bool> &stop)
        : m_port(port)
        , m_base(std::move(base))
        , m_results(results)
        , m_stop(stop)
        , m_address(QHostAddress(quint32(0x7F000002 + index)))
        , m_random(quint32(index + 1))
        , m_socket(this)
    {
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
    }

    void start()
    {
        QTimer::singleShot(int(m_random.bounded(1000)), this, [this] { next(); });
    }

private:
    void next()
    {
        if (m_stop)
            return;
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.abort();
            m_socket.bind(m_address);
            m_socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (!m_socket.waitForConnected(5000)) {
                finish(0);
                return;
            }
        }
        static const char *const Keys[] = {"volume-up", "volume-down", "key-up", "key-down"};
        m_pressing = m_random.bounded(5) != 0; // four presses to one queue read
        m_buffer.clear();
        m_clock.start();
        if (m_pressing) {
            const QByteArray body = QByteArray(R"({"action":")") + Keys[m_presses++ % 4] + "\"}";
            m_socket.write("POST " + m_base + "api/remote HTTP/1.1\r\nHost: room\r\nContent-Type: application/json\r\n"
                           + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        } else {
            m_socket.write("GET " + m_base + "api/queue HTTP/1.1\r\nHost: room\r\n\r\n");
        }
    }

    void read()
    {
        m_buffer += m_socket.readAll();
        if (const int status = PhoneBench::completeAnswer(m_buffer))
            finish(status);
    }

    void finish(int status)
    {
        const double ms = double(m_clock.nsecsElapsed()) / 1e6;
        {
            QMutexLocker locker(&m_results.lock);
            if (status == (m_pressing ? 202 : 200))
                (m_pressing ? m_results.pressMs : m_results.queueMs).append(ms);
            else
                ++m_results.failed;
        }
        QTimer::singleShot(500 + int(m_random.bounded(1000)), this, [this] { next(); });
    }

    quint16 m_port;
    QByteArray m_base;
    Results &m_results;
    const std::atomic<bool> &m_stop;
    QHostAddress m_address;
    QRandomGenerator m_random;
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QElapsedTimer m_clock;
    bool m_pressing = false;
    int m_presses = 0;
};

using PhoneBench::percentile;

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "venue.*.info=false");
    QApplication app(argc, argv);
    int phones = 50;
    int seconds = 20;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--phones"_s)
            phones = args[i + 1].toInt();
        else if (args[i] == u"--seconds"_s)
            seconds = args[i + 1].toInt();
    }

    Room room(PlayerFixture::defaultKeys(), [](PlayerFixture &venue) {
        SharedConfig::writePhonePage(venue.folder(), {true, freePort()});
    });
    room.queueQuietly({8, 3, 4});
    room.window->Btn_PlayClick();
    while (!room.playing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    PhoneServer *server = room.window->phoneServer();
    if (!server || !server->isListening()) {
        std::fprintf(stderr, "the phone page did not start\n");
        return 1;
    }

    Results results;
    std::atomic<bool> stop{false};
    QThread phoneThread;
    const QByteArray base = "/r/" + server->api().key().text() + '/';
    QList<Phone *> all;
    for (int i = 0; i < phones; ++i) {
        auto *phone = new Phone(i, server->port(), base, results, stop);
        phone->moveToThread(&phoneThread);
        all.append(phone);
    }
    phoneThread.start();
    for (Phone *phone : all)
        QMetaObject::invokeMethod(phone, [phone] { phone->start(); });

    const double cpuBefore = ProcessFigures::cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds) * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    stop = true;
    const double cpu = ProcessFigures::cpuSeconds() - cpuBefore;
    for (Phone *phone : all)
        QMetaObject::invokeMethod(
            phone, [phone] { delete phone; }, Qt::BlockingQueuedConnection);
    phoneThread.quit();
    phoneThread.wait();

    QMutexLocker locker(&results.lock);
    std::printf("phones %d, %d s, load average %.2f, this process %.0f %% of one core\n", phones, seconds,
                ProcessFigures::loadAverage(), 100.0 * cpu / (double(clock.elapsed()) / 1000.0));
    std::printf("remote key to the player acting: %lld presses, p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms "
                "(goal p99 <= 100 ms)\n",
                static_cast<long long>(results.pressMs.size()), percentile(results.pressMs, 0.5),
                percentile(results.pressMs, 0.95), percentile(results.pressMs, 0.99), percentile(results.pressMs, 1.0));
    std::printf("queue read: %lld reads, p50 %.2f ms, p99 %.2f ms; failed or refused %d\n",
                static_cast<long long>(results.queueMs.size()), percentile(results.queueMs, 0.5),
                percentile(results.queueMs, 0.99), results.failed);
    return 0;
}
