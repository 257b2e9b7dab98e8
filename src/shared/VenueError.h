#pragma once
#include <QString>

#include <stdexcept>

// The one error type of both programs. It carries two texts: the one a user
// reads in a message box, and the technical detail (the engine's own message,
// the statement, the file) that goes to the log beside it. Windows catch
// `const VenueError &` and show userText(); logText() is what they log.
class VenueError : public std::runtime_error
{
public:
    explicit VenueError(const QString &userText, const QString &detail = {})
        : std::runtime_error(userText.toStdString())
        , m_userText(userText)
        , m_detail(detail)
    {}

    const QString &userText() const { return m_userText; }
    const QString &detail() const { return m_detail; }

    // "<user text> [<detail>]", or the user text alone when there is no detail.
    QString logText() const
    {
        if (m_detail.isEmpty() || m_detail == m_userText)
            return m_userText;
        return m_userText + QStringLiteral(" [") + m_detail + QLatin1Char(']');
    }

private:
    QString m_userText;
    QString m_detail;
};
