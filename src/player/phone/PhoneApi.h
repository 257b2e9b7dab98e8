#pragma once
#include "player/core/SongCharts.h"
#include "player/phone/RateLimiter.h"
#include "player/phone/RoomKey.h"
#include "player/playback/KeyDispatch.h"
#include "player/services/RoomIdentity.h"
#include "shared/SharedConfig.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class Database;
class PlayQueue;

// One request as the server received it.
struct PhoneRequest {
    enum class Method { Get, Post, Other };
    Method method = Method::Get;
    QByteArray path; // percent-encoded, without the query
    QUrlQuery query;
    QByteArray cookie;         // the Cookie header
    QByteArray acceptLanguage; // the Accept-Language header
    QByteArray contentType;
    QByteArray body;
    QHostAddress client;
};

// The answer to one request: status, body and the headers to send besides
// Content-Type and Content-Length.
struct PhoneResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray &name) const;
};

// What the page works on: the room's play queue (written only through
// PlayQueue, read through its database), the library searched as the pads
// search it, and whether a song is on now (started and not yet ended).
struct PhoneRoom {
    PlayQueue *queue = nullptr;
    const Database *queueDb = nullptr;
    const Database *library = nullptr;
    std::function<bool()> songActive;
    // The title of the page, as the room's screen shows it (dwxxb's name).
    QString venueName;
    // The room's name in the desk's tables (drinks orders, service calls,
    // the room's own chart) and the currency shown after prices.
    RoomIdentity identity;
    QString money;
    // The key offered for the song playing ("Use my key"), while it stands.
    std::function<std::optional<int>()> offeredKey = {};
};

// The phone page's requests, without sockets: every address lies under
// /r/<room key>/, so a phone needs the key (from the QR code on the home
// page) for the page, its files and every call:
//   GET  /r/<key>/                 the page ("phone.css", "phone.js" beside it)
//   GET  /r/<key>/api/search?q=    songs by initials or title, and artists by name
//   GET  /r/<key>/api/search?artist=<id>   the songs of one artist
//   GET  /r/<key>/api/queue        the song on now, the key offered for it and the songs waiting
//   POST /r/<key>/api/queue        {"code": "00008"} adds the song, as the code pad does
//   POST /r/<key>/api/queue/up     {"id": <entry>} moves one's own entry up one place
//   POST /r/<key>/api/queue/remove {"id": <entry>} removes one's own entry
//   GET  /r/<key>/api/chart?list=top|room|new|love|disco&page=<n>   a page of a chart
//   POST /r/<key>/api/remote       {"action": "next"} the room's remote (remoteActionNames())
//   GET  /r/<key>/api/menu         the drinks menu and the currency
//   POST /r/<key>/api/order        {"lines": [{"id": <menu id>, "quantity": <n>}]} the drinks order
//   POST /r/<key>/api/call         {"text": "..."} a message to the service desk
// A phone is known by a random id in the cookie "cid"; the entries it added
// are its own, and it may have at most maxWaitingPerPhone() of them waiting
// (409 "phone-limit" with the limit). While the fire alarm holds the room,
// the queue's calls, the remote, orders and calls answer 503 "alarm" and
// the queue's state says so. A remote action is handed to the window as
// remoteAction(), which performs it as the remote's key (202); an order is
// stored whole or not at all.
// Requests are limited per client address (429), in size
// (413, 414), by method (405) and by key (403). Outside text goes out only
// inside JSON strings, with <, > and & escaped as well.
// All calls on the user-interface thread.
class PhoneApi : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxBody = 1024;
    static constexpr int MaxPath = 512;
    static constexpr int MaxQueryText = 64;
    static constexpr int SongRows = 30;
    static constexpr int ArtistRows = 8;
    // Search answers are kept this long for the next phone that types the same.
    static constexpr qint64 SearchCacheMs = 60000;
    static constexpr int SearchCacheEntries = 4096;
    // Each client address: 10 requests a second, bursts of 20.
    static constexpr int RequestsPerSecond = 10;
    static constexpr int RequestBurst = 20;
    // An order from a phone: at most this many lines, each of 1..MaxQuantity.
    static constexpr int MaxOrderLines = 20;
    static constexpr int MaxQuantity = 99;

    explicit PhoneApi(QObject *parent = nullptr);

    void setRoom(const PhoneRoom &room);
    const PhoneRoom &room() const { return m_room; }

    // Entries one phone may have waiting ([Phone] MaxWaitingPerPhone).
    void setMaxWaitingPerPhone(int entries) { m_maxWaiting = std::max(1, entries); }
    int maxWaitingPerPhone() const { return m_maxWaiting; }

    RoomKey &key() { return m_key; }
    const RoomKey &key() const { return m_key; }

    PhoneResponse handle(const PhoneRequest &request);

    // Searches answered from the last minute's answers, and from the library.
    int searchesFromCache() const { return m_cacheHits; }
    int searchesFromLibrary() const { return m_cacheMisses; }

    // "zh" when the phone's first Chinese or English language is Chinese, else "en".
    static QString languageFor(const QByteArray &acceptLanguage);
    // Compact JSON with <, > and & written as \u escapes.
    static QByteArray jsonBytes(const QJsonObject &object);

    // The remote's words on the page ("play", "pause", "next", "repeat",
    // "volume-up", "volume-down", "key-up", "key-down", "audio", "my-key") and the
    // key action each stands for; nothing for any other word.
    static std::optional<KeyAction> actionNamed(const QString &name);
    static QStringList remoteActionNames();

signals:
    // The queue changed by a phone; `cursorXh` is the entry the views show.
    void queueChanged(int cursorXh);
    // A phone pressed one of the remote's keys: the window performs it as the remote's.
    void remoteAction(KeyAction action);

private:
    struct Client {
        QByteArray id;
        bool fresh = false; // no valid cookie came: one is set
    };
    struct Place {
        int playingXh = 0; // 0: nothing on
        int firstWaiting = 1;
    };

    PhoneResponse route(const PhoneRequest &request, const QByteArray &rest, const Client &client);
    PhoneResponse page(const QString &resource, const QByteArray &type) const;
    PhoneResponse search(const PhoneRequest &request) const;
    PhoneResponse searchLibrary(const PhoneRequest &request) const;
    PhoneResponse queueState(const Client &client, const QString &language, int status = 200) const;
    PhoneResponse add(const PhoneRequest &request, const Client &client);
    PhoneResponse change(const PhoneRequest &request, const Client &client, bool up);
    PhoneResponse chart(const PhoneRequest &request) const;
    PhoneResponse remote(const PhoneRequest &request);
    PhoneResponse menu() const;
    PhoneResponse order(const PhoneRequest &request);
    PhoneResponse serviceCall(const PhoneRequest &request);
    Place place() const;
    int waitingOf(const Client &client, const Place &p) const;
    void forgetGoneEntries();

    static PhoneResponse error(int status, const char *code);
    static Client clientOf(const PhoneRequest &request);

    PhoneRoom m_room;
    RoomKey m_key;
    RateLimiter m_limiter;
    QElapsedTimer m_clock;
    struct CachedSearch {
        QByteArray body;
        qint64 atMs = 0;
    };
    mutable QCache<QString, CachedSearch> m_searches;
    mutable int m_cacheHits = 0;
    mutable int m_cacheMisses = 0;
    QHash<qint64, QByteArray> m_owners; // queue row id -> client id
    int m_maxWaiting = SharedConfig::DefaultMaxWaitingPerPhone;
    QMetaObject::Connection m_queueWatch;
    std::unique_ptr<SongCharts> m_charts; // keeps the venue's ranking between pages
};
