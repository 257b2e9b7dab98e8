#pragma once
#include "player/core/QueueEntry.h"

#include <QString>

class Database;
class PlayQueue;

// Queues saved under a customer's code in usergq of the library, so that a
// regular gets an evening's list back in any room.
//
// The list is one text: per entry, SongName|Artist|FilePath|Channel|Volume|
// with nothing in between. A "|" inside a field is written as U+FDD0 (a
// character that is never text) and read back as "|", so names holding one
// survive; everything else is stored exactly as written.
//
// The key each entry was sung in is kept beside the list, in usergq.keys
// ("<checksum of the list>:k1,k2,...", nothing when every key is 0), so
// that programs which know only the list read it as before. A list saved
// again by such a program no longer matches the checksum, and its keys are
// then not applied.
class SavedQueues
{
public:
    // Codes of fewer characters (after trimming) are refused.
    static constexpr int MinCodeLength = 5;

    enum class Result {
        Saved,        // "OK"
        Loaded,       // "OK Load"
        CodeTooShort, // the code has 4 characters or fewer
        NoSavedList,  // "No Song": nothing saved under the code
        NothingSaved, // "No Song Save ": the queue's text is too short to be a list
        QueueEmpty,   // save with an empty queue: nothing happens
    };

    // Both must outlive this object.
    SavedQueues(const Database &library, PlayQueue &queue);

    // Saves the first 600 entries of the queue under `typedCode` (trimmed);
    // saving again under a code replaces its list.
    Result save(const QString &typedCode) const;

    // Replaces the queue by the list saved under `typedCode`; every entry
    // gets channel 1 and volume 85, and the key it was saved with. The queue is untouched unless the list
    // was found and read. Throws QueueFullError when the list holds more
    // entries than the queue can number (queue untouched).
    Result load(const QString &typedCode) const;

    // The line the panel shows for a result (empty for QueueEmpty).
    static QString resultText(Result result);

    // The stored text of `entries`, in their order.
    static QString serialise(const QList<QueueEntry> &entries);

    // The keys text stored beside `list` for `entries` (empty: all 0), and
    // the keys it gives the entries of `list` (all 0 when it does not
    // belong to that list).
    static QString keysText(const QString &list, const QList<QueueEntry> &entries);
    static QList<int> keysOf(const QString &keys, const QString &list, qsizetype entries);

    // The entries of a stored text, numbered from 1, with the channel and
    // volume they were saved with. Reading ends at the first incomplete
    // entry; it never loops, whatever the text.
    static QList<QueueEntry> parse(const QString &text);

private:
    const Database &m_library;
    PlayQueue &m_queue;
};
