#pragma once
#include <QString>

// The player's [Score] settings in the shared configuration file, which the
// manager's settings tab edits: whether the room scores its singers, whether
// a small live pitch line shows while they sing, and the sound input the
// singing is heard from (a GStreamer source description such as
// pulsesrc device="alsa_input.usb-...", empty for the desktop's default
// input, "none" for no input and so no score).
namespace ScoreSettings {

inline const QString Section = QStringLiteral("Score");
inline const QString EnabledKey = QStringLiteral("Enabled");
inline const QString PitchLineKey = QStringLiteral("PitchLine");
inline const QString InputKey = QStringLiteral("Input");
inline const QString NoInput = QStringLiteral("none");

struct Values {
    bool enabled = false; // off until the venue turns it on
    bool pitchLine = false;
    QString input; // empty: the default input
    // Scoring needs the setting on and an input to listen to.
    bool scores() const { return enabled && input.compare(NoInput, Qt::CaseInsensitive) != 0; }
};

Values read(const QString &folder = {});
// Writes the three, creating the file when needed. Throws IniWriteError.
void write(const QString &folder, const Values &values);

} // namespace ScoreSettings
