#pragma once
#include "shared/VenueError.h"

#include <QString>

// A power-off that failed; shown in a box captioned "Exit Error".
class PowerOffError : public VenueError
{
public:
    using VenueError::VenueError;
};

// Switches the room computer off, without asking other programs: through
// the command of [Stagebox] PowerOffCommand when the venue has set one,
// otherwise by asking logind (org.freedesktop.login1.Manager.PowerOff on the
// system bus). Logind is never asked when the environment variable
// VENUE_NO_POWER_OFF is set (every test sets it) or when the object was made
// with NeverLogind; a power-off without a command then fails.
class PowerOff
{
public:
    enum LogindUse { UseLogind, NeverLogind };
    static constexpr const char *DisableVariable = "VENUE_NO_POWER_OFF";
    static constexpr int CommandTimeout = 30000;

    explicit PowerOff(const QString &command, LogindUse logind = UseLogind);

    // As the shared configuration file of `folder` (default: the program folder) says.
    static PowerOff fromConfig(const QString &folder = {}, LogindUse logind = UseLogind);

    const QString &command() const { return m_command; }
    // Whether run() would ask logind.
    bool usesLogind() const;

    // Runs the command (it must end with exit code 0) or asks logind.
    // Throws PowerOffError.
    void run() const;

private:
    void runCommand() const;
    void askLogind() const;

    QString m_command;
    LogindUse m_logind;
};
