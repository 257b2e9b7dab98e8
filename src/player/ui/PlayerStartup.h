#pragma once
#include "player/media/MediaOutput.h"
#include "shared/KeyMapFile.h"

#include <QString>
#include <array>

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

// The fifteen bindings in the key map's order; all unbound without a file.
using Bindings = std::array<KeyMapFile::Binding, KeyMapFile::Keys.size()>;
Bindings readBindings(const QString &folder);
// The index of a function in the key map's order ("Delete" -> 14); -1 when unknown.
int bindingIndex(const char *key);

// Compacts the closed queue file: a compacted copy goes to "New" + the
// file's name, which is then copied over the queue file (and stays). Every
// failure is logged and otherwise ignored; returns whether it succeeded.
bool compactQueueFile(const QString &folder);

} // namespace PlayerStartup
