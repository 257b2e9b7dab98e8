#pragma once
#include "player/phone/PhoneApi.h"

#include <QAbstractHttpServer>
#include <QUrl>

class QTcpServer;

// The phone page's HTTP server in the player's process: it listens on every
// address of the computer and answers on the thread it lives on (the
// user-interface thread, where the queue lives). Requests go to PhoneApi.
//
// The port is open to anyone on the venue's network, and every connection
// costs the room an open file, so the server bounds what strangers can hold:
// connections in all and per address (an IPv6 client by its /64), beyond
// which a new one gets 503 and is closed at once; a request that sends more
// than MaxRequestBytes, or announces more, gets 413; a request's head and
// its body each have a deadline (408); a connection that says nothing for a
// few seconds, before its first request or between two, is closed. A
// request with both Content-Length and Transfer-Encoding (a smuggling
// attempt) gets 400, one in chunks 411: the page always says its length.
class PhoneServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    static constexpr qint64 MaxRequestBytes = 16 * 1024;

    struct Limits {
        int maxConnections = 128;
        int maxPerAddress = 16;
        int idleMs = 5000;  // waiting for a request's first byte
        int headMs = 10000; // from a request's first byte to the end of its head
        int bodyMs = 10000; // from the end of the head to the end of the body
    };

    explicit PhoneServer(QObject *parent = nullptr);
    ~PhoneServer() override;

    PhoneApi &api() { return m_api; }

    // Takes effect at the next start().
    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }
    // Connections held now (those refused at once not counted).
    int connectionCount() const;

    // Listens on `port` (0: any free port) of `address`. Throws VenueError
    // when the port cannot be had.
    void start(quint16 port, const QHostAddress &address = QHostAddress::Any);
    // Stops listening and drops every connection.
    void stop();
    bool isListening() const;
    quint16 port() const { return m_port; }

    // A new room key: every phone that knew the old one is shut out.
    void renewKey();

    // The page's address for phones: this computer's LAN address (the first
    // IPv4 address of an interface that is up and not the loopback; the
    // loopback when there is none), the port and the room key.
    QUrl pageUrl() const;
    static QHostAddress lanAddress();

signals:
    // The room key or the port changed: the QR code shows pageUrl() again.
    void pageUrlChanged(const QUrl &url);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    PhoneApi m_api;
    Limits m_limits;
    QTcpServer *m_listener = nullptr;
    quint16 m_port = 0;
};
