/*
 * Lists the orders and calls for the desk, each row an item plus the time it was handled here,
 * which stays null while it waits. setWaiting merges each poll. Waiting rows the library no longer
 * lists leave, and so do rows handled here more than KeepHandledSeconds ago. Items not yet shown
 * are appended by time. markHandled stamps rows locally. Both recount the waiting rows, and the
 * count is signalled only when it changes.
 */
#include "servicedesk/core/ServiceFeedModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QSet>

namespace {
const QColor WaitingBackground(0xff, 0xd8, 0x4d);
const QColor WaitingText(0x1a, 0x12, 0x06);
const QColor HandledText(0x8a, 0x8a, 0x8a);
} // namespace

ServiceFeedModel::ServiceFeedModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

int ServiceFeedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ServiceFeedModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ServiceFeedModel::whatText(const ServiceItem &item)
{
    // An order reads as its name and quantity: text "Beer" with quantity 3 gives "Beer x 3".
    if (item.kind == ServiceItem::Call)
        return item.text;
    return QStringLiteral("%1 x %2").arg(item.text).arg(item.quantity);
}

ServiceKey ServiceFeedModel::key(int row) const
{
    const ServiceItem &item = m_rows.at(row).item;
    return {item.kind, item.id};
}

QVariant ServiceFeedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    const ServiceItem &item = row.item;
    const bool waiting = row.handled.isNull();
    switch (role) {
    case WaitingRole:
        return waiting;
    case Qt::DisplayRole:
        switch (index.column()) {
        case Time:
            return item.time.isValid() ? item.time.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("-");
        case Room:
            return item.room;
        case Kind:
            if (!waiting)
                return item.kind == ServiceItem::Order ? QStringLiteral("Order, handled")
                                                       : QStringLiteral("Call, handled");
            return item.kind == ServiceItem::Order ? QStringLiteral("Order") : QStringLiteral("Call");
        case What:
            return whatText(item);
        case Amount: {
            // A call has no amount cell; an order whose price could not be read shows "-".
            if (item.kind == ServiceItem::Call)
                return {};
            const std::optional<Price> amount = item.amount();
            return amount ? amount->toText() : QStringLiteral("-");
        }
        }
        return {};
    case Qt::BackgroundRole:
        return waiting ? QVariant(QBrush(WaitingBackground)) : QVariant();
    case Qt::ForegroundRole:
        return QBrush(waiting ? WaitingText : HandledText);
    case Qt::FontRole:
        if (waiting) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == Amount ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ToolTipRole:
        // The What column's full text doubles as its tooltip.
        return index.column() == What ? QVariant(whatText(item)) : QVariant();
    default:
        return {};
    }
}

QVariant ServiceFeedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Time:
        return QStringLiteral("Time");
    case Room:
        return QStringLiteral("Room");
    case Kind:
        return QStringLiteral("Kind");
    case What:
        return QStringLiteral("Order or call");
    case Amount:
        return QStringLiteral("Amount");
    }
    return {};
}

void ServiceFeedModel::removeRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void ServiceFeedModel::countWaiting()
{
    int count = 0;
    for (const Row &row : std::as_const(m_rows))
        count += row.handled.isNull() ? 1 : 0;
    // An unchanged count emits nothing, so the title is rebuilt only when the number of waiting
    // rows moves.
    if (count == m_waitingCount)
        return;
    m_waitingCount = count;
    emit waitingCountChanged(count);
}

int ServiceFeedModel::setWaiting(const QList<ServiceItem> &waiting, const QDateTime &now)
{
    QSet<ServiceKey> fresh;
    fresh.reserve(waiting.size());
    for (const ServiceItem &item : waiting)
        fresh.insert({item.kind, item.id});

    QSet<ServiceKey> shown;
    // From the last row up, so removing a row does not shift the rows still to be visited.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        const Row &r = m_rows.at(row);
        const ServiceKey k{r.item.kind, r.item.id};
        // Handled elsewhere, or handled here long enough ago.
        const bool gone = r.handled.isNull() ? !fresh.contains(k) : r.handled.secsTo(now) > KeepHandledSeconds;
        if (gone)
            removeRow(row);
        else
            shown.insert(k);
    }
    QList<Row> added;
    for (const ServiceItem &item : waiting) {
        if (!shown.contains({item.kind, item.id}))
            added.append({item, {}});
    }
    if (!added.isEmpty()) {
        // Newest last: orders and calls in the order they were stored.
        std::stable_sort(added.begin(), added.end(),
                         [](const Row &a, const Row &b) { return a.item.time < b.item.time; });
        const int first = int(m_rows.size());
        beginInsertRows({}, first, first + int(added.size()) - 1);
        m_rows += added;
        endInsertRows();
    }
    countWaiting();
    // The number of appended rows is what DeskSession reports through arrived.
    return int(added.size());
}

void ServiceFeedModel::markHandled(const QList<ServiceKey> &keys, const QDateTime &now)
{
    const QSet<ServiceKey> marked(keys.begin(), keys.end());
    for (int row = 0; row < m_rows.size(); ++row) {
        Row &r = m_rows[row];
        // Only rows still waiting are stamped, so marking a row twice keeps its first handled
        // time; keys that match no row are ignored.
        if (r.handled.isNull() && marked.contains({r.item.kind, r.item.id})) {
            r.handled = now;
            // The whole row is signalled because its colours, font and Kind text all change.
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        }
    }
    countWaiting();
}
