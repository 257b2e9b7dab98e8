/*
 * Runs the service desk's command-line tool against the venue library. runCommand first takes the
 * leading options (--help, --folder), then maps the command word to a handler. It opens the
 * database from the program folder only after the command is known, and hands the handler the
 * remaining arguments. Each handler prints tab-separated listings from the orders, calls, room
 * status, messages and menu tables, or writes to them. UsageError ends in the message followed by
 * the usage text and BadInput; VenueError, which includes DeskError, is logged and ends in Failed.
 * run flushes both console streams before it returns the code.
 */
#include "servicedesk/DeskCommands.h"

#include "player/services/DeskPoll.h"
#include "player/services/Price.h"
#include "player/services/RoomStatus.h"
#include "shared/Console.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <unistd.h>

// The handlers log their changes under this category: info for handled rows and messages, warnings
// for the fire alarm.
Q_LOGGING_CATEGORY(lcServiceDesk, "venue.servicedesk")

namespace DeskCommands {

namespace {

// Wrong use of the command line: the text, then the usage.
struct UsageError {
    // Printed after "Servicedesk: " and before the usage text.
    QString text;
};

// A request that cannot be done (nothing to remove, no settings row).
class DeskError : public VenueError
{
public:
    using VenueError::VenueError;
};

// The time of entry as local time. SQLite keeps its current_timestamp as UTC
// text, PostgreSQL hands over a timestamp of the server's zone.
QString timeText(const QVariant &value, DatabaseConfig::Engine engine)
{
    // A row with no time shows "-".
    if (value.isNull())
        return QStringLiteral("-");
    QDateTime time;
    if (engine == DatabaseConfig::SQLite) {
        time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // SQLite text not in this exact form is shown as stored.
        if (!time.isValid())
            return value.toString();
        // The stored clock reading is taken as UTC and then converted. For example, 12:00:00
        // stored shows as 14:00:00 on a machine two hours ahead of UTC.
        time.setTimeZone(QTimeZone::utc());
        time = time.toLocalTime();
    } else {
        time = value.toDateTime();
    }
    // A value that gives no valid time falls back to its raw text.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : value.toString();
}

QString priceText(const QString &stored)
{
    // A parsable price is shown in Price's display form; anything else is shown as stored, or as
    // "-" when empty.
    const std::optional<Price> price = Price::parse(stored);
    return price ? price->toText() : (stored.isEmpty() ? QStringLiteral("-") : stored);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// A name that is written into the tables and shown on one line of the
// tab-separated lists: a new line or a tab would split it.
bool hasControlCharacter(const QString &text)
{
    // Other_Control covers tab, carriage return and line feed. The two separator categories catch
    // the Unicode line and paragraph separators.
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

UsageError controlCharacterError(const QString &what)
{
    return UsageError{
        QStringLiteral("%1 holds a control character (a new line or a tab): write it on one line without tabs")
            .arg(what)};
}

// `what` ("the room name") trimmed, refused when empty or not on one line.
QString oneLineName(const QString &text, const QString &what)
{
    // Trimming first means a name of only spaces counts as empty, and surrounding spaces never
    // reach the tables.
    const QString name = text.trimmed();
    if (name.isEmpty())
        throw UsageError{QStringLiteral("%1 is empty").arg(what)};
    if (hasControlCharacter(name))
        throw controlCharacterError(what);
    return name;
}

// The options of the orders and calls listings: "--after ID", only rows
// after that identifier, for polling "what is new"; "--unhandled", only rows
// the desk has not marked handled.
struct ListOptions {
    qint64 after = 0;
    bool unhandled = false;
};

ListOptions listOptions(const QStringList &args)
{
    ListOptions options;
    // Options may come in any order and may repeat; a later --after replaces an earlier one. An
    // "--after" with nothing after it is not matched here and falls to the "unexpected" error.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--unhandled")) {
            options.unhandled = true;
        } else if (args[i] == QLatin1String("--after") && i + 1 < args.size()) {
            bool ok = false;
            options.after = args[++i].toLongLong(&ok);
            // Text that is not a number, and any negative number, are refused. The default of 0
            // keeps the filter at id > 0.
            if (!ok || options.after < 0)
                throw UsageError{QStringLiteral("--after needs a row number, not \"%1\"").arg(args[i])};
        } else {
            // The whole rest of the arguments from the first unknown one is quoted in the error.
            throw UsageError{QStringLiteral("unexpected \"%1\"").arg(args.mid(i).join(QLatin1Char(' ')))};
        }
    }
    return options;
}

QString listFilter(const ListOptions &options)
{
    // Both filters hold exactly one placeholder, which the callers bind to `after`.
    return options.unhandled ? QStringLiteral("where id > ? and handled is null") : QStringLiteral("where id > ?");
}

int orders(const Database &db, const QStringList &args)
{
    const ListOptions options = listOptions(args);
    // The filter text comes only from the fixed strings of listFilter, never from the arguments.
    // The price column is selected as text so that Price::parse reads it.
    QSqlQuery q = db.exec(QStringLiteral("select id, ordertime, roomno, name, %1, quantity from buymenu %2 order by id")
                              .arg(Price::columnAsText(QStringLiteral("price")), listFilter(options)),
                          {options.after});
    consoleOut() << "ID\tTime\tRoom\tDrink\tQuantity\tPrice\tAmount\n";
    Price total;
    bool totalKnown = true;
    int count = 0;
    while (q.next()) {
        ++count;
        const qint64 quantity = q.value(5).toLongLong();
        const std::optional<Price> price = Price::parse(q.value(4).toString());
        // A line whose price does not parse, or whose product times() cannot give, has no amount;
        // it is still printed, with "-" in the amount column. For example, quantity 2 at 12.50
        // gives an amount of 25.00.
        const std::optional<Price> amount = price ? price->times(quantity) : std::nullopt;
        const std::optional<Price> sum = amount ? total.plus(*amount) : std::nullopt;
        // Once any line adds nothing to the total, the total is reported as unknown, though later
        // amounts are still summed.
        if (sum)
            total = *sum;
        else
            totalKnown = false;
        consoleOut() << q.value(0).toLongLong() << '\t' << timeText(q.value(1), db.config().engine) << '\t'
                     << q.value(2).toString() << '\t' << q.value(3).toString() << '\t' << quantity << '\t'
                     << priceText(q.value(4).toString()) << '\t' << (amount ? amount->toText() : QStringLiteral("-"))
                     << '\n';
    }
    consoleOut() << count << " order lines, total " << (totalKnown ? total.toText() : QStringLiteral("unknown"))
                 << '\n';
    return Done;
}

int calls(const Database &db, const QStringList &args)
{
    const ListOptions options = listOptions(args);
    QSqlQuery q = db.exec(QStringLiteral("select id, calltime, roomno, information from usercall %1 order by id")
                              .arg(listFilter(options)),
                          {options.after});
    consoleOut() << "ID\tTime\tRoom\tMessage\n";
    while (q.next())
        consoleOut() << q.value(0).toLongLong() << '\t' << timeText(q.value(1), db.config().engine) << '\t'
                     << q.value(2).toString() << '\t' << q.value(3).toString() << '\n';
    return Done;
}

// "handled order|call ID...": the desk has dealt with those order lines or
// calls. A row handled before keeps its time; every ID must exist.
int handled(const Database &db, const QStringList &args)
{
    const QString kind = args.value(0);
    // Both singular and plural forms are accepted. At least one ID must follow.
    const bool order = kind == QLatin1String("order") || kind == QLatin1String("orders");
    if ((!order && kind != QLatin1String("call") && kind != QLatin1String("calls")) || args.size() < 2)
        throw UsageError{QStringLiteral("handled takes order ID... or call ID...")};
    QList<qint64> ids;
    for (const QString &text : args.mid(1)) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        // Every ID is checked before anything is written, so a bad ID marks nothing.
        if (!ok || id <= 0)
            throw UsageError{QStringLiteral("\"%1\" is not a row number").arg(text)};
        ids.append(id);
    }
    // The table's name is ours, never typed in.
    const QString table = order ? QStringLiteral("buymenu") : QStringLiteral("usercall");
    // commit is reached only after every ID has been marked or found. A missing ID throws before
    // that, which is why the error says nothing was marked.
    WriteTransaction transaction(db);
    QSqlQuery mark = db.prepare(
        QStringLiteral("update %1 set handled = current_timestamp where id = ? and handled is null").arg(table));
    QSqlQuery exists = db.prepare(QStringLiteral("select count(*) from %1 where id = ?").arg(table));
    int marked = 0;
    QStringList before;
    for (qint64 id : std::as_const(ids)) {
        Database::run(mark, {id});
        // No row changed means the ID is either handled already or missing; the count query tells
        // the two apart.
        if (mark.numRowsAffected() > 0) {
            ++marked;
            continue;
        }
        Database::run(exists, {id});
        const bool found = exists.next() && exists.value(0).toInt() > 0;
        // finish() frees the prepared query so it can run again for the next ID. A repeated ID, as
        // in "handled order 5 5", marks 5 once and then lists it as handled before.
        exists.finish();
        if (!found)
            throw DeskError(QStringLiteral("There is no %1 with ID %2; nothing was marked.")
                                .arg(order ? QStringLiteral("order line") : QStringLiteral("call"))
                                .arg(id));
        before << QString::number(id);
    }
    transaction.commit();
    qCInfo(lcServiceDesk).noquote() << marked << (order ? "order lines" : "calls") << "marked handled";
    consoleOut() << (order ? "Order lines" : "Calls") << " marked handled: " << marked;
    if (!before.isEmpty())
        consoleOut() << " (handled before: " << before.join(QStringLiteral(", ")) << ')';
    consoleOut() << ".\n";
    return Done;
}

// Every room's status row: what it plays, how many songs wait, whether it
// shows the alarm, and whether it is still writing (online).
int rooms(const Database &db, const QStringList &args)
{
    // The command takes no arguments.
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("unexpected \"%1\"").arg(args.join(QLatin1Char(' ')))};
    consoleOut() << "Room\tOnline\tCode\tSong\tArtist\tWaiting\tPaused\tAlarm\tVersion\tSilent for (s)\n";
    for (const RoomStatusRow &row : RoomStatusStore(db).rows()) {
        const RoomStatus &s = row.status;
        consoleOut() << row.room << '\t' << yesNo(row.online) << '\t'
                     << (s.code > 0 ? QStringLiteral("%1").arg(s.code, 5, 10, QLatin1Char('0')) : QStringLiteral("-"))
                     << '\t' << s.songName << '\t' << s.artist << '\t' << s.waiting << '\t' << yesNo(s.paused) << '\t'
                     << yesNo(s.alarmShown) << '\t' << s.version << '\t' << qMax(0, qRound(row.silentSeconds)) << '\n';
    }
    return Done;
}

int message(const Database &db, const QStringList &args)
{
    if (args.size() < 2)
        throw UsageError{QStringLiteral("message needs a room and a text")};
    const QString room = oneLineName(args[0], QStringLiteral("the room name"));
    const QString text = args.mid(1).join(QLatin1Char(' '));
    if (text.trimmed().isEmpty())
        throw UsageError{QStringLiteral("the message is empty")};
    const QVariant id = db.scalar(
        QStringLiteral("insert into managerinfor (roomno, sendinfor) values (?, ?) returning id"), {room, text});
    qCInfo(lcServiceDesk).noquote() << "message" << id.toLongLong() << "for" << room;
    consoleOut() << "Message " << id.toLongLong() << " for " << room << " stored.\n";
    return Done;
}

int messages(const Database &db, const QStringList &args)
{
    QString sql = QStringLiteral("select id, senttime, roomno, hjsb, viewed, sendinfor from managerinfor");
    QVariantList values;
    // Only the exact form "--room ROOM" filters; any other arguments are refused.
    if (args.size() == 2 && args[0] == QLatin1String("--room")) {
        sql += QStringLiteral(" where roomno = ?");
        values << oneLineName(args[1], QStringLiteral("the room name"));
    } else if (!args.isEmpty()) {
        throw UsageError{QStringLiteral("unexpected \"%1\"").arg(args.join(QLatin1Char(' ')))};
    }
    QSqlQuery q = db.exec(sql + QStringLiteral(" order by id"), values);
    consoleOut() << "ID\tTime\tRoom\tPicked up\tAcknowledged\tMessage\n";
    while (q.next())
        consoleOut() << q.value(0).toLongLong() << '\t' << timeText(q.value(1), db.config().engine) << '\t'
                     << q.value(2).toString() << '\t' << yesNo(q.value(3).toBool()) << '\t'
                     << yesNo(q.value(4).toBool()) << '\t' << q.value(5).toString() << '\n';
    return Done;
}

// The rooms switch off a fixed time after they showed the alarm, whatever
// the desk does afterwards: a false alarm cannot be taken back.
QString powerOffNote()
{
    return QStringLiteral("Every room that shows the alarm stops its song, plays the alarm video and switches its "
                          "computer off %1 seconds later, even if the alarm is ended before that.")
        .arg(DeskPoll::ShutDownInterval / 1000);
}

// Raising the alarm from a terminal asks first; a script must say --yes.
void confirmAlarm()
{
    // With no terminal on standard input, nobody could answer, so the command is refused rather
    // than left waiting on input.
    if (!::isatty(STDIN_FILENO))
        throw UsageError{QStringLiteral("alarm on asks for confirmation, and there is no terminal to ask on; "
                                        "to raise the alarm from a script, write alarm on --yes [TEXT]")};
    consoleOut() << "Raise the fire alarm? " << powerOffNote() << "\nType yes to raise it: " << Qt::flush;
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed();
    // Only "yes", in any letter case and with surrounding spaces ignored, goes on; any other
    // answer throws.
    if (answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) != 0)
        throw DeskError(QStringLiteral("The fire alarm was not raised."));
}

int alarm(const Database &db, const QStringList &args)
{
    // The updates below target the row with the smallest id, which is the same row that "order by
    // id limit 1" reads.
    const QString firstRow = QStringLiteral(" where id = (select min(id) from systemset)");
    QSqlQuery q = db.exec(QStringLiteral("select firealarm, fatsy from systemset order by id limit 1"));
    if (!q.next())
        throw DeskError(QStringLiteral("The library has no settings row."));
    const bool wasOn = q.value(0).toBool();
    const QString wasText = q.value(1).toString();
    // The read is finished before any update runs on the same table.
    q.finish();
    // With no arguments the command only reports the current state and text.
    if (args.isEmpty()) {
        consoleOut() << "Fire alarm " << (wasOn ? "on" : "off") << ": " << wasText << '\n';
        return Done;
    }
    const QString state = args[0];
    if (state == QLatin1String("on")) {
        QStringList rest = args.mid(1);
        // --yes counts only directly after "on"; anywhere else it becomes part of the alarm text.
        const bool confirmed = !rest.isEmpty() && rest.first() == QLatin1String("--yes");
        if (confirmed)
            rest.removeFirst();
        const QString text = rest.join(QLatin1Char(' '));
        // A given text that is blank is refused, while no text at all keeps the stored fatsy. For
        // example, "alarm on --yes" only sets the flag.
        if (!rest.isEmpty() && text.trimmed().isEmpty())
            throw UsageError{QStringLiteral("the alarm text is empty")};
        // Confirmation comes after the text is checked, so a bad text fails without asking.
        if (!confirmed)
            confirmAlarm();
        if (rest.isEmpty())
            db.exec(QStringLiteral("update systemset set firealarm = true") + firstRow);
        else
            db.exec(QStringLiteral("update systemset set firealarm = true, fatsy = ?") + firstRow, {text});
        qCWarning(lcServiceDesk).noquote() << "fire alarm on";
        consoleOut() << "Fire alarm on. " << powerOffNote() << '\n';
        return Done;
    }
    // "off" takes nothing after it, and any other word is refused.
    if (state != QLatin1String("off") || args.size() != 1)
        throw UsageError{QStringLiteral("alarm takes on [--yes] [TEXT] or off")};
    db.exec(QStringLiteral("update systemset set firealarm = false") + firstRow);
    qCWarning(lcServiceDesk).noquote() << "fire alarm off";
    // If the alarm was not on before, there is no room report to give.
    if (!wasOn) {
        consoleOut() << "Fire alarm off (it was not on).\n";
        return Done;
    }
    // Each room's status row says whether it shows the alarm. Rooms that
    // switched off keep saying so until they start again.
    int shown = 0;
    int running = 0;
    // Rooms are counted as showing the alarm by their status rows, and those also online are
    // counted as still running.
    for (const RoomStatusRow &row : RoomStatusStore(db).rows()) {
        if (!row.status.alarmShown)
            continue;
        ++shown;
        if (row.online)
            ++running;
    }
    consoleOut() << "Fire alarm off. Rooms that showed it: " << shown << " (" << running
                 << " of them still running). A room switches its computer off " << DeskPoll::ShutDownInterval / 1000
                 << " seconds after showing it, even now that the alarm is off; a running room shows the alarm within "
                 << DeskPoll::PollInterval / 1000 << " seconds of it going on, and rooms that have not shown it yet "
                 << "will not.\n";
    return Done;
}

int menu(const Database &db, const QStringList &args)
{
    const QString verb = args.value(0);
    if (verb == QLatin1String("list") && args.size() == 1) {
        QSqlQuery q = db.exec(QStringLiteral("select id, name, %1, unit from usermenu order by id")
                                  .arg(Price::columnAsText(QStringLiteral("price"))));
        consoleOut() << "ID\tDrink\tPrice\tUnit\n";
        while (q.next())
            consoleOut() << q.value(0).toLongLong() << '\t' << q.value(1).toString() << '\t'
                         << priceText(q.value(2).toString()) << '\t' << q.value(3).toString() << '\n';
        return Done;
    }
    if (verb == QLatin1String("add") && args.size() == 4) {
        const QString name = oneLineName(args[1], QStringLiteral("the drink's name"));
        // problem tells an over-long price apart from text that is not a price at all, so each
        // gets its own message.
        Price::Problem problem = Price::Problem::None;
        const std::optional<Price> price = Price::parse(args[2], &problem);
        if (problem == Price::Problem::TooLarge)
            throw UsageError{QStringLiteral("\"%1\" is too large: a price has at most %2 digits before the point")
                                 .arg(args[2])
                                 .arg(Price::MaxWholeDigits)};
        if (!price)
            throw UsageError{QStringLiteral("\"%1\" is not a price: write it like 12 or 12.50 "
                                            "(a point, at most four places)")
                                 .arg(args[2])};
        // The unit is trimmed and may be empty; only control characters are refused in it.
        const QString unit = args[3].trimmed();
        if (hasControlCharacter(unit))
            throw controlCharacterError(QStringLiteral("the unit"));
        // The rooms choose drinks by name: two of one name (in any letter
        // case) could not be told apart, nor removed one at a time.
        WriteTransaction transaction(db);
        // The name check and the insert run in one transaction, so the test and the new row go
        // together.
        QSqlQuery names = db.exec(QStringLiteral("select id, name from usermenu order by id"));
        while (names.next()) {
            // Stored names are trimmed and compared without letter case, so "Tea" clashes with "
            // tea".
            if (names.value(1).toString().trimmed().compare(name, Qt::CaseInsensitive) == 0)
                throw DeskError(QStringLiteral("A drink named \"%1\" is already on the menu (ID %2); remove it "
                                               "first or choose another name.")
                                    .arg(names.value(1).toString())
                                    .arg(names.value(0).toLongLong()));
        }
        names.finish();
        const QVariant id =
            db.scalar(QStringLiteral("insert into usermenu (name, price, unit) values (?, ?, ?) returning id"),
                      {name, price->toStorageText(), unit});
        transaction.commit();
        consoleOut() << "Added " << name << " at " << price->toText() << " (ID " << id.toLongLong() << ").\n";
        return Done;
    }
    if (verb == QLatin1String("remove") && args.size() == 2) {
        // Removal matches the name exactly, without trimming or letter-case folding, and removes
        // every row of that name.
        const int removed = db.exec(QStringLiteral("delete from usermenu where name = ?"), {args[1]}).numRowsAffected();
        if (removed == 0)
            throw DeskError(QStringLiteral("No drink named \"%1\" is on the menu.").arg(args[1]));
        consoleOut() << "Removed " << args[1] << " (" << removed << (removed == 1 ? " row" : " rows") << ").\n";
        return Done;
    }
    // Every other form of menu arguments ends here.
    throw UsageError{QStringLiteral("menu takes list, add NAME PRICE UNIT or remove NAME")};
}

} // namespace

QString usage()
{
    return QStringLiteral("Usage: Servicedesk [--folder DIR] COMMAND\n"
                          "  orders [--after ID]          drink orders from the rooms (after order line ID)\n"
                          "         [--unhandled]         (only those not marked handled)\n"
                          "  calls [--after ID]           service calls from the rooms (after call ID)\n"
                          "        [--unhandled]          (only those not marked handled)\n"
                          "  handled order ID...          mark order lines handled\n"
                          "  handled call ID...           mark calls handled\n"
                          "  rooms                        what every room plays and shows, and whether it is\n"
                          "                               online (wrote its status in the last 30 s)\n"
                          "  message ROOM TEXT            a message to a room\n"
                          "  messages [--room ROOM]       messages sent, picked up and acknowledged\n"
                          "  alarm                        the fire alarm's state and text\n"
                          "  alarm on [--yes] [TEXT]      raise the fire alarm (with a new text); asks for\n"
                          "                               confirmation on a terminal, needs --yes otherwise:\n"
                          "                               the rooms switch off 30 s after showing it\n"
                          "  alarm off                    end the fire alarm\n"
                          "  menu list                    the drinks menu\n"
                          "  menu add NAME PRICE UNIT     add a drink (PRICE like 12 or 12.50)\n"
                          "  menu remove NAME             remove a drink\n"
                          "  --version                    the version and the library version\n"
                          "--folder DIR: the program folder whose library is used (default: this program's folder).\n");
}

static int runCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    try {
        // Options are taken only before the command word; anything starting with "-" after the
        // command goes to the handler instead.
        while (!args.isEmpty() && args.first().startsWith(QLatin1String("-"))) {
            const QString option = args.takeFirst();
            if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
                consoleOut() << usage();
                return Done;
            }
            if (option == QLatin1String("--folder")) {
                // A missing or empty folder after --folder is refused before setPath is called.
                if (args.isEmpty() || args.first().isEmpty())
                    throw UsageError{QStringLiteral("--folder needs a folder")};
                ProgramFolder::setPath(args.takeFirst());
                continue;
            }
            throw UsageError{QStringLiteral("unknown option \"%1\"").arg(option)};
        }
        if (args.isEmpty())
            throw UsageError{QStringLiteral("no command given")};
        const QString command = args.takeFirst();
        using Handler = int (*)(const Database &, const QStringList &);
        Handler handler = nullptr;
        if (command == QLatin1String("orders"))
            handler = orders;
        else if (command == QLatin1String("calls"))
            handler = calls;
        else if (command == QLatin1String("rooms"))
            handler = rooms;
        else if (command == QLatin1String("handled"))
            handler = handled;
        else if (command == QLatin1String("message"))
            handler = message;
        else if (command == QLatin1String("messages"))
            handler = messages;
        else if (command == QLatin1String("alarm"))
            handler = alarm;
        else if (command == QLatin1String("menu"))
            handler = menu;
        else
            throw UsageError{QStringLiteral("unknown command \"%1\"").arg(command)};
        // The database is opened only after the command word is recognised, so --help and unknown
        // commands never touch the library.
        const Database db(DatabaseConfig::library(ProgramFolder::path()));
        return handler(db, args);
    } catch (const UsageError &e) {
        consoleErr() << "Servicedesk: " << e.text << "\n\n" << usage();
        return BadInput;
    } catch (const VenueError &e) {
        qCWarning(lcServiceDesk).noquote() << e.logText();
        consoleErr() << "Servicedesk: " << e.userText() << '\n';
        return Failed;
    }
}

int run(const QStringList &arguments)
{
    const int code = runCommand(arguments);
    // Both streams are flushed here, so everything written reaches the console before the exit
    // code is returned.
    consoleOut().flush();
    consoleErr().flush();
    return code;
}

} // namespace DeskCommands
