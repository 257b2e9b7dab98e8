/*
 * Loads and saves the first row of systemset and of dwxxb through the given Database. Each save
 * runs in one write transaction that looks up the smallest id, then updates that row, or inserts a
 * new one when the table is empty. The organization's SQL is built from columns(), whose order
 * matches OrganizationRow::fields, so its placeholders and values line up.
 */
#include "shared/SettingsRows.h"

#include "shared/Database.h"
#include "shared/PasswordHash.h"

#include <QStringList>

const std::array<const char *, OrganizationRow::FieldCount> &OrganizationRow::columns()
{
    // Index i here names the column of fields[i]; the two must keep the same order.
    static const std::array<const char *, FieldCount> names{"dwname", "dwadd",      "tel",  "fax",
                                                            "bank",   "banknumber", "home", "adyy"};
    return names;
}

namespace {
// Booleans come back as bool from PostgreSQL and as 0/1 from SQLite.
bool flag(const QVariant &value)
{
    return value.toBool();
}
} // namespace

PlayerSettingsRow SettingsRows::loadPlayerSettings() const
{
    PlayerSettingsRow row;
    QSqlQuery query = m_db.exec(QStringLiteral(
        "select quitpw, delbs, showvol, twodisplay, hidedesk, useremote from systemset order by id limit 1"));
    // An empty table leaves the defaults, with `exists` false.
    if (!query.next())
        return row;
    row.exists = true;
    // A null and an empty stored value both read as no password, so the null from a first insert
    // and the empty text from clearQuitPassword() mean the same.
    row.hasQuitPassword = !query.value(0).toString().isEmpty();
    row.deletePlayed = flag(query.value(1));
    row.showVolume = flag(query.value(2));
    row.twoDisplays = flag(query.value(3));
    row.hideDesktop = flag(query.value(4));
    row.useRemote = flag(query.value(5));
    return row;
}

void SettingsRows::savePlayerSettings(const PlayerSettingsRow &row, const QString &newQuitPassword) const
{
    WriteTransaction transaction(m_db);
    const QVariant id = m_db.scalar(QStringLiteral("select id from systemset order by id limit 1"));
    QVariantList values{row.deletePlayed, row.showVolume, row.twoDisplays, row.hideDesktop, row.useRemote};
    const QString password = newQuitPassword.trimmed();
    if (id.isValid()) {
        QString sql =
            QStringLiteral("update systemset set delbs = ?, showvol = ?, twodisplay = ?, hidedesk = ?, useremote = ?");
        // The password placeholder comes after the five flags and before the id, so the values
        // read delbs through useremote, then the hash, then the id.
        if (!password.isEmpty()) {
            sql += QStringLiteral(", quitpw = ?");
            values.append(PasswordHash::hash(password));
        }
        values.append(id);
        m_db.exec(sql + QStringLiteral(" where id = ?"), values);
    } else {
        // A new row without a password gets a null string in quitpw.
        values.append(password.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                         : QVariant(PasswordHash::hash(password)));
        m_db.exec(QStringLiteral("insert into systemset (delbs, showvol, twodisplay, hidedesk, useremote, quitpw) "
                                 "values (?, ?, ?, ?, ?, ?)"),
                  values);
    }
    transaction.commit();
}

void SettingsRows::clearQuitPassword() const
{
    WriteTransaction transaction(m_db);
    const QVariant id = m_db.scalar(QStringLiteral("select id from systemset order by id limit 1"));
    if (id.isValid())
        m_db.exec(QStringLiteral("update systemset set quitpw = ? where id = ?"), {QStringLiteral(""), id});
    else
        m_db.exec(QStringLiteral("insert into systemset (quitpw) values (?)"), {QStringLiteral("")});
    transaction.commit();
}

OrganizationRow SettingsRows::loadOrganization() const
{
    OrganizationRow row;
    QStringList columns;
    for (const char *c : OrganizationRow::columns())
        columns << QLatin1String(c);
    // Builds "select dwname, dwadd, … from dwxxb", so query.value(i) belongs in fields[i].
    QSqlQuery query = m_db.exec(QStringLiteral("select %1 from dwxxb order by id limit 1").arg(columns.join(u", ")));
    if (!query.next())
        return row;
    row.exists = true;
    for (int i = 0; i < OrganizationRow::FieldCount; ++i)
        row.fields[i] = query.value(i).toString();
    return row;
}

void SettingsRows::saveOrganization(const OrganizationRow &row) const
{
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < OrganizationRow::FieldCount; ++i) {
        columns << QLatin1String(OrganizationRow::columns()[i]);
        values << row.fields[i];
    }
    WriteTransaction transaction(m_db);
    const QVariant id = m_db.scalar(QStringLiteral("select id from dwxxb order by id limit 1"));
    if (id.isValid()) {
        values.append(id);
        // The join plus the template's last " = ?" gives "dwname = ?, …, adyy = ? where id = ?":
        // eight values, then the id.
        m_db.exec(QStringLiteral("update dwxxb set %1 = ? where id = ?").arg(columns.join(u" = ?, ")), values);
    } else {
        // Puts in as many "?" as there are columns, eight for the eight values.
        m_db.exec(QStringLiteral("insert into dwxxb (%1) values (%2)")
                      .arg(columns.join(u", "), QStringList(columns.size(), QStringLiteral("?")).join(u", ")),
                  values);
    }
    transaction.commit();
}
