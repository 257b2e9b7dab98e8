/*
 * Keeps the administrator accounts of table czyb: it makes sure at least one row is marked system,
 * lists those rows, checks typed passwords and stores new ones as hashes. checkLogin and
 * changePassword both go through verifyAndUpgrade, which also rewrites a matching plain-text
 * password as a hash. changePassword checks the old password and then hands the new one to
 * replaceBuiltInPassword, so the rule against the built-in password holds on both paths. Typed
 * text is trimmed before it is compared or stored.
 */
#include "manager/accounts/AdminAccounts.h"

#include "shared/Database.h"
#include "shared/PasswordHash.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAccounts, "venue.manager.accounts")

AdminAccounts::AdminAccounts(const Database &db, QString defaultPassword)
    : m_db(db)
    , m_defaultPassword(std::move(defaultPassword))
{}

void AdminAccounts::ensureAdministrator() const
{
    // The count is read before the transaction opens, and any existing administrator ends the call
    // here.
    if (m_db.scalar(QStringLiteral("select count(*) from czyb where system = true")).toInt() > 0)
        return;
    WriteTransaction transaction(m_db);
    // lower(name) is compared with "admin", so a row named "ADMIN" or "admin" also matches; among
    // several, the lowest id wins.
    const QVariant adminId =
        m_db.scalar(QStringLiteral("select id from czyb where lower(name) = ? order by id limit 1"),
                    {QString::fromLatin1(DefaultAdminName).toLower()});
    if (adminId.isValid()) {
        qCInfo(lcAccounts) << "no administrator: promoting the existing Admin account";
        m_db.exec(QStringLiteral("update czyb set system = true where id = ?"), {adminId});
    } else {
        qCInfo(lcAccounts) << "no administrator: creating the default Admin account";
        m_db.exec(QStringLiteral("insert into czyb (name, pw, system) values (?, ?, true)"),
                  {QString::fromLatin1(DefaultAdminName), PasswordHash::hash(m_defaultPassword)});
    }
    transaction.commit();
}

QList<AdminAccount> AdminAccounts::administrators() const
{
    QList<AdminAccount> accounts;
    QSqlQuery query = m_db.exec(QStringLiteral("select id, name from czyb where system = true order by id"));
    while (query.next())
        accounts.append({query.value(0).toInt(), query.value(1).toString()});
    return accounts;
}

bool AdminAccounts::verifyAndUpgrade(int id, const QString &typed) const
{
    QSqlQuery query = m_db.exec(QStringLiteral("select pw from czyb where id = ?"), {id});
    if (!query.next())
        return false;
    const QString storedText = query.value(0).toString();
    // Whitespace-only counts as empty, the same test hasPassword makes.
    if (storedText.trimmed().isEmpty())
        return false; // no password: the login asks for one to be set first
    if (!PasswordHash::verify(typed, storedText))
        return false;
    // The rehash runs only after verify succeeded, so the typed text is known to be the right
    // password.
    if (!PasswordHash::isHash(storedText)) {
        qCInfo(lcAccounts) << "rewriting a plain-text password as a hash, account" << id;
        m_db.exec(QStringLiteral("update czyb set pw = ? where id = ?"), {PasswordHash::hash(typed), id});
    }
    return true;
}

bool AdminAccounts::hasPassword(int id) const
{
    return !m_db.scalar(QStringLiteral("select pw from czyb where id = ?"), {id}).toString().trimmed().isEmpty();
}

bool AdminAccounts::setFirstPassword(int id, const QString &password) const
{
    const QString trimmed = password.trimmed();
    // Because of the hasPassword test, this never overwrites a password already set.
    if (trimmed.isEmpty() || hasPassword(id))
        return false;
    m_db.exec(QStringLiteral("update czyb set pw = ? where id = ?"), {PasswordHash::hash(trimmed), id});
    return true;
}

bool AdminAccounts::checkLogin(int id, const QString &typed) const
{
    return verifyAndUpgrade(id, typed.trimmed());
}

AdminAccounts::ChangeResult AdminAccounts::changePassword(const QString &oldTyped, const QString &newTyped,
                                                          const QString &againTyped) const
{
    const QList<AdminAccount> admins = administrators();
    // Only the first administrator, the lowest id, is checked; with no administrators the result
    // is WrongOldPassword.
    if (admins.isEmpty() || !verifyAndUpgrade(admins.first().id, oldTyped.trimmed()))
        return ChangeResult::WrongOldPassword;
    const QString newPassword = newTyped.trimmed();
    if (newPassword.isEmpty() || newPassword != againTyped.trimmed())
        return ChangeResult::NewPasswordsDiffer;
    // The new password goes in twice because it was already matched against the repeat; the call
    // adds the StillBuiltIn test.
    return replaceBuiltInPassword(admins.first().id, newPassword, newPassword);
}

bool AdminAccounts::isBuiltInPassword(const QString &typed) const
{
    // Both sides are trimmed, so " secret " matches a default of "secret".
    return typed.trimmed() == m_defaultPassword.trimmed();
}

AdminAccounts::ChangeResult AdminAccounts::replaceBuiltInPassword(int id, const QString &newTyped,
                                                                  const QString &againTyped) const
{
    const QString newPassword = newTyped.trimmed();
    if (newPassword.isEmpty() || newPassword != againTyped.trimmed())
        return ChangeResult::NewPasswordsDiffer;
    // This test comes after the equality check, so entries that differ report NewPasswordsDiffer
    // first.
    if (isBuiltInPassword(newPassword))
        return ChangeResult::StillBuiltIn;
    m_db.exec(QStringLiteral("update czyb set pw = ? where id = ?"), {PasswordHash::hash(newPassword), id});
    qCInfo(lcAccounts) << "password changed, account" << id;
    return ChangeResult::Changed;
}
