/*
 * Links the manager and the player over a local socket kept in a per-user runtime folder.
 * runtimeFolder() and socketPath() find a folder owned by this user and closed to others.
 * connectTo() connects and uses peer credentials to check that the listener runs as the same user.
 * The client side sends one-line text commands (close, identify, activate). PlayerMessageServer
 * listens on the same path, refuses peers of other users, answers identify with one JSON line and
 * answers close with "closed" once confirmClosed() runs. A socket that asked to close stays in
 * m_waitingForClose until it is answered or disconnects.
 */
#include "shared/PlayerLink.h"

#include "shared/Logging.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Bounds both connecting and the short waits for replies and writes.
constexpr int ConnectTimeoutMs = 1000;

QString errnoText()
{
    // Must run right after the failing system call, before anything else can change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Why `folder` may not hold the link, or nothing when it may: it must be a
// folder (not a link to one) of this user that no one else can open.
QString folderProblem(const QString &folder)
{
    struct stat info {};
    // lstat rather than stat, so a symbolic link is seen as a link and fails the folder test
    // below.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("cannot be used (%1)").arg(errnoText());
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("is not a folder");
    if (info.st_uid != ::getuid())
        return QStringLiteral("belongs to another user (user id %1)").arg(info.st_uid);
    // Any group or other permission bit fails the folder; mode 0755 is reported as "0755", while
    // 0700 passes.
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("is open to other users (permissions %1)")
            .arg(QString::number(info.st_mode & 0777, 8).rightJustified(4, QLatin1Char('0')));
    return {};
}

// The user id of the process at the other end of a connected local socket.
bool peerUid(const QLocalSocket &socket, uid_t *uid)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED reports the credentials of the process at the other end of the Unix socket.
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    *uid = credentials.uid;
    return true;
}

enum class Reach { NoPlayer, OwnPlayer, Foreign };

// Connects to the socket at `path` and checks who listens there.
Reach connectTo(QLocalSocket &socket, const QString &path, QString *problem)
{
    socket.connectToServer(path);
    // No connection within a second is taken as no player listening, whatever the cause.
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return Reach::NoPlayer;
    uid_t uid = 0;
    if (!peerUid(socket, &uid)) {
        const QString reason = errnoText();
        socket.abort();
        qCWarning(lcPlayerLink).noquote() << "cannot tell who listens on" << path << "-" << reason;
        if (problem)
            *problem = QStringLiteral("The link to the player (%1) cannot be checked: %2.").arg(path, reason);
        // A listener that cannot be checked counts as foreign, so callers do not send to it.
        return Reach::Foreign;
    }
    if (uid != ::getuid()) {
        socket.abort();
        qCWarning(lcPlayerLink).noquote() << "the link" << path << "is held by user id" << uid << "- refused";
        if (problem) {
            *problem = QStringLiteral("The link to the player (%1) is held by another user (user id %2), not by a "
                                      "player of yours. Remove it or ask the computer's administrator, then try "
                                      "again.")
                           .arg(path)
                           .arg(uid);
        }
        return Reach::Foreign;
    }
    return Reach::OwnPlayer;
}
} // namespace

namespace PlayerLink {

QString defaultServerName()
{
    return QStringLiteral("Stagelight");
}

QString runtimeFolder(QString *problem)
{
    // When XDG_RUNTIME_DIR is set, it is the only candidate: a bad folder there gives an error
    // instead of a fallback.
    const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!given.isEmpty()) {
        const QString why = folderProblem(given);
        if (why.isEmpty())
            return given;
        qCWarning(lcPlayerLink).noquote() << "link folder" << given << why;
        if (problem) {
            *problem = QStringLiteral("The folder %1 for the link between the programs %2: it must be yours and "
                                      "closed to other users. Correct or remove it, then try again.")
                           .arg(given, why);
        }
        return {};
    }
    // The temporary folder is everyone's: another user may have taken our
    // folder's name there first. The cache folder in our home is ours alone.
    const QString name = QStringLiteral("/venue-%1").arg(::getuid());
    const QString cache = QDir::homePath() + QStringLiteral("/.cache");
    QStringList refused;
    // The temporary folder is tried first, then ~/.cache; the first one that can be made or
    // already exists and passes folderProblem() is used, and each refusal is collected for the
    // message.
    for (const QString &folder : {QDir::tempPath() + name, cache + name}) {
        // mkdir fails with EEXIST on an existing folder, which is then checked as it stands; only
        // the venue-<uid> folder is checked, not ~/.cache itself.
        if ((folder.startsWith(cache) && !QDir().mkpath(cache))
            || (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)) {
            refused << QStringLiteral("%1 cannot be made (%2)").arg(folder, errnoText());
            continue;
        }
        const QString why = folderProblem(folder);
        if (why.isEmpty())
            return folder;
        qCWarning(lcPlayerLink).noquote() << "link folder" << folder << why;
        refused << folder + QLatin1Char(' ') + why;
    }
    if (problem) {
        *problem = QStringLiteral("No folder for the link between the programs can be had: %1. Each must be yours "
                                  "and closed to other users. Correct or remove one, then try again.")
                       .arg(refused.join(QStringLiteral("; ")));
    }
    return {};
}

QString socketPath(const QString &serverName, QString *problem)
{
    // An absolute name is used as the socket path itself, with no folder check.
    if (QDir::isAbsolutePath(serverName))
        return serverName;
    const QString folder = runtimeFolder(problem);
    // Empty when no folder is usable; the reason is then in *problem.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + serverName;
}

bool askPlayerToClose(int timeoutMs, QString *error, const QString &serverName)
{
    QString problem;
    const QString path = socketPath(serverName, &problem);
    QLocalSocket socket;
    if (!path.isEmpty()) {
        const Reach reach = connectTo(socket, path, &problem);
        // Nothing listening means no player is running, which counts as closed.
        if (reach == Reach::NoPlayer)
            return true;
        // After this, problem is empty only when this user's own player was reached; a missing
        // folder or a foreign listener ends below with its reason.
        if (reach == Reach::OwnPlayer)
            problem.clear();
    }
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    qCInfo(lcPlayerLink) << "asking the player to close";
    // The player answers "closed\n" once it has shut down; see confirmClosed().
    socket.write("close\n");
    socket.flush();
    QElapsedTimer timer;
    timer.start();
    QByteArray answer;
    while (timer.elapsed() < timeoutMs) {
        // Buffered lines are checked before waiting, and each wait is capped at the time left, at
        // least 1 ms; with timeoutMs 3000 and 2500 ms gone, the wait lasts at most 500 ms.
        if (socket.canReadLine() || socket.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - timer.elapsed())))) {
            answer += socket.readAll();
            // Replies are accumulated, so a "closed" line split across reads is still found.
            if (answer.contains("closed\n"))
                return true;
        } else if (socket.state() != QLocalSocket::ConnectedState) {
            return true; // the player went away without a word: it has closed
        }
    }
    // Reached when time ran out with the connection still open and no "closed" reply.
    if (error)
        *error = QStringLiteral("The player on this computer did not close; close it and try again.");
    return false;
}

bool bringPlayerToFront(const QString &serverName, RunningPlayer *running)
{
    const QString path = socketPath(serverName);
    QLocalSocket socket;
    // Only a player of this user counts: no folder, no listener or a foreign one all give false.
    if (path.isEmpty() || connectTo(socket, path, nullptr) != Reach::OwnPlayer)
        return false;
    if (running) {
        socket.write("identify\n");
        QElapsedTimer timer;
        timer.start();
        // Waits up to one second in total for a full reply line; without one, *running is left
        // unchanged.
        while (!socket.canReadLine() && timer.elapsed() < ConnectTimeoutMs
               && socket.waitForReadyRead(int(qMax<qint64>(1, ConnectTimeoutMs - timer.elapsed())))) {
        }
        if (socket.canReadLine()) {
            // A reply that is not a JSON object leaves folder and display empty.
            const QJsonObject answer = QJsonDocument::fromJson(socket.readLine()).object();
            running->folder = answer.value(QLatin1String("folder")).toString();
            running->display = answer.value(QLatin1String("display")).toString();
        }
    }
    // Sent on the same connection after identify, and awaited before disconnecting so it is not
    // dropped.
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
    // Restricts the socket file to this user; peers are checked once more in onNewConnection().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &PlayerMessageServer::onNewConnection);
}

bool PlayerMessageServer::listen(const QString &serverName)
{
    m_error.clear();
    // m_error was cleared, so it holds only this attempt's reason.
    const QString path = PlayerLink::socketPath(serverName, &m_error);
    if (path.isEmpty())
        return false;
    QLocalSocket probe;
    // Probing first stops a second player from taking over a live name and refuses a name a
    // foreign listener holds.
    switch (connectTo(probe, path, &m_error)) {
    case Reach::OwnPlayer:
        return false; // another player of ours answers on this name
    case Reach::Foreign:
        return false;
    case Reach::NoPlayer:
        break;
    }
    // A socket file left by a player that ended without closing it.
    QLocalServer::removeServer(path);
    // The stale file is removed only after nobody answered; a failure to listen leaves its reason
    // in m_error and in the log.
    if (!m_server->listen(path)) {
        m_error =
            QStringLiteral("The link for the manager (%1) cannot be opened: %2.").arg(path, m_server->errorString());
        qCWarning(lcPlayerLink).noquote() << m_error;
        return false;
    }
    return true;
}

void PlayerMessageServer::confirmClosed()
{
    // Each reply is flushed and waited for, so it is sent before the caller goes on.
    for (QLocalSocket *socket : std::as_const(m_waitingForClose)) {
        socket->write("closed\n");
        socket->flush();
        socket->waitForBytesWritten(ConnectTimeoutMs);
    }
    m_waitingForClose.clear();
}

void PlayerMessageServer::onNewConnection()
{
    // Drains every pending connection, since one signal may cover several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        uid_t uid = 0;
        // A peer whose credentials cannot be read is refused like one of another user, and is then
        // logged with user id 0.
        if (!peerUid(*socket, &uid) || uid != ::getuid()) {
            qCWarning(lcPlayerLink).noquote()
                << QStringLiteral("refused a connection from another user (user id %1) on %2")
                       .arg(uid)
                       .arg(m_server->fullServerName());
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The disconnected handler removes the socket from the waiting list before deleting it, so
        // confirmClosed() does not write to a deleted socket.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_waitingForClose.removeAll(socket);
            socket->deleteLater();
        });
    }
}

void PlayerMessageServer::onReadyRead(QLocalSocket *socket)
{
    // Handles every complete line; a partial line stays buffered until more data arrives.
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        if (line == "activate") {
            emit activateRequested();
        } else if (line == "identify") {
            // m_identity supplies the folder and display, sent back as one compact JSON line that
            // bringPlayerToFront() reads.
            const QJsonObject identity{{QLatin1String("folder"), m_identity.folder},
                                       {QLatin1String("display"), m_identity.display}};
            socket->write(QJsonDocument(identity).toJson(QJsonDocument::Compact) + '\n');
        } else if (line == "close") {
            // The socket is answered later, when confirmClosed() is called.
            m_waitingForClose.append(socket);
            emit closeRequested();
        } else {
            // Unknown lines are logged and ignored, and the connection stays open.
            qCWarning(lcPlayerLink) << "unknown message" << line;
        }
    }
}
