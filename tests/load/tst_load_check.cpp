/*
 * Checks LoadCheck::run against a test library: call rows go in through ServiceCall and desk
 * messages straight into managerinfor, each tagged with run 4711, and each data row applies at
 * most one fault. Each case compares LoadCheck's counts of lost, duplicated, unexpected,
 * misdelivered and unmarked items with the expected values, and checks that clean() agrees with
 * whether those counts sum to zero.
 */
#include "LoadCheck.h"
#include "player/services/ServiceCall.h"
#include "shared/Database.h"
#include "support/TestDatabases.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The harness's check against a library whose rows were written by the
// room's own classes and then damaged the way a fault would damage them.
class TestLoadCheck : public QObject
{
    Q_OBJECT

private slots:
    void callRows_data();
    void callRows();
    void deskMessages_data();
    void deskMessages();
};

void TestLoadCheck::callRows_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("duplicated");
    QTest::addColumn<int>("unexpected");

    QTest::newRow("none") << QString() << 0 << 0 << 0;
    QTest::newRow("a row gone") << u"delete"_s << 1 << 0 << 0;
    QTest::newRow("a row twice") << u"double"_s << 0 << 1 << 0;
    QTest::newRow("a row nobody reported") << u"stray"_s << 0 << 0 << 1;
    QTest::newRow("a failed write that was stored") << u"unsure"_s << 0 << 0 << 0;
}

void TestLoadCheck::callRows()
{
    QFETCH(QString, fault);
    QFETCH(int, lost);
    QFETCH(int, duplicated);
    QFETCH(int, unexpected);

    TestLibrary lib;
    Database db(lib.config());
    const ServiceCall call(db, RoomIdentity(u"room001"_s));
    RoomReport room;
    room.room = u"room001"_s;
    for (int i = 1; i <= 3; ++i) {
        // A call tag joins the run, the room and a call number, e.g. 4711-room001-c2; the report
        // lists the tags the room believes it sent.
        const QString tag = u"4711-room001-c%1"_s.arg(i);
        QVERIFY(call.send(u"Please bring more ice #"_s + tag));
        room.callTags << tag;
    }
    // Rows of another run in the same table are none of this run's business.
    QVERIFY(call.send(u"Please bring more ice #1234-room001-c1"_s));

    // Each fault maps to one count: removing c2 loses a row, resending c3 duplicates it, and a
    // room009 tag is unexpected; moving c3 to unsureTags leaves its stored row counted as none of
    // these.
    if (fault == u"delete"_s)
        db.exec(u"delete from usercall where information like ?"_s, {u"%#4711-room001-c2"_s});
    else if (fault == u"double"_s)
        QVERIFY(call.send(u"Again #4711-room001-c3"_s));
    else if (fault == u"stray"_s)
        QVERIFY(call.send(u"Who wrote this #4711-room009-c1"_s));
    else if (fault == u"unsure"_s)
        room.unsureTags << room.callTags.takeLast();

    const LoadCheck check = LoadCheck::run(db, u"4711"_s, {room}, DeskReport());
    const auto calls = std::find_if(check.rows.cbegin(), check.rows.cend(),
                                    [](const LoadCheck::Rows &r) { return r.table == u"usercall"_s; });
    QVERIFY(calls != check.rows.cend());
    QCOMPARE(calls->lost, lost);
    QCOMPARE(calls->duplicated, duplicated);
    QCOMPARE(calls->unexpected, unexpected);
    QCOMPARE(check.clean(), lost + duplicated + unexpected == 0);
}

void TestLoadCheck::deskMessages_data()
{
    QTest::addColumn<QList<qint64>>("received"); // ids handed to room001
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("duplicated");
    QTest::addColumn<int>("misdelivered");
    QTest::addColumn<int>("unmarked");

    QTest::newRow("each once, read") << QList<qint64>{1, 2} << true << 0 << 0 << 0 << 0;
    QTest::newRow("one never handed over") << QList<qint64>{1} << true << 1 << 0 << 0 << 0;
    QTest::newRow("one handed over twice") << QList<qint64>{1, 2, 2} << true << 0 << 1 << 0 << 0;
    QTest::newRow("one the desk never sent") << QList<qint64>{1, 2, 99} << true << 0 << 0 << 1 << 0;
    QTest::newRow("not marked read") << QList<qint64>{1, 2} << false << 0 << 0 << 0 << 2;
}

void TestLoadCheck::deskMessages()
{
    QFETCH(QList<qint64>, received);
    QFETCH(bool, acknowledged);
    QFETCH(int, lost);
    QFETCH(int, duplicated);
    QFETCH(int, misdelivered);
    QFETCH(int, unmarked);

    TestLibrary lib;
    Database db(lib.config());
    DeskReport desk;
    // DeskReport.sent maps each message id to the room it was addressed to.
    for (qint64 id : {1, 2}) {
        // The acknowledged flag fills both hjsb and viewed, so the unacknowledged row expects both
        // messages, 2 in all, to be unmarked.
        db.exec(u"insert into managerinfor (id, roomno, sendinfor, hjsb, viewed) values (?, ?, ?, ?, ?)"_s,
                {id, u"room001"_s, u"Your order is on its way #4711-d%1"_s.arg(id), acknowledged, acknowledged});
        desk.sent.insert(id, u"room001"_s);
    }
    RoomReport room;
    room.room = u"room001"_s;
    // What the room received drives the counts: a missing id is lost, a repeated one is
    // duplicated, and 99, which the desk never sent, is misdelivered.
    room.messageIds = received;

    const LoadCheck check = LoadCheck::run(db, u"4711"_s, {room}, desk);
    QCOMPARE(check.messagesSent, 2);
    QCOMPARE(check.messagesLost, lost);
    QCOMPARE(check.messagesDuplicated, duplicated);
    QCOMPARE(check.messagesMisdelivered, misdelivered);
    QCOMPARE(check.messagesUnmarked, unmarked);
    QCOMPARE(check.clean(), lost + duplicated + misdelivered + unmarked == 0);
}

QTEST_GUILESS_MAIN(TestLoadCheck)
#include "tst_load_check.moc"
