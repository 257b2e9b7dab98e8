#pragma once
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The few messages that pass between the two programs on one computer, over a
// local socket named after the player's window class in the abstract
// namespace (so nothing stale is left after a crash):
//   "activate": the player restores itself and comes to the front;
//   "close":    the player releases the library database and closes, then
//               answers "closed" so the manager may rebuild the library.
namespace PlayerLink {

// The socket name for this user's session.
QString defaultServerName();

// Asks a running player to close and waits for its answer. Returns true when
// no player runs or it has closed; false with `error` when it did not answer
// within `timeoutMs`.
bool askPlayerToClose(int timeoutMs = 15000, QString *error = nullptr, const QString &serverName = defaultServerName());

// Asks a running player to come to the front; false when none runs.
bool bringPlayerToFront(const QString &serverName = defaultServerName());

} // namespace PlayerLink

// The player's side: listens on the socket and turns messages into signals.
// All signals come on the thread that owns the server (the user-interface thread).
class PlayerMessageServer : public QObject
{
    Q_OBJECT
public:
    explicit PlayerMessageServer(QObject *parent = nullptr);

    // False when another player already listens (a second start).
    bool listen(const QString &serverName = PlayerLink::defaultServerName());

    // Sends "closed" to every manager waiting for the close.
    void confirmClosed();

signals:
    void activateRequested();
    // The player must release the database, then call confirmClosed() and close.
    void closeRequested();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QList<QLocalSocket *> m_waitingForClose;
};
