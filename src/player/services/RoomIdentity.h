#pragma once
#include <QString>

// The name a room goes by in the service desk's tables: the computer's host
// name, asked for afresh every time, unless the venue has given the room a
// name of its own ([Stagebox] RoomName of the shared configuration file).
class RoomIdentity
{
public:
    // The host name, no name of the venue's.
    RoomIdentity() = default;
    explicit RoomIdentity(const QString &fixedName)
        : m_fixedName(fixedName.trimmed())
    {}

    // As the shared configuration file of `folder` (default: the program folder) says.
    static RoomIdentity fromConfig(const QString &folder = {});

    // The name for the row about to be written or read.
    QString current() const;

    bool isFixed() const { return !m_fixedName.isEmpty(); }

private:
    QString m_fixedName;
};
