// The phone page's HTTP layer on a loopback port, without a browser, over a
// real library and queue on the engine of the run: searches, adding songs
// through the play queue, one's own entries, the room key, text that looks
// like markup, bad and oversized requests, and the per-client rate limit.
#include "PhoneClient.h"
#include "player/QueueTestDatabase.h"
#include "player/core/PlayOutbox.h"
#include "player/core/PlayQueue.h"
#include "player/core/PlaybackControl.h"
#include "player/phone/PhoneServer.h"
#include "player/phone/RateLimiter.h"
#include "player/services/Price.h"
#include "player/services/ServiceCall.h"
#include "services/ServicesFixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Counts the play() calls that the play queue sends through PlaybackControl and plays nothing. The
// tests use the count to check that PLAY goes out only for the first entry added to an empty
// queue, and never for refused requests.
class RecordingPlayback : public PlaybackControl
{
public:
    // Each call adds one. In addSongsAndSeeTheQueue the count is 1 after Alice's first song and
    // still 1 after Bob's second.
    void play() override { ++plays; }
    // Always reports that nothing is running, whatever play() was called.
    bool isRunning() const override { return false; }
    // Set back to zero in init(), because the same object lives on from one test to the next.
    int plays = 0;
};

// Stored below as the title of serial 9. markupStaysText expects it back unchanged, with no raw
// '<' in any JSON answer.
const QString ScriptTitle = u"<script>alert('x')</script>"_s;

// Fills gxflb with two artists and vcdgqb with seven songs. The searches, charts, queue and markup
// tests all depend on these rows.
void installLibrary(const Database &db)
{
    // Every insert of the library runs in one WriteTransaction, which is committed at the end.
    WriteTransaction transaction(db);
    // Six placeholders per artist row. The py value holds the initials that the "artist by
    // initials" search row matches ("wf" finds artist 1).
    const QString artist = u"insert into gxflb (swanid, name, py, sex, zh, serial) values (?, ?, ?, ?, ?, ?)"_s;
    db.exec(artist, {1, u"王菲"_s, u"WF"_s, false, false, 1});
    // Artist 2's name carries markup on purpose. markupStaysText finds it with the query "st" and
    // checks that the answer's bytes hold no '<'.
    db.exec(artist, {2, u"Star <b>bold</b>"_s, u"SB"_s, true, false, 2});
    // Prepared once and run for each song through Database::run, so the statement is not parsed
    // seven times.
    QSqlQuery song = db.prepare(u"insert into vcdgqb (serial, songname, filepath, py, swanid, yyid, channel, volume) "
                                u"values (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    // Each tuple is serial, title, py and swanid. The serials are the song codes the phone sends
    // (serial 8 is queued as "8" or "00008"). swanid ties a song to a gxflb row: serials 8, 12 and
    // 4 belong to artist 1.
    const QList<std::tuple<int, QString, QString, int>> songs{
        {8, u"月亮代表我的心"_s, u"YLDBWDX"_s, 1},
        {12, u"月亮河"_s, u"YLH"_s, 1},
        {1, u"Moon River"_s, u"MR"_s, 2},
        {2, u"Yellow"_s, u"Y"_s, 2},
        {9, ScriptTitle, u"S"_s, 2},
        {3, u"100% Love"_s, u"1L"_s, 2},
        {4, u"O'Reilly"_s, u"OR"_s, 1},
    };
    // The file path is built from py, so serial 8 gets /media/YLDBWDX.mpg, which
    // addSongsAndSeeTheQueue compares. yyid 0, channel 1 and volume 85 are the same for every
    // song.
    for (const auto &[serial, name, py, swanId] : songs)
        Database::run(song, {serial, name, u"/media/"_s + py + u".mpg"_s, py, swanId, 0, 1, 85});
    // Without this commit none of the rows above would be kept.
    transaction.commit();
}

// Plays of this evening: `times` records of `serial` in `room`.
void sing(const Database &library, const QString &room, int serial, int times)
{
    // Each pass writes one playlog row with a fresh record id, the given room and serial, the
    // current time and 100 seconds. Because the time is now, every row falls inside the charts'
    // 30-day window. charts() uses 3 plays of serial 12 and 2 of serial 1 in R07, and 5 of serial
    // 2 in room B.
    for (int i = 0; i < times; ++i)
        library.exec(u"insert into playlog (recordid, roomno, serial, filepath, playedat, seconds) "
                     u"values (?, ?, ?, ?, ?, 100)"_s,
                     {PlayOutbox::newRecordId(), room, serial, u"/media/song.mpg"_s,
                      PlayOutbox::timeText(QDateTime::currentDateTime())});
}

// The drinks menu; the library refuses every order line of "Broken", as a
// full disk or a lost server would.
void fillMenu(const Database &db)
{
    // Prices are four-decimal text. The menu answer prints them shortened: 12.3500 as "12.35" and
    // 0.1000 as "0.1". "Broken" costs 5.0000 but never gets stored.
    for (const auto &[name, price, unit] :
         {std::tuple{u"Beer"_s, u"12.3500"_s, u"Bottle"_s}, std::tuple{u"Lemon tea"_s, u"0.1000"_s, u"Cup"_s},
          std::tuple{u"Broken"_s, u"5.0000"_s, u"Glass"_s}})
        db.exec(u"insert into usermenu (name, price, unit) values (?, ?, ?)"_s, {name, price, unit});
    // Runs after the three menu rows exist, so "Broken" already has its row when the refusal is
    // set up.
    rejectBrokenOrderLines(db);
}

// "room name quantity price-in-ten-thousandths" per stored order line.
QStringList storedOrder(const Database &db)
{
    // One line per buymenu row, kept in id order, so the lines follow the order in which they were
    // stored.
    QStringList lines;
    // The price is selected as text through Price::columnAsText and parsed again, so the check
    // sees the exact stored value rather than a floating-point one.
    QSqlQuery q =
        db.exec(u"select roomno, name, quantity, %1 from buymenu order by id"_s.arg(Price::columnAsText(u"price"_s)));
    while (q.next()) {
        // A price that does not parse shows as -1. Beer at 12.3500 shows as 123500 and Lemon tea
        // at 0.1000 as 1000.
        const std::optional<Price> price = Price::parse(q.value(3).toString());
        lines.append(u"%1 %2 %3 %4"_s.arg(q.value(0).toString(), q.value(1).toString())
                         .arg(q.value(2).toInt())
                         .arg(price ? price->units() : -1));
    }
    return lines;
}

// Collects the "name" field of each element in order. An element that is not an object, or has no
// name, gives an empty string in its place, so the list length always matches the array.
QStringList names(const QJsonArray &array)
{
    QStringList result;
    for (const QJsonValue &value : array)
        result.append(value.toObject().value(u"name"_s).toString());
    return result;
}

// A client that speaks raw bytes from a loopback address of its choice, for
// what no browser sends.
struct RawClient {
    // The test's own socket. It never goes through a QNetworkAccessManager, so any bytes can be
    // written, including malformed heads, trickled bytes or no request at all.
    QTcpSocket socket;
    // Grows with every closedByServer() or answered() call and is never cleared, so it holds
    // everything the server sent on this connection.
    QByteArray received;

    explicit RawClient(quint16 port, const char *from = "127.0.0.1")
    {
        socket.bind(QHostAddress(QString::fromLatin1(from)));
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        // flush() pushes the bytes to the socket at once instead of waiting for the event loop.
        // The trickle in deadlines() relies on this to send one byte at a time.
        socket.flush();
    }
    // True once the server has closed the connection; what it sent is in `received`.
    bool closedByServer()
    {
        // Reads before checking the state, so bytes the server wrote just before closing still end
        // up in received.
        received += socket.readAll();
        // The close is seen through the Qt socket state, which the QTRY_ macros poll while the
        // event loop runs.
        return socket.state() == QAbstractSocket::UnconnectedState;
    }
    bool answered()
    {
        // Only the end of the head is checked. The body may still be arriving, which is enough for
        // tests that compare the status line and headers.
        received += socket.readAll();
        return received.contains("\r\n\r\n");
    }
};
} // namespace

// Each test gets new databases, a new queue and a new server from init(), which cleanup() removes
// again, so keys, limits, counters and queue contents never carry over from one test to the next.
class TestPhoneServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QueueTestDatabase> m_dbs;
    // The server's room holds this queue's raw pointer, so the queue must outlive the server;
    // cleanup() resets them in that order.
    std::unique_ptr<PlayQueue> m_queue;
    std::unique_ptr<PhoneServer> m_server;
    RecordingPlayback m_playback;
    // Read by the room's lambda on every request. Tests set it to true to tell the server that a
    // song is on now, without any player running.
    bool m_songActive = false;

    // Every request path starts with "/r/<key>/". The key is read again at each call, so after
    // renewKey() it gives the new prefix while an older copy keeps the old one.
    QByteArray base() const { return "/r/" + m_server->api().key().text() + '/'; }
    // The server is started on port 0, so the system chooses the port and the tests ask the server
    // for it.
    quint16 port() const { return m_server->port(); }
    // Counts tmp_musiclist rows straight in the queue database. This checks what was really
    // stored, independently of what the server answers.
    int queued() const { return m_dbs->queueDb().scalar(u"select count(*) from tmp_musiclist"_s).toInt(); }

private slots:
    // The order matters: the library is filled before the queue opens, the queue exists before the
    // room points at it, and the room is set before the server starts listening.
    void init()
    {
        m_dbs = std::make_unique<QueueTestDatabase>();
        installLibrary(m_dbs->libraryDb());
        // The queue gets RecordingPlayback, so a PLAY it decides to send shows up as a count and
        // starts nothing.
        m_queue = std::make_unique<PlayQueue>(m_dbs->queueDb(), &m_playback);
        m_queue->open();
        m_playback.plays = 0;
        m_songActive = false;
        // A fresh server for each test, so its key, limits, search caches and rate buckets start
        // new.
        m_server = std::make_unique<PhoneServer>();
        // The room's fields: queue, queue database, library, the song-active lambda, the venue
        // name (left empty here), the room's identity "R07" and the currency sign "$". With an
        // empty venue name the page falls back to its default title, as markupStaysText checks.
        m_server->api().setRoom({m_queue.get(),
                                 &m_dbs->queueDb(),
                                 &m_dbs->libraryDb(),
                                 [this] { return m_songActive; },
                                 {},
                                 RoomIdentity(u"R07"_s),
                                 u"$"_s});
        // Loopback only, port 0, so tests never clash over a fixed port.
        m_server->start(0, QHostAddress::LocalHost);
    }

    void cleanup()
    {
        m_server.reset();
        m_queue.reset();
        m_dbs.reset();
    }

    // Each row gives a query and the song and artist names expected, in order. Together the rows
    // show that titles match by substring, that initials match without regard to letter case, that
    // a quote or percent sign is plain text, and that a lone "%" or a blank query finds nothing.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("songs");
        QTest::addColumn<QStringList>("artists");
        QTest::newRow("chinese title") << u"月亮"_s << QStringList{u"月亮代表我的心"_s, u"月亮河"_s} << QStringList{};
        QTest::newRow("initials, lower case")
            << u"yl"_s << QStringList{u"月亮代表我的心"_s, u"月亮河"_s} << QStringList{};
        QTest::newRow("title and initials in turns")
            << u"y"_s << QStringList{u"Yellow"_s, u"月亮代表我的心"_s, u"月亮河"_s} << QStringList{};
        QTest::newRow("title, letter case aside") << u"moon r"_s << QStringList{u"Moon River"_s} << QStringList{};
        QTest::newRow("artist by name") << u"王"_s << QStringList{} << QStringList{u"王菲"_s};
        QTest::newRow("artist by initials") << u"wf"_s << QStringList{} << QStringList{u"王菲"_s};
        QTest::newRow("quote is text") << u"O'R"_s << QStringList{u"O'Reilly"_s} << QStringList{};
        QTest::newRow("percent is text") << u"100%"_s << QStringList{u"100% Love"_s} << QStringList{};
        QTest::newRow("wildcard matches nothing") << u"%"_s << QStringList{} << QStringList{};
        QTest::newRow("blank") << u"   "_s << QStringList{} << QStringList{};
    }

    // The query is percent-encoded, so spaces, quotes, '%' and Chinese text reach the server as
    // typed. Songs and artists come back as separate JSON arrays, and both are compared in order.
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, songs);
        QFETCH(QStringList, artists);
        PhoneClient phone(port());
        const PhoneAnswer answer = phone.get(base() + "api/search?q=" + QUrl::toPercentEncoding(query));
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.header("Content-Type").startsWith("application/json"));
        QCOMPARE(names(answer.json().value(u"songs"_s).toArray()), songs);
        QCOMPARE(names(answer.json().value(u"artists"_s).toArray()), artists);
    }

    // artist=1 lists the three songs whose swanid is 1. O'Reilly comes first.
    void songsOfAnArtist()
    {
        PhoneClient phone(port());
        const PhoneAnswer answer = phone.get(base() + "api/search?artist=1");
        QCOMPARE(answer.status, 200);
        QCOMPARE(names(answer.json().value(u"songs"_s).toArray()),
                 (QStringList{u"O'Reilly"_s, u"月亮代表我的心"_s, u"月亮河"_s}));
        const QJsonObject first = answer.json().value(u"songs"_s).toArray().first().toObject();
        // The code is the serial padded to five digits: serial 4 becomes "00004".
        QCOMPARE(first.value(u"code"_s).toString(), u"00004"_s);
        // The artist's name is filled in from gxflb, not taken from vcdgqb.
        QCOMPARE(first.value(u"artist"_s).toString(), u"王菲"_s);
    }

    // The same first letters from another phone are answered from the last
    // answers; a room opened again (the databases reopened) asks the library.
    void repeatedSearchesFromTheLastAnswers()
    {
        // Two clients, so the cache is shown to be shared between phones rather than kept per
        // phone.
        PhoneClient alice(port());
        PhoneClient bob(port());
        const PhoneAnswer first = alice.get(base() + "api/search?q=yl");
        QCOMPARE(m_server->api().searchesFromLibrary(), 1);
        // " yl " with spaces around it is still answered from the cache, so the query is trimmed
        // before the cache lookup. Its body must equal Alice's byte for byte.
        const PhoneAnswer again = bob.get(base() + "api/search?q=%20yl%20");
        QCOMPARE(again.status, 200);
        QCOMPARE(again.body, first.body);
        QCOMPARE(m_server->api().searchesFromCache(), 1);
        QCOMPARE(m_server->api().searchesFromLibrary(), 1);
        // "yld" is a different query and goes to the library, raising that count to 2.
        bob.get(base() + "api/search?q=yld");
        QCOMPARE(m_server->api().searchesFromLibrary(), 2);

        // The row is deleted behind the server's back. Setting the same room again is what makes
        // the next "yl" ask the library (count 3) and miss serial 12.
        m_dbs->libraryDb().exec(u"delete from vcdgqb where serial = 12"_s);
        m_server->api().setRoom(m_server->api().room());
        QCOMPARE(names(bob.get(base() + "api/search?q=yl").json().value(u"songs"_s).toArray()),
                 QStringList{u"月亮代表我的心"_s});
        QCOMPARE(m_server->api().searchesFromLibrary(), 3);
    }

    // Through the play queue: numbering, PLAY on the first entry only, the
    // window told where its cursor goes; the queue shown to each phone.
    void addSongsAndSeeTheQueue()
    {
        // Alice announces Chinese and Bob British English. Their Accept-Language headers decide
        // the "lang" of each answer below.
        QSignalSpy changed(&m_server->api(), &PhoneApi::queueChanged);
        PhoneClient alice(port(), "zh-CN,zh;q=0.9,en;q=0.8");
        PhoneClient bob(port(), "en-GB,en;q=0.9");
        // A zero-padded code is accepted, and 201 means added. The queue was empty, so this entry
        // sends PLAY once.
        PhoneAnswer answer = alice.post(base() + "api/queue", {{u"code"_s, u"00008"_s}});
        QCOMPARE(answer.status, 201);
        QCOMPARE(m_playback.plays, 1);
        // An unpadded code also works. The queue already has an entry, so no second PLAY goes out.
        QCOMPARE(bob.post(base() + "api/queue", {{u"code"_s, u"1"_s}}).status, 201);
        QCOMPARE(m_playback.plays, 1);
        QCOMPARE(changed.size(), 2);
        // The second signal's argument is 2, the xh the second entry gets below.
        QCOMPARE(changed.at(1).at(0).toInt(), 2);

        // The entry's title, artist and file path come from the library rows, not from the
        // request.
        const QList<QueueEntry> entries = m_queue->entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].songName, u"月亮代表我的心"_s);
        QCOMPARE(entries[0].artist, u"王菲"_s);
        QCOMPARE(entries[0].filePath, u"/media/YLDBWDX.mpg"_s);
        QCOMPARE(entries[1].xh, 2);
        // Two entries numbered 1 and 2, so the next number is 3.
        QCOMPARE(m_queue->nextXH(), 3);

        answer = alice.get(base() + "api/queue");
        QCOMPARE(answer.status, 200);
        QJsonObject state = answer.json();
        QCOMPARE(state.value(u"lang"_s).toString(), u"zh"_s);
        // playing is null while the song-active lambda returns false, even though entries wait.
        QVERIFY(state.value(u"playing"_s).isNull());
        QJsonArray waiting = state.value(u"waiting"_s).toArray();
        QCOMPARE(names(waiting), (QStringList{u"月亮代表我的心"_s, u"Moon River"_s}));
        // "mine" tells each phone which entries it added itself: Alice's first entry is hers, Moon
        // River is not.
        QCOMPARE(waiting[0].toObject().value(u"mine"_s).toBool(), true);
        QCOMPARE(waiting[1].toObject().value(u"mine"_s).toBool(), false);

        // A song on now: the first entry shows as playing (delete-played mode).
        m_queue->setDeletePlayed(true);
        m_songActive = true;
        state = bob.get(base() + "api/queue").json();
        QCOMPARE(state.value(u"lang"_s).toString(), u"en"_s);
        QCOMPARE(state.value(u"playing"_s).toObject().value(u"name"_s).toString(), u"月亮代表我的心"_s);
        waiting = state.value(u"waiting"_s).toArray();
        QCOMPARE(names(waiting), QStringList{u"Moon River"_s});
        QCOMPARE(waiting[0].toObject().value(u"mine"_s).toBool(), true);

        // Keep mode: PlayXH moved past the entry that started.
        m_queue->setDeletePlayed(false);
        m_queue->setPlayXH(2);
        state = bob.get(base() + "api/queue").json();
        QCOMPARE(state.value(u"playing"_s).toObject().value(u"xh"_s).toInt(), 1);
    }

    void addUnknownOrFullQueue()
    {
        PhoneClient phone(port());
        // An unknown code gives 404 and stores nothing.
        QCOMPARE(phone.post(base() + "api/queue", {{u"code"_s, u"77777"_s}}).status, 404);
        QCOMPARE(queued(), 0);
        // Fills the queue to exactly MaxEntries with identical rows through replaceAll, without
        // going through the phone API.
        QList<QueueEntry> many(PlayQueue::MaxEntries, QueueEntry{0, u"Filler"_s, u" "_s, u"/f.mpg"_s, 1, 85});
        m_queue->replaceAll(many);
        const PhoneAnswer answer = phone.post(base() + "api/queue", {{u"code"_s, u"00008"_s}});
        // A full queue gives 409 with error "queue-full", and the row count stays at MaxEntries.
        QCOMPARE(answer.status, 409);
        QCOMPARE(answer.json().value(u"error"_s).toString(), u"queue-full"_s);
        QCOMPARE(queued(), PlayQueue::MaxEntries);
    }

    // Up and Remove only on one's own entries that still wait.
    void moveAndRemoveOwnEntries()
    {
        // The phones add in the order Alice, Bob, Alice. The third answer's "waiting" then lists
        // all three, and their ids are read from it.
        PhoneClient alice(port());
        PhoneClient bob(port());
        alice.post(base() + "api/queue", {{u"code"_s, u"8"_s}});
        bob.post(base() + "api/queue", {{u"code"_s, u"1"_s}});
        const QJsonArray waiting =
            alice.post(base() + "api/queue", {{u"code"_s, u"2"_s}}).json().value(u"waiting"_s).toArray();
        const qint64 first = waiting[0].toObject().value(u"id"_s).toInteger();
        const qint64 bobs = waiting[1].toObject().value(u"id"_s).toInteger();
        const qint64 third = waiting[2].toObject().value(u"id"_s).toInteger();

        // Bob may neither remove nor move Alice's entries: 403 both times, and all three rows
        // stay.
        PhoneAnswer answer = bob.post(base() + "api/queue/remove", {{u"id"_s, first}});
        QCOMPARE(answer.status, 403);
        QCOMPARE(bob.post(base() + "api/queue/up", {{u"id"_s, third}}).status, 403);
        QCOMPARE(queued(), 3);

        // Alice's third entry moves up one place, passing Bob's Moon River: the new order is
        // Alice, Alice, Bob.
        answer = alice.post(base() + "api/queue/up", {{u"id"_s, third}});
        QCOMPARE(answer.status, 200);
        QCOMPARE(names(answer.json().value(u"waiting"_s).toArray()),
                 (QStringList{u"月亮代表我的心"_s, u"Yellow"_s, u"Moon River"_s}));
        // Moving Bob's entry is refused for Alice, even though it could move.
        QCOMPARE(alice.post(base() + "api/queue/up", {{u"id"_s, bobs}}).status, 403);

        // Delete-played mode with a song on: the first entry plays, nothing
        // moves before it and it cannot be removed from under the player.
        m_queue->setDeletePlayed(true);
        m_songActive = true;
        QCOMPARE(alice.post(base() + "api/queue/remove", {{u"id"_s, first}}).status, 409);
        QCOMPARE(alice.post(base() + "api/queue/up", {{u"id"_s, third}}).status, 409);
        // A waiting entry of Alice's can still be removed. Only Bob's Moon River stays waiting,
        // behind the playing one.
        answer = alice.post(base() + "api/queue/remove", {{u"id"_s, third}});
        QCOMPARE(answer.status, 200);
        QCOMPARE(names(answer.json().value(u"waiting"_s).toArray()), QStringList{u"Moon River"_s});
        QCOMPARE(m_queue->entries().size(), 2);
        // Two entries remain, and the next number is 3.
        QCOMPARE(m_queue->nextXH(), 3);
        // A second removal of the same id gives 404, because the entry is gone.
        QCOMPARE(alice.post(base() + "api/queue/remove", {{u"id"_s, third}}).status, 404);
    }

    // One phone may have only so many entries waiting; the answer names the
    // limit. Another phone is not held back, and an entry that starts
    // playing no longer counts.
    void onePhoneWaitsForAtMostItsLimit()
    {
        // The default limit is 10 entries per phone. Setting it to 3 makes the fourth of Alice's
        // songs the one that is refused.
        QCOMPARE(m_server->api().maxWaitingPerPhone(), 10);
        m_server->api().setMaxWaitingPerPhone(3);
        PhoneClient alice(port());
        PhoneClient bob(port());
        for (const char *code : {"8", "12", "1"})
            QCOMPARE(alice.post(base() + "api/queue", {{u"code"_s, QString::fromLatin1(code)}}).status, 201);
        // The refusal names the cause as "phone-limit" and gives the limit, 3, so the page can
        // show it.
        PhoneAnswer answer = alice.post(base() + "api/queue", {{u"code"_s, u"2"_s}});
        QCOMPARE(answer.status, 409);
        QCOMPARE(answer.json().value(u"error"_s).toString(), u"phone-limit"_s);
        QCOMPARE(answer.json().value(u"limit"_s).toInt(), 3);
        QCOMPARE(queued(), 3);
        // Bob's first song is taken while Alice is at her limit: the count is kept per phone.
        QCOMPARE(bob.post(base() + "api/queue", {{u"code"_s, u"2"_s}}).status, 201);

        // Alice's first song starts: two of hers wait, so one more is taken.
        m_queue->setDeletePlayed(true);
        m_queue->setSequencerIdle(false);
        m_queue->setPlayingEntry(1);
        m_songActive = true;
        QCOMPARE(alice.post(base() + "api/queue", {{u"code"_s, u"3"_s}}).status, 201);
        QCOMPARE(alice.post(base() + "api/queue", {{u"code"_s, u"4"_s}}).status, 409);
        QCOMPARE(queued(), 5);
    }

    // While the fire alarm holds the room the queue takes nothing from a
    // phone, and the phones are told why.
    void alarmRefusesEveryQueueCall()
    {
        PhoneClient alice(port());
        const QJsonArray waiting =
            alice.post(base() + "api/queue", {{u"code"_s, u"8"_s}}).json().value(u"waiting"_s).toArray();
        const qint64 id = waiting[0].toObject().value(u"id"_s).toInteger();
        // From here on the queue is locked as it is during the fire alarm.
        m_queue->lockForAlarm();
        // Add, up and remove each get 503 with error "alarm".
        for (const auto &[path, body] : {std::pair<QByteArray, QJsonObject>{"api/queue", {{u"code"_s, u"12"_s}}},
                                         {"api/queue/up", {{u"id"_s, id}}},
                                         {"api/queue/remove", {{u"id"_s, id}}}}) {
            const PhoneAnswer answer = alice.post(base() + path, body);
            QCOMPARE(answer.status, 503);
            QCOMPARE(answer.json().value(u"error"_s).toString(), u"alarm"_s);
        }
        // Nothing was added, moved or played after the lock: still one row and one PLAY.
        QCOMPARE(queued(), 1);
        QCOMPARE(m_playback.plays, 1);
        // Reading the queue still works during the alarm, and its answer carries alarm: true so
        // the page can tell why.
        QCOMPARE(alice.get(base() + "api/queue").json().value(u"alarm"_s), QJsonValue(true));
    }

    // An entry that left the queue belongs to nobody, even when its row id
    // comes back for a song another phone adds.
    void ownershipEndsWithTheEntry()
    {
        PhoneClient alice(port());
        PhoneClient bob(port());
        const QJsonArray added =
            alice.post(base() + "api/queue", {{u"code"_s, u"8"_s}}).json().value(u"waiting"_s).toArray();
        const qint64 id = added[0].toObject().value(u"id"_s).toInteger();
        // Removed by xh through the queue itself, not through the phone API.
        QVERIFY(m_queue->remove(1)); // the pads' Remove
        const QJsonArray again =
            bob.post(base() + "api/queue", {{u"code"_s, u"1"_s}}).json().value(u"waiting"_s).toArray();
        QCOMPARE(again.size(), 1);
        // Whether the database hands out the same row id again is not fixed, so the ownership
        // check only runs when it does. If it does, Alice's old id now names Bob's entry and her
        // remove is refused.
        if (again[0].toObject().value(u"id"_s).toInteger() == id)
            QCOMPARE(alice.post(base() + "api/queue/remove", {{u"id"_s, id}}).status, 403);
        // Either way, the one waiting entry is not Alice's.
        QCOMPARE(alice.get(base() + "api/queue").json().value(u"waiting"_s).toArray()[0].toObject().value(u"mine"_s),
                 QJsonValue(false));
        QCOMPARE(queued(), 1);
    }

    // The charts as the player's pages show them: the venue's most sung of
    // the last 30 days, the room's own, and the curated lists by code.
    void charts_data()
    {
        // Columns: the chart's name, the titles expected in order, and the play count shown for
        // each. venue counts every room: Yellow 5 (room B), 月亮河 3, Moon River 2. room counts only
        // R07. new and love list flagged songs with 0 plays. disco is a known chart that happens
        // to be empty.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("songs");
        QTest::addColumn<QList<int>>("plays");
        QTest::newRow("venue") << u"top"_s << QStringList{u"Yellow"_s, u"月亮河"_s, u"Moon River"_s}
                               << QList<int>{5, 3, 2};
        QTest::newRow("room") << u"room"_s << QStringList{u"月亮河"_s, u"Moon River"_s} << QList<int>{3, 2};
        QTest::newRow("new") << u"new"_s << QStringList{u"Moon River"_s, u"月亮代表我的心"_s} << QList<int>{0, 0};
        QTest::newRow("love") << u"love"_s << QStringList{u"月亮河"_s} << QList<int>{0};
        QTest::newRow("disco") << u"disco"_s << QStringList{} << QList<int>{};
    }

    // Every row sets up the same plays and flags, so each chart sees the same library.
    void charts()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, songs);
        QFETCH(QList<int>, plays);
        const Database &library = m_dbs->libraryDb();
        sing(library, u"R07"_s, 12, 3);
        sing(library, u"R07"_s, 1, 2);
        sing(library, u"B"_s, 2, 5);
        // newsong is set on serials 1 and 8, and lovesong on serial 12. Nothing is set for disco.
        library.exec(u"update vcdgqb set newsong = ? where serial in (1, 8)"_s, {true});
        library.exec(u"update vcdgqb set lovesong = ? where serial = 12"_s, {true});
        PhoneClient phone(port());
        const PhoneAnswer answer = phone.get(base() + "api/chart?list=" + list.toLatin1());
        QCOMPARE(answer.status, 200);
        const QJsonObject json = answer.json();
        const QJsonArray rows = json.value(u"songs"_s).toArray();
        QCOMPARE(names(rows), songs);
        QList<int> gotPlays;
        for (const QJsonValue &row : rows)
            gotPlays.append(row.toObject().value(u"plays"_s).toInt());
        QCOMPARE(gotPlays, plays);
        // count equals the number of rows here, and these short lists fit on one page.
        QCOMPARE(json.value(u"count"_s).toInt(), songs.size());
        QCOMPARE(json.value(u"pages"_s).toInt(), 1);
        // Each row queues as a search's does: by its code.
        if (!rows.isEmpty()) {
            // The row's code is queued like a code from a search. The only tmp_musiclist row must
            // then carry the chart's first title.
            const QString code = rows[0].toObject().value(u"code"_s).toString();
            QCOMPARE(phone.post(base() + "api/queue", {{u"code"_s, code}}).status, 201);
            QCOMPARE(m_dbs->queueDb().scalar(u"select songname from tmp_musiclist"_s).toString(), songs.first());
        }
        // Pages are numbered from 0, so page 1 of a one-page chart is empty rather than an error.
        QVERIFY(phone.get(base() + "api/chart?list=" + list.toLatin1() + "&page=1")
                    .json()
                    .value(u"songs"_s)
                    .toArray()
                    .isEmpty());
    }

    void chartsPaged()
    {
        const Database &library = m_dbs->libraryDb();
        {
            // PageSize + 3 new songs with serials from 100, all flagged newsong.
            WriteTransaction transaction(library);
            for (int serial = 100; serial < 100 + SongCharts::PageSize + 3; ++serial)
                library.exec(u"insert into vcdgqb (serial, songname, filepath, py, swanid, yyid, channel, volume, "
                             u"newsong) values (?, ?, ?, 'X', 1, 0, 1, 85, ?)"_s,
                             {serial, u"Song %1"_s.arg(serial), u"/media/%1.mpg"_s.arg(serial), true});
            transaction.commit();
        }
        PhoneClient phone(port());
        const QJsonObject first = phone.get(base() + "api/chart?list=new").json();
        // count is the total, not the page length: PageSize + 3 songs need 2 pages, and the first
        // holds PageSize.
        QCOMPARE(first.value(u"count"_s).toInt(), SongCharts::PageSize + 3);
        QCOMPARE(first.value(u"pages"_s).toInt(), 2);
        QCOMPARE(first.value(u"songs"_s).toArray().size(), SongCharts::PageSize);
        const QJsonObject second = phone.get(base() + "api/chart?list=new&page=1").json();
        QCOMPARE(second.value(u"page"_s).toInt(), 1);
        // The names expected here are serials 150 to 152, the last three songs. That holds when
        // PageSize is 50, so that serials 100 to 152 were inserted.
        QCOMPARE(names(second.value(u"songs"_s).toArray()), (QStringList{u"Song 150"_s, u"Song 151"_s, u"Song 152"_s}));
        // An unknown chart, a negative or non-numeric page, or no list at all gives 400.
        for (const QByteArray &bad :
             {QByteArray("list=hits"), QByteArray("list=new&page=-1"), QByteArray("list=new&page=x"), QByteArray("")})
            QCOMPARE(phone.get(base() + "api/chart?" + bad).status, 400);
        // The chart is read-only: POST gives 405.
        QCOMPARE(phone.post(base() + "api/chart?list=new", {}).status, 405);
    }

    // Each of the remote's words is handed on as its key action, once; any
    // other word, a GET, no key or the fire alarm hands on nothing.
    void remoteActions_data()
    {
        // Each row pairs a word the page sends with the KeyAction the server must hand on,
        // compared as ints.
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("action");
        QTest::newRow("play") << u"play"_s << int(KeyAction::Play);
        QTest::newRow("pause") << u"pause"_s << int(KeyAction::Pause);
        QTest::newRow("next") << u"next"_s << int(KeyAction::Next);
        QTest::newRow("repeat") << u"repeat"_s << int(KeyAction::Repeat);
        QTest::newRow("volume up") << u"volume-up"_s << int(KeyAction::VolumeUp);
        QTest::newRow("volume down") << u"volume-down"_s << int(KeyAction::VolumeDown);
        QTest::newRow("key up") << u"key-up"_s << int(KeyAction::KeyUp);
        QTest::newRow("key down") << u"key-down"_s << int(KeyAction::KeyDown);
        QTest::newRow("vocal or accompaniment") << u"audio"_s << int(KeyAction::Audio);
        QTest::newRow("use my key") << u"my-key"_s << int(KeyAction::UseMyKey);
    }

    // The queue's answer carries the key offered for the song while the
    // offer stands (the page's "Use my key" button), else null.
    void queueCarriesTheOfferedKey()
    {
        // The room is copied, given its own offeredKey lambda and set again. The lambda reads
        // offer by reference on every request, so changing offer changes the next answer.
        std::optional<int> offer;
        PhoneRoom room = m_server->api().room();
        room.offeredKey = [&offer] { return offer; };
        m_server->api().setRoom(room);
        PhoneClient phone(port());
        const QJsonObject before = phone.get(base() + "api/queue").json();
        // With no offer, myKey is still present, as null, rather than missing.
        QVERIFY(before.contains(u"myKey"_s));
        QVERIFY(before.value(u"myKey"_s).isNull());
        // A negative key comes through with its sign: -2 stays -2.
        offer = -2;
        QCOMPARE(phone.get(base() + "api/queue").json().value(u"myKey"_s), QJsonValue(-2));
    }

    void remoteActions()
    {
        QFETCH(QString, word);
        QFETCH(int, action);
        // The spy counts remoteAction signals, the only way a word leaves the API here.
        QSignalSpy handed(&m_server->api(), &PhoneApi::remoteAction);
        PhoneClient phone(port());
        // 202 means the word was accepted and handed on.
        const PhoneAnswer answer = phone.post(base() + "api/remote", {{u"action"_s, word}});
        QCOMPARE(answer.status, 202);
        QCOMPARE(handed.size(), 1);
        // The signal carries a KeyAction in a QVariant. It is cast to int to match the data
        // column.
        QCOMPARE(int(handed.first().first().value<KeyAction>()), action);

        // Words are case-sensitive: "PLAY" is refused with 400.
        QCOMPARE(phone.post(base() + "api/remote", {{u"action"_s, word.toUpper()}}).status, 400);
        // A GET with the word in the query gives 405, so only POST acts.
        QCOMPARE(phone.get(base() + "api/remote?action=" + word.toLatin1()).status, 405);
        // A wrong key gives 403.
        QCOMPARE(phone.post("/r/00000000000000000000000000000000/api/remote", {{u"action"_s, word}}).status, 403);
        // During the alarm the word gives 503 "alarm". The spy stays at 1, so none of the refused
        // requests handed anything on.
        m_queue->lockForAlarm();
        const PhoneAnswer alarm = phone.post(base() + "api/remote", {{u"action"_s, word}});
        QCOMPARE(alarm.status, 503);
        QCOMPARE(alarm.json().value(u"error"_s).toString(), u"alarm"_s);
        QCOMPARE(handed.size(), 1);
    }

    // A phone's order goes through the services page's order: exact prices,
    // every line or none; the menu as the page shows it.
    void drinksOrderStoredWhole()
    {
        const Database &library = m_dbs->libraryDb();
        fillMenu(library);
        PhoneClient phone(port());
        // The menu answer carries the room's currency sign "$" and the prices as shortened decimal
        // text.
        const QJsonObject menu = phone.get(base() + "api/menu").json();
        QCOMPARE(menu.value(u"currency"_s).toString(), u"$"_s);
        const QJsonArray items = menu.value(u"items"_s).toArray();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].toObject().value(u"name"_s).toString(), u"Beer"_s);
        QCOMPARE(items[0].toObject().value(u"price"_s).toString(), u"12.35"_s);
        QCOMPARE(items[1].toObject().value(u"price"_s).toString(), u"0.1"_s);
        // The ids are read from the menu answer rather than assumed, since usermenu assigns them.
        const auto idOf = [&items](int i) { return items[i].toObject().value(u"id"_s).toInteger(); };
        const auto line = [](qint64 id, const QJsonValue &quantity) {
            return QJsonObject{{u"id"_s, id}, {u"quantity"_s, quantity}};
        };

        const PhoneAnswer sent =
            phone.post(base() + "api/order", {{u"lines"_s, QJsonArray{line(idOf(0), 2), line(idOf(1), 3)}}});
        QCOMPARE(sent.status, 201);
        // 2 × 12.35 = 24.70 plus 3 × 0.10 = 0.30 gives exactly 25. Decimal arithmetic prints "25",
        // where binary floats could give 24.999….
        QCOMPARE(sent.json().value(u"total"_s).toString(), u"25"_s); // 24.70 + 0.30, not 24.999...
        // Each line reads room, name, quantity and price in ten-thousandths, as storedOrder builds
        // them.
        const QStringList stored{u"R07 Beer 2 123500"_s, u"R07 Lemon tea 3 1000"_s};
        QCOMPARE(storedOrder(library), stored);

        // The library refuses the second line: the first is not kept either.
        const PhoneAnswer refused =
            phone.post(base() + "api/order", {{u"lines"_s, QJsonArray{line(idOf(0), 1), line(idOf(2), 1)}}});
        // The second line ("Broken") is refused. The answer names line index 1, counted from 0,
        // and the Beer line before it is not stored either.
        QCOMPARE(refused.status, 409);
        QCOMPARE(refused.json().value(u"line"_s).toInt(), 1);
        QCOMPARE(storedOrder(library), stored);

        // Refused with 400: an empty list, quantities 0, 100 and 1.5, a quantity given as text,
        // and "lines" that is an object instead of an array.
        for (const QJsonObject &bad :
             {QJsonObject{{u"lines"_s, QJsonArray{}}}, QJsonObject{{u"lines"_s, QJsonArray{line(idOf(0), 0)}}},
              QJsonObject{{u"lines"_s, QJsonArray{line(idOf(0), 100)}}},
              QJsonObject{{u"lines"_s, QJsonArray{line(idOf(0), 1.5)}}},
              QJsonObject{{u"lines"_s, QJsonArray{line(idOf(0), u"2"_s)}}},
              QJsonObject{{u"lines"_s, line(idOf(0), 1)}}})
            QCOMPARE(phone.post(base() + "api/order", bad).status, 400);
        // An id beyond every menu row gives 404.
        QCOMPARE(phone.post(base() + "api/order", {{u"lines"_s, QJsonArray{line(idOf(2) + 100, 1)}}}).status, 404);
        m_queue->lockForAlarm();
        // During the alarm no order is taken. The stored lines stay the two of the first order.
        QCOMPARE(phone.post(base() + "api/order", {{u"lines"_s, QJsonArray{line(idOf(0), 1)}}}).status, 503);
        QCOMPARE(storedOrder(library), stored);
    }

    void serviceCall()
    {
        const Database &library = m_dbs->libraryDb();
        PhoneClient phone(port());
        // Text that looks like markup is taken and stored as typed.
        QCOMPARE(phone.post(base() + "api/call", {{u"text"_s, u"Two more <chairs>"_s}}).status, 201);
        // Blank text, text one character over ServiceCall::MaxLength, or a number instead of a
        // string all give 400.
        QCOMPARE(phone.post(base() + "api/call", {{u"text"_s, u"   "_s}}).status, 400);
        QCOMPARE(phone.post(base() + "api/call", {{u"text"_s, QString(ServiceCall::MaxLength + 1, u'x')}}).status, 400);
        QCOMPARE(phone.post(base() + "api/call", {{u"text"_s, 7}}).status, 400);
        m_queue->lockForAlarm();
        // During the alarm a call gives 503.
        QCOMPARE(phone.post(base() + "api/call", {{u"text"_s, u"Help"_s}}).status, 503);
        QSqlQuery q = library.exec(u"select roomno, information from usercall"_s);
        QStringList calls;
        while (q.next())
            calls.append(q.value(0).toString() + u": "_s + q.value(1).toString());
        // Only the first call was stored, under the room's identity R07.
        QCOMPARE(calls, QStringList{u"R07: Two more <chairs>"_s});
    }

    void refusedWithoutTheKey_data()
    {
        // The key is known only once the server exists, so rows use KEY, SHORT and UPPER and the
        // test fills them in.
        QTest::addColumn<QByteArray>("path"); // KEY, SHORT, UPPER: the current key, cut short, in capitals
        // The root and /r/ without a key are refused the same way as a wrong key.
        QTest::newRow("root") << QByteArray("/");
        QTest::newRow("no key") << QByteArray("/r/");
        QTest::newRow("no key, api") << QByteArray("/r//api/queue");
        QTest::newRow("wrong key") << QByteArray("/r/00000000000000000000000000000000/api/queue");
        QTest::newRow("key cut short") << QByteArray("/r/SHORT/api/queue");
        QTest::newRow("key in capitals") << QByteArray("/r/UPPER/api/queue");
        // The key counts only as a path segment, not as a query parameter.
        QTest::newRow("key as a parameter") << QByteArray("/api/queue?k=KEY");
        // Even the page's script file needs the key prefix.
        QTest::newRow("page file") << QByteArray("/phone.js");
    }

    void refusedWithoutTheKey()
    {
        QFETCH(QByteArray, path);
        const QByteArray key = m_server->api().key().text();
        // A key one character short, or in capitals, must fail like any wrong key.
        path.replace("SHORT", key.left(key.size() - 1)).replace("UPPER", key.toUpper()).replace("KEY", key);
        PhoneClient phone(port());
        // GET and POST are refused alike, with no cookie handed out.
        QCOMPARE(phone.get(path).status, 403);
        const PhoneAnswer answer = phone.send("POST", path, R"({"code":"8"})", "application/json");
        QCOMPARE(answer.status, 403);
        QVERIFY(answer.header("Set-Cookie").isEmpty());
        // Neither queued anything nor sent PLAY.
        QCOMPARE(queued(), 0);
        QCOMPARE(m_playback.plays, 0);
        // The key itself opens the page.
        QCOMPARE(phone.get(base()).status, 200);
    }

    void newKeyShutsOldPhonesOut()
    {
        // The prefix with the old key, kept to try again after the renewal.
        const QByteArray old = base();
        PhoneClient phone(port());
        QCOMPARE(phone.get(old + "api/queue").status, 200);
        QSignalSpy urlChanged(m_server.get(), &PhoneServer::pageUrlChanged);
        // Renewing emits pageUrlChanged once. The new URL's path holds the new key, which again
        // has 32 characters.
        m_server->renewKey();
        QCOMPARE(urlChanged.size(), 1);
        QVERIFY(urlChanged.at(0).at(0).toUrl().path().contains(QString::fromLatin1(m_server->api().key().text())));
        QVERIFY(base() != old);
        QCOMPARE(m_server->api().key().text().size(), 32);
        // After the renewal, reads and changes through the old key are refused, and nothing was
        // queued.
        QCOMPARE(phone.get(old + "api/queue").status, 403);
        QCOMPARE(phone.post(old + "api/queue", {{u"code"_s, u"8"_s}}).status, 403);
        QCOMPARE(phone.get(base() + "api/queue").status, 200);
        QCOMPARE(queued(), 0);
    }

    // A title and an artist that look like markup travel as JSON strings,
    // with no '<' in the bytes; the page comes with a strict policy.
    void markupStaysText()
    {
        PhoneClient phone(port());
        PhoneAnswer answer = phone.get(base() + "api/search?q=" + QUrl::toPercentEncoding(u"<scr"_s));
        QCOMPARE(answer.status, 200);
        QVERIFY(!answer.body.contains('<'));
        QVERIFY(answer.body.contains("\\u003cscript\\u003e"));
        QCOMPARE(names(answer.json().value(u"songs"_s).toArray()), QStringList{ScriptTitle});
        answer = phone.get(base() + "api/search?q=st");
        QCOMPARE(names(answer.json().value(u"artists"_s).toArray()), QStringList{u"Star <b>bold</b>"_s});
        QVERIFY(!answer.body.contains('<'));

        // Queueing serial 9 stores the title unchanged. Escaping happens only in the answer bytes.
        answer = phone.post(base() + "api/queue", {{u"code"_s, u"9"_s}});
        QCOMPARE(answer.status, 201);
        QVERIFY(!answer.body.contains('<'));
        QCOMPARE(m_queue->entries().first().songName, ScriptTitle);

        // A new client gets the page itself, with its security headers and a cid cookie marked
        // HttpOnly.
        PhoneClient newcomer(port());
        answer = newcomer.get(base());
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.header("Content-Type").startsWith("text/html"));
        const QByteArray policy = answer.header("Content-Security-Policy");
        // The policy allows nothing by default and scripts only from the page's own origin, with
        // no "unsafe" exception.
        QVERIFY(policy.contains("default-src 'none'"));
        QVERIFY(policy.contains("script-src 'self'"));
        QVERIFY(!policy.contains("unsafe"));
        QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
        QVERIFY(answer.header("Set-Cookie").startsWith("cid="));
        QVERIFY(answer.header("Set-Cookie").contains("HttpOnly"));
        // Titled with the venue's name as the room's screen is, as text.
        QVERIFY(answer.body.contains("<title>Stagelight</title>"));
        // A venue name with spaces around it and markup inside. The page must show it trimmed and
        // HTML-escaped (< as &lt;, & as &amp;) in both <title> and the h1, with no template
        // placeholder left over.
        m_server->api().setRoom({m_queue.get(), &m_dbs->queueDb(), &m_dbs->libraryDb(), [this] { return m_songActive; },
                                 u" Moon <b>Bar</b> & Co "_s, RoomIdentity(u"R07"_s), u"$"_s});
        const QByteArray titled = newcomer.get(base()).body;
        QVERIFY2(titled.contains("<title>Moon &lt;b&gt;Bar&lt;/b&gt; &amp; Co</title>"), titled.constData());
        QVERIFY(titled.contains(R"(<h1 id="title">Moon &lt;b&gt;Bar&lt;/b&gt; &amp; Co</h1>)"));
        QVERIFY(!titled.contains("{{venue}}"));
        // The page holds no script of its own: only its file.
        QVERIFY(!answer.body.contains("<script>"));
        // The only script is phone.js, loaded by reference with defer.
        QVERIFY(answer.body.contains(R"(<script src="phone.js" defer></script>)"));
        QCOMPARE(phone.get(base() + "phone.js").status, 200);
        // phone.js is served under the key, and contains no innerHTML.
        QVERIFY(!phone.get(base() + "phone.js").body.contains("innerHTML"));
    }

    void badRequests_data()
    {
        QTest::addColumn<QByteArray>("verb");
        // Each row's path is appended to base(), so every request carries a valid key and is
        // refused only for its own fault.
        QTest::addColumn<QByteArray>("path"); // after the key
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray json = "application/json";
        // A body of over 2000 bytes gives 413, whatever it holds.
        QTest::newRow("body too large") << QByteArray("POST") << QByteArray("api/queue") << json
                                        << (R"({"code":"8","pad":")" + QByteArray(2000, 'x') + R"("})") << 413;
        // A request line over 600 bytes gives 414. A 65-character search text fits in the request
        // line but is refused with 400.
        QTest::newRow("path too long") << QByteArray("GET") << ("api/search?q=" + QByteArray(600, 'a')) << QByteArray()
                                       << QByteArray() << 414;
        QTest::newRow("search text too long")
            << QByteArray("GET") << ("api/search?q=" + QByteArray(65, 'a')) << QByteArray() << QByteArray() << 400;
        // An artist id with SQL text after it is not a number and gives 400.
        QTest::newRow("artist not a number")
            << QByteArray("GET") << QByteArray("api/search?artist=1%20or%201=1") << QByteArray() << QByteArray() << 400;
        QTest::newRow("not json") << QByteArray("POST") << QByteArray("api/queue") << json << QByteArray("code=8")
                                  << 400;
        QTest::newRow("json array") << QByteArray("POST") << QByteArray("api/queue") << json << QByteArray(R"(["8"])")
                                    << 400;
        QTest::newRow("truncated json") << QByteArray("POST") << QByteArray("api/queue") << json
                                        << QByteArray(R"({"code":"8")") << 400;
        QTest::newRow("form, not json") << QByteArray("POST") << QByteArray("api/queue")
                                        << QByteArray("application/x-www-form-urlencoded") << QByteArray("code=8")
                                        << 400;
        // The code must be a string of digits: "8 or 1=1" and the number 8 both give 400.
        QTest::newRow("code with sql") << QByteArray("POST") << QByteArray("api/queue") << json
                                       << QByteArray(R"({"code":"8 or 1=1"})") << 400;
        QTest::newRow("code as number") << QByteArray("POST") << QByteArray("api/queue") << json
                                        << QByteArray(R"({"code":8})") << 400;
        // An id must be a JSON number that is whole and in range: "1", 1e300 and 1.5 give 400.
        QTest::newRow("id as text") << QByteArray("POST") << QByteArray("api/queue/remove") << json
                                    << QByteArray(R"({"id":"1"})") << 400;
        QTest::newRow("id out of range") << QByteArray("POST") << QByteArray("api/queue/up") << json
                                         << QByteArray(R"({"id":1e300})") << 400;
        QTest::newRow("id not whole") << QByteArray("POST") << QByteArray("api/queue/remove") << json
                                      << QByteArray(R"({"id":1.5})") << 400;
        // A wrong verb on a known path gives 405. Unknown paths give 404.
        QTest::newRow("put") << QByteArray("PUT") << QByteArray("api/queue") << json << QByteArray(R"({"code":"8"})")
                             << 405;
        QTest::newRow("delete") << QByteArray("DELETE") << QByteArray("api/queue") << QByteArray() << QByteArray()
                                << 405;
        QTest::newRow("get on a change") << QByteArray("GET") << QByteArray("api/queue/remove?id=1") << QByteArray()
                                         << QByteArray() << 405;
        QTest::newRow("post on the page") << QByteArray("POST") << QByteArray("") << json << QByteArray("{}") << 405;
        QTest::newRow("unknown call") << QByteArray("GET") << QByteArray("api/songs") << QByteArray() << QByteArray()
                                      << 404;
        QTest::newRow("unknown file") << QByteArray("GET") << QByteArray("index.html.bak") << QByteArray()
                                      << QByteArray() << 404;
    }

    void badRequests()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        PhoneClient phone(port());
        // One entry is queued first (one PLAY), so a bad request has a non-empty queue it could
        // disturb.
        phone.post(base() + "api/queue", {{u"code"_s, u"1"_s}});
        const QList<QueueEntry> before = m_queue->entries();
        QSignalSpy changed(&m_server->api(), &PhoneApi::queueChanged);
        const PhoneAnswer answer = phone.send(verb, base() + path, body, contentType);
        QCOMPARE(answer.status, status);
        // Every refusal carries a JSON body with an "error" field.
        QVERIFY(answer.json().contains(u"error"_s));
        // The queue is unchanged, no queueChanged signal was sent and no further PLAY went out.
        QCOMPARE(m_queue->entries(), before);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_playback.plays, 1);
        // The same phone is still answered after its bad request.
        QCOMPARE(phone.get(base() + "api/queue").status, 200);
    }

    // A request that keeps sending is cut off before the server keeps it;
    // the server goes on answering others.
    void endlessRequestCutOff()
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        QVERIFY(socket.waitForConnected(5000));
        // The head announces a 10,000,000-byte body, and the body opens a JSON string that never
        // closes.
        socket.write("POST " + base()
                     + "api/queue HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                       "Content-Length: 10000000\r\n\r\n{\"code\":\"");
        // Up to 8 chunks of 64 KiB (512 KiB in all), stopping as soon as the server has closed the
        // socket.
        const QByteArray chunk(64 * 1024, 'x');
        for (int i = 0; i < 8 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
            socket.write(chunk);
            socket.waitForBytesWritten(1000);
            QTest::qWait(20);
        }
        // Waits until the server either answers or closes.
        QTRY_VERIFY_WITH_TIMEOUT(socket.state() != QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0,
                                 5000);
        // The answer must be 413, and the connection must then be closed.
        QVERIFY(socket.readAll().startsWith("HTTP/1.1 413"));
        QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QAbstractSocket::UnconnectedState, 5000);
        // The partial request queued nothing, and a new phone is answered at once.
        QCOMPARE(queued(), 0);
        PhoneClient phone(port());
        QCOMPARE(phone.get(base() + "api/queue").status, 200);
    }

    // Connections beyond the limits, in all and per address, are turned
    // away at once with 503; a phone gets in again as soon as others leave.
    void connectionLimits()
    {
        // At most 5 connections in all and 3 per address. Start is called again after setting
        // them.
        m_server->setLimits({.maxConnections = 5, .maxPerAddress = 3});
        m_server->start(0, QHostAddress::LocalHost);
        std::vector<std::unique_ptr<RawClient>> held;
        const auto connectFrom = [&](const char *address) {
            held.push_back(std::make_unique<RawClient>(port(), address));
            return held.back().get();
        };
        for (int i = 0; i < 3; ++i)
            connectFrom("127.0.0.1");
        QTRY_COMPARE(m_server->connectionCount(), 3);
        RawClient *fourth = connectFrom("127.0.0.1");
        // The fourth from the same address is answered with 503 and closed at once, and the
        // server's count stays 3.
        QTRY_VERIFY(fourth->closedByServer());
        QVERIFY2(fourth->received.startsWith("HTTP/1.1 503"), fourth->received.constData());
        QCOMPARE(m_server->connectionCount(), 3);

        connectFrom("127.0.0.2");
        connectFrom("127.0.0.2");
        QTRY_COMPARE(m_server->connectionCount(), 5);
        RawClient *sixth = connectFrom("127.0.0.3");
        QTRY_VERIFY(sixth->closedByServer());
        QVERIFY(sixth->received.startsWith("HTTP/1.1 503"));

        // Aborting one held connection frees a place; the count falls to 4.
        held.front()->socket.abort();
        QTRY_COMPARE(m_server->connectionCount(), 4);
        RawClient phone(port(), "127.0.0.3");
        phone.send("GET " + base() + "api/queue HTTP/1.1\r\nHost: x\r\n\r\n");
        QTRY_VERIFY(phone.answered());
        QVERIFY2(phone.received.startsWith("HTTP/1.1 200"), phone.received.constData());
        QVERIFY(phone.received.contains("Keep-Alive: timeout="));
    }

    // Nothing waits for ever on a connection: a silent one, one idle after
    // its answer, a head that never ends (even when trickled byte by byte)
    // and a body shorter than announced are closed at their deadlines.
    void deadlines_data()
    {
        // KEY stands for base(). An empty answer means the server closes without sending any
        // status line.
        QTest::addColumn<QByteArray>("request"); // KEY: the room key's path
        QTest::addColumn<bool>("trickle");
        QTest::addColumn<QByteArray>("answer"); // the first line before the close; empty: none
        // Silent: the client connects and sends nothing. Idle after an answer: a complete request,
        // then no more bytes.
        QTest::newRow("silent") << QByteArray() << false << QByteArray();
        QTest::newRow("idle after an answer")
            << QByteArray("GET KEYapi/queue HTTP/1.1\r\nHost: x\r\n\r\n") << false << QByteArray("HTTP/1.1 200 OK");
        // A head without its closing blank line, or a body 1000 bytes long that sends only two,
        // ends in 408.
        QTest::newRow("head without its end") << QByteArray("GET KEYapi/queue HTTP/1.1\r\nHost: x\r\n") << false
                                              << QByteArray("HTTP/1.1 408 Request Timeout");
        QTest::newRow("head trickled") << QByteArray("GET KEYapi/queue HTTP/1.1\r\nHost: x\r\nX-Slow: yes\r\n") << true
                                       << QByteArray("HTTP/1.1 408 Request Timeout");
        QTest::newRow("body shorter than announced")
            << QByteArray("POST KEYapi/queue HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                          "Content-Length: 1000\r\n\r\n{\"")
            << false << QByteArray("HTTP/1.1 408 Request Timeout");
    }

    // With idle 300 ms and head and body 600 ms, every row closes well within the 5 s wait.
    void deadlines()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, trickle);
        QFETCH(QByteArray, answer);
        // Start is called again after setting these limits.
        m_server->setLimits({.idleMs = 300, .headMs = 600, .bodyMs = 600});
        m_server->start(0, QHostAddress::LocalHost);
        request.replace("KEY", base());
        RawClient client(port());
        // The server has taken the connection before anything is sent, so the silent row measures
        // the idle deadline.
        QTRY_COMPARE(m_server->connectionCount(), 1);
        if (trickle) {
            // A byte every 50 ms: the head's deadline counts from its first byte.
            for (const char c : std::as_const(request)) {
                // Stops once the server has closed, so the rest is not written into a dead socket.
                if (client.socket.state() != QAbstractSocket::ConnectedState)
                    break;
                client.send(QByteArray(1, c));
                QTest::qWait(50);
            }
        } else {
            client.send(request);
        }
        QTRY_VERIFY_WITH_TIMEOUT(client.closedByServer(), 5000);
        // Only the first line is compared. For the silent row both sides are empty.
        const QByteArray firstLine = client.received.left(client.received.indexOf("\r\n"));
        QCOMPARE(firstLine, answer);
        // At most one response was sent before the close.
        QCOMPARE(client.received.count("HTTP/1.1"), answer.isEmpty() ? 0 : 1);
        // The server forgets the connection, and nothing was queued.
        QTRY_COMPARE(m_server->connectionCount(), 0);
        QCOMPARE(queued(), 0);
    }

    // How long a body is must be beyond doubt: a request that announces it
    // twice (a way to smuggle a second request past a proxy), in chunks, or
    // longer than the server takes is refused before its body is read.
    void framingRefused_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("answer");
        // The body is 12 bytes, so the announced length is 12.
        const QByteArray body = R"({"code":"8"})";
        const QByteArray length = "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        // Both a length and chunking, in either order or letter case, give 400. Chunking alone
        // gives 411.
        QTest::newRow("length and chunks")
            << QByteArray(length + "Transfer-Encoding: chunked\r\n") << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("chunks and length, other case")
            << QByteArray("transfer-encoding: Chunked\r\n" + length.toLower())
            << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("chunks only") << QByteArray("Transfer-Encoding: chunked\r\n")
                                     << QByteArray("HTTP/1.1 411 Length Required");
        // Two lengths, a length with trailing letters, or a negative length give 400. A length
        // above the server's limit gives 413.
        QTest::newRow("two lengths") << QByteArray(length + "Content-Length: 4\r\n")
                                     << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("length not a number")
            << QByteArray("Content-Length: 12abc\r\n") << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("negative length") << QByteArray("Content-Length: -12\r\n")
                                         << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("length beyond the limit")
            << QByteArray("Content-Length: 1000000000\r\n") << QByteArray("HTTP/1.1 413 Payload Too Large");
    }

    void framingRefused()
    {
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, answer);
        RawClient client(port());
        // The body is written in chunked form ("c" is 12 in hex, the body's size, then the zero
        // chunk). A server that read it as chunks would find a valid request, and nothing queued
        // shows it read none of it.
        client.send("POST " + base() + "api/queue HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + headers
                    + "\r\nc\r\n" + R"({"code":"8"})" + "\r\n0\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(client.closedByServer(), 5000);
        QCOMPARE(client.received.left(client.received.indexOf("\r\n")), answer);
        // Exactly one response, then the close.
        QCOMPARE(client.received.count("HTTP/1.1"), 1);
        QCOMPARE(queued(), 0);
        QCOMPARE(m_playback.plays, 0);
        // The server still answers a new phone afterwards.
        PhoneClient phone(port());
        QCOMPARE(phone.get(base() + "api/queue").status, 200);
    }

    // A phone that floods the room gets 429 and waits; another address does not.
    void floodSlowsOnlyItsSender()
    {
        PhoneClient flood(port());
        // All 100 searches are started before any answer is awaited, so they arrive in a burst
        // from one address.
        QList<QNetworkReply *> replies;
        for (int i = 0; i < 100; ++i)
            replies.append(flood.start(base() + "api/search?q=y"));
        int tooMany = 0;
        int answered = 0;
        QByteArray retryAfter;
        for (QNetworkReply *reply : std::as_const(replies)) {
            // Each reply is waited for in turn. Every status is either 429 or 200, and the two
            // counts add up to 100.
            const PhoneAnswer answer = PhoneClient::wait(reply);
            if (answer.status == 429) {
                ++tooMany;
                retryAfter = answer.header("Retry-After");
            } else if (answer.status == 200) {
                ++answered;
            }
        }
        QVERIFY2(tooMany > 0, "no request was refused");
        // At least the burst size was answered before refusals began.
        QVERIFY(answered >= int(PhoneApi::RequestBurst));
        QCOMPARE(answered + tooMany, 100);
        // Retry-After is at least one second.
        QVERIFY(retryAfter.toInt() >= 1);

        // Another phone (another loopback address) is answered at once.
        QTcpSocket other;
        QVERIFY(other.bind(QHostAddress(u"127.0.0.2"_s)));
        other.connectToHost(QHostAddress::LocalHost, port());
        QVERIFY(other.waitForConnected(5000));
        other.write("GET " + base() + "api/queue HTTP/1.1\r\nHost: x\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(other.bytesAvailable() > 0, 5000);
        QVERIFY(other.readAll().startsWith("HTTP/1.1 200"));
        // The flooding phone is answered again once its bucket refilled.
        QTest::qWait(1100);
        QCOMPARE(flood.get(base() + "api/queue").status, 200);
    }

    void rateLimiterBuckets_data()
    {
        // Times are milliseconds on the limiter's clock, passed in by the test rather than read
        // from a real clock.
        QTest::addColumn<QList<qint64>>("times"); // request times of one client, ms
        QTest::addColumn<QList<bool>>("admitted");
        // 2 a second, bursts of 3.
        QTest::newRow("burst, then one every 500 ms") << QList<qint64>{0, 0, 0, 0, 499, 500, 600, 1000}
                                                      << QList<bool>{true, true, true, false, false, true, false, true};
        // Ten seconds would refill 20 tokens, but the bucket holds only the burst of 3, so the
        // fourth request at 10000 is refused.
        QTest::newRow("a pause refills up to the burst only") << QList<qint64>{0, 0, 0, 10000, 10000, 10000, 10000}
                                                              << QList<bool>{true, true, true, true, true, true, false};
        // After the burst is spent at 1000, a time of 0 refills nothing, and both requests there
        // are refused.
        QTest::newRow("clock going back")
            << QList<qint64>{1000, 1000, 1000, 0, 0} << QList<bool>{true, true, true, false, false};
    }

    void rateLimiterBuckets()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<bool>, admitted);
        // A rate of 2 per second and a burst of 3.
        RateLimiter limiter(2, 3);
        const QHostAddress phone(u"10.0.0.5"_s);
        const QHostAddress other(u"10.0.0.6"_s);
        for (qsizetype i = 0; i < times.size(); ++i) {
            // On refusal, retry receives the wait in milliseconds. It lies in (0, 500], since one
            // token takes 500 ms at 2 per second.
            qint64 retry = -1;
            QCOMPARE(limiter.admit(phone, times[i], &retry), admitted[i]);
            if (!admitted[i])
                QVERIFY(retry > 0 && retry <= 500);
        }
        // Another address has its own full bucket, so it is admitted at the same moment.
        QVERIFY(limiter.admit(other, times.last()));
    }

    void rateLimiterForgetsIdleClients()
    {
        // The third argument bounds how many clients are tracked. Twenty different addresses, one
        // a second, must leave at most 4 buckets, each new address still admitted on its first
        // request.
        RateLimiter limiter(10, 5, 4);
        for (int i = 0; i < 20; ++i)
            QVERIFY(limiter.admit(QHostAddress(quint32(0x0A000001 + i)), i * 1000));
        QVERIFY(limiter.trackedClients() <= 4);
    }

    void acceptLanguage_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("language");
        // zh comes whenever a Chinese tag outweighs English or only unsupported languages rank
        // above it; otherwise en. "weights decide": zh-Hans 0.8 beats en 0.4. "french then
        // chinese": French is skipped and zh 0.5 wins.
        QTest::newRow("chinese first") << QByteArray("zh-CN,zh;q=0.9,en;q=0.8") << u"zh"_s;
        QTest::newRow("taiwan") << QByteArray("zh-TW") << u"zh"_s;
        QTest::newRow("english first") << QByteArray("en-US,en;q=0.9,zh;q=0.5") << u"en"_s;
        QTest::newRow("weights decide") << QByteArray("en;q=0.4, zh-Hans;q=0.8") << u"zh"_s;
        QTest::newRow("other languages only") << QByteArray("fr-FR,de;q=0.7") << u"en"_s;
        QTest::newRow("french then chinese") << QByteArray("fr,zh;q=0.5") << u"zh"_s;
        // No header, or one that does not parse (zh with weight "x"), falls back to en.
        QTest::newRow("none") << QByteArray() << u"en"_s;
        QTest::newRow("garbage") << QByteArray(";;q=,,zh;q=x") << u"en"_s;
    }

    void acceptLanguage()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, language);
        // languageFor is static, so the header is checked without any server or connection.
        QCOMPARE(PhoneApi::languageFor(header), language);
    }
};

// The server and the test clients need only a core application's event loop, not widgets.
QTEST_GUILESS_MAIN(TestPhoneServer)
#include "tst_phoneserver.moc"
