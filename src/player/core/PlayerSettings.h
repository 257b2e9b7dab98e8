#pragma once
#include <QString>

class Database;

// The settings the player reads from the library at start-up: the venue's
// name (dwxxb) and the first row of systemset. Without a row, every value
// keeps its initial value (false, empty).
struct PlayerSettings {
    QString titleBase; // DWName followed by 16 spaces
    bool delbs = false;
    bool useRemote = false;
    bool hideDesk = false; // used once at start-up, not kept
    bool fullScreen = false;
    bool showVol = false;
    QString money;
    bool twoDisplay = false;

    // Reads both rows. Throws SqlError; `settings` then keeps what was read
    // before the failure.
    static void load(const Database &library, PlayerSettings &settings);

    // TitleBase for a venue name.
    static QString titleBaseFor(const QString &venueName);
};
