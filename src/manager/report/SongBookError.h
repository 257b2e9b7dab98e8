#pragma once
#include "shared/VenueError.h"

// A song book that cannot be made or written; the message is shown to the user as it is.
class SongBookError : public VenueError
{
public:
    explicit SongBookError(const QString &message, const QString &detail = {})
        : VenueError(message, detail)
    {}
    QString message() const { return userText(); }
};
