/*
 * Builds a synthetic song library from fixed seeds, so equal counts give the same titles, names
 * and files on every run. fill writes all artists first and then the songs, which point at artist
 * ids 1 to `artists`. BulkInsert turns each table's rows into multi-row insert statements inside
 * one write transaction. sample reads random rows back by id for the rooms to look for.
 * makeMediaTree writes empty song files into artist folders and marks the tree complete only when
 * every file has been created.
 */
#include "LoadLibrary.h"

#include "manager/text/TextKeys.h"
#include "shared/Database.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QStringList ChineseWords{
    u"我"_s,   u"你"_s,   u"他"_s,     u"的"_s,     u"爱"_s,       u"心"_s,   u"情"_s,   u"梦"_s,   u"想"_s,
    u"雨"_s,   u"花"_s,   u"月亮"_s,   u"天空"_s,   u"朋友"_s,     u"回家"_s, u"永远"_s, u"长大"_s, u"重来"_s,
    u"音乐"_s, u"快乐"_s, u"时光"_s,   u"后来"_s,   u"海阔天空"_s, u"青春"_s, u"故乡"_s, u"北京"_s, u"长江"_s,
    u"离别"_s, u"思念"_s, u"一个人"_s, u"不要"_s,   u"说"_s,       u"再见"_s, u"明天"_s, u"会"_s,   u"更好"_s,
    u"夜"_s,   u"风"_s,   u"星星"_s,   u"流星雨"_s, u"恋人"_s,     u"勇敢"_s, u"地方"_s, u"红"_s,   u"蓝"_s,
    u"没有"_s, u"谁"_s,   u"给"_s,     u"晚安"_s,   u"万水千山"_s, u"王"_s,   u"温柔"_s, u"吻别"_s, u"忘记"_s};
const QStringList EnglishWords{u"Love"_s,  u"Baby"_s,   u"Forever"_s, u"I"_s,     u"You"_s,     u"Rock"_s,
                               u"Hello"_s, u"Heart"_s,  u"Night"_s,   u"Dream"_s, u"Wanted"_s,  u"Wonderful"_s,
                               u"World"_s, u"Sky"_s,    u"Rain"_s,    u"Moon"_s,  u"River"_s,   u"Yesterday"_s,
                               u"Star"_s,  u"Blue"_s,   u"Time"_s,    u"Sweet"_s, u"Home"_s,    u"Angel"_s,
                               u"Fire"_s,  u"Summer"_s, u"Girl"_s,    u"Happy"_s, u"Dancing"_s, u"Queen"_s};
const QStringList Surnames{u"王"_s, u"李"_s, u"张"_s, u"刘"_s, u"陈"_s, u"杨"_s, u"周"_s, u"吴"_s, u"邓"_s, u"林"_s};
const QStringList GivenNames{u"杰伦"_s, u"丽君"_s, u"菲"_s, u"学友"_s, u"德华"_s, u"慧"_s, u"明"_s, u"红"_s, u"小龙"_s};

constexpr quint16 Chinese = 0x0804;

// Every word of a title comes from one list: about six titles in ten are Chinese (bounded(10) <
// 6), with words joined directly; English words get a space between them. With 2 parts in English,
// the result is "<word> <word>", such as "Moon River".
QString title(QRandomGenerator &random)
{
    QString text;
    // From 1 to 4 words.
    const int parts = 1 + random.bounded(4);
    const bool chinese = random.bounded(10) < 6;
    for (int p = 0; p < parts; ++p) {
        if (chinese) {
            text += ChineseWords[random.bounded(int(ChineseWords.size()))];
        } else {
            if (p)
                text += u' ';
            text += EnglishWords[random.bounded(int(EnglishWords.size()))];
        }
    }
    return text;
}

// Every third index gets an English band name, such as "Star Band 3" for 3; the others get a
// surname, a given name and the index, such as "<surname><given>4" for 4. The trailing index keeps
// the names of different indexes apart.
QString artistName(QRandomGenerator &random, int i)
{
    if (i % 3 == 0)
        return EnglishWords[random.bounded(int(EnglishWords.size()))] + u" Band "_s + QString::number(i);
    return Surnames[random.bounded(int(Surnames.size()))] + GivenNames[random.bounded(int(GivenNames.size()))]
           + QString::number(i);
}

// Rows go in many to a statement: a server then needs few round trips.
class BulkInsert
{
public:
    BulkInsert(const Database &db, QString head, int columns, int rowsPerStatement)
        : m_db(db)
        , m_head(std::move(head))
        , m_columns(columns)
        , m_rowsPerStatement(rowsPerStatement)
    {}

    // The buffer is flat, so each row must hold exactly `columns` values, or flush derives the
    // wrong row count. With 6 columns and 50 rows a statement, the 300th value starts a flush.
    void add(const QVariantList &row)
    {
        m_values += row;
        if (m_values.size() >= qsizetype(m_columns) * m_rowsPerStatement)
            flush();
    }

    // The row count picks the statement: full batches reuse one prepared statement, and the
    // smaller final batch gets one of its own. Each is prepared only once. All buffered values are
    // bound in order and then dropped.
    void flush()
    {
        if (m_values.isEmpty())
            return;
        const qsizetype rows = m_values.size() / m_columns;
        auto found = m_statements.find(rows);
        if (found == m_statements.end()) {
            // One placeholder group per row: "?," repeated, with the last comma removed, gives
            // "(?,?,?)" for 3 columns; the groups are appended to the head, separated by commas.
            const QString one = u"("_s + QString(u"?,"_s).repeated(m_columns).chopped(1) + u")"_s;
            QString sql = m_head;
            for (qsizetype r = 0; r < rows; ++r)
                sql += (r ? u","_s : QString()) + one;
            found = m_statements.emplace(rows, m_db.prepare(sql)).first;
        }
        Database::run(found->second, m_values);
        m_values.clear();
    }

private:
    // A reference only, so the database must outlive this object.
    const Database &m_db;
    QString m_head;
    int m_columns;
    int m_rowsPerStatement;
    QVariantList m_values;
    // Prepared statements keyed by the number of rows they insert.
    std::map<qsizetype, QSqlQuery> m_statements;
};

} // namespace

namespace LoadLibrary {

// Expects an empty library and, whenever songs are written, at least one artist, since each song
// picks its artist from 1 to `artists`.
void fill(const Database &db, int songs, int artists, const std::function<void(int)> &progress)
{
    QRandomGenerator random(20261213);
    // Rows per statement: 50 songs of 10 values bind 500 values per statement on SQLite and 2000
    // on other engines.
    const int perStatement = db.config().engine == DatabaseConfig::SQLite ? 50 : 200;
    // Both tables are written under one transaction, which is committed only after the last song
    // has been flushed.
    WriteTransaction transaction(db);
    {
        BulkInsert insert(db, u"insert into gxflb (swanid, name, py, sex, zh, serial) values "_s, 6, perStatement);
        for (int i = 1; i <= artists; ++i) {
            const QString name = artistName(random, i);
            // The artist id is the loop index, so the ids run from 1 to `artists` with no gaps;
            // the sex column alternates with parity.
            insert.add(
                {i, name, initialsKey(name, Chinese), bool(i % 2), i % 3 == 0, QVariant(QMetaType(QMetaType::Int))});
        }
        insert.flush();
    }
    {
        BulkInsert insert(db,
                          u"insert into vcdgqb (gqid, serial, songname, filepath, py, zsid, yyid, swanid, channel, "
                          u"volume) values "_s,
                          10, perStatement);
        for (int i = 1; i <= songs; ++i) {
            const QString name = title(random);
            // One song in fifty has no artist.
            const QVariant artist =
                random.bounded(50) == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1 + random.bounded(artists));
            // The song id and the serial are both the index. The seventh value is the title length
            // capped at 10, then come a value from 1 to 5, the artist, a value from 1 to 2, and a
            // fixed 85.
            insert.add({i, i, name, u"/media/Main/"_s + name + u".mpg"_s, initialsKey(name, Chinese),
                        qMin(int(name.size()), 10), 1 + random.bounded(5), artist, 1 + random.bounded(2), 85});
            // Called at every 100000th song, and only when a callback is set; a count past the
            // last full hundred thousand is not reported.
            if (progress && i % 100000 == 0)
                progress(i);
        }
        insert.flush();
    }
    transaction.commit();
    if (db.config().engine == DatabaseConfig::PostgreSQL) {
        // Identifiers were written explicitly: later rows continue after them.
        db.exec(u"select setval(pg_get_serial_sequence('vcdgqb', 'gqid'), (select max(gqid) from vcdgqb))"_s);
        db.exec(u"select setval(pg_get_serial_sequence('gxflb', 'swanid'), (select max(swanid) from gxflb))"_s);
        db.exec(u"analyze"_s);
    } else {
        db.exec(u"analyze"_s);
    }
}

// Ids are drawn from 1 to the highest id, and an id with no row adds nothing, so the result can
// hold fewer entries than asked and can repeat a row. An empty table gives a null maximum, which
// toInt turns into 0, so that table is skipped. The same seed repeats the same picks.
LibrarySample sample(const Database &db, int songs, int artists, quint32 seed)
{
    LibrarySample result;
    QRandomGenerator random(seed);
    const int songCount = db.scalar(u"select max(gqid) from vcdgqb"_s).toInt();
    const int artistCount = db.scalar(u"select max(swanid) from gxflb"_s).toInt();
    if (songCount > 0) {
        QSqlQuery query = db.prepare(u"select serial, songname, py from vcdgqb where gqid = ?"_s);
        for (int i = 0; i < songs; ++i) {
            Database::run(query, {1 + random.bounded(songCount)});
            if (query.next())
                result.songs.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString()});
            // Releases the result before the prepared query runs again with the next id.
            query.finish();
        }
    }
    if (artistCount > 0) {
        QSqlQuery query = db.prepare(u"select name, py from gxflb where swanid = ?"_s);
        for (int i = 0; i < artists; ++i) {
            Database::run(query, {1 + random.bounded(artistCount)});
            if (query.next())
                result.artists.append({query.value(0).toString(), query.value(1).toString()});
            query.finish();
        }
    }
    return result;
}

// Any tree without the completion mark, such as one that was half written, is deleted and rebuilt.
// The mark is written last, so only a finished tree is left as it is.
QString makeMediaTree(const QString &root, int songs)
{
    const QString main = root + u"/Main"_s;
    const QString doneMark = root + u"/complete"_s;
    if (QFile::exists(doneMark))
        return main;
    QDir(root).removeRecursively();
    constexpr int PerArtist = 30;
    QRandomGenerator random(150000);
    // Thirty songs per folder: for 100 songs, folders 0 to 3 start at 0, 30, 60 and 90, and the
    // last one holds 10 files.
    for (int a = 0; a * PerArtist < songs; ++a) {
        // "<name><gender digit>": the digit gives the artist's gender and group.
        const QString artist = u"%1/%2%3/"_s.arg(main, artistName(random, a + 1)).arg(a % 4);
        QDir().mkpath(artist);
        for (int s = a * PerArtist; s < qMin(songs, (a + 1) * PerArtist); ++s) {
            // The song number s + 1 keeps file names apart even when two titles are the same.
            QFile file(artist + title(random) + u" "_s + QString::number(s + 1) + u".mpg"_s);
            if (!file.open(QIODevice::WriteOnly))
                throw VenueError(u"Cannot write the media tree under %1."_s.arg(root), file.errorString());
        }
    }
    QFile mark(doneMark);
    mark.open(QIODevice::WriteOnly);
    return main;
}

} // namespace LoadLibrary
