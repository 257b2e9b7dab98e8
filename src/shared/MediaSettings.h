#pragma once
#include <QString>

// The player's [Media] settings in the shared configuration file, which the
// manager's settings tab edits: the sound output (a GStreamer element
// description such as "pulsesink device=alsa_output.usb-...", empty for the
// desktop's default) and the loudness every song is brought to.
namespace MediaSettings {

inline const QString Section = QStringLiteral("Media");
inline const QString AudioSinkKey = QStringLiteral("AudioSink");
inline const QString LoudnessTargetKey = QStringLiteral("LoudnessTarget");
constexpr double DefaultLoudnessTarget = -16.0; // LUFS
constexpr double LowestLoudnessTarget = -40.0;
constexpr double HighestLoudnessTarget = -5.0;

// The target in LUFS; the default when missing or not a number within range.
double loudnessTarget(const QString &folder = {});
QString audioSink(const QString &folder = {});

// Write the two, creating the file when needed. Throws IniWriteError.
void write(const QString &folder, const QString &audioSink, double loudnessTarget);

} // namespace MediaSettings
