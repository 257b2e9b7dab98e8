#pragma once
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// What the rooms of a load run search for: songs and artists taken from the
// library itself, so that every search finds something as a guest's would.
struct SongSample {
    int serial = 0;
    QString name;
    QString py;
};

struct ArtistSample {
    QString name;
    QString py;
};

struct LibrarySample {
    QList<SongSample> songs;
    QList<ArtistSample> artists;

    QJsonObject toJson() const;
    static LibrarySample fromJson(const QJsonObject &json);
};

// The searches a room runs, one figure each.
enum class SearchKind { Code, Initials, Name, Artist, ArtistSongs, NextPage };
constexpr int SearchKindCount = 6;
QString searchKindName(SearchKind kind);

// One search as a room saw it: when it started (milliseconds since the
// epoch) and how long the guest waited for it.
struct SearchTime {
    qint64 startedMs = 0;
    double waitMs = 0;
    SearchKind kind = SearchKind::Code;
};

// Everything one room did in a run, and everything it would have shown a
// guest as an error. Rows are named by their tags, so that the check can
// find each of them in the library afterwards.
struct RoomReport {
    QString room;
    QStringList orderTags;              // buymenu rows committed
    QStringList callTags;               // usercall rows committed
    QHash<QString, QString> savedLists; // customer code -> the list text last saved under it
    QStringList unsureTags;             // writes that failed: stored or not, the room cannot tell
    QList<qint64> messageIds;           // desk messages handed over by the poll
    QStringList messageTexts;           // their texts, in the same order
    int polls = 0;
    int alarmPolls = 0;        // polls that found the fire alarm raised
    int statusFailures = 0;    // status rows not written (never shown to a guest)
    QList<double> statusWaits; // each status row write, in ms
    int songsQueued = 0;
    int listsLoaded = 0;
    int errorCount = 0;
    QStringList errors; // the first distinct texts
    QList<SearchTime> searches;

    void addError(const QString &text);

    QJsonObject toJson() const;
    static RoomReport fromJson(const QJsonObject &json);
};

// Percentiles of a list of waits, in milliseconds.
struct Percentiles {
    qsizetype count = 0;
    double p50 = 0;
    double p90 = 0;
    double p99 = 0;
    double max = 0;

    static Percentiles of(QList<double> waits);
};
