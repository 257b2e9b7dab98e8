/*
 * Reads and writes the three [Score] values of the shared configuration file in `folder`.
 */
#include "shared/ScoreSettings.h"

#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

namespace ScoreSettings {

namespace {
bool isOn(const QString &text)
{
    const QString value = text.trimmed();
    // Only "1", "true" and "yes" count as on, in any case and with spaces trimmed; empty or any
    // other text is off.
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}
} // namespace

Values read(const QString &folder)
{
    IniFile file(SharedConfig::path(folder));
    file.load();
    Values values;
    values.enabled = isOn(file.value(Section, EnabledKey));
    values.pitchLine = isOn(file.value(Section, PitchLineKey));
    values.input = file.value(Section, InputKey).trimmed();
    return values;
}

void write(const QString &folder, const Values &values)
{
    IniFile file(SharedConfig::path(folder));
    file.load();
    // Written as "1" or "0", which isOn() reads back; the input is stored as given and trimmed
    // only when read.
    file.setValue(Section, EnabledKey, values.enabled ? QStringLiteral("1") : QStringLiteral("0"));
    file.setValue(Section, PitchLineKey, values.pitchLine ? QStringLiteral("1") : QStringLiteral("0"));
    file.setValue(Section, InputKey, values.input);
    file.save();
}

} // namespace ScoreSettings
