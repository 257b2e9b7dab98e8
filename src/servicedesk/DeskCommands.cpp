#include "servicedesk/DeskCommands.h"

#include "player/services/Price.h"
#include "shared/Console.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimeZone>

#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcServiceDesk, "venue.servicedesk")

namespace DeskCommands {

namespace {

// Wrong use of the command line: the text, then the usage.
struct UsageError {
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
    if (value.isNull())
        return QStringLiteral("-");
    QDateTime time;
    if (engine == DatabaseConfig::SQLite) {
        time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!time.isValid())
            return value.toString();
        time.setTimeZone(QTimeZone::utc());
        time = time.toLocalTime();
    } else {
        time = value.toDateTime();
    }
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : value.toString();
}

QString priceText(const QString &stored)
{
    const std::optional<Price> price = Price::parse(stored);
    return price ? price->toText() : (stored.isEmpty() ? QStringLiteral("-") : stored);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// "--after ID": only rows after that identifier, for polling "what is new".
qint64 afterOption(const QStringList &args)
{
    if (args.isEmpty())
        return 0;
    if (args.size() != 2 || args[0] != QLatin1String("--after"))
        throw UsageError{QStringLiteral("unexpected \"%1\"").arg(args.join(QLatin1Char(' ')))};
    bool ok = false;
    const qint64 id = args[1].toLongLong(&ok);
    if (!ok || id < 0)
        throw UsageError{QStringLiteral("--after needs a row number, not \"%1\"").arg(args[1])};
    return id;
}

int orders(const Database &db, const QStringList &args)
{
    const qint64 after = afterOption(args);
    QSqlQuery q = db.exec(QStringLiteral("select id, ordertime, roomno, name, %1, quantity from buymenu "
                                         "where id > ? order by id")
                              .arg(Price::columnAsText(QStringLiteral("price"))),
                          {after});
    consoleOut() << "ID\tTime\tRoom\tDrink\tQuantity\tPrice\tAmount\n";
    Price total;
    bool totalKnown = true;
    int count = 0;
    while (q.next()) {
        ++count;
        const qint64 quantity = q.value(5).toLongLong();
        const std::optional<Price> price = Price::parse(q.value(4).toString());
        const std::optional<Price> amount = price ? price->times(quantity) : std::nullopt;
        const std::optional<Price> sum = amount ? total.plus(*amount) : std::nullopt;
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
    const qint64 after = afterOption(args);
    QSqlQuery q = db.exec(
        QStringLiteral("select id, calltime, roomno, information from usercall where id > ? order by id"), {after});
    consoleOut() << "ID\tTime\tRoom\tMessage\n";
    while (q.next())
        consoleOut() << q.value(0).toLongLong() << '\t' << timeText(q.value(1), db.config().engine) << '\t'
                     << q.value(2).toString() << '\t' << q.value(3).toString() << '\n';
    return Done;
}

int message(const Database &db, const QStringList &args)
{
    if (args.size() < 2)
        throw UsageError{QStringLiteral("message needs a room and a text")};
    const QString room = args[0].trimmed();
    const QString text = args.mid(1).join(QLatin1Char(' '));
    if (room.isEmpty())
        throw UsageError{QStringLiteral("the room name is empty")};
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
    if (args.size() == 2 && args[0] == QLatin1String("--room")) {
        sql += QStringLiteral(" where roomno = ?");
        values << args[1];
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

int alarm(const Database &db, const QStringList &args)
{
    const QString firstRow = QStringLiteral(" where id = (select min(id) from systemset)");
    if (args.isEmpty()) {
        QSqlQuery q = db.exec(QStringLiteral("select firealarm, fatsy from systemset order by id limit 1"));
        if (!q.next())
            throw DeskError(QStringLiteral("The library has no settings row."));
        consoleOut() << "Fire alarm " << (q.value(0).toBool() ? "on" : "off") << ": " << q.value(1).toString() << '\n';
        return Done;
    }
    const QString state = args[0];
    int changed = 0;
    if (state == QLatin1String("on")) {
        if (args.size() > 1) {
            const QString text = args.mid(1).join(QLatin1Char(' '));
            if (text.trimmed().isEmpty())
                throw UsageError{QStringLiteral("the alarm text is empty")};
            changed = db.exec(QStringLiteral("update systemset set firealarm = true, fatsy = ?") + firstRow, {text})
                          .numRowsAffected();
        } else {
            changed = db.exec(QStringLiteral("update systemset set firealarm = true") + firstRow).numRowsAffected();
        }
    } else if (state == QLatin1String("off") && args.size() == 1) {
        changed = db.exec(QStringLiteral("update systemset set firealarm = false") + firstRow).numRowsAffected();
    } else {
        throw UsageError{QStringLiteral("alarm takes on [TEXT] or off")};
    }
    if (changed == 0)
        throw DeskError(QStringLiteral("The library has no settings row."));
    qCWarning(lcServiceDesk).noquote() << "fire alarm" << state;
    consoleOut() << "Fire alarm " << state << ".\n";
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
        const QString name = args[1].trimmed();
        if (name.isEmpty())
            throw UsageError{QStringLiteral("the drink's name is empty")};
        const std::optional<Price> price = Price::parse(args[2]);
        if (!price)
            throw UsageError{QStringLiteral("\"%1\" is not a price: write it like 12 or 12.50 "
                                            "(a point, at most four places)")
                                 .arg(args[2])};
        const QVariant id =
            db.scalar(QStringLiteral("insert into usermenu (name, price, unit) values (?, ?, ?) returning id"),
                      {name, price->toStorageText(), args[3].trimmed()});
        consoleOut() << "Added " << name << " at " << price->toText() << " (ID " << id.toLongLong() << ").\n";
        return Done;
    }
    if (verb == QLatin1String("remove") && args.size() == 2) {
        const int removed = db.exec(QStringLiteral("delete from usermenu where name = ?"), {args[1]}).numRowsAffected();
        if (removed == 0)
            throw DeskError(QStringLiteral("No drink named \"%1\" is on the menu.").arg(args[1]));
        consoleOut() << "Removed " << args[1] << " (" << removed << (removed == 1 ? " row" : " rows") << ").\n";
        return Done;
    }
    throw UsageError{QStringLiteral("menu takes list, add NAME PRICE UNIT or remove NAME")};
}

} // namespace

QString usage()
{
    return QStringLiteral("Usage: Servicedesk [--folder DIR] COMMAND\n"
                          "  orders [--after ID]          drink orders from the rooms (after order line ID)\n"
                          "  calls [--after ID]           service calls from the rooms (after call ID)\n"
                          "  message ROOM TEXT            a message to a room\n"
                          "  messages [--room ROOM]       messages sent, picked up and acknowledged\n"
                          "  alarm                        the fire alarm's state and text\n"
                          "  alarm on [TEXT]              raise the fire alarm (with a new text)\n"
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
        while (!args.isEmpty() && args.first().startsWith(QLatin1String("-"))) {
            const QString option = args.takeFirst();
            if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
                consoleOut() << usage();
                return Done;
            }
            if (option == QLatin1String("--folder")) {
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
    consoleOut().flush();
    consoleErr().flush();
    return code;
}

} // namespace DeskCommands
