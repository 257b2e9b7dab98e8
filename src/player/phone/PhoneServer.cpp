/*
 * Serves the phone page over HTTP with Qt's QAbstractHttpServer while holding every connection to
 * limits the parser does not keep. A listener counts connections in all and per client and turns
 * away the surplus with 503 before reading; each accepted socket gets a guard that follows the
 * request framing in the bytes it peeks, refusing bad or oversized heads and bodies and timing out
 * each stage. Requests that pass reach handleRequest, which turns them into a PhoneRequest, asks
 * PhoneApi::handle for the answer and writes it back. start() must run before any page URL exists;
 * stop() drops the listener and every connection with it.
 */
#include "player/phone/PhoneServer.h"

#include "player/phone/PhoneLog.h"
#include "shared/VenueError.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <unistd.h>

namespace {
using Limits = PhoneServer::Limits;

// An answer with no body that also tells the client the connection closes.
QByteArray refusal(const char *status)
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// Where a request's head ends (just past its blank line), searching from
// `from`; -1 while it has not ended. Lines end in LF or CRLF.
qsizetype headEnd(const QByteArray &head, qsizetype from)
{
    // From each LF, looks past an optional CR for a second LF; for "GET / HTTP/1.1\r\n\r\n" the LF
    // at 15 is followed by CR at 16 and LF at 17, so the head ends at 18.
    for (qsizetype i = head.indexOf('\n', from); i >= 0; i = head.indexOf('\n', i + 1)) {
        qsizetype next = i + 1;
        if (next < head.size() && head[next] == '\r')
            ++next;
        if (next < head.size() && head[next] == '\n')
            return next + 1;
    }
    return -1;
}

// What a complete head says about the body that follows: its length, or
// the status that refuses the request.
struct Framing {
    qint64 bodyLength = 0;
    const char *refusal = nullptr;
};

// Names are trimmed, so a trailing CR from CRLF lines does not matter; lines without a name before
// a colon, the blank last line among them, are skipped.
Framing framing(const QByteArray &head)
{
    Framing result;
    bool hasLength = false;
    bool chunked = false;
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the request line first
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Any Transfer-Encoding at all is treated as chunked, whatever its value.
        if (name == "transfer-encoding") {
            chunked = true;
        } else if (name == "content-length") {
            // Only plain digits count: an empty value, a sign or inner spaces make it -1 and so
            // 400, while "0042" is 42.
            bool ok = !value.isEmpty();
            for (const char c : value)
                ok = ok && c >= '0' && c <= '9';
            // Past 12 digits no value is near what the server takes.
            const qint64 length = !ok                 ? -1
                                  : value.size() > 12 ? std::numeric_limits<qint64>::max()
                                                      : value.toLongLong();
            // Repeated Content-Length headers must all agree, else the request is refused as 400.
            if (length < 0 || (hasLength && length != result.bodyLength)) {
                result.refusal = "400 Bad Request";
                return result;
            }
            hasLength = true;
            result.bodyLength = length;
        }
    }
    // Both framings together are refused as 400, chunked alone as 411, and a body that with its
    // head would pass MaxRequestBytes as 413, including every value past 12 digits.
    if (chunked && hasLength)
        result.refusal = "400 Bad Request";
    else if (chunked)
        result.refusal = "411 Length Required";
    else if (result.bodyLength > PhoneServer::MaxRequestBytes - head.size())
        result.refusal = "413 Payload Too Large";
    return result;
}

// Follows one connection's requests through the bytes it sends, ahead of
// the HTTP parser (its slot on readyRead is connected first), and holds
// each stage to its deadline: the parser itself waits for ever.
class ConnectionGuard : public QObject
{
public:
    // Parented to the socket, so it goes with it; the idle deadline runs from the moment the
    // connection is accepted.
    ConnectionGuard(QTcpSocket *socket, const Limits &limits)
        : QObject(socket)
        , m_socket(socket)
        , m_limits(limits)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ConnectionGuard::expire);
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
        m_timer.start(m_limits.idleMs);
    }

private:
    enum class Stage { Idle, Head, Body, Closing };

    void onReadyRead()
    {
        // Once refusing or closing, input is drained so the HTTP parser never sees it.
        if (m_stage == Stage::Closing) {
            m_socket->readAll(); // never reaches the parser
            return;
        }
        // Peeked, not read, so the same bytes stay for the parser that runs after this slot.
        const QByteArray data = m_socket->peek(m_socket->bytesAvailable());
        qsizetype at = 0;
        while (at < data.size() && m_stage != Stage::Closing) {
            if (m_stage == Stage::Idle) {
                // Stray line ends between requests are no request.
                while (at < data.size() && (data[at] == '\r' || data[at] == '\n'))
                    ++at;
                if (at == data.size())
                    break;
                m_stage = Stage::Head;
                m_head.clear();
                // The head's deadline starts at its first byte, not at the connection's.
                m_timer.start(m_limits.headMs);
            }
            if (m_stage == Stage::Head) {
                const qsizetype before = m_head.size();
                m_head.append(data.constData() + at, data.size() - at);
                // Rescanning from two bytes back finds a blank line split across reads, as LF CR
                // in one read and LF in the next.
                const qsizetype end = headEnd(m_head, qMax<qsizetype>(0, before - 2));
                // Without an end, all the rest belongs to the head; once it passes MaxRequestBytes
                // it is refused.
                if (end < 0) {
                    at = data.size();
                    if (m_head.size() > PhoneServer::MaxRequestBytes)
                        refuse("413 Payload Too Large");
                    break;
                }
                // Advances only by this read's share of the head; truncating drops the body bytes
                // appended past its end.
                at += end - before;
                m_head.truncate(end);
                const Framing body = framing(m_head);
                if (body.refusal) {
                    refuse(body.refusal);
                    break;
                }
                m_bodyLeft = body.bodyLength;
                m_stage = Stage::Body;
                m_timer.start(m_limits.bodyMs);
            }
            if (m_stage == Stage::Body) {
                // Counts the body bytes in this read, at most what is still owed; leftover bytes
                // start the next pipelined request on the next loop.
                const qint64 taken = qMin<qint64>(m_bodyLeft, data.size() - at);
                at += taken;
                m_bodyLeft -= taken;
            }
            // Also reached at once for a zero-length body; the idle deadline then guards the wait
            // for the next request.
            if (m_stage == Stage::Body && m_bodyLeft == 0) {
                m_stage = Stage::Idle; // the parser answers it next
                m_timer.start(m_limits.idleMs);
            }
        }
    }

    // Idle too long closes gracefully and allows one more idle period before aborting; an
    // unfinished head or body gets 408.
    void expire()
    {
        switch (m_stage) {
        case Stage::Idle:
            // Quietly, after what is still being sent to it.
            m_stage = Stage::Closing;
            m_socket->disconnectFromHost();
            m_timer.start(m_limits.idleMs);
            break;
        case Stage::Head:
        case Stage::Body:
            refuse("408 Request Timeout");
            break;
        case Stage::Closing:
            m_socket->abort(); // the other end does not even read
            break;
        }
    }

    // Discards unread input, queues the refusal, and asks to close once it is written; the timer
    // aborts if the other end never lets go.
    void refuse(const char *status)
    {
        qCDebug(lcPhone) << "refused a request from" << m_socket->peerAddress().toString() << "-" << status;
        m_stage = Stage::Closing;
        m_socket->readAll();
        m_socket->write(refusal(status));
        m_socket->disconnectFromHost();
        m_timer.start(m_limits.idleMs);
    }

    QTcpSocket *m_socket;
    Limits m_limits;
    QTimer m_timer;
    Stage m_stage = Stage::Idle;
    QByteArray m_head;
    qint64 m_bodyLeft = 0;
};

// Counts the connections held, in all and per client, and turns away those
// beyond the limits before anything is read from them.
class GuardedListener : public QTcpServer
{
public:
    GuardedListener(const Limits &limits, QObject *parent)
        : QTcpServer(parent)
        , m_limits(limits)
    {}

    int held() const { return m_held; }

protected:
    // Every socket is the listener's child, so deleting the listener deletes them all.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            ::close(int(descriptor));
            return;
        }
        const QHostAddress client = clientOf(socket->peerAddress());
        // operator[] inserts a zero count for a new client, which is removed again if that client
        // is turned away holding nothing.
        int &mine = m_perClient[client];
        if (m_held >= m_limits.maxConnections || mine >= m_limits.maxPerAddress) {
            if (mine == 0)
                m_perClient.remove(client);
            turnAway(socket);
            return;
        }
        ++mine;
        ++m_held;
        // Its file is given back as soon as the other end is gone.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, client] {
            --m_held;
            if (--m_perClient[client] <= 0)
                m_perClient.remove(client);
        });
        // Made before addPendingConnection so its readyRead slot is connected ahead of the HTTP
        // server's.
        new ConnectionGuard(socket, m_limits);
        addPendingConnection(socket);
    }

private:
    // One phone is one IPv4 address or one IPv6 /64 (a device picks new
    // addresses inside its /64 at will).
    static QHostAddress clientOf(const QHostAddress &peer)
    {
        bool isV4 = false;
        const quint32 v4 = peer.toIPv4Address(&isV4);
        if (isV4)
            return QHostAddress(v4);
        Q_IPV6ADDR address = peer.toIPv6Address();
        // Zeroes the last eight bytes, so every address sharing the first 64 bits counts as one
        // client.
        std::fill(std::begin(address.c) + 8, std::end(address.c), quint8(0));
        return QHostAddress(address);
    }

    void turnAway(QTcpSocket *socket)
    {
        ++m_turnedAway;
        // Warns at most once a minute, reporting how many were turned away since the last warning
        // and resetting that count.
        if (!m_lastWarning.isValid() || m_lastWarning.hasExpired(60000)) {
            qCWarning(lcPhone).noquote() << QStringLiteral(
                                                "phone page busy: %1 connection(s) turned away (last from %2), "
                                                "%3 held")
                                                .arg(m_turnedAway)
                                                .arg(socket->peerAddress().toString())
                                                .arg(m_held);
            m_lastWarning.start();
            m_turnedAway = 0;
        }
        // The 503 with Retry-After is flushed, then the socket is aborted and deleted here, so it
        // never reaches the HTTP server.
        socket->write("HTTP/1.1 503 Service Unavailable\r\nRetry-After: 5\r\nContent-Length: 0\r\n"
                      "Connection: close\r\n\r\n");
        socket->flush();
        socket->abort();
        delete socket;
    }

    Limits m_limits;
    int m_held = 0;
    QHash<QHostAddress, int> m_perClient;
    int m_turnedAway = 0;
    QElapsedTimer m_lastWarning;
};

QHttpServerResponder::StatusCode statusCode(int status)
{
    // Passes the number straight through, relying on the enum's values being the HTTP status
    // codes.
    return static_cast<QHttpServerResponder::StatusCode>(status);
}
} // namespace

PhoneServer::PhoneServer(QObject *parent)
    : QAbstractHttpServer(parent)
{}

PhoneServer::~PhoneServer() = default;

void PhoneServer::start(quint16 port, const QHostAddress &address)
{
    // Stopping first leaves at most one listener; on failure the new one is deleted and VenueError
    // carries the port and the reason.
    stop();
    auto *listener = new GuardedListener(m_limits, this);
    if (!listener->listen(address, port)) {
        const QString detail = listener->errorString();
        delete listener;
        throw VenueError(QStringLiteral("The phone page cannot open port %1: %2").arg(port).arg(detail),
                         QStringLiteral("listen on %1:%2").arg(address.toString()).arg(port));
    }
    m_listener = listener;
    // Read back from the listener, so port 0 reports the port actually chosen.
    m_port = listener->serverPort();
    bind(listener);
    qCInfo(lcPhone) << "phone page listening on port" << m_port;
    emit pageUrlChanged(pageUrl());
}

void PhoneServer::stop()
{
    if (!m_listener)
        return;
    // Closing first stops new connections before the held ones are destroyed with the listener.
    m_listener->close();
    // The connections are the listener's children: they go with it.
    delete m_listener;
    m_listener = nullptr;
    m_port = 0;
}

int PhoneServer::connectionCount() const
{
    // The cast holds because start() only ever sets m_listener to a GuardedListener.
    return m_listener ? static_cast<GuardedListener *>(m_listener)->held() : 0;
}

bool PhoneServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

// Emits the new URL so whatever shows the page address can update it.
void PhoneServer::renewKey()
{
    m_api.key().renew();
    qCInfo(lcPhone) << "new room key for the phone page";
    emit pageUrlChanged(pageUrl());
}

QHostAddress PhoneServer::lanAddress()
{
    // Takes the first IPv4 address of the first interface that is up, running and not loopback, in
    // enumeration order; with none, 127.0.0.1.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip();
        }
    }
    return QHostAddress(QHostAddress::LocalHost);
}

QUrl PhoneServer::pageUrl() const
{
    // Empty while not listening; otherwise the path is /r/<room key>/, as PhoneApi expects.
    if (!isListening())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(lanAddress().toString());
    url.setPort(m_port);
    url.setPath(QStringLiteral("/r/") + QString::fromLatin1(m_api.key().text()) + QLatin1Char('/'));
    return url;
}

bool PhoneServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    PhoneRequest phone;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        phone.method = PhoneRequest::Method::Get;
        break;
    case QHttpServerRequest::Method::Post:
        phone.method = PhoneRequest::Method::Post;
        break;
    default:
        phone.method = PhoneRequest::Method::Other;
        break;
    }
    const QUrl url = request.url();
    // Fully encoded, matching PhoneRequest::path, which PhoneApi matches percent-encoded.
    phone.path = url.path(QUrl::FullyEncoded).toUtf8();
    phone.query = request.query();
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("cookie", Qt::CaseInsensitive) == 0)
            phone.cookie = phone.cookie.isEmpty() ? value : phone.cookie + "; " + value;
        else if (name.compare("accept-language", Qt::CaseInsensitive) == 0)
            phone.acceptLanguage = value;
        else if (name.compare("content-type", Qt::CaseInsensitive) == 0)
            phone.contentType = value;
    }
    phone.body = request.body();
    phone.client = request.remoteAddress();

    const PhoneResponse response = m_api.handle(phone);
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(statusCode(response.status));
    responder.writeHeader("Content-Type", response.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    // Said so that a browser does not send on a connection about to be closed.
    responder.writeHeader("Keep-Alive", "timeout=" + QByteArray::number(qMax(1, m_limits.idleMs / 1000 - 1)));
    for (const auto &[name, value] : response.headers)
        responder.writeHeader(name, value);
    responder.writeBody(response.body.constData(), response.body.size());
    // Always true, as every request gets PhoneApi's answer, whatever its status.
    return true;
}

void PhoneServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Answers 404 with Qt's default body for whatever handleRequest does not take.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
