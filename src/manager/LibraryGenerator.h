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
    enum Outcome { Success, NoSongs, NoMainFolder, PlayerDidNotClose, Failed, Cancelled };
    Outcome outcome = Failed;
    int songs = 0;
    int artists = 0;
    QString statusText; // the final text of the status label
    QString message;    // a message box's text, where the outcome calls for one
    bool succeeded() const { return outcome == Success; }
};

// Rebuilds the song and artist tables from the venue's media folders:
//   main folder / artist folder[gender digit] / child folder / grandchild folder
// one artist row per artist name, one song row per media file (or per DVD
// folder), songs numbered 1, 2, 3 ... in scan order across all main folders.
// The whole rebuild is one transaction: a failed or stopped run leaves the
// previous library as it was.
class LibraryGenerator
{
public:
    using KeyFunction = std::function<QString(const QString &text)>;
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

private:
    struct Markers;
    struct Statements;

    void scanMainFolder(int index, const QString &folder);
    void scanArtistFolder(const QString &path);
    int artistId(const QString &folderName);
    // Returns true for a DVD folder.
    bool scanSongFolder(const QString &path, int artistId, int channel);
    Markers readMarkers(const QStringList &files) const;
    void writeSong(const QString &songName, const QString &filePath, const Markers &markers, int artistId,
                   int channel, bool dvd);
    void loadLookups();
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
    QHash<QString, int> m_artists;
    QHash<QString, int> m_languages, m_movies, m_others; // by lower-case name
    QSet<QString> m_skippedExtensions;
    int m_songCounter = 0;
};
