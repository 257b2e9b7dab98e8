#pragma once
#include <QString>

class Database;
class VenueError;

// The window's connection must never hang on a library that another program
// is writing (a player, the service desk, a rebuild): it waits a moment, then
// gives up with a message in plain words and the edit still in hand, so the
// user can try again.
namespace LibraryLock {

// How long a write of the window waits for another writer.
constexpr int WaitMilliseconds = 1500;

// Gives the window's connection that short wait.
void useShortWait(const Database &db);

// True when the engine's text says another writer holds the library.
bool isBusy(const QString &engineText);
// True when the engine's text says the library cannot be written at all.
bool isReadOnly(const QString &engineText);

// The text for a message box: plain words for a busy or read-only library,
// the engine's own text otherwise.
QString explain(const QString &engineText);
QString explain(const VenueError &failure);

} // namespace LibraryLock
