// The artist browser on the engine of this run: pages of eight, the partial
// last page, photos found whatever their letter case, the fallback picture,
// searches by initials or name, gender and group filters.
#include "player/core/ArtistBrowser.h"
#include "shared/Database.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Creates the file and writes four bytes so that a photo lookup finds it; only its existence
// matters. A failed open records the failure and returns from this helper only, so the calling
// slot keeps running.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
}

// One row of the artist table gxflb: py holds the initials that searches on a Chinese system
// match, male and group go to the sex and zh columns, and serial orders the filtered lists.
struct Artist {
    QString name;
    QString py;
    bool male;
    bool group;
    int serial;
};

// Nine artists, inserted in this order; Serial puts Zed before the rest.
const QList<Artist> &artists()
{
    // Static, so the reference returned stays valid for every caller. With eight slots to a page,
    // the first eight rows fill page one in table order and Zed is left alone on page two.
    static const QList<Artist> list{
        {u"Alan"_s, u"AL"_s, true, false, 5},    {u"Abba"_s, u"AB"_s, false, true, 5},
        {u"Bella"_s, u"BL"_s, false, false, 5},  {u"周杰伦"_s, u"ZJL"_s, true, false, 5},
        {u"O'Brien"_s, u"OB"_s, true, false, 5}, {u"AC/DC"_s, u"ACDC"_s, true, true, 5},
        {u"Carla"_s, u"CL"_s, false, false, 5},  {u"Dina"_s, u"DN"_s, false, false, 5},
        {u"Zed"_s, u"ZD"_s, true, false, 1},
    };
    return list;
}

// Collects names in slot order and skips empty slots, so on a partial page the count equals the
// artists actually shown.
QStringList shownNames(const ArtistBrowser &browser)
{
    QStringList names;
    for (const ArtistSlot &slot : browser.pageSlots()) {
        if (!slot.isEmpty())
            names << slot.name;
    }
    return names;
}
} // namespace

class TestArtistBrowser : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestLibrary> m_lib;
    // Opened on m_lib's configuration; cleanupTestCase releases it before the library.
    std::unique_ptr<Database> m_db;

private slots:
    // Builds one library shared by every test slot: the nine rows go in inside one transaction,
    // then the photos are created.
    void initTestCase()
    {
        m_lib = std::make_unique<TestLibrary>();
        m_db = std::make_unique<Database>(m_lib->config());
        WriteTransaction transaction(*m_db);
        for (const Artist &a : artists())
            m_db->exec(u"insert into gxflb (name, py, sex, zh, serial) values (?, ?, ?, ?, ?)"_s,
                       {a.name, a.py, a.male, a.group, a.serial});
        transaction.commit();
        // Photos in a folder and with names whose letter case differs from the table's.
        QVERIFY(QDir(m_lib->folder()).mkpath(u"singers"_s));
        touch(m_lib->folder() + u"singers/ALAN.JPG"_s);
        touch(m_lib->folder() + u"singers/周杰伦.jpg"_s);
        touch(m_lib->folder() + u"singers/Zed.jpg"_s);
        // The picture at the folder's root is the one every slot without its own photo gets, empty
        // slots included.
        touch(m_lib->folder() + u"orbgxbase.JPG"_s);
    }

    void cleanupTestCase()
    {
        // The database is released before the library it was opened on.
        m_db.reset();
        m_lib.reset();
    }

    // Nine artists at eight per page give two pages. Page one cannot go up, and page two shows
    // only Zed.
    void nineArtistsMakeTwoPages()
    {
        ArtistBrowser browser(*m_db, m_lib->folder());
        browser.showAll();
        QCOMPARE(browser.artistCount(), 9);
        QCOMPARE(browser.pageCount(), 2);
        QCOMPARE(browser.page(), 1);
        QVERIFY(!browser.pageUp());
        const auto first = browser.pageSlots();
        QCOMPARE(first[0].name, u"Alan"_s); // the table's order
        QCOMPARE(first[0].photoPath, m_lib->folder() + u"singers/ALAN.JPG"_s);
        QVERIFY(!first[0].isFallback);
        // Abba has no file under singers, so its slot gets the fallback and is marked so.
        QCOMPARE(first[1].photoPath, m_lib->folder() + u"orbgxbase.JPG"_s);
        QVERIFY(first[1].isFallback);
        // A name in Chinese characters finds its photo as well.
        QCOMPARE(first[3].photoPath, m_lib->folder() + u"singers/周杰伦.jpg"_s);
        // A name that cannot be a file name gets the fallback.
        QCOMPARE(first[5].name, u"AC/DC"_s);
        QVERIFY(first[5].isFallback);

        QVERIFY(browser.pageDown());
        QCOMPARE(browser.page(), 2);
        const auto last = browser.pageSlots();
        QCOMPARE(last[0].name, u"Zed"_s);
        QCOMPARE(last[0].photoPath, m_lib->folder() + u"singers/Zed.jpg"_s);
        // Slots 1 to 7 of the last page are empty, yet each still carries the fallback picture's
        // path.
        for (std::size_t k = 1; k < last.size(); ++k) {
            QVERIFY(last[k].isEmpty());
            QCOMPARE(last[k].photoPath, m_lib->folder() + u"orbgxbase.JPG"_s);
        }
        // songsOfSlot counts from 1, so slot 1 is last[0], Zed.
        QCOMPARE(browser.songsOfSlot(1), SongFilter::byArtist(last[0].swanId));
        QCOMPARE(browser.songsOfSlot(2), SongFilter()); // an empty slot chooses nothing
        // Down on the last page fails and the page stays at 2. Going up again shows a full eight
        // names.
        QVERIFY(!browser.pageDown());
        QCOMPARE(browser.page(), 2);
        QVERIFY(browser.pageUp());
        QCOMPARE(shownNames(browser).size(), 8);
    }

    // The language column selects the kind of search: the rows at 0x0804 and 0x0404 match
    // initials, the one at 0x0409 matches names, and the filter rows ignore it. "a" matches the
    // initials AB, ACDC and AL. "o'" checks that a quote in the text matches literally, and "%"
    // finds nothing, so it is not taken as a wildcard.
    void searchesAndFilters_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("initials on a chinese system") << "search"
                                                      << "a" << 0x0804 << QStringList{u"Abba"_s, u"AC/DC"_s, u"Alan"_s};
        QTest::newRow("initials, two letters") << "search"
                                               << "AB" << 0x0404 << QStringList{u"Abba"_s};
        QTest::newRow("names elsewhere") << "search"
                                         << "o'" << 0x0409 << QStringList{u"O'Brien"_s};
        QTest::newRow("percent is text") << "search"
                                         << "%" << 0x0409 << QStringList{};
        QTest::newRow("female") << "Female"
                                << "" << 0 << QStringList{u"Abba"_s, u"Bella"_s, u"Carla"_s, u"Dina"_s};
        QTest::newRow("male, serial first")
            << "Male"
            << "" << 0 << QStringList{u"Zed"_s, u"AC/DC"_s, u"Alan"_s, u"O'Brien"_s, u"周杰伦"_s};
        QTest::newRow("group") << "Group"
                               << "" << 0 << QStringList{u"Abba"_s, u"AC/DC"_s};
    }

    // Each row starts from a fresh browser showing all artists. Every expected list fits on one
    // page, so the names shown are the whole result.
    void searchesAndFilters()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        ArtistBrowser browser(*m_db, m_lib->folder());
        browser.showAll();
        if (action == u"search"_s)
            QVERIFY(browser.search(text, quint16(language)));
        else if (action == u"Female"_s)
            browser.filter(ArtistBrowser::Filter::Female);
        else if (action == u"Male"_s)
            browser.filter(ArtistBrowser::Filter::Male);
        else
            browser.filter(ArtistBrowser::Filter::Group);
        QStringList shown = shownNames(browser);
        QCOMPARE(shown, expected);
        QCOMPARE(browser.artistCount(), expected.size());
        // A search or filter that finds nothing reports page 0 rather than 1.
        QCOMPARE(browser.page(), expected.isEmpty() ? 0 : 1);
    }

    // PostgreSQL: a search's count and first page are prepared once and run
    // again for every letter typed; they answer as a fresh browser does.
    void searchesKeepTheirStatements()
    {
        // Runs only on PostgreSQL, where pg_prepared_statements lists the statements prepared in
        // the current session.
        if (TestLibrary::engineUnderTest() != DatabaseConfig::PostgreSQL)
            QSKIP("statements kept on a server");
        const auto prepared = [&] { return m_db->scalar(u"select count(*) from pg_prepared_statements"_s).toInt(); };
        ArtistBrowser browser(*m_db, m_lib->folder());
        const int before = prepared();
        for (const QString &typed : {u"a"_s, u"ab"_s, u"o'"_s, u"%"_s, u"A"_s})
            QVERIFY(browser.search(typed, 0x0409));
        // Five searches that differ in text and case add exactly two statements, so every search
        // after the first reuses them.
        QCOMPARE(prepared() - before, 2);
        QCOMPARE(shownNames(browser), (QStringList{u"Abba"_s, u"AC/DC"_s, u"Alan"_s}));
        // A browser that never searched before must give the same names for "A" as the one that
        // reused its statements.
        ArtistBrowser fresh(*m_db, m_lib->folder());
        QVERIFY(fresh.search(u"A"_s, 0x0409));
        QCOMPARE(shownNames(fresh), shownNames(browser));
    }

    // Without showAll, the Group filter alone shows its two artists. A blank search returns false
    // and leaves those two in place.
    void aBlankSearchKeepsTheArtistsShown()
    {
        ArtistBrowser browser(*m_db, m_lib->folder());
        browser.filter(ArtistBrowser::Filter::Group);
        QVERIFY(!browser.search(u"  "_s, 0x0804));
        QCOMPARE(browser.artistCount(), 2);
    }

    // A library folder without the fallback picture: fallbackPhoto is empty, and both the filled
    // slot without a photo and the empty slots get an empty path.
    void withoutTheFallbackPictureSlotsHaveNoPicture()
    {
        TestLibrary empty;
        Database db(empty.config());
        db.exec(u"insert into gxflb (name, py) values (?, ?)"_s, {u"Solo"_s, u"S"_s});
        ArtistBrowser browser(db, empty.folder());
        browser.showAll();
        QCOMPARE(browser.fallbackPhoto(), QString());
        const auto slots8 = browser.pageSlots();
        QCOMPARE(slots8[0].name, u"Solo"_s);
        QCOMPARE(slots8[0].photoPath, QString());
        QCOMPARE(slots8[1].photoPath, QString());
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestArtistBrowser)
#include "tst_artistbrowser.moc"
