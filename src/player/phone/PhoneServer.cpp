#include "player/phone/PhoneServer.h"

#include "player/phone/PhoneLog.h"
#include "shared/VenueError.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
const char BytesSeen[] = "venuePhoneBytes";

// Counts what each connection sends before its request is answered and cuts
// off one that sends too much. Its own slot on readyRead runs before the
// HTTP parser's (connected first), so the parser never holds the excess.
class GuardedListener : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setProperty(BytesSeen, qint64(0));
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            const qint64 seen = socket->property(BytesSeen).toLongLong() + socket->bytesAvailable();
            socket->setProperty(BytesSeen, seen);
            if (seen <= PhoneServer::MaxRequestBytes)
                return;
            socket->readAll(); // dropped unread by the parser
            static const QByteArray tooLarge = "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n"
                                               "Connection: close\r\n\r\n";
            if (socket->property("venuePhoneRefused").toBool())
                return;
            socket->setProperty("venuePhoneRefused", true);
            socket->write(tooLarge);
            socket->disconnectFromHost();
        });
        addPendingConnection(socket);
    }
};

QHttpServerResponder::StatusCode statusCode(int status)
{
    return static_cast<QHttpServerResponder::StatusCode>(status);
}
} // namespace

PhoneServer::PhoneServer(QObject *parent)
    : QAbstractHttpServer(parent)
{}

PhoneServer::~PhoneServer() = default;

void PhoneServer::start(quint16 port, const QHostAddress &address)
{
    stop();
    auto *listener = new GuardedListener(this);
    if (!listener->listen(address, port)) {
        const QString detail = listener->errorString();
        delete listener;
        throw VenueError(QStringLiteral("The phone page cannot open port %1: %2").arg(port).arg(detail),
                         QStringLiteral("listen on %1:%2").arg(address.toString()).arg(port));
    }
    m_listener = listener;
    m_port = listener->serverPort();
    bind(listener);
    qCInfo(lcPhone) << "phone page listening on port" << m_port;
    emit pageUrlChanged(pageUrl());
}

void PhoneServer::stop()
{
    if (!m_listener)
        return;
    m_listener->close();
    // The connections are the listener's children: they go with it.
    delete m_listener;
    m_listener = nullptr;
    m_port = 0;
}

bool PhoneServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

void PhoneServer::renewKey()
{
    m_api.key().renew();
    qCInfo(lcPhone) << "new room key for the phone page";
    emit pageUrlChanged(pageUrl());
}

QHostAddress PhoneServer::lanAddress()
{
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
    socket->setProperty(BytesSeen, qint64(0)); // the next request counts afresh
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
    for (const auto &[name, value] : response.headers)
        responder.writeHeader(name, value);
    responder.writeBody(response.body.constData(), response.body.size());
    return true;
}

void PhoneServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
