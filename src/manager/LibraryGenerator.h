#pragma once
#include "shared/DatabaseConfig.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class Database;
class QSqlQuery;

// What a rebuild reads: the main folders in list order, the file extensions
// to skip (".JPG"), and the language identifier that decides how titles are
// turned into initials keys.
struct GeneratorSettings {
    QStringList mainFolders;
    QStringList filterList;
    quint16 languageId = 0;
    // Songs whose file path is in the library keep their codes; new songs get
    // codes after the highest ever given. Off: 1, 2, 3 ... in scan order.
    bool keepSongCodes = false;
};

// Progress of a running rebuild. Every callback runs on the thread that calls
// run(); a window that runs the rebuild elsewhere must forward them.
struct GeneratorProgress {
    std::function<void(const QString &text)> status;
    std::function<void(int index, const QString &folder, const QStringList &artistFolders)> mainFolderStarted;
    std::function<void(int index, const QString &artistFolder)> artistFolderStarted;
    std::function<void(int songsSoFar)> songsFound;
};

struct GeneratorResult {
    enum Outcome { Success, NoSongs, NoMainFolder, BadMainFolder, PlayerDidNotClose, Failed, Cancelled };
    Outcome outcome = Failed;
    int songs = 0;
    int artists = 0;
    QString statusText; // the final text of the status label
    QString message;    // a message box's text, where the outcome calls for one
    // Files and folders left out because their names are not UTF-8, as full
    // paths decoded for display.
    QStringList skippedNames;
    // Zip files that are not one CD+G song, as "path (reason)", left out as
    // unreadable names are.
    QStringList refusedArchives;
    // After a rebuild that kept the codes (told apart from the status text,
    // which reads as it always did): songs that got a new code, and songs of
    // the library not found again.
    bool codesKept = false;
    int newSongs = 0;
    int removedSongs = 0;
    // DVD folders (a .DVD marker) left out because VIDEO_TS/VIDEO_TS.IFO is
    // missing: an empty or missing VIDEO_TS folder.
    QStringList skippedDvds;
    QString dvdReport; // how many of those, and the first few; empty when none
    bool succeeded() const { return outcome == Success; }
};

// Rebuilds the song and artist tables from the venue's media folders:
//   main folder / artist folder[gender digit] / child folder / grandchild folder
// one artist row per artist name, one song row per media file (or per DVD
// folder), songs numbered 1, 2, 3 ... in scan order across all main folders,
// or, with kept codes, each song found again under the code it had.
// The whole rebuild is one transaction: a failed or stopped run, and a run
// that finds no songs at all (an unmounted disk looks just like that), leave
// the previous library as it was. Main folders that do not exist, or that are
// listed twice, are refused before anything is touched.
class LibraryGenerator
{
public:
    using KeyFunction = std::function<QString(const QString &text)>;
    // Song codes have five digits: the code pad and the song books know no more.
    static constexpr int HighestSongCode = 99999;
    using PlayerCloser = std::function<bool(QString *error)>;

    LibraryGenerator(DatabaseConfig database, GeneratorSettings settings);

    // How initials keys are made; by default from the text keys module.
    void setKeyFunction(KeyFunction keys) { m_keys = std::move(keys); }
    // How a running player is asked to let go of the database first.
    void setPlayerCloser(PlayerCloser closer) { m_closePlayer = std::move(closer); }
    void setProgress(GeneratorProgress progress) { m_progress = std::move(progress); }

    // Stops a running rebuild at the next file; safe from any thread.
    void requestCancel() { m_cancel = true; }

    // Runs the rebuild on the calling thread, on a connection of its own.
    GeneratorResult run();

    // Why a main folder list cannot be rebuilt (a folder that is missing or
    // listed twice, after resolving trailing separators and symbolic links);
    // empty when it can.
    static QString checkMainFolders(const QStringList &folders);
    // The message for one more folder added to `listed`; empty when it may be added.
    static QString checkNewMainFolder(const QStringList &listed, const QString &folder);

    // Whether rebuilds for the program folder keep song codes: as the owner
    // set it, or, until then, on for a library without songs (a new venue)
    // and off for one that has them (its books were printed with the codes
    // numbered as before); the answer is written down so that it stays.
    static bool resolveKeepSongCodes(const QString &programFolder, const Database &db);

private:
    struct Markers;
    struct Statements;

    void scanMainFolder(int index, const QString &folder);
    void scanArtistFolder(const QString &path);
    int artistId(const QString &folderName);
    // Returns true for a DVD folder.
    bool scanSongFolder(const QString &path, const QStringList &files, int artistId, int channel);
    // Karaoke songs: base names of a folder's .CDG/.LRC files, and whether an
    // extension (upper case, with its dot) is one of their companion audio files.
    QSet<QString> karaokeSongNames(const QStringList &files) const;
    static bool isCompanionAudio(const QString &upperExtension);
    // A folder's UltraStar songs (by file name) with the title and artist of
    // their headers, and the upper-case names of the sound and video files
    // they name.
    struct UltraStarSongs;
    UltraStarSongs ultraStarSongs(const QString &base, const QStringList &files) const;
    int artistIdByName(const QString &name, bool male, bool group);
    void noteUndecodable(const QString &dir, const QStringList &names);
    Markers readMarkers(const QStringList &files) const;
    void writeSong(const QString &songName, const QString &filePath, const Markers &markers, int artistId, int channel,
                   bool dvd);
    void loadLookups();
    void loadKeptCodes();
    int nextSongCode(const QString &filePath);
    void checkCancel() const;
    void report(const QString &text) const;

    DatabaseConfig m_config;
    GeneratorSettings m_settings;
    KeyFunction m_keys;
    PlayerCloser m_closePlayer;
    GeneratorProgress m_progress;
    std::atomic_bool m_cancel{false};

    // State of one run.
    Database *m_db = nullptr;
    Statements *m_statements = nullptr;
    QHash<QString, int> m_artists;                       // by case-folded name
    QHash<QString, int> m_languages, m_movies, m_others; // by lower-case name
    QSet<QString> m_skippedExtensions;
    int m_songCounter = 0;
    QHash<QString, int> m_keptCodes; // by file path: the codes not met again yet
    int m_highestCode = 0;           // the highest code given in this library
    int m_newSongs = 0;
    int m_codesPastLimit = 0;
    QStringList m_skippedNames;
    QStringList m_refusedArchives;
    QStringList m_skippedDvds;
};
