/*
 * Gives a connection the short lock wait and turns the engine's error text into a message a user
 * can act on. The checks match lowercase substrings, so any engine wording that contains one of
 * them counts.
 */
#include "manager/core/LibraryLock.h"

#include "manager/core/CoreLogging.h"
#include "shared/Database.h"

namespace LibraryLock {

void useShortWait(const Database &db)
{
    if (db.config().engine == DatabaseConfig::SQLite)
        db.exec(QStringLiteral("pragma busy_timeout = %1").arg(WaitMilliseconds));
    else
        db.exec(QStringLiteral("set lock_timeout = %1").arg(WaitMilliseconds));
}

bool isBusy(const QString &engineText)
{
    // Lowercased once so that the matches ignore the engine's letter case.
    const QString text = engineText.toLower();
    return text.contains(QLatin1String("database is locked"))
           || text.contains(QLatin1String("database table is locked")) || text.contains(QLatin1String("lock timeout"))
           || text.contains(QLatin1String("could not obtain lock"));
}

bool isReadOnly(const QString &engineText)
{
    const QString text = engineText.toLower();
    return text.contains(QLatin1String("readonly database")) || text.contains(QLatin1String("read-only"));
}

QString explain(const QString &engineText)
{
    // Busy is checked first, so a text that mentions both a lock and read-only gets the busy
    // message.
    if (isBusy(engineText)) {
        return QStringLiteral("Another program is writing to the library just now (a Stagebox player, the service "
                              "desk, a rebuild or another Tunekeep), so this could not be stored. Nothing is lost: "
                              "your entries are still here. Try again in a moment.");
    }
    if (isReadOnly(engineText)) {
        return QStringLiteral("The library can be read but not changed: this account may not write to the "
                              "library file or its folder. Ask for write access to the program folder.");
    }
    // Any other text is passed through unchanged.
    return engineText;
}

QString explain(const VenueError &failure)
{
    return explain(failure.userText());
}

} // namespace LibraryLock
