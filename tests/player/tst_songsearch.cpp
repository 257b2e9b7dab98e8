// The song list on the engine of this run: the pads' filters with bound
// values (quotes and wildcards are text), the choice between initials and
// name, the order, paging, the artist and language names, and the code pad.
#include "SongLibraryFixture.h"
#include "player/core/CodePad.h"
#include "player/core/SongSearch.h"
#include "support/TestDatabases.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Language ids given to SongFilter::forTypedText, which uses them to choose an initials or a name
// search for Latin input.
constexpr quint16 ChinaId = 0x0804;
constexpr quint16 TaiwanId = 0x0404;
constexpr quint16 UsaId = 0x0409;

// Keeps only the song names, in order, so results can be compared as lists.
QStringList names(const QList<SongRow> &rows)
{
    QStringList result;
    for (const SongRow &row : rows)
        result << row.songName;
    return result;
}
} // namespace

// One library with the fixture installed is shared by every slot. Expected names and serials rely
// on its contents staying as installed.
class TestSongSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestLibrary> m_lib;
    // The connection is opened on m_lib's config, so it has to be dropped before the library.
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_lib = std::make_unique<TestLibrary>();
        m_db = std::make_unique<Database>(m_lib->config());
        SongLibraryFixture::install(*m_db);
    }

    void cleanupTestCase()
    {
        m_db.reset();
        m_lib.reset();
    }

    void filters_data()
    {
        QTest::addColumn<SongFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("code") << SongFilter::byCode(8) << QStringList{u"Danny Boy"_s};
        // Name matching ignores letter case: "wAN" finds both "wandering" and "Wanted".
        QTest::newRow("name, letter case aside")
            << SongFilter::byName(u"wAN"_s) << QStringList{u"wandering"_s, u"Wanted"_s};
        QTest::newRow("name with a quote") << SongFilter::byName(u"O'"_s) << QStringList{u"O'Reilly Blues"_s};
        // '%' and '_' are matched as plain characters. As a wildcard, "100_" would match "100
        // Years" and "100% Love"; here it matches nothing.
        QTest::newRow("percent is text") << SongFilter::byName(u"100%"_s) << QStringList{u"100% Love"_s};
        QTest::newRow("percent alone matches no wildcard") << SongFilter::byName(u"%"_s) << QStringList{};
        QTest::newRow("underscore is text") << SongFilter::byName(u"100_"_s) << QStringList{};
        QTest::newRow("chinese name") << SongFilter::byName(u"我爱"_s) << QStringList{u"我爱你"_s, u"我爱你中国"_s};
        // Initials match as a prefix too: both "wan" and "wanz" find "我爱你中国".
        QTest::newRow("initials: by key, then name")
            << SongFilter::byInitials(u"wan"_s) << QStringList{u"我爱你"_s, u"晚安你好"_s, u"我爱你中国"_s};
        QTest::newRow("initials with a quote") << SongFilter::byInitials(u"'"_s) << QStringList{};
        QTest::newRow("artist with a quote in the name")
            << SongFilter::byArtist(2) << QStringList{u"Danny Boy"_s, u"O'Reilly Blues"_s};
        // A default filter returns no rows rather than every song.
        QTest::newRow("no filter") << SongFilter() << QStringList{};
        // At the edges of the range a prefix bounds on a server.
        QTest::newRow("empty prefix: every song")
            << SongFilter::byName(QString())
            << QStringList{u"100 Years"_s, u"100% Love"_s,  u"Danny Boy"_s,      u"Danny Boy"_s,
                           u"Far Away"_s,  u"Moon River"_s, u"O'Reilly Blues"_s, u"wandering"_s,
                           u"Wanted"_s,    u"我爱你"_s,     u"我爱你中国"_s,     u"晚安你好"_s};
        QTest::newRow("whole name is its own prefix")
            << SongFilter::byName(u"danny boy"_s) << QStringList{u"Danny Boy"_s, u"Danny Boy"_s};
        QTest::newRow("whole chinese name and a longer one")
            << SongFilter::byName(u"我爱你"_s) << QStringList{u"我爱你"_s, u"我爱你中国"_s};
        QTest::newRow("longer than the name") << SongFilter::byName(u"O'Reilly Blues!"_s) << QStringList{};
        QTest::newRow("next letter after the range") << SongFilter::byName(u"wand"_s) << QStringList{u"wandering"_s};
        QTest::newRow("quote alone") << SongFilter::byName(u"'"_s) << QStringList{};
        QTest::newRow("underscore alone") << SongFilter::byName(u"_"_s) << QStringList{};
        // A backslash is also a plain character, so "100\" matches no name.
        QTest::newRow("backslash ends the prefix") << SongFilter::byName(u"100\\"_s) << QStringList{};
        // A prefix ending in U+10FFFF, the highest code point, still gives an empty result and
        // does not fail.
        QTest::newRow("highest code point after a name")
            << SongFilter::byName(u"晚安你好"_s + QString::fromUcs4(U"\U0010FFFF", 1)) << QStringList{};
        QTest::newRow("initials at the range's end")
            << SongFilter::byInitials(u"wanz"_s) << QStringList{u"我爱你中国"_s};
    }

    void filters()
    {
        QFETCH(SongFilter, filter);
        QFETCH(QStringList, expected);
        SongSearch search(*m_db);
        // rows and count must agree for the same filter.
        QCOMPARE(names(search.rows(filter)), expected);
        QCOMPARE(search.count(filter), expected.size());
    }

    // One search object keeps its statements: searches of every kind in any
    // order, and pages of them, give what a fresh search gives.
    void oneSearchRunsEveryKindAgain()
    {
        // Every kind appears, and name, code and initials recur with other texts, so the kept
        // statements are reused with new values.
        const QList<SongFilter> filters{
            SongFilter::byName(u"wAN"_s), SongFilter::byCode(8),         SongFilter::byInitials(u"wan"_s),
            SongFilter::byName(u"O'"_s),  SongFilter::byArtist(2),       SongFilter::byName(u"我爱"_s),
            SongFilter::byCode(2),        SongFilter::byInitials(u"'"_s)};
        SongSearch kept(*m_db);
        for (int round = 0; round < 2; ++round) {
            for (const SongFilter &filter : filters) {
                SongSearch fresh(*m_db);
                QCOMPARE(names(kept.rows(filter)), names(fresh.rows(filter)));
                // The page with offset 1 and size 1 is compared as well, so paging values are
                // rebound on the kept statements too.
                QCOMPARE(names(kept.rows(filter, 1, 1)), names(fresh.rows(filter, 1, 1)));
            }
        }
        QCOMPARE(names(kept.rows(SongFilter::byName(u"wAN"_s))), (QStringList{u"wandering"_s, u"Wanted"_s}));
    }

    // PostgreSQL: the kept statements run on a plan made once for any
    // prefix; that plan still reads only the prefix's range of the index
    // (without the bounds it would read the whole song table or index). A
    // search after the server dropped the connection prepares again.
    void keptStatementsOnAServer_data()
    {
        QTest::addColumn<SongFilter>("filter");
        QTest::addColumn<QString>("index");
        QTest::newRow("name") << SongFilter::byName(u"wan"_s) << u"vcdgqb_songname"_s;
        QTest::newRow("initials") << SongFilter::byInitials(u"wan"_s) << u"vcdgqb_py"_s;
    }

    void keptStatementsOnAServer()
    {
        QFETCH(SongFilter, filter);
        QFETCH(QString, index);
        if (TestLibrary::engineUnderTest() != DatabaseConfig::PostgreSQL)
            QSKIP("statements kept on a server");
        SongSearch search(*m_db);
        {
            // The statement as the search keeps it, planned once for any values.
            const SongSearch::Statement s = search.statement(filter, 0, SongSearch::PageSize);
            QString sql = s.sql;
            QStringList values;
            for (int n = 1; n <= s.values.size(); ++n) {
                // PREPARE needs numbered parameters, so each '?' becomes $1, $2 and so on in turn.
                // The values are quoted as literals for EXECUTE.
                sql.replace(sql.indexOf(u'?'), 1, u"$"_s + QString::number(n));
                values << u"'"_s + s.values[n - 1].toString() + u"'"_s; // the test's own plain values
            }
            Database planner(m_lib->config());
            // A forced generic plan is the plan a kept statement gets for any values. With
            // sequential scans discouraged, the plan shows an index read wherever the statement
            // allows one.
            planner.exec(u"set plan_cache_mode = force_generic_plan"_s);
            planner.exec(u"set enable_seqscan = off"_s);
            planner.exec(u"prepare generic_search as "_s + sql);
            QSqlQuery plan = planner.exec(u"explain execute generic_search("_s + values.join(u", "_s) + u")"_s);
            QString text;
            while (plan.next())
                text += plan.value(0).toString() + u'\n';
            // A range of the index read (plain or by bitmap), not the whole of it.
            QVERIFY2(text.contains(QRegularExpression(u"Index Scan (using|on) "_s + index
                                                      + u"\\b.*\\n *Index Cond: \\(\\(lower\\(\\w+\\) ~>=~"_s)),
                     qPrintable(text));
        }
        // Twelve name searches with different prefixes run on the one search object.
        for (const QString &prefix :
             {u"w"_s, u"wa"_s, u"wan"_s, u"o"_s, u"d"_s, u"1"_s, u"我"_s, u"x"_s, u"wAN"_s, u"Da"_s, u"O'R"_s, u"10"_s})
            search.rows(SongFilter::byName(prefix));
        // Planned once for any prefix, from the first search on.
        QCOMPARE(m_db->scalar(u"select coalesce(sum(custom_plans), 0) from pg_prepared_statements"_s).toInt(), 0);
        QVERIFY(m_db->scalar(u"select sum(generic_plans) from pg_prepared_statements"_s).toInt() >= 12);
        {
            // Ending every backend on the library's database drops m_db's connection underneath
            // it. The searches that follow must prepare again and still answer correctly.
            Database admin(testServer());
            admin.exec(u"select pg_terminate_backend(pid) from pg_stat_activity where datname = ?"_s,
                       {m_lib->config().name});
        }
        QCOMPARE(names(search.rows(SongFilter::byName(u"wAN"_s))), (QStringList{u"wandering"_s, u"Wanted"_s}));
        QCOMPARE(search.findCode(u"00008"_s)->songName, u"Danny Boy"_s);
    }

    // A room warms its searches up when it opens the library: every kind is
    // then prepared (a guest's search prepares nothing more) and answers as
    // a fresh search does.
    void warmUpPreparesEveryKind()
    {
        const bool server = TestLibrary::engineUnderTest() == DatabaseConfig::PostgreSQL;
        // Prepared statements are counted only on PostgreSQL. On other engines the count is 0, so
        // the comparisons hold trivially.
        const auto prepared = [&] {
            return server ? m_db->scalar(u"select count(*) from pg_prepared_statements"_s).toInt() : 0;
        };
        const int before = prepared();
        SongSearch search(*m_db);
        search.warmUp();
        const int warm = prepared();
        // warmUp prepares four statements, one each for code, name, initials and artist.
        if (server)
            QCOMPARE(warm - before, 4);
        QCOMPARE(names(search.rows(SongFilter::byCode(8))), QStringList{u"Danny Boy"_s});
        QCOMPARE(names(search.rows(SongFilter::byName(u"wAN"_s))), (QStringList{u"wandering"_s, u"Wanted"_s}));
        QCOMPARE(names(search.rows(SongFilter::byInitials(u"wan"_s))),
                 (QStringList{u"我爱你"_s, u"晚安你好"_s, u"我爱你中国"_s}));
        QCOMPARE(names(search.rows(SongFilter::byArtist(2))), (QStringList{u"Danny Boy"_s, u"O'Reilly Blues"_s}));
        // The four searches after warmUp added no prepared statement.
        QCOMPARE(prepared(), warm);
    }

    // Two songs share the name "Danny Boy". They come in serial order, 8 then 11. Offset 1 with
    // size 1 gives the second, and offset 2 gives nothing.
    void equalNamesKeepTheLibraryOrderAndPagesFollowTheList()
    {
        SongSearch search(*m_db);
        const SongFilter danny = SongFilter::byName(u"danny"_s);
        const QList<SongRow> all = search.rows(danny);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].serial, 8);
        QCOMPARE(all[1].serial, 11);
        const QList<SongRow> second = search.rows(danny, 1, 1);
        QCOMPARE(second.size(), 1);
        QCOMPARE(second[0].serial, 11);
        QVERIFY(search.rows(danny, 2, 10).isEmpty());
    }

    void rowsCarryArtistAndLanguage()
    {
        SongSearch search(*m_db);
        const std::optional<SongRow> danny = search.findCode(u"00008"_s);
        QVERIFY(danny);
        // code() writes the serial as five digits with leading zeros, so serial 8 gives "00008".
        QCOMPARE(danny->code(), u"00008"_s);
        QCOMPARE(danny->artistName, u"O'Brien"_s);
        QCOMPARE(danny->languageName, u"English"_s);
        QCOMPARE(danny->filePath, u"/media/Danny Boy.mpg"_s);
        QCOMPARE(danny->channel, 2);
        QCOMPARE(danny->volume, 77);
        // A song without an artist is listed with an empty artist name.
        const std::optional<SongRow> love = search.findCode(u"00004"_s);
        QVERIFY(love);
        QCOMPARE(love->songName, u"100% Love"_s);
        QCOMPARE(love->artistName, QString());
        // No song has code 00002, which is also the code the pad shows as "No Song" below.
        QCOMPARE(search.findCode(u"00002"_s), std::nullopt);
    }

    void typedTextChoosesInitialsOrName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // Latin letters under the China or Taiwan id choose an initials search and keep their case
        // as typed. Under the US id they search the name.
        QTest::newRow("latin on a mainland system") << "WAN" << int(ChinaId) << int(SongFilter::Initials) << "WAN";
        QTest::newRow("latin on a Taiwan system") << "wan" << int(TaiwanId) << int(SongFilter::Initials) << "wan";
        QTest::newRow("latin elsewhere") << "WAN" << int(UsaId) << int(SongFilter::Name) << "WAN";
        QTest::newRow("chinese on a chinese system") << "我爱" << int(ChinaId) << int(SongFilter::Name) << "我爱";
        // Full-width letters count as double-byte, so they search the name even under the China
        // id.
        QTest::newRow("full-width letters are double-byte")
            << "ＷＡＮ" << int(ChinaId) << int(SongFilter::Name) << "ＷＡＮ";
        QTest::newRow("traditional characters on a Taiwan system")
            << "愛情" << int(TaiwanId) << int(SongFilter::Name) << "愛情";
        QTest::newRow("blanks around") << "  Moon " << int(UsaId) << int(SongFilter::Name) << "Moon";
        // Blanks are trimmed. Text made only of blanks gives kind None with empty text, and a
        // filter of that kind returns no rows.
        QTest::newRow("only blanks") << "   " << int(ChinaId) << int(SongFilter::None) << "";
    }

    void typedTextChoosesInitialsOrName()
    {
        QFETCH(QString, typed);
        QFETCH(int, language);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const SongFilter filter = SongFilter::forTypedText(typed, quint16(language));
        QCOMPARE(int(filter.kind()), kind);
        QCOMPARE(filter.text(), text);
    }

    void codePad()
    {
        SongSearch search(*m_db);
        CodePad pad(search);
        for (const QString &hint : {u"10"_s, u"10"_s, u"10"_s, u"10"_s})
            pad.pressHint(hint); // the "0" button's hint is 10
        QCOMPARE(pad.code(), u"0000"_s);
        // No song line is shown until the code has five digits, and Enter with four digits gives
        // nothing.
        QCOMPARE(pad.songLine(), QString());
        QCOMPARE(pad.enter(), std::nullopt); // four digits: nothing
        pad.pressDigit(8);
        QCOMPARE(pad.code(), u"00008"_s);
        QCOMPARE(pad.songLine(), u"Danny Boy"_s);

        // A sixth digit starts a new code.
        pad.pressDigit(3);
        // After five digits, a further digit replaces the code with that digit alone.
        QCOMPARE(pad.code(), u"3"_s);
        QCOMPARE(pad.songLine(), QString());

        pad.clear();
        for (int d : {0, 0, 0, 0, 2})
            pad.pressDigit(d);
        // A complete code without a song shows "No Song", and Enter returns nothing.
        QCOMPARE(pad.songLine(), u"No Song"_s);
        QCOMPARE(pad.enter(), std::nullopt);

        pad.clear();
        for (int d : {0, 0, 0, 0, 8})
            pad.pressDigit(d);
        const std::optional<SongRow> chosen = pad.enter();
        QVERIFY(chosen);
        QCOMPARE(chosen->serial, 8);
        // A successful Enter returns the row and clears both the code and the line, so the next
        // Enter has no code to look up.
        QCOMPARE(pad.code(), QString());
        QCOMPARE(pad.songLine(), QString());
        QCOMPARE(pad.enter(), std::nullopt); // the second Enter queues nothing
    }
};

QTEST_GUILESS_MAIN(TestSongSearch)
#include "tst_songsearch.moc"
