#pragma once
#include "shared/VenueError.h"

#include <QString>

class Database;

// The quit password cannot be read because the song library is not open.
class LibraryNotOpenError : public VenueError
{
public:
    LibraryNotOpenError();
};

// The password that guards quitting the player and switching the room
// computer off. The dialog calls open() each time it is shown, so a password
// changed in the manager counts from the next showing, and matches() for
// Quit and ShutDown. The typed text is compared as typed (a trailing blank
// is part of it), against the stored hash (or plain text of an older library).
class QuitCheck
{
public:
    // The password while the settings cannot be read.
    static inline const QString DefaultPassword = QStringLiteral("862");

    explicit QuitCheck(const Database *library)
        : m_library(library)
    {}

    // Reads the expected password: the first settings row's QuitPW, empty
    // when that is empty or there is no row (then only an empty entry
    // matches). Throws SqlError when it cannot be read, and VenueError when
    // there is no library to read it from; the default "862" is then
    // expected for this showing.
    void open();

    bool matches(const QString &typed) const;

private:
    const Database *m_library;
    QString m_expected = DefaultPassword;
};
