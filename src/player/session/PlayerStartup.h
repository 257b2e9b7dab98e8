#pragma once
#include "player/media/MediaOutput.h"

#include <QString>

// What the player reads and writes beside its databases at start and close:
// its skin in the shared configuration file, the media sinks, the key map,
// and the queue file's compaction. No widgets.
namespace PlayerStartup {

struct SkinChoice {
    QString skinName;
    int hue = 0;
    bool fromFile = false; // false: the configuration file does not exist
};

// [Skin] data1 (trimmed) and HUEset (0 when absent or not a number); the
// designed default "Wood (internal)" with hue 0 when the file is missing.
SkinChoice readSkin(const QString &folder);

// Writes data1 and Hueset, creating the file when needed. Throws IniWriteError.
void writeSkin(const QString &folder, const QString &skinName, int hue);

// The sinks of [Media] VideoSink / AudioSink, the platform's where unset.
MediaOutputSettings mediaOutputs(const QString &folder);

// Compacts the closed queue file: a compacted copy goes to "New" + the
// file's name, which is then copied over the queue file (and stays). Every
// failure is logged and otherwise ignored; returns whether it succeeded.
bool compactQueueFile(const QString &folder);

} // namespace PlayerStartup
