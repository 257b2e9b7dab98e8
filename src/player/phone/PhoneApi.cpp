/*
 * Answers the phone web page's HTTP requests for one room. handle() rate-limits each client,
 * checks lengths and the room key in the path, reads or assigns a client cookie, and passes the
 * rest of the path to route(), which serves the page's files or one of the api endpoints. The
 * endpoints search the song library through a short-lived cache, list charts and the drinks menu,
 * send orders and service calls, pass remote-control presses on as signals, and show, add to, move
 * or remove entries of the play queue. Queue entries are tied to a phone's cookie id in m_owners,
 * which setRoom clears and each queue change prunes.
 */
#include "player/phone/PhoneApi.h"

#include "player/core/PlayQueue.h"
#include "player/core/SongFilter.h"
#include "player/core/SongSearch.h"
#include "player/phone/PhoneLog.h"
#include "player/services/DrinksOrder.h"
#include "player/services/ServiceCall.h"
#include "shared/Database.h"
#include "shared/VenueAssert.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QByteArray JsonType = "application/json; charset=utf-8";
// Every request path must begin with this, followed by the room key.
const QByteArray KeyPrefix = "/r/";
// Name of the cookie that holds a phone's client id.
const QByteArray CookieName = "cid";

// What every answer carries: the page runs its own files only, loads nothing
// from elsewhere and is never framed; nothing is cached or sent on.
const QList<QPair<QByteArray, QByteArray>> &securityHeaders()
{
    // Built once on first use; handle() appends these to every answer, errors included.
    static const QList<QPair<QByteArray, QByteArray>> headers{
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
         "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    };
    return headers;
}

bool isLowerHex(QByteArrayView text)
{
    // Only digits and lowercase a-f pass; an empty text passes as well.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

QJsonObject songJson(const SongRow &row)
{
    return {{u"code"_s, row.code()}, {u"name"_s, row.songName}, {u"artist"_s, row.artistName}};
}

// The remote's words on the page and what each does in the player.
struct RemoteWord {
    const char *name;
    KeyAction action;
};
// actionNamed scans this table in order, and remoteActionNames lists the names in the same order.
constexpr std::array<RemoteWord, 10> RemoteWords{{
    {"play", KeyAction::Play},
    {"pause", KeyAction::Pause},
    {"next", KeyAction::Next},
    {"repeat", KeyAction::Repeat},
    {"volume-up", KeyAction::VolumeUp},
    {"volume-down", KeyAction::VolumeDown},
    {"key-up", KeyAction::KeyUp},
    {"key-down", KeyAction::KeyDown},
    {"audio", KeyAction::Audio},
    {"my-key", KeyAction::UseMyKey},
}};

struct ChartWord {
    const char *name;
    SongCharts::List list;
};
// The names accepted in the list query item of api/chart.
constexpr std::array<ChartWord, 5> ChartWords{{
    {"top", SongCharts::List::Top},
    {"room", SongCharts::List::Room},
    {"new", SongCharts::List::New},
    {"love", SongCharts::List::Love},
    {"disco", SongCharts::List::Disco},
}};

// A whole number from a JSON value, within [low, high].
std::optional<qint64> wholeNumber(const QJsonValue &value, qint64 low, qint64 high)
{
    // Only JSON numbers pass; a string such as "5" is refused.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The negated test refuses NaN as well as values outside the range, and the floor test refuses
    // fractions: 2.5 fails, 3.0 gives 3, and 0 fails when low is 1.
    if (!(number >= double(low) && number <= double(high)) || number != std::floor(number))
        return std::nullopt;
    return qint64(number);
}

// The JSON object of a POST body, or nothing when it is not one.
std::optional<QJsonObject> bodyObject(const PhoneRequest &request)
{
    // Compared after trimming and lowercasing, so "Application/JSON; charset=utf-8" passes.
    if (!request.contentType.trimmed().toLower().startsWith("application/json"))
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    // A JSON array or a scalar is refused as well as text that does not parse.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
} // namespace

QByteArray PhoneResponse::header(const QByteArray &name) const
{
    // Names compare without case; the first match wins, and an absent header gives an empty array.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

PhoneApi::PhoneApi(QObject *parent)
    : QObject(parent)
    , m_limiter(RequestsPerSecond, RequestBurst)
    , m_searches(SearchCacheEntries)
{
    // m_clock gives the millisecond times for the rate limiter and for the age of cached searches.
    m_clock.start();
}

void PhoneApi::setRoom(const PhoneRoom &room)
{
    VENUE_ASSERT_UI_THREAD();
    // The old queue's change connection goes first, so only the new room's queue triggers
    // forgetGoneEntries.
    disconnect(m_queueWatch);
    m_room = room;
    // Owners, cached searches and charts belong to the old room and are dropped; charts are
    // rebuilt only when the new room has a library.
    m_owners.clear();
    m_searches.clear();
    m_charts.reset();
    if (m_room.library)
        m_charts = std::make_unique<SongCharts>(*m_room.library, m_room.identity.current());
    if (m_room.queue)
        m_queueWatch = connect(m_room.queue, &PlayQueue::changed, this, &PhoneApi::forgetGoneEntries);
}

QString PhoneApi::languageFor(const QByteArray &acceptLanguage)
{
    // "zh-CN,zh;q=0.9,en;q=0.8": the highest weight wins, the first of equals.
    QString best = u"en"_s;
    // -1 lies below any weight accepted, so the first English or Chinese tag with a positive
    // weight replaces the default.
    double bestWeight = -1;
    for (const QByteArray &part : acceptLanguage.split(',')) {
        const QList<QByteArray> fields = part.split(';');
        const QByteArray tag = fields.value(0).trimmed().toLower();
        // A tag without a q field weighs 1.0; a q that does not parse weighs 0 and is passed over.
        double weight = 1.0;
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const QByteArray field = fields[i].trimmed();
            if (field.startsWith("q=")) {
                bool ok = false;
                weight = field.mid(2).toDouble(&ok);
                if (!ok)
                    weight = 0;
            }
        }
        const bool chinese = tag == "zh" || tag.startsWith("zh-");
        const bool english = tag == "en" || tag.startsWith("en-");
        // Other languages are ignored. Example: "fr;q=1,en;q=0.3,zh;q=0.7" skips fr, takes en at
        // 0.3, then zh at 0.7 beats it, giving zh; "de" alone leaves en.
        if ((chinese || english) && weight > 0 && weight > bestWeight) {
            best = chinese ? u"zh"_s : u"en"_s;
            bestWeight = weight;
        }
    }
    return best;
}

QByteArray PhoneApi::jsonBytes(const QJsonObject &object)
{
    // These characters stand only inside strings in JSON; as escapes they
    // cannot close a tag should anything ever read the answer as markup.
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    bytes.replace('<', "\\u003c").replace('>', "\\u003e").replace('&', "\\u0026");
    return bytes;
}

std::optional<KeyAction> PhoneApi::actionNamed(const QString &name)
{
    for (const RemoteWord &word : RemoteWords) {
        // Exact, case-sensitive comparison with the table's names.
        if (name == QLatin1String(word.name))
            return word.action;
    }
    return std::nullopt;
}

QStringList PhoneApi::remoteActionNames()
{
    QStringList names;
    for (const RemoteWord &word : RemoteWords)
        names.append(QLatin1String(word.name));
    return names;
}

PhoneResponse PhoneApi::error(int status, const char *code)
{
    PhoneResponse response;
    response.status = status;
    response.contentType = JsonType;
    // The body is always {"error": code}; callers that need more fields replace it.
    response.body = jsonBytes({{u"error"_s, QLatin1String(code)}});
    return response;
}

PhoneApi::Client PhoneApi::clientOf(const PhoneRequest &request)
{
    for (const QByteArray &part : request.cookie.split(';')) {
        const QByteArray pair = part.trimmed();
        // Cookie pairs are split on ';' and trimmed; the first cid value of the right length and
        // all lowercase hex is taken.
        if (!pair.startsWith(CookieName + '='))
            continue;
        const QByteArray id = pair.mid(CookieName.size() + 1);
        if (id.size() == RoomKey::TextLength && isLowerHex(id))
            return {id, false};
    }
    // Without a valid cid a new random id is made and marked fresh, so handle() sends it as a
    // cookie.
    return {RoomKey::randomHex(), true};
}

PhoneResponse PhoneApi::handle(const PhoneRequest &request)
{
    VENUE_ASSERT_UI_THREAD();
    PhoneResponse response;
    qint64 retryMs = 0;
    // The limiter is asked before any other check. Its wait is rounded up to whole seconds, at
    // least 1: 1500 ms gives Retry-After 2, 0 ms gives 1.
    if (!m_limiter.admit(request.client, m_clock.elapsed(), &retryMs)) {
        response = error(429, "too-many-requests");
        response.headers.append({"Retry-After", QByteArray::number(qMax<qint64>(1, (retryMs + 999) / 1000))});
    } else if (request.path.size() > MaxPath || request.query.toString(QUrl::FullyEncoded).size() > MaxPath) {
        response = error(414, "too-long");
    } else if (request.body.size() > MaxBody) {
        response = error(413, "too-large");
    } else if (!request.path.startsWith(KeyPrefix)) {
        response = error(403, "forbidden");
    } else {
        const QByteArray afterPrefix = request.path.mid(KeyPrefix.size());
        const qsizetype slash = afterPrefix.indexOf('/');
        // For /r/abc/api/queue the key is abc and route() receives api/queue.
        const QByteArray key = slash < 0 ? afterPrefix : afterPrefix.left(slash);
        if (!m_key.matches(key)) {
            response = error(403, "forbidden");
        } else if (slash < 0) {
            // The page's own files are found beside it: its address ends in '/'.
            response = error(404, "not-found");
        } else {
            // A client id is read or made only for requests that passed every check, so only those
            // can set the cookie.
            const Client client = clientOf(request);
            response = route(request, afterPrefix.mid(slash + 1), client);
            if (client.fresh)
                response.headers.append({"Set-Cookie", CookieName + '=' + client.id
                                                           + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=86400"});
        }
    }
    // Added last, to every answer including errors and the 429.
    response.headers.append(securityHeaders());
    return response;
}

PhoneResponse PhoneApi::route(const PhoneRequest &request, const QByteArray &rest, const Client &client)
{
    using Method = PhoneRequest::Method;
    const bool get = request.method == Method::Get;
    const bool post = request.method == Method::Post;
    auto notAllowed = [](const QByteArray &allow) {
        PhoneResponse response = error(405, "method-not-allowed");
        response.headers.append({"Allow", allow});
        return response;
    };
    // An empty rest is the index page at /r/<key>/ with its trailing slash.
    if (rest.isEmpty() || rest == "phone.css" || rest == "phone.js") {
        if (!get)
            return notAllowed("GET");
        if (rest == "phone.css")
            return page(u":/phone/phone.css"_s, "text/css; charset=utf-8");
        if (rest == "phone.js")
            return page(u":/phone/phone.js"_s, "text/javascript; charset=utf-8");
        PhoneResponse index = page(u":/phone/index.html"_s, "text/html; charset=utf-8");
        // The venue's name is the one text of the room in the page's markup: escaped.
        const QString venue = m_room.venueName.trimmed().isEmpty() ? u"Stagelight"_s : m_room.venueName.trimmed();
        // Every {{venue}} in the markup is replaced; a blank venue name falls back to the fixed
        // default.
        index.body.replace("{{venue}}", venue.toHtmlEscaped().toUtf8());
        return index;
    }
    // Everything below needs the queue, its database and the library; without them every other
    // path answers 503.
    if (!m_room.queue || !m_room.queueDb || !m_room.library)
        return error(503, "unavailable");
    try {
        // The fire alarm holds the room: nothing is added, changed, ordered or pressed.
        if (post && m_room.queue->isLocked())
            return error(503, "alarm");
        // GET requests still work while the queue is locked; a POST to any path has already been
        // stopped above.
        if (rest == "api/search")
            return get ? search(request) : notAllowed("GET");
        if (rest == "api/chart")
            return get ? chart(request) : notAllowed("GET");
        if (rest == "api/menu")
            return get ? menu() : notAllowed("GET");
        if (rest == "api/remote")
            return post ? remote(request) : notAllowed("POST");
        if (rest == "api/order")
            return post ? order(request) : notAllowed("POST");
        if (rest == "api/call")
            return post ? serviceCall(request) : notAllowed("POST");
        if (rest == "api/queue") {
            if (get)
                return queueState(client, languageFor(request.acceptLanguage));
            // GET shows the queue and POST adds a song, so Allow names both.
            return post ? add(request, client) : notAllowed("GET, POST");
        }
        // One change() serves both paths, told apart by the last part of the path.
        if (rest == "api/queue/up" || rest == "api/queue/remove")
            return post ? change(request, client, rest.endsWith("/up")) : notAllowed("POST");
    } catch (const QueueFullError &) {
        // A full queue answers 409 queue-full; other VenueErrors are logged and answer 503.
        return error(409, "queue-full");
    } catch (const VenueError &e) {
        qCWarning(lcPhone).noquote() << "phone request failed:" << e.logText();
        return error(503, "unavailable");
    }
    // Any other path under the key.
    return error(404, "not-found");
}

PhoneResponse PhoneApi::page(const QString &resource, const QByteArray &type) const
{
    QFile file(resource);
    // A missing resource answers 404 like an unknown path.
    if (!file.open(QIODevice::ReadOnly))
        return error(404, "not-found");
    PhoneResponse response;
    response.contentType = type;
    response.body = file.readAll();
    return response;
}

PhoneResponse PhoneApi::search(const PhoneRequest &request) const
{
    // Guests in a room type the same first letters: an answer of the last
    // minute is given again (the library changes only with a rebuild, which
    // closes the player first, or by a correction in Tunekeep's grids).
    const QString cacheKey = request.query.hasQueryItem(u"artist"_s)
                                 ? u"a"_s + request.query.queryItemValue(u"artist"_s)
                                 : u"q"_s + request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded).trimmed();
    // Keys carry a for an artist id and q for trimmed text, so artist 12 and text 12 never share
    // an entry. An entry older than SearchCacheMs counts as a miss and is replaced below.
    if (const CachedSearch *cached = m_searches.object(cacheKey)) {
        if (m_clock.elapsed() - cached->atMs < SearchCacheMs) {
            ++m_cacheHits;
            PhoneResponse response;
            response.contentType = JsonType;
            response.body = cached->body;
            return response;
        }
    }
    ++m_cacheMisses;
    PhoneResponse response = searchLibrary(request);
    // Only answers with status 200 are stored, and only for keys no longer than MaxQueryText plus
    // the one-letter prefix.
    if (response.status == 200 && cacheKey.size() <= MaxQueryText + 1)
        m_searches.insert(cacheKey, new CachedSearch{response.body, m_clock.elapsed()});
    return response;
}

PhoneResponse PhoneApi::searchLibrary(const PhoneRequest &request) const
{
    const SongSearch songs(*m_room.library);
    QJsonArray songList;
    QJsonArray artistList;
    if (request.query.hasQueryItem(u"artist"_s)) {
        bool ok = false;
        // The artist id must parse as a positive integer; 0, negatives and text answer 400.
        const int swanId = request.query.queryItemValue(u"artist"_s).toInt(&ok);
        if (!ok || swanId <= 0)
            return error(400, "bad-request");
        for (const SongRow &row : songs.rows(SongFilter::byArtist(swanId), 0, SongSearch::PageSize))
            songList.append(songJson(row));
    } else {
        const QString text = request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded).trimmed();
        // The length limit applies to the trimmed text.
        if (text.size() > MaxQueryText)
            return error(400, "bad-request");
        // An empty text gives empty song and artist lists rather than the whole library.
        if (!text.isEmpty()) {
            // Titles and initials keys, taken in turns; a text with Chinese
            // characters can only be the start of a title.
            QList<SongRow> byName = songs.rows(SongFilter::byName(text), 0, SongSearch::PageSize);
            QList<SongRow> byInitials;
            // The initials search is skipped for text holding double-byte characters.
            if (!SongFilter::hasDoubleByteCharacter(text, 0x0804))
                byInitials = songs.rows(SongFilter::byInitials(text), 0, SongSearch::PageSize);
            QSet<int> seen;
            // Interleaves the two lists by position, title match first, skipping gqids already
            // taken: with byName A B and byInitials B C the result is A, B, C, since B is taken at
            // position 0 and skipped at position 1. It stops at PageSize songs.
            for (qsizetype i = 0;
                 songList.size() < SongSearch::PageSize && (i < byName.size() || i < byInitials.size()); ++i) {
                for (const QList<SongRow> *list : {&byName, &byInitials}) {
                    if (i < list->size() && songList.size() < SongSearch::PageSize && !seen.contains((*list)[i].gqid)) {
                        seen.insert((*list)[i].gqid);
                        songList.append(songJson((*list)[i]));
                    }
                }
            }
            const Database &db = *m_room.library;
            QSet<int> seenArtists;
            // Artists are matched by prefix on name and then on py, each query limited to
            // ArtistRows; a swanid found by both is listed once and the list stops at ArtistRows.
            for (const QString &column : {u"name"_s, u"py"_s}) {
                QSqlQuery query = db.exec(u"select swanid, name from gxflb where "_s + db.dialect().prefixMatch(column)
                                              + u" order by "_s + db.dialect().textOrder(column) + u" limit ?"_s,
                                          {SqlDialect::prefixPattern(text), ArtistRows});
                while (query.next() && artistList.size() < ArtistRows) {
                    const int id = query.value(0).toInt();
                    if (seenArtists.contains(id))
                        continue;
                    seenArtists.insert(id);
                    artistList.append(QJsonObject{{u"id"_s, id}, {u"name"_s, query.value(1).toString()}});
                }
            }
        }
    }
    PhoneResponse response;
    response.contentType = JsonType;
    response.body = jsonBytes({{u"songs"_s, songList}, {u"artists"_s, artistList}});
    return response;
}

PhoneResponse PhoneApi::chart(const PhoneRequest &request) const
{
    const QString name = request.query.queryItemValue(u"list"_s);
    const auto word = std::find_if(ChartWords.begin(), ChartWords.end(),
                                   [&name](const ChartWord &w) { return name == QLatin1String(w.name); });
    bool ok = true;
    const QString pageText = request.query.queryItemValue(u"page"_s);
    // No page item means page 0; a value that does not parse sets ok false and answers 400.
    const int pageNumber = pageText.isEmpty() ? 0 : pageText.toInt(&ok);
    if (word == ChartWords.end() || !ok || pageNumber < 0 || !m_charts)
        return error(400, "bad-request");
    const int count = m_charts->count(word->list);
    // Ceiling division with at least one page: 0 rows give 1 page, PageSize + 1 rows give 2. A
    // page past the last answers 200 with no songs.
    const int pages = std::max(1, (count + SongCharts::PageSize - 1) / SongCharts::PageSize);
    QJsonArray songList;
    if (pageNumber < pages) {
        for (const ChartRow &row : m_charts->page(word->list, pageNumber)) {
            QJsonObject song = songJson(row.song);
            song.insert(u"plays"_s, row.plays);
            songList.append(song);
        }
    }
    PhoneResponse response;
    response.contentType = JsonType;
    response.body = jsonBytes(
        {{u"list"_s, name}, {u"page"_s, pageNumber}, {u"pages"_s, pages}, {u"count"_s, count}, {u"songs"_s, songList}});
    return response;
}

PhoneResponse PhoneApi::remote(const PhoneRequest &request)
{
    const std::optional<QJsonObject> body = bodyObject(request);
    const std::optional<KeyAction> action =
        body ? actionNamed(body->value(u"action"_s).toString()) : std::optional<KeyAction>();
    // A missing body, a non-string action or an unknown name all answer 400.
    if (!action)
        return error(400, "bad-request");
    qCInfo(lcPhone).noquote() << "a phone pressed" << body->value(u"action"_s).toString();
    emit remoteAction(*action);
    PhoneResponse response;
    // 202: the press is passed on through the remoteAction signal rather than carried out here.
    response.status = 202;
    response.contentType = JsonType;
    response.body = jsonBytes({{u"action"_s, body->value(u"action"_s).toString()}});
    return response;
}

PhoneResponse PhoneApi::menu() const
{
    // The menu is loaded again for each request.
    const DrinksOrder drinks(*m_room.library, m_room.identity, m_room.money);
    QJsonArray items;
    for (const MenuItem &item : drinks.loadMenu()) {
        items.append(QJsonObject{
            {u"id"_s, item.id}, {u"name"_s, item.name}, {u"price"_s, item.priceText}, {u"unit"_s, item.unit}});
    }
    PhoneResponse response;
    response.contentType = JsonType;
    response.body = jsonBytes({{u"currency"_s, m_room.money}, {u"items"_s, items}});
    return response;
}

PhoneResponse PhoneApi::order(const PhoneRequest &request)
{
    const std::optional<QJsonObject> body = bodyObject(request);
    if (!body || !body->value(u"lines"_s).isArray())
        return error(400, "bad-request");
    const QJsonArray lines = body->value(u"lines"_s).toArray();
    // From 1 to MaxOrderLines lines.
    if (lines.isEmpty() || lines.size() > MaxOrderLines)
        return error(400, "bad-request");
    DrinksOrder drinks(*m_room.library, m_room.identity, m_room.money);
    const QList<MenuItem> menuItems = drinks.loadMenu();
    for (const QJsonValue &line : lines) {
        // Ids up to 2^53, the range in which a JSON double holds every whole number, and
        // quantities from 1 to MaxQuantity; one bad line refuses the whole order before anything
        // is sent.
        const std::optional<qint64> id = wholeNumber(line.toObject().value(u"id"_s), 1, qint64(1) << 53);
        const std::optional<qint64> quantity = wholeNumber(line.toObject().value(u"quantity"_s), 1, MaxQuantity);
        if (!id || !quantity)
            return error(400, "bad-request");
        const auto item = std::find_if(menuItems.begin(), menuItems.end(),
                                       [&id](const MenuItem &candidate) { return candidate.id == *id; });
        // An id not on the menu just loaded answers 404 and nothing is sent.
        if (item == menuItems.end())
            return error(404, "no-item");
        drinks.addLine(*item, int(*quantity));
    }
    // The total is taken before send() and may be absent, which the answer shows as null.
    const std::optional<Price> total = drinks.total();
    try {
        drinks.send();
    } catch (const OrderLineError &e) {
        qCWarning(lcPhone).noquote() << "a phone's order was not stored:" << e.logText();
        PhoneResponse response = error(409, "order-failed");
        // The 409 body also names the failing line carried by the error.
        response.body = jsonBytes({{u"error"_s, u"order-failed"_s}, {u"line"_s, e.line()}});
        return response;
    }
    qCInfo(lcPhone).noquote() << "a phone ordered" << lines.size() << "lines";
    PhoneResponse response;
    response.status = 201;
    response.contentType = JsonType;
    response.body =
        jsonBytes({{u"total"_s, total ? QJsonValue(total->toText()) : QJsonValue()}, {u"currency"_s, m_room.money}});
    return response;
}

PhoneResponse PhoneApi::serviceCall(const PhoneRequest &request)
{
    const std::optional<QJsonObject> body = bodyObject(request);
    if (!body || !body->value(u"text"_s).isString())
        return error(400, "bad-request");
    const QString text = body->value(u"text"_s).toString();
    // Only the length is checked here; ServiceCall::send decides what is blank, and its false
    // answers 400 blank.
    if (text.size() > ServiceCall::MaxLength)
        return error(400, "too-long");
    if (!ServiceCall(*m_room.library, m_room.identity).send(text))
        return error(400, "blank");
    qCInfo(lcPhone) << "a phone called the service desk";
    PhoneResponse response;
    response.status = 201;
    response.contentType = JsonType;
    response.body = jsonBytes({{u"sent"_s, true}});
    return response;
}

PhoneApi::Place PhoneApi::place() const
{
    Place p;
    // The queue knows the entry the sequencer plays, wherever it stands.
    if (const int playing = m_room.queue->playingXh()) {
        p.playingXh = playing;
        p.firstWaiting = playing + 1;
        return p;
    }
    const bool active = m_room.songActive && m_room.songActive();
    if (!active)
        return p; // nothing on: every entry waits
    if (m_room.queue->deletePlayed()) {
        p.playingXh = 1; // the playing entry is the first row
        p.firstWaiting = 2;
    } else {
        // The sequencer moved PlayXH on when it started the entry before it.
        p.playingXh = m_room.queue->playXH() - 1;
        // Example: with PlayXH 5, entry 4 is playing and entries 5 onward wait.
        p.firstWaiting = m_room.queue->playXH();
    }
    return p;
}

PhoneResponse PhoneApi::queueState(const Client &client, const QString &language, int status) const
{
    const Place p = place();
    // At most ViewRows rows are read, in queue order, and count is the number read, so it never
    // exceeds ViewRows.
    QSqlQuery query = m_room.queueDb->exec(
        u"select id, xh, songname, artist from tmp_musiclist order by xh, pxh, id limit ?"_s, {PlayQueue::ViewRows});
    QJsonObject playing;
    QJsonArray waiting;
    int count = 0;
    while (query.next()) {
        ++count;
        const qint64 id = query.value(0).toLongLong();
        const int xh = query.value(1).toInt();
        QJsonObject entry{{u"id"_s, id},
                          {u"xh"_s, xh},
                          {u"name"_s, query.value(2).toString()},
                          {u"artist"_s, query.value(3).toString().trimmed()}};
        // Rows below firstWaiting that are not playing are played ones and are left out; only
        // waiting rows carry mine.
        if (xh == p.playingXh) {
            playing = entry;
        } else if (xh >= p.firstWaiting) {
            entry.insert(u"mine"_s, m_owners.value(id) == client.id);
            waiting.append(entry);
        }
    }
    // offeredKey is optional; no function, or no value from it, gives null.
    const std::optional<int> myKey = m_room.offeredKey ? m_room.offeredKey() : std::nullopt;
    PhoneResponse response;
    response.status = status;
    response.contentType = JsonType;
    response.body = jsonBytes({{u"lang"_s, language},
                               {u"alarm"_s, m_room.queue->isLocked()},
                               {u"max"_s, PlayQueue::MaxEntries},
                               {u"count"_s, count},
                               {u"playing"_s, playing.isEmpty() ? QJsonValue() : QJsonValue(playing)},
                               {u"myKey"_s, myKey ? QJsonValue(*myKey) : QJsonValue()},
                               {u"waiting"_s, waiting}});
    return response;
}

PhoneResponse PhoneApi::add(const PhoneRequest &request, const Client &client)
{
    const std::optional<QJsonObject> body = bodyObject(request);
    if (!body)
        return error(400, "bad-request");
    // One to nine ASCII digits; a code that is not a JSON string reads as empty and fails.
    static const QRegularExpression digits(u"^[0-9]{1,9}$"_s);
    const QString code = body->value(u"code"_s).toString();
    if (!digits.match(code).hasMatch())
        return error(400, "bad-request");
    // The per-phone limit counts this client's waiting entries before the song is looked up.
    if (waitingOf(client, place()) >= m_maxWaiting) {
        PhoneResponse response = error(409, "phone-limit");
        response.body = jsonBytes({{u"error"_s, u"phone-limit"_s}, {u"limit"_s, m_maxWaiting}});
        return response;
    }
    const std::optional<SongRow> song = SongSearch(*m_room.library).findCode(code);
    // An unknown code, or a row with no song name, answers 404.
    if (!song || song->songName.isEmpty())
        return error(404, "no-song");
    const int xh = m_room.queue->addSong(*song);
    // The new row's id is taken as the largest id at the returned xh, and that id is recorded as
    // this client's.
    const QVariant id = m_room.queueDb->scalar(u"select max(id) from tmp_musiclist where xh = ?"_s, {xh});
    if (id.isValid())
        m_owners.insert(id.toLongLong(), client.id);
    qCInfo(lcPhone).noquote() << "a phone queued" << song->code() << "as entry" << xh;
    emit queueChanged(xh);
    // Answers with the new queue state and status 201.
    return queueState(client, languageFor(request.acceptLanguage), 201);
}

PhoneResponse PhoneApi::change(const PhoneRequest &request, const Client &client, bool up)
{
    const std::optional<QJsonObject> body = bodyObject(request);
    // A whole number a row id can be (a double beyond qint64 would not convert).
    const std::optional<qint64> number = body ? wholeNumber(body->value(u"id"_s), 1, qint64(1) << 53) : std::nullopt;
    if (!number)
        return error(400, "bad-request");
    const qint64 id = *number;
    // The entry must exist and be this client's: an unknown id answers 404, another phone's entry
    // 403.
    const QVariant found = m_room.queueDb->scalar(u"select xh from tmp_musiclist where id = ?"_s, {id});
    if (!found.isValid())
        return error(404, "no-entry");
    if (m_owners.value(id) != client.id)
        return error(403, "not-yours");
    const int xh = found.toInt();
    const Place p = place();
    // Only waiting entries change; the playing one and played ones answer 409.
    if (xh < p.firstWaiting || xh == p.playingXh)
        return error(409, "not-waiting");
    int cursor = 0;
    if (up) {
        // Never before the song on now, nor among the played ones.
        if (xh - 1 < p.firstWaiting)
            return error(409, "not-movable");
        // Example: with firstWaiting 3, entry 3 is refused above and entry 4 moves up; a result of
        // 0 from move means nothing moved.
        cursor = m_room.queue->move(PlayQueue::Up, xh);
        if (cursor == 0)
            return error(409, "not-movable");
    } else {
        if (!m_room.queue->remove(xh))
            return error(404, "no-entry");
        // queueChanged gets move's nonzero result after a move, and 1 after a removal.
        cursor = 1;
    }
    emit queueChanged(cursor);
    return queueState(client, languageFor(request.acceptLanguage));
}

// The entries `client` added that still wait (not playing, not played).
int PhoneApi::waitingOf(const Client &client, const Place &p) const
{
    // A client owning no entry at all is answered without reading the queue.
    if (std::find(m_owners.cbegin(), m_owners.cend(), client.id) == m_owners.cend())
        return 0;
    QSqlQuery query = m_room.queueDb->exec(u"select id, xh from tmp_musiclist"_s);
    int waiting = 0;
    while (query.next()) {
        const int xh = query.value(1).toInt();
        if (xh >= p.firstWaiting && xh != p.playingXh && m_owners.value(query.value(0).toLongLong()) == client.id)
            ++waiting;
    }
    return waiting;
}

void PhoneApi::forgetGoneEntries()
{
    // Row ids come back after a row is deleted: an entry that left the queue
    // belongs to nobody any more, so a later entry with its id is not taken
    // for the same phone's.
    if (m_owners.isEmpty() || !m_room.queueDb)
        return;
    QSet<qint64> present;
    try {
        QSqlQuery query = m_room.queueDb->exec(u"select id from tmp_musiclist"_s);
        while (query.next())
            present.insert(query.value(0).toLongLong());
    } catch (const VenueError &e) {
        qCWarning(lcPhone).noquote() << "queue not read:" << e.logText();
        // When the queue cannot be read every ownership is dropped, so none is kept for an id that
        // may have been reused.
        m_owners.clear();
        return;
    }
    // Erasing through the returned iterator keeps the loop valid while entries are removed.
    for (auto it = m_owners.begin(); it != m_owners.end();) {
        if (present.contains(it.key()))
            ++it;
        else
            it = m_owners.erase(it);
    }
}
