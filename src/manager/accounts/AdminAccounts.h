#pragma once
#include <QList>
#include <QString>

class Database;

// One administrator as the login list shows it.
struct AdminAccount {
    int id = 0;
    QString name;
};

// The manager's administrator accounts in table czyb. Passwords are kept as
// salted hashes; a row that still holds plain text (a library from elsewhere)
// is accepted once and rewritten as a hash. Typed passwords are trimmed, and
// letter case matters. Every method throws SqlError on a database failure.
class AdminAccounts
{
public:
    enum class ChangeResult { Changed, WrongOldPassword, NewPasswordsDiffer, StillBuiltIn };

    static constexpr const char *DefaultAdminName = "Admin";

    AdminAccounts(const Database &db, QString defaultPassword);

    // Makes sure someone can log in: without any administrator, an "Admin"
    // row (any letter case) is promoted, keeping its password, or created with
    // the default password.
    void ensureAdministrator() const;

    // The administrators, lowest identifier first; the first one is the one
    // whose password the change page changes.
    QList<AdminAccount> administrators() const;

    // True when `typed`, trimmed, is the password of administrator `id`. An
    // account without a password never logs in: it must be given one first.
    bool checkLogin(int id, const QString &typed) const;

    // False when the account's password is empty or missing.
    bool hasPassword(int id) const;
    // Gives an account without a password its first one, trimmed; false
    // (nothing stored) when the account has a password already or `password`
    // is blank.
    bool setFirstPassword(int id, const QString &password) const;

    // Changes the first administrator's password when the old one matches and
    // the two new entries, trimmed, are equal, not empty and not the built-in one.
    ChangeResult changePassword(const QString &oldTyped, const QString &newTyped, const QString &againTyped) const;

    // True when `typed`, trimmed, is the built-in password that every copy of
    // the program knows: an account logging in with it must choose its own.
    bool isBuiltInPassword(const QString &typed) const;
    // Gives account `id` a password of its own in place of the built-in one:
    // NewPasswordsDiffer when the entries, trimmed, differ or are empty,
    // StillBuiltIn when they are the built-in password again.
    ChangeResult replaceBuiltInPassword(int id, const QString &newTyped, const QString &againTyped) const;

private:
    bool verifyAndUpgrade(int id, const QString &typed) const;

    const Database &m_db;
    QString m_defaultPassword;
};
