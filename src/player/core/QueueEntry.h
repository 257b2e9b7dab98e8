#pragma once
#include <QList>
#include <QString>

// One entry of the play queue, as the table holds it.
struct QueueEntry {
    int xh = 0; // position, 1 for the first entry
    QString songName;
    QString artist;
    QString filePath;
    int channel = 1;
    int volume = 85;
    int key = 0; // semitones the guest chose while it played (0: as recorded)

    bool operator==(const QueueEntry &other) const = default;
};

// Channel and level of entries that did not come from the song list
// (added by path, or loaded from a saved list).
constexpr int DefaultQueueChannel = 1;
constexpr int DefaultQueueVolume = 85;
