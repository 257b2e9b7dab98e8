#pragma once
#include <QString>
#include <stdexcept>

// A song book that cannot be made or written; the message is shown to the user as it is.
class SongBookError : public std::runtime_error
{
public:
    explicit SongBookError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
