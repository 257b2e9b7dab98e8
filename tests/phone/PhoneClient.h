/*
 * Test helper that acts as a phone, sending HTTP requests to a server on the loopback at the given
 * port and turning each reply into a PhoneAnswer with its status, body and headers. get and post
 * go through send, which blocks until the answer arrives, while start only fires a GET and leaves
 * the caller to pass the reply to the static wait. Each client owns its access manager, so cookies
 * are never shared between two clients.
 */
#pragma once
// A phone for the tests: its own network manager (so its own cookie, the
// client id) against the server on the loopback; each call waits for its answer.
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

struct PhoneAnswer {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    // A body that is not a JSON object yields an empty object.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QByteArray header(const QByteArray &name) const
    {
        // Header names are matched case-insensitively and the first match wins; a missing header
        // gives an empty array.
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

class PhoneClient
{
public:
    // The language goes into every request made through send; start sends none.
    explicit PhoneClient(quint16 port, QByteArray acceptLanguage = "en")
        : m_port(port)
        , m_language(std::move(acceptLanguage))
    {}

    PhoneAnswer get(const QByteArray &path) { return send("GET", path, {}, {}); }
    PhoneAnswer post(const QByteArray &path, const QJsonObject &body)
    {
        return send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
    }
    PhoneAnswer send(const QByteArray &verb, const QByteArray &path, const QByteArray &body,
                     const QByteArray &contentType)
    {
        // The path is appended straight after the port, so it must begin with a slash.
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port) + QString::fromLatin1(path)));
        request.setRawHeader("Accept-Language", m_language);
        if (!contentType.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        QNetworkReply *reply = m_manager.sendCustomRequest(request, verb, body);
        return wait(reply);
    }

    // Sends without waiting (for floods); wait() collects the answer.
    QNetworkReply *start(const QByteArray &path)
    {
        return m_manager.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port) + QString::fromLatin1(path))));
    }

    static PhoneAnswer wait(QNetworkReply *reply)
    {
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            // After 10 s the loop quits even if the reply has not finished; the answer is then
            // read as it stands, and a missing status reads as 0.
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        PhoneAnswer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.headers = reply->rawHeaderPairs();
        // The reply is freed once control returns to an event loop, so a caller of start must not
        // keep using the pointer it passed in.
        reply->deleteLater();
        return answer;
    }

private:
    quint16 m_port;
    QByteArray m_language;
    QNetworkAccessManager m_manager;
};
