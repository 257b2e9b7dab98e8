#pragma once
#include "servicedesk/core/DeskRows.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>

// The orders and calls from the rooms, newest last. Each one stays
// highlighted until the clerk marks it handled; a row handled here stays a
// while, no longer highlighted, so the clerk sees what was just done, and a
// row another desk handled leaves at the next poll.
// Threading: the window's thread.
class ServiceFeedModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Time, Room, Kind, What, Amount, ColumnCount };
    enum Role { WaitingRole = Qt::UserRole + 1 };
    // How long a row handled here stays in the list.
    static constexpr int KeepHandledSeconds = 600;

    explicit ServiceFeedModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rows not handled, as the last poll read them. Returns how many of
    // them are new to the list.
    int setWaiting(const QList<ServiceItem> &waiting, const QDateTime &now = QDateTime::currentDateTime());
    // The rows the clerk marked: no longer highlighted.
    void markHandled(const QList<ServiceKey> &keys, const QDateTime &now = QDateTime::currentDateTime());

    int waitingCount() const { return m_waitingCount; }
    ServiceKey key(int row) const;
    const ServiceItem &item(int row) const { return m_rows.at(row).item; }
    bool isWaiting(int row) const { return m_rows.at(row).handled.isNull(); }

    // "Beer x 3", or the call's text.
    static QString whatText(const ServiceItem &item);

signals:
    void waitingCountChanged(int count);

private:
    struct Row {
        ServiceItem item;
        QDateTime handled; // null: waiting
    };
    void removeRow(int row);
    void countWaiting();

    QList<Row> m_rows;
    int m_waitingCount = 0;
};
