/*
 * Converts load-run records to JSON and back, keeps error lists short, and computes wait
 * percentiles. Every toJson writes the same keys its fromJson reads, and a missing key reads back
 * as zero or empty. Song and artist samples are written as positional arrays, not objects.
 * Counters and times of type qint64 travel as JSON doubles and are cast back when read.
 */
#include "LoadReport.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Error texts kept per room; errorCount still counts every error.
constexpr int MaxErrorTexts = 20;

QJsonArray stringArray(const QStringList &list)
{
    QJsonArray array;
    for (const QString &s : list)
        array.append(s);
    return array;
}

QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &v : array)
        list.append(v.toString());
    return list;
}
} // namespace

// Names for each kind of search; a value outside the six cases, such as an integer cast from JSON,
// gives an empty name.
QString searchKindName(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Code:
        return u"code"_s;
    case SearchKind::Initials:
        return u"initials"_s;
    case SearchKind::Name:
        return u"name"_s;
    case SearchKind::Artist:
        return u"artist page"_s;
    case SearchKind::ArtistSongs:
        return u"artist songs"_s;
    case SearchKind::NextPage:
        return u"next page"_s;
    }
    return {};
}

// Each song becomes [serial, name, py] and each artist becomes [name, py]; fromJson reads them
// back by the same positions.
QJsonObject LibrarySample::toJson() const
{
    QJsonArray songArray;
    for (const SongSample &s : songs)
        songArray.append(QJsonArray{s.serial, s.name, s.py});
    QJsonArray artistArray;
    for (const ArtistSample &a : artists)
        artistArray.append(QJsonArray{a.name, a.py});
    return {{u"songs"_s, songArray}, {u"artists"_s, artistArray}};
}

LibrarySample LibrarySample::fromJson(const QJsonObject &json)
{
    LibrarySample sample;
    const QJsonArray songArray = json.value(u"songs"_s).toArray();
    for (const QJsonValue &v : songArray) {
        const QJsonArray a = v.toArray();
        // A short or missing array reads as 0 or an empty string at the missing positions.
        sample.songs.append({a.at(0).toInt(), a.at(1).toString(), a.at(2).toString()});
    }
    const QJsonArray artistArray = json.value(u"artists"_s).toArray();
    for (const QJsonValue &v : artistArray) {
        const QJsonArray a = v.toArray();
        sample.artists.append({a.at(0).toString(), a.at(1).toString()});
    }
    return sample;
}

// Every call is counted, but only the first 20 distinct texts are kept: the same text reported
// five times gives errorCount 5 and one stored text.
void RoomReport::addError(const QString &text)
{
    ++errorCount;
    if (errors.size() < MaxErrorTexts && !errors.contains(text))
        errors.append(text);
}

QJsonObject RoomReport::toJson() const
{
    QJsonObject saved;
    // Customer code to saved list text, written as a JSON object keyed by code.
    for (auto it = savedLists.cbegin(); it != savedLists.cend(); ++it)
        saved.insert(it.key(), it.value());
    QJsonArray ids;
    for (qint64 id : messageIds)
        ids.append(id);
    QJsonArray statusWaitList;
    for (double w : statusWaits)
        statusWaitList.append(w);
    QJsonArray times;
    for (const SearchTime &t : searches)
        times.append(QJsonArray{double(t.startedMs), t.waitMs, int(t.kind)});
    return {{u"room"_s, room},
            {u"orders"_s, stringArray(orderTags)},
            {u"calls"_s, stringArray(callTags)},
            {u"saved"_s, saved},
            {u"unsure"_s, stringArray(unsureTags)},
            {u"messageIds"_s, ids},
            {u"messageTexts"_s, stringArray(messageTexts)},
            {u"polls"_s, polls},
            {u"alarmPolls"_s, alarmPolls},
            {u"statusFailures"_s, statusFailures},
            {u"statusWaits"_s, statusWaitList},
            {u"songsQueued"_s, songsQueued},
            {u"listsLoaded"_s, listsLoaded},
            {u"errorCount"_s, errorCount},
            {u"errors"_s, stringArray(errors)},
            {u"searches"_s, times}};
}

// Keys that are missing or of the wrong type fall back to QJsonValue defaults, so an empty object
// gives an empty report.
RoomReport RoomReport::fromJson(const QJsonObject &json)
{
    RoomReport r;
    r.room = json.value(u"room"_s).toString();
    r.orderTags = stringList(json.value(u"orders"_s));
    r.callTags = stringList(json.value(u"calls"_s));
    const QJsonObject saved = json.value(u"saved"_s).toObject();
    for (auto it = saved.begin(); it != saved.end(); ++it)
        r.savedLists.insert(it.key(), it.value().toString());
    r.unsureTags = stringList(json.value(u"unsure"_s));
    const QJsonArray ids = json.value(u"messageIds"_s).toArray();
    for (const QJsonValue &v : ids)
        r.messageIds.append(qint64(v.toDouble()));
    r.messageTexts = stringList(json.value(u"messageTexts"_s));
    r.polls = json.value(u"polls"_s).toInt();
    r.alarmPolls = json.value(u"alarmPolls"_s).toInt();
    r.statusFailures = json.value(u"statusFailures"_s).toInt();
    for (const QJsonValue &v : json.value(u"statusWaits"_s).toArray())
        r.statusWaits.append(v.toDouble());
    r.songsQueued = json.value(u"songsQueued"_s).toInt();
    r.listsLoaded = json.value(u"listsLoaded"_s).toInt();
    r.errorCount = json.value(u"errorCount"_s).toInt();
    r.errors = stringList(json.value(u"errors"_s));
    const QJsonArray times = json.value(u"searches"_s).toArray();
    for (const QJsonValue &v : times) {
        const QJsonArray a = v.toArray();
        // The kind is rebuilt from the integer that toJson wrote.
        r.searches.append({qint64(a.at(0).toDouble()), a.at(1).toDouble(), SearchKind(a.at(2).toInt())});
    }
    return r;
}

// The list is taken by value and the copy is sorted. An empty list gives count 0 and every figure
// 0.
Percentiles Percentiles::of(QList<double> waits)
{
    Percentiles p;
    p.count = waits.size();
    if (waits.isEmpty())
        return p;
    std::sort(waits.begin(), waits.end());
    // Nearest rank: the smallest wait that at least q of all waits do not exceed.
    const auto at = [&waits](double q) {
        // With 10 waits, q = 0.5 gives rank 5, which is index 4, the fifth smallest. q = 0.99
        // gives ceil(9.9) = 10, which is index 9, the largest. The clamp keeps the index inside
        // the list for any q.
        const qsizetype rank = qsizetype(std::ceil(q * double(waits.size())));
        return waits[qBound<qsizetype>(0, rank - 1, waits.size() - 1)];
    };
    p.p50 = at(0.50);
    p.p90 = at(0.90);
    p.p99 = at(0.99);
    p.max = waits.last();
    return p;
}
