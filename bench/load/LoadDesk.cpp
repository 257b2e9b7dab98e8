/*
 * Plays the service desk during a load run by running the servicedesk program once per action,
 * always with --folder. run loops until endMs in 50 ms steps. It turns a fire-drill alarm on once
 * and off after drillForMs, sends a tagged message to a random room every messageEveryMs, and
 * polls the orders and calls listings with --after so each poll returns only newer rows. readRest
 * does one last poll afterwards, continuing from the same ids. Failures go into the report.
 */
#include "LoadDesk.h"

#include "shared/VenueError.h"

#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

constexpr int MaxErrorTexts = 20;
} // namespace

void DeskReport::addError(const QString &text)
{
    // Every error is counted, but only the first 20 distinct texts are kept.
    ++errorCount;
    if (errors.size() < MaxErrorTexts && !errors.contains(text))
        errors.append(text);
}

LoadDesk::LoadDesk(DeskSettings settings)
    : m_settings(std::move(settings))
{}

bool LoadDesk::command(const DeskSettings &settings, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.start(settings.program, QStringList{u"--folder"_s, settings.folder} + arguments);
    // The process gets 30 s to start and 2 min to finish. On timeout it is killed and waited for,
    // so it does not outlive the call.
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        *output = u"Servicedesk %1 did not finish: %2"_s.arg(arguments.value(0), process.errorString());
        return false;
    }
    // A crash or a nonzero exit returns the program's stderr, prefixed with the subcommand named
    // by the first argument.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *output = u"Servicedesk %1: %2"_s.arg(arguments.value(0),
                                              QString::fromUtf8(process.readAllStandardError()).trimmed());
        return false;
    }
    *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

void LoadDesk::putUpMenu()
{
    const QList<QStringList> drinks{{u"Beer"_s, u"12"_s, u"Bottle"_s},
                                    {u"Green tea"_s, u"8.50"_s, u"Pot"_s},
                                    {u"Orange juice"_s, u"10"_s, u"Glass"_s},
                                    {u"Whisky"_s, u"35.25"_s, u"Glass"_s}};
    for (const QStringList &drink : drinks) {
        QString output;
        // Throws on the first drink that fails, leaving the drinks added before it on the menu.
        if (!command(m_settings, QStringList{u"menu"_s, u"add"_s} + drink, &output))
            throw VenueError(u"The desk could not put up its menu."_s, output);
    }
}

void LoadDesk::readNew(const QString &what, qint64 &after, QHash<QString, int> &seen, int tagColumn)
{
    QString output;
    ++m_report.commands;
    if (!command(m_settings, {what, u"--after"_s, QString::number(after)}, &output)) {
        m_report.addError(output);
        return;
    }
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\t');
        bool ok = false;
        const qint64 id = fields.value(0).toLongLong(&ok);
        // Lines without a numeric first field or without the tag's column are skipped.
        if (!ok || fields.size() <= tagColumn)
            continue; // the heading and the total
        // after becomes the largest id listed, so ids 5 and 9 make the next call ask only for rows
        // after 9.
        after = qMax(after, id);
        const QString tag = fields.at(tagColumn).section(u" #"_s, -1);
        if (tag.startsWith(m_settings.runTag))
            ++seen[tag];
    }
}

DeskReport LoadDesk::run()
{
    // The seed fixes the sequence of rooms chosen for messages.
    QRandomGenerator random(m_settings.seed);
    qint64 nextMessage = nowMs() + m_settings.messageEveryMs;
    qint64 nextRead = nowMs() + m_settings.readEveryMs;
    bool drillOn = false;
    // drillAtMs <= 0 means no drill.
    bool drillDone = m_settings.drillAtMs <= 0;
    int sent = 0;
    static const QRegularExpression storedId(u"Message (\\d+) for"_s);
    auto alarm = [this](const QStringList &arguments) {
        QString output;
        ++m_report.commands;
        if (!command(m_settings, QStringList{u"alarm"_s} + arguments, &output)) {
            m_report.addError(output);
            return false;
        }
        return true;
    };

    while (nowMs() < m_settings.endMs) {
        const qint64 now = nowMs();
        // If switching the alarm on fails, the drill is marked done so it is not tried again.
        if (!drillDone && !drillOn && now >= m_settings.drillAtMs) {
            drillOn = alarm({u"on"_s, u"--yes"_s, u"Fire drill for the load test: this is a test, not a fire."_s});
            if (drillOn)
                ++m_report.drills;
            else
                drillDone = true;
        } else if (drillOn && now >= m_settings.drillAtMs + m_settings.drillForMs) {
            alarm({u"off"_s});
            drillOn = false;
            drillDone = true;
        }
        // With no rooms configured, no messages are sent.
        if (now >= nextMessage && !m_settings.rooms.isEmpty()) {
            const QString room = m_settings.rooms.at(random.bounded(int(m_settings.rooms.size())));
            // The running count gives each message its own tag, "<runTag>-d<n>".
            const QString text = u"Your order is on its way #%1-d%2"_s.arg(m_settings.runTag).arg(++sent);
            QString output;
            ++m_report.commands;
            if (command(m_settings, {u"message"_s, room, text}, &output)) {
                const QRegularExpressionMatch m = storedId.match(output);
                // A message counts as sent only if the desk printed its id. That id later ties it
                // to the room that received it.
                if (m.hasMatch()) {
                    m_report.sent.insert(m.captured(1).toLongLong(), room);
                    m_report.sentTexts.insert(m.captured(1).toLongLong(), text);
                } else {
                    m_report.addError(u"the desk's message command printed no identifier"_s);
                }
            } else {
                m_report.addError(output);
            }
            // The next message is scheduled from this pass's time, so a slow command delays the
            // sends after it.
            nextMessage = now + m_settings.messageEveryMs;
        }
        if (now >= nextRead) {
            readNew(u"orders"_s, m_ordersAfter, m_report.ordersSeen, 3);
            readNew(u"calls"_s, m_callsAfter, m_report.callsSeen, 3);
            // Timed from after both reads, so a slow poll delays the next one.
            nextRead = nowMs() + m_settings.readEveryMs;
        }
        QThread::msleep(50);
    }
    // The alarm is also switched off when the drill never started before endMs.
    if (drillOn || !drillDone)
        alarm({u"off"_s});
    return m_report;
}

DeskReport LoadDesk::readRest()
{
    // Picks up orders and calls stored after run's last poll, starting from the ids that poll
    // reached.
    readNew(u"orders"_s, m_ordersAfter, m_report.ordersSeen, 3);
    readNew(u"calls"_s, m_callsAfter, m_report.callsSeen, 3);
    return m_report;
}
