#pragma once
#include <QString>

#include <array>

class Database;

// The player's settings, the first row of systemset. The quit password is
// kept as a hash: the form never shows it, it only sets a new one.
struct PlayerSettingsRow {
    bool exists = false;
    bool hasQuitPassword = false;
    bool deletePlayed = true; // DelBS
    bool showVolume = true;   // showVol
    bool twoDisplays = false; // TwoDisplay
    bool hideDesktop = false; // HideDesk
    bool useRemote = true;    // UseRemote
};

// The venue's details, the first row of dwxxb, in the form's order.
struct OrganizationRow {
    static constexpr int FieldCount = 8;
    static constexpr int NameLimit = 100;
    bool exists = false;
    std::array<QString, FieldCount> fields; // DWName, DWAdd, Tel, Fax, Bank, Banknumber, Home, ADyy
    static const std::array<const char *, FieldCount> &columns();
};

// Reads and stores the two single-row tables; a table without a row gets one
// on the first save. Every method throws SqlError.
class SettingsRows
{
public:
    explicit SettingsRows(const Database &db)
        : m_db(db)
    {}

    PlayerSettingsRow loadPlayerSettings() const;
    // An empty `newQuitPassword` keeps the stored one; otherwise it is trimmed and hashed.
    void savePlayerSettings(const PlayerSettingsRow &row, const QString &newQuitPassword) const;
    // Stores an empty quit password (an empty entry then quits the player).
    void clearQuitPassword() const;

    OrganizationRow loadOrganization() const;
    void saveOrganization(const OrganizationRow &row) const;

private:
    const Database &m_db;
};
