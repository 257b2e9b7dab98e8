#pragma once
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The few messages that pass between the two programs on one computer, over a
// local socket in the user's private runtime folder ($XDG_RUNTIME_DIR, else a
// folder of ours named with the user id in the temporary folder, or in the
// user's own cache folder when another user took that name first; it must
// belong to the user and be closed to others). Each end checks that the
// other runs as the same user and refuses anyone else:
//   "activate": the player restores itself and comes to the front;
//   "identify": the player answers one line, a JSON object with its program
//               folder ("folder") and its display ("display");
//   "close":    the player releases the library database and closes, then
//               answers "closed" so the manager may rebuild the library.
namespace PlayerLink {

// What a running player says of itself.
struct RunningPlayer {
    QString folder;
    QString display;
};

// The socket name for this user's session: the player's window class. A name
// that is not an absolute path lives in runtimeFolder().
QString defaultServerName();

// The user's private folder for the socket, created when missing. Empty with
// `problem` set when the folder cannot be made, is not a folder, belongs to
// another user or is open to others (without $XDG_RUNTIME_DIR: when neither
// place can be had).
QString runtimeFolder(QString *problem = nullptr);

// The socket's path for `serverName`; empty with `problem` set as above.
QString socketPath(const QString &serverName, QString *problem = nullptr);

// Asks a running player to close and waits for its answer. Returns true when
// no player runs or it has closed; false with `error` when it did not answer
// within `timeoutMs`, or at once when the link is not the user's own (a
// folder or a socket of another user).
bool askPlayerToClose(int timeoutMs = 15000, QString *error = nullptr, const QString &serverName = defaultServerName());

// Asks a running player to come to the front; false when none of this user
// runs. With `running`, asks it first who it is (its answer waited for a
// moment only; empty when it gives none).
bool bringPlayerToFront(const QString &serverName = defaultServerName(), RunningPlayer *running = nullptr);

} // namespace PlayerLink

// The player's side: listens on the socket and turns messages into signals.
// All signals come on the thread that owns the server (the user-interface thread).
class PlayerMessageServer : public QObject
{
    Q_OBJECT
public:
    explicit PlayerMessageServer(QObject *parent = nullptr);

    // False when another player of this user already listens (a second
    // start, errorString() empty), or when the link cannot be made safely
    // (errorString() says why).
    bool listen(const QString &serverName = PlayerLink::defaultServerName());
    const QString &errorString() const { return m_error; }

    // What "identify" answers.
    void setIdentity(const PlayerLink::RunningPlayer &identity) { m_identity = identity; }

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
    QString m_error;
    PlayerLink::RunningPlayer m_identity;
};
