/*
 * Holds the quit password read from the library; matches compares typed text against it.
 */
#include "player/services/QuitCheck.h"

#include "player/services/ServicesLog.h"
#include "shared/Database.h"
#include "shared/PasswordHash.h"

LibraryNotOpenError::LibraryNotOpenError()
    : VenueError(QStringLiteral("The song library is not open: the quit password cannot be read."),
                 QStringLiteral("quit password: no library connection"))
{}

void QuitCheck::open()
{
    // Set before any check, so each throw below leaves the default expected.
    m_expected = DefaultPassword;
    if (!m_library) {
        qCWarning(lcServices) << "quit password not read, the default applies: the library is not open";
        throw LibraryNotOpenError();
    }
    try {
        QSqlQuery query = m_library->exec(QStringLiteral("select quitpw from systemset order by id limit 1"));
        m_expected = query.next() ? query.value(0).toString() : QString();
    } catch (const SqlError &e) {
        qCWarning(lcServices).noquote() << "quit password not read, the default applies:" << e.logText();
        throw;
    }
}

bool QuitCheck::matches(const QString &typed) const
{
    // An empty stored password is matched only by an empty entry and is never hashed.
    if (m_expected.isEmpty())
        return typed.isEmpty();
    return PasswordHash::verify(typed, m_expected);
}
