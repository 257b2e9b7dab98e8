// Queues saved under a customer code in the library, on the engine of this
// run: the stored text and its raw UTF-16 form, codes too short or unknown,
// names holding the separator, and lists that end in the middle of an entry.
#include "QueueTestDatabase.h"
#include "player/core/MyWideMemoField.h"
#include "player/core/PlayQueue.h"
#include "player/core/SavedQueues.h"
#include "shared/SchemaVersion.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Builds a SongRow from a name, artist, channel and volume. The file path comes from the name, so
// "Stay" gives "/media/Stay.mpg", which is the path the expected stored lists below spell out.
SongRow song(const QString &name, const QString &artist, int channel, int volume)
{
    SongRow row;
    row.songName = name;
    row.artistName = artist;
    row.filePath = u"/media/"_s + name + u".mpg"_s;
    row.channel = channel;
    row.volume = volume;
    return row;
}
} // namespace

// Each slot opens its own QueueTestDatabase. Row counts of usergq are expected to cover only what
// that slot wrote.
class TestSavedQueues : public QObject
{
    Q_OBJECT

    static bool sqlite() { return TestLibrary::engineUnderTest() == DatabaseConfig::SQLite; }

private slots:
    // Saves a three-entry queue under a code padded with blanks, checks the stored bytes column,
    // then loads the list into a queue that holds something else.
    void roundTripUnderAFiveCharacterCode()
    {
        QueueTestDatabase dbs;
        PlayQueue queue(dbs.queueDb());
        queue.open();
        queue.addSong(song(u"月亮代表我的心"_s, u"邓丽君"_s, 2, 70));
        queue.addSong(song(u"Either|Or"_s, u"O'Brien"_s, 1, 100));
        queue.addFiles({u"/songs/Live 2019.mkv"_s});
        const QList<QueueEntry> saved = queue.entries();
        SavedQueues lists(dbs.libraryDb(), queue);

        // The blanks around the code are trimmed before the length check and before the row is
        // written, since the row is later found under "12345".
        QCOMPARE(lists.save(u" 12345 "_s), SavedQueues::Result::Saved);
        QCOMPARE(SavedQueues::resultText(SavedQueues::Result::Saved), u"OK"_s);

        // Stored as the format gives it, as raw UTF-16LE code units.
        const QString expected = u"月亮代表我的心|邓丽君|/media/月亮代表我的心.mpg|2|70|"
                                 u"Either\uFDD0Or|O'Brien|/media/Either\uFDD0Or.mpg|1|100|"
                                 u"Live 2019| |/songs/Live 2019.mkv|1|85|"_s;
        // Each entry is five fields, each closed by '|': name, artist, path, channel, volume. The
        // '|' inside "Either|Or" is written as U+FDD0 in both name and path so it cannot split a
        // field. The file added by path gets its base name, a single blank as artist, and channel
        // 1 at volume 85.
        QSqlQuery row = dbs.libraryDb().exec(u"select list from usergq where usertel = ?"_s, {u"12345"_s});
        QVERIFY(row.next());
        // The list column comes back as bytes, not text, so it has to go through MyWideMemoField
        // to be read.
        QCOMPARE(row.value(0).typeId(), QMetaType::QByteArray);
        const QByteArray bytes = row.value(0).toByteArray();
        // Every character here is a single UTF-16 code unit, so the byte count is exactly twice
        // the string length.
        QCOMPARE(bytes.size(), expected.size() * 2);
        QCOMPARE(bytes.left(4), QByteArray("\x08\x67\xae\x4e", 4)); // 月 U+6708, 亮 U+4EAE
        QCOMPARE(bytes, MyWideMemoField::encode(expected));
        QCOMPARE(MyWideMemoField::fromStored(row.value(0)), expected);

        // The queue is given a different entry before loading. Since the loaded size must equal
        // the saved size of three, load replaces the queue rather than appending to it.
        queue.clear();
        queue.addSong(song(u"Other"_s, u"X"_s, 1, 85));
        QCOMPARE(lists.load(u"12345"_s), SavedQueues::Result::Loaded);
        const QList<QueueEntry> loaded = queue.entries();
        QCOMPARE(loaded.size(), saved.size());
        for (qsizetype i = 0; i < loaded.size(); ++i) {
            QueueEntry want = saved[i];
            // Channel and volume are not taken from the list on load. The first song, saved at
            // channel 2 and volume 70, comes back at 1 and 85.
            want.channel = 1; // a loaded list plays channel 1 at volume 85
            want.volume = 85;
            QCOMPARE(loaded[i], want);
        }
        // The U+FDD0 stored for the separator turns back into '|' on load.
        QCOMPARE(loaded[1].songName, u"Either|Or"_s);
        // With three loaded entries the next number is 4, so numbering follows the loaded list and
        // does not continue after the cleared "Other" entry.
        QCOMPARE(queue.nextXH(), 4);
    }

    // Codes shorter than five characters after trimming are rejected before any lookup, so "  1234
    // " fails like "1234". A five-character code without a row gives NoSavedList, and a quote in
    // the code does not make the lookup fail.
    void codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("result");
        QTest::newRow("four digits") << "1234" << int(SavedQueues::Result::CodeTooShort);
        QTest::newRow("four digits between blanks") << "  1234  " << int(SavedQueues::Result::CodeTooShort);
        QTest::newRow("empty") << "" << int(SavedQueues::Result::CodeTooShort);
        QTest::newRow("five digits, nothing saved") << "54321" << int(SavedQueues::Result::NoSavedList);
        QTest::newRow("a quote") << "555'1" << int(SavedQueues::Result::NoSavedList);
    }

    void codes()
    {
        QFETCH(QString, code);
        QFETCH(int, result);
        QueueTestDatabase dbs;
        PlayQueue queue(dbs.queueDb());
        queue.open();
        queue.addSong(song(u"Stay"_s, u"A"_s, 2, 60));
        SavedQueues lists(dbs.libraryDb(), queue);
        // Whether load rejects the code or finds no list, the queue keeps its one entry with its
        // own channel 2.
        QCOMPARE(int(lists.load(code)), result);
        // The room's queue is untouched.
        QCOMPARE(queue.entries().size(), 1);
        QCOMPARE(queue.entries().first().channel, 2);
        // Only rejected codes are also tried with save, since saving a valid code would write a
        // row. The zero count shows a rejected save writes nothing.
        if (result == int(SavedQueues::Result::CodeTooShort)) {
            QCOMPARE(int(lists.save(code)), result);
            QCOMPARE(dbs.libraryDb().scalar(u"select count(*) from usergq"_s).toInt(), 0);
        }
        QCOMPARE(SavedQueues::resultText(SavedQueues::Result::NoSavedList), u"No Song"_s);
    }

    // An empty queue reports QueueEmpty and writes no row. Saving twice under one code keeps a
    // single row, and that row holds the later list, as the two loaded entries show.
    void savingAgainReplacesAndAnEmptyQueueSavesNothing()
    {
        QueueTestDatabase dbs;
        PlayQueue queue(dbs.queueDb());
        queue.open();
        SavedQueues lists(dbs.libraryDb(), queue);
        QCOMPARE(lists.save(u"13800138000"_s), SavedQueues::Result::QueueEmpty);
        QCOMPARE(dbs.libraryDb().scalar(u"select count(*) from usergq"_s).toInt(), 0);

        queue.addSong(song(u"First"_s, u"A"_s, 1, 85));
        QCOMPARE(lists.save(u"13800138000"_s), SavedQueues::Result::Saved);
        queue.addSong(song(u"Second"_s, u"B"_s, 1, 85));
        QCOMPARE(lists.save(u"13800138000"_s), SavedQueues::Result::Saved);
        QCOMPARE(dbs.libraryDb().scalar(u"select count(*) from usergq"_s).toInt(), 1);
        queue.clear();
        QCOMPARE(lists.load(u"13800138000"_s), SavedQueues::Result::Loaded);
        QCOMPARE(queue.entries().size(), 2);
    }

    // A complete entry is five fields, each closed by '|'. Parsing stops at the first entry that
    // lacks its fifth separator and keeps the entries before it, so a tail of four fields or of
    // plain text is dropped.
    void malformedListsEndAtTheFirstIncompleteEntry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("complete") << "A|a|/a|1|85|B|b|/b|2|90|" << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("tail without separators") << "A|a|/a|1|85|broken tail" << QStringList{u"A"_s};
        QTest::newRow("entry of four fields") << "A|a|/a|1|85|B|b|/b|2|" << QStringList{u"A"_s};
        QTest::newRow("no separator at all") << "just some text" << QStringList{};
        QTest::newRow("three characters left") << "A|a|/a|1|85|xyz" << QStringList{u"A"_s};
        // Ten separators make two entries of five empty fields, so two entries with empty names
        // load.
        QTest::newRow("only separators") << "||||||||||" << QStringList{u""_s, u""_s};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void malformedListsEndAtTheFirstIncompleteEntry()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        QueueTestDatabase dbs;
        // The row is written directly in stored form, so load sees the text without going through
        // save.
        dbs.libraryDb().exec(u"insert into usergq (usertel, list) values (?, ?)"_s,
                             {u"99999"_s, MyWideMemoField::toStored(stored)});
        PlayQueue queue(dbs.queueDb());
        queue.open();
        SavedQueues lists(dbs.libraryDb(), queue);
        // Load reports Loaded even when the stored text yields no entries, as in "empty" and "no
        // separator at all".
        QCOMPARE(lists.load(u"99999"_s), SavedQueues::Result::Loaded);
        QStringList loaded;
        for (const QueueEntry &entry : queue.entries())
            loaded << entry.songName;
        QCOMPARE(loaded, names);
        // The next number follows the entries kept: with one kept entry it is 2.
        QCOMPARE(queue.nextXH(), int(names.size()) + 1);
    }

    // A list kept as plain text in a base-version library must still load after the schema is
    // upgraded to the latest version.
    void listsSavedAsTextBeforeTheUpgradeStillLoad()
    {
        // A library of the first version, with a list kept as text, opened by this program.
        const QString list = u"月亮|邓丽君|/m/a.mpg|2|70|Mic \U0001F3A4| |/m/b.mpg|1|85|"_s;
        TestLibrary lib;
        // The library is rebuilt at BaseVersion so the row is written in the old form before any
        // upgrade step runs.
        remakeAtVersion(lib, SchemaVersion::BaseVersion);
        const DatabaseConfig config = lib.config();
        {
            Database db(config, Database::CreateFile);
            WriteTransaction transaction(db);
            // The list is bound as a QString here, not as bytes.
            db.exec(u"insert into usergq (usertel, list) values (?, ?)"_s, {u"13800138000"_s, list});
            transaction.commit();
            // The upgrade runs after the commit, on a table that already holds the text row.
            SchemaVersion::ensureCurrent(db, SchemaVersion::shippedSteps(config.engine));
            QCOMPARE(SchemaVersion::stored(db), SchemaVersion::latest(config.engine));

            QueueTestDatabase queueDbs;
            PlayQueue queue(queueDbs.queueDb());
            queue.open();
            SavedQueues lists(db, queue);
            QCOMPARE(lists.load(u"13800138000"_s), SavedQueues::Result::Loaded);
            const QList<QueueEntry> loaded = queue.entries();
            QCOMPARE(loaded.size(), 2);
            // The first entry gets number 1 and channel 1 at volume 85, whatever the stored 2 and
            // 70 say.
            QCOMPARE(loaded[0], (QueueEntry{1, u"月亮"_s, u"邓丽君"_s, u"/m/a.mpg"_s, 1, 85}));
            QCOMPARE(loaded[1].songName, u"Mic \U0001F3A4"_s);
            // The microphone emoji is a surrogate pair of two code units. Serialising the loaded
            // entries gives a string as long as the stored text.
            QCOMPARE(SavedQueues::serialise(queue.entries()).size(), list.size());
        }
    }

    // A key chosen while an entry played stays with that entry through
    // moves, goes with the saved list and comes back on load; the list
    // itself is stored exactly as before.
    void keysKeptAcrossMovesSavedAndLoaded()
    {
        QueueTestDatabase dbs;
        PlayQueue queue(dbs.queueDb());
        queue.open();
        for (const QString &name : {u"One"_s, u"Two"_s, u"Three"_s})
            queue.addSong(song(name, u"A"_s, 1, 85));
        // A key is set only while an entry plays: entry 1 gets 2 and entry 3 gets -3. After
        // clearPlayingEntry, the call with 5 has no entry to change.
        queue.setPlayingEntry(1);
        queue.setPlayingEntryKey(2);
        queue.clearPlayingEntry();
        queue.setPlayingEntry(3);
        queue.setPlayingEntryKey(-3);
        queue.clearPlayingEntry();
        queue.setPlayingEntryKey(5); // no entry plays: nothing changes
        // The second argument is a position in the current order. After "Three" moves to the top,
        // position 2 holds "One", which goes to the bottom at 3. Each key travels with its entry.
        QCOMPARE(queue.move(PlayQueue::Top, 3), 1);
        QCOMPARE(queue.move(PlayQueue::Bottom, 2), 3); // "One" goes last
        const auto namesAndKeys = [&queue] {
            QList<std::pair<QString, int>> result;
            for (const QueueEntry &e : queue.entries())
                result.append({e.songName, e.key});
            return result;
        };
        const QList<std::pair<QString, int>> expected{{u"Three"_s, -3}, {u"Two"_s, 0}, {u"One"_s, 2}};
        QCOMPARE(namesAndKeys(), expected);

        SavedQueues lists(dbs.libraryDb(), queue);
        QCOMPARE(lists.save(u"55512"_s), SavedQueues::Result::Saved);
        QSqlQuery row = dbs.libraryDb().exec(u"select list, keys from usergq"_s);
        QVERIFY(row.next());
        // The list column holds only the five fields per entry. The keys are kept in the separate
        // keys column.
        QCOMPARE(MyWideMemoField::fromStored(row.value(0)), u"Three|A|/media/Three.mpg|1|85|Two|A|/media/Two.mpg|1|85|"
                                                            u"One|A|/media/One.mpg|1|85|"_s);
        // The keys column holds a checksum, a colon and the keys in list order, so only its tail
        // is compared.
        QVERIFY(row.value(1).toString().endsWith(u":-3,0,2"_s));
        queue.clear();
        QCOMPARE(lists.load(u"55512"_s), SavedQueues::Result::Loaded);
        QCOMPARE(namesAndKeys(), expected);
    }

    // Keys that do not belong to the list stored beside them are not applied.
    void keysOnlyForTheirOwnList_data()
    {
        QTest::addColumn<QString>("keys"); // "<sum>" stands for the list's checksum
        QTest::addColumn<QList<int>>("loaded");
        // Keys are applied only when the part before the colon is this list's checksum and there
        // is one key per entry. Otherwise every entry loads with key 0.
        QTest::newRow("none (saved by an older program)") << QString() << QList<int>{0, 0};
        QTest::newRow("its own") << u"<sum>:4,-1"_s << QList<int>{4, -1};
        QTest::newRow("another list's (saved again by an older program)")
            << u"0123456789abcdef:4,-1"_s << QList<int>{0, 0};
        QTest::newRow("one key too few") << u"<sum>:4"_s << QList<int>{0, 0};
        QTest::newRow("no checksum") << u"4,-1"_s << QList<int>{0, 0};
    }

    void keysOnlyForTheirOwnList()
    {
        QFETCH(QString, keys);
        QFETCH(QList<int>, loaded);
        const QString list = u"A|a|/a|1|85|B|b|/b|2|90|"_s;
        const QList<QueueEntry> entries = SavedQueues::parse(list);
        QList<QueueEntry> keyed = entries;
        keyed[0].key = 1;
        // keysText of entries carrying a key gives "checksum:keys". The part before the first
        // colon is taken as this list's checksum.
        const QString sum = SavedQueues::keysText(list, keyed).section(u':', 0, 0);
        // When every key is 0, keysText gives an empty string and no keys are stored.
        QCOMPARE(SavedQueues::keysText(list, entries), QString()); // no key, nothing stored
        keys.replace(u"<sum>"_s, sum);

        QueueTestDatabase dbs;
        // A null keys value is bound as a typed null string, so the column is NULL.
        dbs.libraryDb().exec(u"insert into usergq (usertel, list, keys) values ('55512', ?, ?)"_s,
                             {MyWideMemoField::toStored(list),
                              keys.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(keys)});
        PlayQueue queue(dbs.queueDb());
        queue.open();
        SavedQueues lists(dbs.libraryDb(), queue);
        QCOMPARE(lists.load(u"55512"_s), SavedQueues::Result::Loaded);
        QList<int> got;
        for (const QueueEntry &e : queue.entries())
            got << e.key;
        QCOMPARE(got, loaded);
    }

    // The key the room last sang a song in is offered to the song's next
    // entry until six in the morning; an entry's own key comes first.
    void eveningKey_data()
    {
        QTest::addColumn<QDateTime>("later");
        QTest::addColumn<int>("ownKey");
        QTest::addColumn<int>("offered");
        // The key is recorded at 23:30. An hour later, or at 05:59 the next morning, it is still
        // offered; from 06:00 on it is not.
        const QDateTime sung(QDate(2026, 12, 12), QTime(23, 30));
        QTest::newRow("same evening") << sung.addSecs(3600) << 0 << 3;
        QTest::newRow("05:59 next morning") << QDateTime(QDate(2026, 12, 13), QTime(5, 59)) << 0 << 3;
        QTest::newRow("06:00 next morning") << QDateTime(QDate(2026, 12, 13), QTime(6, 0)) << 0 << 0;
        QTest::newRow("the entry's own key") << sung.addSecs(60) << -2 << -2;
    }

    void eveningKey()
    {
        QFETCH(QDateTime, later);
        QFETCH(int, ownKey);
        QFETCH(int, offered);
        QueueTestDatabase dbs;
        PlayQueue queue(dbs.queueDb());
        QDateTime now(QDate(2026, 12, 12), QTime(23, 30));
        // The clock is set before open so the queue reads the test's time. Changing now later
        // moves that clock without touching the queue.
        queue.setClock([&now] { return now; });
        queue.open();
        queue.addSong(song(u"Stay"_s, u"A"_s, 1, 85));
        queue.addSong(song(u"Other"_s, u"A"_s, 1, 85));
        queue.setPlayingEntry(1);
        queue.setPlayingEntryKey(3);
        queue.clearPlayingEntry();
        now = later;
        QueueEntry again = queue.entries().first();
        again.key = ownKey;
        // An entry's own nonzero key wins over the song's last key, as -2 comes back instead of 3.
        QCOMPARE(queue.startKey(again), offered);
        // The last entry is another song with no key recorded, so nothing is offered.
        QCOMPARE(queue.startKey(queue.entries().last()), 0); // another song
    }

    void wideMemoBytes()
    {
        // An odd trailing byte is no code unit; a surrogate pair is two.
        QCOMPARE(MyWideMemoField::decode(QByteArray("A\0B\0C", 5)), u"AB"_s);
        const QString emoji = u"\U0001F3A4"_s;
        // One code point outside the BMP is two code units of two bytes each.
        QCOMPARE(MyWideMemoField::encode(emoji).size(), 4);
        QCOMPARE(MyWideMemoField::decode(MyWideMemoField::encode(emoji)), emoji);
        // A stored value that is already text comes back unchanged.
        QCOMPARE(MyWideMemoField::fromStored(QVariant(u"text"_s)), u"text"_s);
    }
};

// The slots run under QTEST_GUILESS_MAIN, with no GUI application.
QTEST_GUILESS_MAIN(TestSavedQueues)
#include "tst_savedqueues.moc"
