#include "shared/PlayerLink.h"

#include "shared/Logging.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int ConnectTimeoutMs = 1000;

bool connectTo(QLocalSocket &socket, const QString &serverName)
{
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(serverName);
    return socket.waitForConnected(ConnectTimeoutMs);
}
} // namespace

namespace PlayerLink {

QString defaultServerName()
{
    return QStringLiteral("Stagelight-%1").arg(getuid());
}

bool askPlayerToClose(int timeoutMs, QString *error, const QString &serverName)
{
    QLocalSocket socket;
    if (!connectTo(socket, serverName))
        return true; // no player runs
    qCInfo(lcPlayerLink) << "asking the player to close";
    socket.write("close\n");
    socket.flush();
    QElapsedTimer timer;
    timer.start();
    QByteArray answer;
    while (timer.elapsed() < timeoutMs) {
        if (socket.canReadLine() || socket.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - timer.elapsed())))) {
            answer += socket.readAll();
            if (answer.contains("closed\n"))
                return true;
        } else if (socket.state() != QLocalSocket::ConnectedState) {
            return true; // the player went away without a word: it has closed
        }
    }
    if (error)
        *error = QStringLiteral("The player on this computer did not close; close it and try again.");
    return false;
}

bool bringPlayerToFront(const QString &serverName)
{
    QLocalSocket socket;
    if (!connectTo(socket, serverName))
        return false;
    socket.write("activate\n");
    socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

} // namespace PlayerLink

PlayerMessageServer::PlayerMessageServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(m_server, &QLocalServer::newConnection, this, &PlayerMessageServer::onNewConnection);
}

bool PlayerMessageServer::listen(const QString &serverName)
{
    QLocalSocket probe;
    if (connectTo(probe, serverName))
        return false; // another player answers on this name
    return m_server->listen(serverName);
}

void PlayerMessageServer::confirmClosed()
{
    for (QLocalSocket *socket : std::as_const(m_waitingForClose)) {
        socket->write("closed\n");
        socket->flush();
        socket->waitForBytesWritten(ConnectTimeoutMs);
    }
    m_waitingForClose.clear();
}

void PlayerMessageServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_waitingForClose.removeAll(socket);
            socket->deleteLater();
        });
    }
}

void PlayerMessageServer::onReadyRead(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        if (line == "activate") {
            emit activateRequested();
        } else if (line == "close") {
            m_waitingForClose.append(socket);
            emit closeRequested();
        } else {
            qCWarning(lcPlayerLink) << "unknown message" << line;
        }
    }
}
