#include "manager/LibraryGenerator.h"

#include "manager/FolderScan.h"
#include "manager/GeneratorTexts.h"
#include "manager/RebuildTables.h"
#include "manager/core/ManagerConfig.h"
#include "manager/text/TextKeys.h"
#include "shared/Database.h"
#include "shared/LyricsEncoding.h"
#include "shared/PlayerLink.h"
#include "shared/ProgramFolder.h"
#include "shared/UltraStarSong.h"
#include "shared/ZippedSong.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlQuery>

#include <optional>

Q_LOGGING_CATEGORY(lcGenerator, "venue.manager")

namespace {
// Where a DVD folder keeps the file that the player starts the disc from.
const QString DvdStartFile = QStringLiteral("VIDEO_TS/VIDEO_TS.IFO");

struct Cancelled {};
// New songs found no five-digit code: nothing is written.
struct CodesExhausted {
    int songs;
};

QVariant nullInt()
{
    return QVariant(QMetaType::fromType<int>());
}

// Song text files are a few kilobytes; a larger .TXT is not read.
constexpr qint64 UltraStarFileLimit = 4 * 1024 * 1024;

// A main folder as the file system knows it: links resolved, no trailing separator.
QString canonicalFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The number of characters, a character outside the Basic Multilingual Plane counting once.
int characterCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()))
            ++count;
    }
    return count;
}
QVariant intOrNull(int value)
{
    return value != 0 ? QVariant(value) : nullInt();
}

// The artist folder's last character gives gender and group; a digit is removed.
struct ArtistName {
    QString name;
    bool male = false;
    bool group = false;
};

ArtistName parseArtistFolder(const QString &folderName)
{
    const QChar last = folderName.isEmpty() ? QChar() : folderName.back();
    if (last < QLatin1Char('0') || last > QLatin1Char('3'))
        return {folderName, false, false};
    const int digit = last.unicode() - '0';
    return {folderName.left(folderName.size() - 1), digit == 1 || digit == 3, digit >= 2};
}

// The folder of a disc's own files, below a DVD folder. The disc gives one
// song; its title sets and menus are not songs of their own.
bool isDiscFolder(const QString &name)
{
    return name.compare(DvdStartFile.section(QLatin1Char('/'), 0, 0), Qt::CaseInsensitive) == 0;
}

bool endsWithTwo(const QString &name)
{
    return name.endsWith(QLatin1Char('2'));
}

// A marker file's name: without its first character and without its extension.
QString markerName(const QString &fileName, qsizetype extensionLength)
{
    return fileName.mid(1, fileName.size() - 1 - extensionLength);
}
} // namespace

struct LibraryGenerator::Markers {
    int language = 1;
    int movie = 0;
    int other = 0;
    bool loveSong = false;
    bool newSong = false;
    bool disco = false;
    bool isDvd = false;
    QString dvdName;
};

// The rebuild's inserts. Songs go in as many to a statement as the engine
// likes best: on a server one round trip per song made the rebuild's client
// and server process each busier than the rows themselves.
struct LibraryGenerator::Statements {
    static constexpr int SongColumns = 15;

    QString insertSongs(int rows) const
    {
        QStringList tuples;
        const QString tuple =
            QLatin1Char('(') + QStringList(SongColumns, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        for (int i = 0; i < rows; ++i)
            tuples << tuple;
        return QStringLiteral("insert into %1 (gqid, serial, songname, filepath, py, zsid, yyid, swanid, movieid, "
                              "otherid, newsong, lovesong, disco, channel, dvd) values ")
                   .arg(songTable)
               + tuples.join(QLatin1Char(','));
    }

    void addSong(const QVariantList &values)
    {
        pendingSongs += values;
        if (pendingSongs.size() == songsPerInsert * SongColumns)
            writeSongs();
    }

    // Writes the songs added since the last write.
    void writeSongs()
    {
        const int rows = int(pendingSongs.size() / SongColumns);
        if (rows == 0)
            return;
        if (rows == songsPerInsert) {
            if (!insertFullBatch)
                insertFullBatch = db.prepare(insertSongs(songsPerInsert));
            Database::run(*insertFullBatch, pendingSongs);
        } else {
            db.exec(insertSongs(rows), pendingSongs);
        }
        pendingSongs.clear();
    }

    Statements(Database &database, const RebuildTables &tables)
        : db(database)
        , songTable(tables.songs())
        , insertArtist(db.prepare(QStringLiteral("insert into %1 (swanid, name, py, sex, zh) values (?, ?, ?, ?, ?)")
                                      .arg(tables.artists())))
    {}

    Database &db;
    const QString songTable;
    const int songsPerInsert = db.dialect().rowsPerInsert();
    QSqlQuery insertArtist;
    std::optional<QSqlQuery> insertFullBatch; // prepared at the first full batch
    QVariantList pendingSongs;
};

LibraryGenerator::LibraryGenerator(DatabaseConfig database, GeneratorSettings settings)
    : m_config(std::move(database))
    , m_settings(std::move(settings))
{
    const quint16 languageId = m_settings.languageId;
    m_keys = [languageId](const QString &text) { return initialsKey(text, languageId); };
    m_closePlayer = [](QString *error) { return PlayerLink::askPlayerToClose(15000, error); };
}

void LibraryGenerator::report(const QString &text) const
{
    if (m_progress.status)
        m_progress.status(text);
}

QString LibraryGenerator::checkNewMainFolder(const QStringList &listed, const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return GeneratorTexts::NotAFolder.arg(folder);
    const QString canonical = canonicalFolder(folder);
    for (const QString &other : listed) {
        if (canonicalFolder(other) == canonical)
            return GeneratorTexts::ListedTwice.arg(folder, other);
    }
    return {};
}

QString LibraryGenerator::checkMainFolders(const QStringList &folders)
{
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString problem = checkNewMainFolder(folders.mid(0, i), folders[i]);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

void LibraryGenerator::noteUndecodable(const QString &dir, const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = dir + QLatin1Char('/') + name;
        qCWarning(lcGenerator).noquote() << "left out, the name is not UTF-8:" << path;
        m_skippedNames.append(path);
    }
}

void LibraryGenerator::checkCancel() const
{
    if (m_cancel)
        throw Cancelled{};
}

GeneratorResult LibraryGenerator::run()
{
    GeneratorResult result;
    if (m_settings.mainFolders.isEmpty()) {
        result.outcome = GeneratorResult::NoMainFolder;
        result.message = GeneratorTexts::NoMainFolder;
        return result;
    }
    const QString folderProblem = checkMainFolders(m_settings.mainFolders);
    if (!folderProblem.isEmpty()) {
        result.outcome = GeneratorResult::BadMainFolder;
        result.message = folderProblem;
        return result;
    }
    QString playerError;
    if (!m_closePlayer(&playerError)) {
        result.outcome = GeneratorResult::PlayerDidNotClose;
        result.statusText = GeneratorTexts::Failed;
        result.message = playerError;
        return result;
    }

    m_skippedExtensions.clear();
    for (const QString &entry : std::as_const(m_settings.filterList)) {
        if (!entry.trimmed().isEmpty())
            m_skippedExtensions.insert(entry.trimmed().toUpper());
    }
    m_artists.clear();
    m_songCounter = 0;
    m_skippedNames.clear();
    m_refusedArchives.clear();
    m_keptCodes.clear();
    m_highestCode = 0;
    m_newSongs = 0;
    m_codesPastLimit = 0;
    m_skippedDvds.clear();

    try {
        Database db(m_config);
        // The deletes of the old rows, the commit and the clean-up run over the
        // whole library: they get the rebuild's longer allowance, a search keeps
        // the short one.
        db.setStatementTimeout(m_config.rebuildStatementTimeout);
        m_db = &db;
        RebuildTables tables(db);
        bool written = false;
        {
            WriteTransaction transaction(db);
            // Before the old rows are gone (on SQLite they are deleted in place).
            if (m_settings.keepSongCodes)
                loadKeptCodes();
            tables.prepare();
            loadLookups();
            Statements statements(db, tables);
            m_statements = &statements;
            report(GeneratorTexts::Generating);
            for (int i = 0; i < m_settings.mainFolders.size(); ++i)
                scanMainFolder(i, m_settings.mainFolders[i]);
            checkCancel();
            statements.writeSongs();
            m_statements = nullptr;
            if (m_codesPastLimit > 0)
                throw CodesExhausted{m_codesPastLimit};
            // No song at all is far more likely an unmounted disk or share
            // than an empty library: keep the one the rooms play from.
            if (m_songCounter > 0) {
                // Off, the codes start again from 1: the highest given is the last one.
                db.exec(QStringLiteral("update songcodes set highest = ?"),
                        {m_settings.keepSongCodes ? m_highestCode : m_songCounter});
                tables.complete();
                transaction.commit();
                written = true;
            } else
                qCWarning(lcGenerator) << "no songs found; the previous library is kept";
        }
        if (written)
            tables.publish();
        m_db = nullptr;
    } catch (const Cancelled &) {
        m_db = nullptr;
        m_statements = nullptr;
        result.outcome = GeneratorResult::Cancelled;
        result.statusText = GeneratorTexts::Cancelled;
        return result;
    } catch (const CodesExhausted &e) {
        m_db = nullptr;
        m_statements = nullptr;
        qCWarning(lcGenerator) << e.songs << "new songs found no code up to" << HighestSongCode
                               << "; the library is kept";
        result.outcome = GeneratorResult::Failed;
        result.statusText = GeneratorTexts::Failed;
        result.message = GeneratorTexts::CodesExhausted.arg(HighestSongCode).arg(e.songs);
        return result;
    } catch (const SqlError &e) {
        m_db = nullptr;
        m_statements = nullptr;
        result.outcome = GeneratorResult::Failed;
        result.statusText = GeneratorTexts::Failed;
        result.message = e.message();
        return result;
    }

    result.songs = m_songCounter;
    result.artists = m_songCounter > 0 ? int(m_artists.size()) : 0;
    result.outcome = m_songCounter > 0 ? GeneratorResult::Success : GeneratorResult::NoSongs;
    result.statusText = m_songCounter > 0 ? GeneratorTexts::Success : GeneratorTexts::NoSongs;
    result.skippedNames = m_skippedNames;
    result.refusedArchives = m_refusedArchives;
    if (m_settings.keepSongCodes && m_songCounter > 0) {
        result.codesKept = true;
        result.newSongs = m_newSongs;
        result.removedSongs = int(m_keptCodes.size());
        qCInfo(lcGenerator) << "codes kept:" << m_newSongs << "new songs," << m_keptCodes.size()
                            << "removed; highest code" << m_highestCode;
    }
    result.skippedDvds = m_skippedDvds;
    // What was left out: how many, and the first few. Names that could not be
    // read go under the status; a DVD folder without its start file gives no
    // song by the library's own rule, so the status stays as it is and the
    // folders are reported beside it.
    const auto leftOut = [](const QString &text, const QStringList &paths) {
        if (paths.isEmpty())
            return QString();
        const QStringList shown = paths.mid(0, 5);
        return text.arg(paths.size())
            .arg(shown.join(QStringLiteral(", "))
                 + (paths.size() > shown.size() ? QStringLiteral(", ...") : QString()));
    };
    if (!m_skippedNames.isEmpty())
        result.statusText += QLatin1Char('\n') + leftOut(GeneratorTexts::SkippedNames, m_skippedNames);
    if (!m_refusedArchives.isEmpty())
        result.statusText += QLatin1Char('\n') + leftOut(GeneratorTexts::RefusedArchives, m_refusedArchives);
    result.dvdReport = leftOut(GeneratorTexts::SkippedDvds, m_skippedDvds);
    return result;
}

void LibraryGenerator::loadLookups()
{
    // Marker names are looked up without regard to case, the lowest identifier first.
    auto load = [this](const QString &sql, QHash<QString, int> &into) {
        into.clear();
        QSqlQuery query = m_db->exec(sql);
        while (query.next()) {
            const QString key = query.value(1).toString().toLower();
            if (!into.contains(key))
                into.insert(key, query.value(0).toInt());
        }
    };
    load(QStringLiteral("select yyid, name from yyflb order by yyid"), m_languages);
    load(QStringLiteral("select movieid, name from dyflb order by movieid"), m_movies);
    load(QStringLiteral("select otherid, name from other order by otherid"), m_others);
}

void LibraryGenerator::loadKeptCodes()
{
    m_highestCode = m_db->scalar(QStringLiteral("select max(highest) from songcodes")).toInt();
    // Read to the end before anything else is sent on the connection.
    QSqlQuery query = m_db->exec(QStringLiteral("select serial, filepath from vcdgqb order by gqid"));
    QSet<int> taken;
    while (query.next()) {
        const int code = query.value(0).toInt();
        const QString path = query.value(1).toString();
        // A code edited out of range, or given twice, goes to the first row only.
        if (code < 1 || code > HighestSongCode || path.isEmpty() || taken.contains(code) || m_keptCodes.contains(path))
            continue;
        taken.insert(code);
        m_keptCodes.insert(path, code);
        m_highestCode = qMax(m_highestCode, code);
    }
}

int LibraryGenerator::nextSongCode(const QString &filePath)
{
    if (!m_settings.keepSongCodes)
        return m_songCounter;
    const auto kept = m_keptCodes.constFind(filePath);
    if (kept != m_keptCodes.constEnd()) {
        const int code = kept.value();
        m_keptCodes.erase(kept);
        return code;
    }
    if (m_highestCode >= HighestSongCode)
        return 0;
    ++m_newSongs;
    return ++m_highestCode;
}

bool LibraryGenerator::resolveKeepSongCodes(const QString &programFolder, const Database &db)
{
    if (const std::optional<bool> chosen = ManagerConfig::keepSongCodes(programFolder))
        return *chosen;
    const bool keep = !db.scalar(QStringLiteral("select 1 from vcdgqb limit 1")).isValid();
    try {
        ManagerConfig::saveKeepSongCodes(programFolder, keep);
    } catch (const VenueError &e) {
        qCWarning(lcGenerator).noquote() << "whether song codes are kept was not written down:" << e.logText();
    }
    qCInfo(lcGenerator) << "song codes kept at rebuilds:" << keep << (keep ? "(a new library)" : "(songs listed)");
    return keep;
}

void LibraryGenerator::scanMainFolder(int index, const QString &folder)
{
    checkCancel();
    const FolderScan::Listing listing = FolderScan::list(folder);
    const QStringList &artistFolders = listing.folders;
    noteUndecodable(folder, listing.undecodableFolders); // files here are not songs anyway
    if (m_progress.mainFolderStarted)
        m_progress.mainFolderStarted(index, folder, artistFolders);
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    for (int i = 0; i < artistFolders.size(); ++i) {
        checkCancel();
        if (m_progress.artistFolderStarted)
            m_progress.artistFolderStarted(i, artistFolders[i]);
        scanArtistFolder(base + artistFolders[i]);
    }
}

int LibraryGenerator::artistId(const QString &folderName)
{
    const ArtistName artist = parseArtistFolder(folderName);
    return artistIdByName(artist.name, artist.male, artist.group);
}

int LibraryGenerator::artistIdByName(const QString &name, bool male, bool group)
{
    const ArtistName artist{name, male, group};
    // Names are compared without regard to case: Star1 and star1 are one artist.
    const QString key = artist.name.toCaseFolded();
    const auto known = m_artists.constFind(key);
    if (known != m_artists.constEnd())
        return known.value();
    // Identifiers are written from 1, in the order artists are met.
    const int id = int(m_artists.size()) + 1;
    QSqlQuery &insert = m_statements->insertArtist;
    Database::run(insert, {id, artist.name, m_keys(artist.name), artist.male, artist.group});
    m_artists.insert(key, id);
    return id;
}

void LibraryGenerator::scanArtistFolder(const QString &path)
{
    const int artist = artistId(FolderScan::lastPart(path));
    const FolderScan::Listing listing = FolderScan::list(path);
    noteUndecodable(path, listing.undecodableFolders + listing.undecodableFiles);
    const bool artistIsDisc = scanSongFolder(path, listing.files, artist, 0);
    const QString base = path + QLatin1Char('/');
    for (const QString &child : listing.folders) {
        if (artistIsDisc && isDiscFolder(child))
            continue;
        int channel = endsWithTwo(child) ? 2 : 1;
        const FolderScan::Listing childListing = FolderScan::list(base + child);
        noteUndecodable(base + child, childListing.undecodableFolders + childListing.undecodableFiles);
        const bool childIsDisc = scanSongFolder(base + child, childListing.files, artist, channel);
        // A grandchild folder ending in 2 sets channel 2 for itself and for the
        // grandchild folders after it under the same child folder.
        const QString childBase = base + child + QLatin1Char('/');
        for (const QString &grandchild : childListing.folders) {
            if (childIsDisc && isDiscFolder(grandchild))
                continue;
            if (endsWithTwo(grandchild))
                channel = 2;
            const FolderScan::Listing grandchildListing = FolderScan::list(childBase + grandchild);
            noteUndecodable(childBase + grandchild, grandchildListing.undecodableFiles); // deeper folders are not read
            scanSongFolder(childBase + grandchild, grandchildListing.files, artist, channel);
        }
    }
}

LibraryGenerator::Markers LibraryGenerator::readMarkers(const QStringList &files) const
{
    Markers m;
    bool haveLanguage = false, haveMovie = false, haveOther = false, haveDvd = false;
    for (const QString &file : files) {
        const QString upper = file.toUpper();
        if (!haveLanguage && upper.endsWith(QLatin1String(".LANG"))) {
            haveLanguage = true;
            m.language = m_languages.value(markerName(file, 5).toLower(), 1);
        } else if (!haveMovie && upper.endsWith(QLatin1String(".MOVIE"))) {
            haveMovie = true;
            m.movie = m_movies.value(markerName(file, 6).toLower(), 0);
        } else if (!haveOther && upper.endsWith(QLatin1String(".OTHER"))) {
            haveOther = true;
            m.other = m_others.value(markerName(file, 6).toLower(), 0);
        } else if (upper == QLatin1String("_LOVESONG.MUSIC")) {
            m.loveSong = true;
        } else if (upper == QLatin1String("_NEWSONG.MUSIC")) {
            m.newSong = true;
        } else if (upper == QLatin1String("_DISCO.MUSIC")) {
            m.disco = true;
        } else if (!haveDvd && upper.endsWith(QLatin1String(".DVD"))) {
            haveDvd = true;
            m.isDvd = true;
            m.dvdName = markerName(file, 4);
        }
    }
    return m;
}

// A .CDG or .LRC file is the song; the audio file of the same base name in
// the same folder is its sound, which the player finds by itself (the same
// extensions, compared without regard to case). These are the base names, in
// upper case, of the folder's .CDG/.LRC files that are not skipped.
QSet<QString> LibraryGenerator::karaokeSongNames(const QStringList &files) const
{
    QSet<QString> names;
    for (const QString &file : files) {
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot >= 0 ? file.mid(dot).toUpper() : QString();
        if ((extension == QLatin1String(".CDG") || extension == QLatin1String(".LRC"))
            && !m_skippedExtensions.contains(extension))
            names.insert(file.left(dot).toUpper());
    }
    return names;
}

bool LibraryGenerator::isCompanionAudio(const QString &upperExtension)
{
    static const QSet<QString> audio = {QStringLiteral(".MP3"),  QStringLiteral(".OGG"), QStringLiteral(".WAV"),
                                        QStringLiteral(".FLAC"), QStringLiteral(".M4A"), QStringLiteral(".AAC"),
                                        QStringLiteral(".OPUS"), QStringLiteral(".WMA")};
    return audio.contains(upperExtension);
}

struct LibraryGenerator::UltraStarSongs {
    struct Song {
        QString title;
        QString artist;
    };
    QHash<QString, Song> songs; // by file name
    QSet<QString> companions;   // upper-case file names
};

// An UltraStar song is a .TXT file whose headers make it one and whose sound
// file is there; the .TXT filter entry (for read-me files) does not hide it.
// Any other text file is left to the filter as before.
LibraryGenerator::UltraStarSongs LibraryGenerator::ultraStarSongs(const QString &base, const QStringList &files) const
{
    UltraStarSongs found;
    for (const QString &file : files) {
        if (!file.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive))
            continue;
        QFile text(base + file);
        if (text.size() > UltraStarFileLimit || !text.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = text.readAll();
        if (!UltraStarSong::looksLikeSong(bytes.left(4096)))
            continue;
        const std::optional<UltraStarSong> song = UltraStarSong::parse(
            LyricsEncoding::decodeText(bytes, UltraStarSong::declaredEncoding(bytes), m_settings.languageId));
        if (!song || song->soundPath(base + file).isEmpty())
            continue;
        found.songs.insert(file, {song->title, song->artist});
        for (const QString &named : {song->audioFile, song->videoFile})
            if (!named.isEmpty())
                found.companions.insert(named.toUpper());
    }
    return found;
}

bool LibraryGenerator::scanSongFolder(const QString &path, const QStringList &files, int artistId, int channel)
{
    checkCancel();
    if (files.isEmpty())
        return false;
    const Markers markers = readMarkers(files);
    const QString base = path + QLatin1Char('/');
    if (markers.isDvd) {
        const QString startFile = ProgramFolder::resolve(path, DvdStartFile);
        if (QFileInfo(startFile).isFile()) {
            writeSong(markers.dvdName, startFile, markers, artistId, channel, true);
        } else {
            // A disc copied only in part, or a marker left behind: no song,
            // and the administrator hears which folder.
            qCWarning(lcGenerator).noquote() << "left out, a DVD folder without" << DvdStartFile << ":" << path;
            m_skippedDvds.append(path);
        }
    } else {
        const QSet<QString> lyricSongs = karaokeSongNames(files);
        const UltraStarSongs ultraStar = ultraStarSongs(base, files);
        for (const QString &file : files) {
            if (const auto song = ultraStar.songs.constFind(file); song != ultraStar.songs.constEnd()) {
                writeSong(song->title, base + file, markers, artistIdByName(song->artist, false, false), channel,
                          false);
                continue;
            }
            const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
            const QString extension = dot >= 0 ? file.mid(dot).toUpper() : QString();
            if (!extension.isEmpty() && m_skippedExtensions.contains(extension))
                continue;
            // The sound of a .CDG/.LRC song is played with it, not listed again;
            // so are the files an UltraStar song names, and subtitle scripts,
            // which the player draws over the file of their base name.
            if (dot >= 0 && isCompanionAudio(extension) && lyricSongs.contains(file.left(dot).toUpper()))
                continue;
            if (ultraStar.companions.contains(file.toUpper()) || extension == QLatin1String(".ASS")
                || extension == QLatin1String(".SSA"))
                continue;
            // A zip file is a song only when it holds one CD+G song and nothing else.
            if (extension == QLatin1String(".ZIP")) {
                const ZippedSong zipped = ZippedSong::inspect(base + file);
                if (!zipped.isSong()) {
                    qCWarning(lcGenerator).noquote()
                        << "left out, not a zipped CD+G song:" << base + file << "-" << zipped.refusal;
                    m_refusedArchives.append(QStringLiteral("%1 (%2)").arg(base + file, zipped.refusal));
                    continue;
                }
            }
            writeSong(dot >= 0 ? file.left(dot) : file, base + file, markers, artistId, channel, false);
        }
    }
    if (m_progress.songsFound)
        m_progress.songsFound(m_songCounter);
    return markers.isDvd;
}

void LibraryGenerator::writeSong(const QString &songName, const QString &filePath, const Markers &markers, int artistId,
                                 int channel, bool dvd)
{
    ++m_songCounter;
    const int code = nextSongCode(filePath);
    if (code == 0) {
        ++m_codesPastLimit;
        return;
    }
    m_statements->addSong({
        m_songCounter, // the identifier, from 1 in scan order
        code,
        songName,
        filePath,
        m_keys(songName),
        qMin(characterCount(songName), 10),
        markers.language,
        intOrNull(artistId),
        intOrNull(markers.movie),
        intOrNull(markers.other),
        markers.newSong,
        markers.loveSong,
        markers.disco,
        intOrNull(channel),
        dvd ? QVariant(1) : nullInt(),
    });
}
