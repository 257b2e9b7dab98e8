#pragma once
#include "player/services/Price.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;
class QPagedPaintDevice;

// The venue as a bill names it: the first row of dwxxb.
struct VenueDetails {
    QString name;
    QString address;
    QString phone;
    QString fax;
    QString homePage;

    static VenueDetails read(const Database &db);
    // The lines under the name: those that are not empty, labelled.
    QStringList lines() const;
};

// A room's bill: its order lines since a time the clerk picks, each with its
// amount and the total as exact decimals, with the venue's details; printed,
// or written as PDF or CSV. Reading throws VenueError; writing throws
// VenueError with the file's name.
// Threading: load() on the thread that owns the connection; the rest anywhere.
class Bill
{
public:
    struct Line {
        QDateTime time; // local time
        QString drink;
        qint64 quantity = 0;
        std::optional<Price> price;  // each; nothing when the row's price is not a price
        std::optional<Price> amount; // nothing when the price is unreadable or the amount too large
    };

    Bill() = default;
    Bill(VenueDetails venue, QString room, QDateTime since, QList<Line> lines, QDateTime made);

    // The room's orders stored at `since` or later, by the database's clock.
    static Bill load(const Database &db, const QString &room, const QDateTime &since,
                     const QDateTime &now = QDateTime::currentDateTime());

    const VenueDetails &venue() const { return m_venue; }
    const QString &room() const { return m_room; }
    const QDateTime &since() const { return m_since; }
    const QList<Line> &lines() const { return m_lines; }
    // Nothing when a line's amount is unknown or the sum too large.
    std::optional<Price> total() const;
    QString totalText() const;

    // The bill as CSV: the venue, the room and the time, the lines, the
    // total; ";" between fields, UTF-8.
    QByteArray toCsv() const;
    void writeCsv(const QString &path) const;
    // Draws the bill on pages of `device` (a printer or a PDF writer).
    void paint(QPagedPaintDevice &device) const;
    void writePdf(const QString &path) const;

    static QString timeText(const QDateTime &time);

private:
    VenueDetails m_venue;
    QString m_room;
    QDateTime m_since;
    QDateTime m_made;
    QList<Line> m_lines;
};
