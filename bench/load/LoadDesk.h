#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The service desk of a load run: the desk's own program (Servicedesk) run
// for every action, as a desk clerk's tool would run it. It puts the drinks
// menu up, sends messages to rooms, reads new orders and calls, and runs a
// fire drill: raises the alarm with a text that says it is a test, and ends it.
struct DeskSettings {
    QString program; // the Servicedesk program
    QString folder;  // the program folder whose library it uses
    QStringList rooms;
    QString runTag;
    qint64 endMs = 0; // stops sending at this time (ms since the epoch)
    int messageEveryMs = 2000;
    int readEveryMs = 5000;
    qint64 drillAtMs = 0; // 0: no drill
    int drillForMs = 6000;
    quint32 seed = 7;
};

struct DeskReport {
    QHash<qint64, QString> sent; // message id -> addressed room
    QHash<qint64, QString> sentTexts;
    QHash<QString, int> ordersSeen; // order tag -> times the desk's "orders --after" listed it
    QHash<QString, int> callsSeen;
    int drills = 0;
    int commands = 0;
    int errorCount = 0;
    QStringList errors;

    void addError(const QString &text);
};

class LoadDesk
{
public:
    explicit LoadDesk(DeskSettings settings);

    // The drinks menu the rooms order from. Throws VenueError.
    void putUpMenu();

    // Runs until settings.endMs; ends any drill it started. Never throws.
    DeskReport run();

    // After the rooms have stopped: what the desk has not listed yet.
    DeskReport readRest();

    // One command of the desk's program; its standard output, or an error.
    static bool command(const DeskSettings &settings, const QStringList &arguments, QString *output);

private:
    void readNew(const QString &what, qint64 &after, QHash<QString, int> &seen, int tagColumn);

    qint64 m_ordersAfter = 0;
    qint64 m_callsAfter = 0;

    DeskSettings m_settings;
    DeskReport m_report;
};
