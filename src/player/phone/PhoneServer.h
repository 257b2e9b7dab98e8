#pragma once
#include "player/phone/PhoneApi.h"

#include <QAbstractHttpServer>
#include <QUrl>

class QTcpServer;

// The phone page's HTTP server in the player's process: it listens on every
// address of the computer and answers on the thread it lives on (the
// user-interface thread, where the queue lives). Requests go to PhoneApi;
// a connection that sends more than MaxRequestBytes before its request is
// complete gets 413 and is closed, before anything is kept of it.
class PhoneServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    static constexpr qint64 MaxRequestBytes = 16 * 1024;

    explicit PhoneServer(QObject *parent = nullptr);
    ~PhoneServer() override;

    PhoneApi &api() { return m_api; }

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
    QTcpServer *m_listener = nullptr;
    quint16 m_port = 0;
};
