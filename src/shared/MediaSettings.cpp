/*
 * Reads and writes the [Media] section of the shared configuration file, loading the file afresh
 * on every call. write() loads the file before it sets the two keys and saves.
 */
#include "shared/MediaSettings.h"

#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

namespace MediaSettings {

double loudnessTarget(const QString &folder)
{
    IniFile file(SharedConfig::path(folder));
    file.load();
    bool ok = false;
    const double target = file.value(Section, LoudnessTargetKey).trimmed().toDouble(&ok);
    // Text that is not a number, empty text included, or a value outside -40..-5 falls back to
    // -16; for example "-23" gives -23 and "-3" gives -16.
    return ok && target >= LowestLoudnessTarget && target <= HighestLoudnessTarget ? target : DefaultLoudnessTarget;
}

QString audioSink(const QString &folder)
{
    IniFile file(SharedConfig::path(folder));
    file.load();
    return file.value(Section, AudioSinkKey).trimmed();
}

void write(const QString &folder, const QString &audioSink, double loudnessTarget)
{
    IniFile file(SharedConfig::path(folder));
    file.load();
    file.setValue(Section, AudioSinkKey, audioSink);
    file.setValue(Section, LoudnessTargetKey, QString::number(loudnessTarget));
    file.save();
}

} // namespace MediaSettings
