/*
 * Builds a room's bill from the library and renders it as CSV text or onto paged devices. load()
 * reads the room's order rows counted back from a given time, adds the venue's first row, and
 * hands both to the constructor; total() and totalText() sum the line amounts as exact Price
 * values. toCsv() and paint() lay out the same content in the same five columns: the venue block,
 * the room heading, one row per line and a total row. writeCsv() and writePdf() wrap them with
 * file output and report any failure as VenueError naming the path.
 */
#include "servicedesk/core/Bill.h"

#include "servicedesk/core/DeskLog.h"
#include "servicedesk/core/DeskReader.h"
#include "shared/Database.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

VenueDetails VenueDetails::read(const Database &db)
{
    // Only the lowest-id row is read; with no row at all every field stays empty, so the bill
    // shows no venue name and lines() returns an empty list.
    QSqlQuery q = db.exec(QStringLiteral("select dwname, dwadd, tel, fax, home from dwxxb order by id limit 1"));
    VenueDetails venue;
    if (q.next()) {
        venue.name = q.value(0).toString().trimmed();
        venue.address = q.value(1).toString().trimmed();
        venue.phone = q.value(2).toString().trimmed();
        venue.fax = q.value(3).toString().trimmed();
        venue.homePage = q.value(4).toString().trimmed();
    }
    return venue;
}

QStringList VenueDetails::lines() const
{
    // Empty fields are skipped instead of being shown with only a label, so a venue with nothing
    // but a phone number gives the single line "Tel. " followed by that number.
    QStringList lines;
    if (!address.isEmpty())
        lines << address;
    if (!phone.isEmpty())
        lines << QStringLiteral("Tel. %1").arg(phone);
    if (!fax.isEmpty())
        lines << QStringLiteral("Fax %1").arg(fax);
    if (!homePage.isEmpty())
        lines << homePage;
    return lines;
}

Bill::Bill(VenueDetails venue, QString room, QDateTime since, QList<Line> lines, QDateTime made)
    : m_venue(std::move(venue))
    , m_room(std::move(room))
    , m_since(std::move(since))
    , m_made(std::move(made))
    , m_lines(std::move(lines))
{}

Bill Bill::load(const Database &db, const QString &room, const QDateTime &since, const QDateTime &now)
{
    // "Since" is counted back from now by the database's own clock, which
    // stamped the rows: no time zone of either side enters.
    const qint64 seconds = since.secsTo(now);
    // The window is passed as a count of seconds, not a timestamp: since 18:00 and now 20:30 give
    // 9000, and a row is kept when the dialect's seconds-since value for its ordertime is at most
    // 9000. The price column comes back as text through Price::columnAsText, so Price::parse reads
    // it exactly.
    QSqlQuery q = db.exec(
        QStringLiteral("select ordertime, name, %1, quantity from buymenu "
                       "where roomno = ? and %2 <= ? order by id")
            .arg(Price::columnAsText(QStringLiteral("price")), db.dialect().secondsSince(QStringLiteral("ordertime"))),
        {room, double(seconds)});
    QList<Line> lines;
    while (q.next()) {
        Line line;
        line.time = DeskReader::localTime(q.value(0), db.config().engine);
        line.drink = q.value(1).toString();
        line.price = Price::parse(q.value(2).toString());
        line.quantity = q.value(3).toLongLong();
        // The amount is known only when the price parsed and times() gave a value; otherwise it
        // stays empty, and that one line makes the whole total unknown.
        line.amount = line.price ? line.price->times(line.quantity) : std::nullopt;
        lines.append(line);
    }
    // Releases this result set before VenueDetails::read sends its own query on the same
    // connection.
    q.finish();
    return Bill(VenueDetails::read(db), room, since, lines, now);
}

std::optional<Price> Bill::total() const
{
    // Adds from a default-constructed Price, so a bill with no lines returns that default as its
    // total.
    Price sum;
    for (const Line &line : m_lines) {
        // One unknown amount, or one step that plus() cannot represent, makes the whole total
        // unknown instead of giving a partial sum.
        if (!line.amount)
            return std::nullopt;
        const std::optional<Price> next = sum.plus(*line.amount);
        if (!next)
            return std::nullopt;
        sum = *next;
    }
    return sum;
}

QString Bill::totalText() const
{
    const std::optional<Price> sum = total();
    // This fallback text appears in the Total row of both the CSV and the drawn bill.
    return sum ? sum->toText() : QStringLiteral("unknown (a price could not be read)");
}

QString Bill::timeText(const QDateTime &time)
{
    // Invalid times print as "-". localTime returns an invalid time for null or unparsable
    // columns.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
}

namespace {

QString priceOrDash(const std::optional<Price> &price)
{
    return price ? price->toText() : QStringLiteral("-");
}

// Names come from outside: quoted where they hold the separator, and kept
// from being read as a formula by a spreadsheet that opens the file.
QString csvField(const QString &value)
{
    QString text = value;
    // A field that starts with =, +, -, @, tab or CR gets a leading apostrophe, so "=SUM(A1)" is
    // written as '=SUM(A1). The check runs before quoting, so the apostrophe ends up inside any
    // quotes.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // A field with no separator, quote or line break is written bare.
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    // Embedded quotes are doubled and the whole field is wrapped in quotes: say "hi" becomes "say
    // ""hi""".
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList out;
    for (const QString &field : fields)
        out << csvField(field);
    // Every record ends in CRLF, the last one included.
    return out.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

void save(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the file at path only on commit(), so a
    // failed write leaves any existing file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VenueError(QStringLiteral("Cannot write the file '%1': %2").arg(path, file.errorString()));
}

} // namespace

QByteArray Bill::toCsv() const
{
    QString out;
    // The venue name and each of its detail lines take one single-field record each. The two-field
    // Room, Orders since and Made records follow them.
    out += csvLine({m_venue.name});
    for (const QString &line : m_venue.lines())
        out += csvLine({line});
    out += csvLine({QStringLiteral("Room"), m_room});
    out += csvLine({QStringLiteral("Orders since"), timeText(m_since)});
    out += csvLine({QStringLiteral("Made"), timeText(m_made)});
    out += csvLine({QStringLiteral("Time"), QStringLiteral("Drink"), QStringLiteral("Quantity"),
                    QStringLiteral("Price"), QStringLiteral("Amount")});
    for (const Line &line : m_lines)
        out += csvLine({timeText(line.time), line.drink, QString::number(line.quantity), priceOrDash(line.price),
                        priceOrDash(line.amount)});
    // The total goes in the fifth field so that it sits under the Amount heading, with three empty
    // fields before it.
    out += csvLine({QStringLiteral("Total"), {}, {}, {}, totalText()});
    return out.toUtf8();
}

void Bill::writeCsv(const QString &path) const
{
    save(path, toCsv());
    qCInfo(lcDesk) << "bill written as CSV:" << m_lines.size() << "lines";
}

void Bill::paint(QPagedPaintDevice &device) const
{
    // Page size and margins are set first, so the width() and height() read below already exclude
    // the 15 mm margins on each side.
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device))
        throw VenueError(QStringLiteral("The bill could not be drawn: the printer or file did not open."));
    // Sizes are in device pixels. At the 300 dpi that writePdf sets, A4 less two 15 mm margins is
    // 180 mm, about 2126 pixels wide.
    const double width = device.width();
    const double height = device.height();
    QFont body = painter.font();
    body.setPointSizeF(10);
    QFont title = body;
    title.setPointSizeF(16);
    title.setBold(true);
    QFont bold = body;
    bold.setBold(true);
    // Each row is 1.35 times the body font's height as measured on this device, so spacing follows
    // the device's resolution.
    const double rowHeight = QFontMetricsF(body, &device).height() * 1.35;
    // Columns: time, drink, quantity, price, amount (fractions of the width).
    const QList<double> edges{0, 0.22, 0.62, 0.74, 0.87, 1.0};
    // Each cell spans its fraction of the width less a 6-pixel gap. The drink column runs from
    // 0.22 to 0.62, so at 2126 pixels it is about 844 pixels wide.
    const auto cell = [&](int column, double y) {
        return QRectF(edges[column] * width, y, (edges[column + 1] - edges[column]) * width - 6, rowHeight);
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto drawRow = [&](double y, const QStringList &texts, const QFont &font) {
        painter.setFont(font);
        for (int c = 0; c < texts.size(); ++c) {
            const QRectF r = cell(c, y);
            // Text longer than its cell is cut short with an ellipsis instead of running into the
            // next column.
            const QString shown = QFontMetricsF(font, &device).elidedText(texts[c], Qt::ElideRight, r.width());
            // Columns from quantity onward (index 2 and up) are right-aligned so that the numbers
            // line up.
            painter.drawText(r, c >= 2 ? right : left, shown);
        }
    };
    const QStringList headings{QStringLiteral("Time"), QStringLiteral("Drink"), QStringLiteral("Quantity"),
                               QStringLiteral("Price"), QStringLiteral("Amount")};

    double y = 0;
    painter.setFont(title);
    const double titleHeight = QFontMetricsF(title, &device).height() * 1.3;
    painter.drawText(QRectF(0, y, width, titleHeight), left, m_venue.name);
    y += titleHeight;
    painter.setFont(body);
    for (const QString &line : m_venue.lines()) {
        painter.drawText(QRectF(0, y, width, rowHeight), left, line);
        y += rowHeight;
    }
    y += rowHeight / 2;
    painter.setFont(bold);
    painter.drawText(QRectF(0, y, width, rowHeight), left, QStringLiteral("Bill for room %1").arg(m_room));
    y += rowHeight;
    painter.setFont(body);
    painter.drawText(QRectF(0, y, width, rowHeight), left,
                     QStringLiteral("Orders since %1, made %2").arg(timeText(m_since), timeText(m_made)));
    y += rowHeight * 1.5;

    int page = 1;
    // Draws the bold headings with a rule under them and advances y. It runs again at the top of
    // every continuation page.
    const auto tableHead = [&] {
        drawRow(y, headings, bold);
        y += rowHeight;
        painter.drawLine(QPointF(0, y), QPointF(width, y));
    };
    tableHead();
    for (const Line &line : m_lines) {
        // A new page starts when less than three rows of space remain. This keeps the page's last
        // row free for the "continued" footer.
        if (y + rowHeight * 3 > height) {
            painter.setFont(body);
            painter.drawText(QRectF(0, height - rowHeight, width, rowHeight), right,
                             QStringLiteral("Page %1, continued").arg(page));
            // Only the table heading is repeated on the new page, not the venue block, and y
            // restarts at the top.
            device.newPage();
            ++page;
            y = 0;
            tableHead();
        }
        drawRow(y,
                {timeText(line.time), line.drink, QString::number(line.quantity), priceOrDash(line.price),
                 priceOrDash(line.amount)},
                body);
        y += rowHeight;
    }
    // The closing rule and the total row come right after the last line, on whatever page that
    // line ended.
    painter.drawLine(QPointF(0, y), QPointF(width, y));
    drawRow(y, {QStringLiteral("Total"), {}, {}, {}, totalText()}, bold);
    // A failed end() is reported, because it can mean the pages were not finished.
    if (!painter.end())
        throw VenueError(QStringLiteral("The bill could not be finished."));
}

void Bill::writePdf(const QString &path) const
{
    QPdfWriter writer(path);
    // The PDF is drawn at 300 dpi, and paint()'s pixel sizes follow from this resolution.
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Bill for room %1").arg(m_room));
    writer.setCreator(QStringLiteral("Servicedesk"));
    try {
        paint(writer);
    } catch (const VenueError &) {
        throw VenueError(QStringLiteral("Cannot write the file '%1'.").arg(path));
    }
    qCInfo(lcDesk) << "bill written as PDF:" << m_lines.size() << "lines";
}
