#pragma once
#include <QSortFilterProxyModel>

// The board as the clerk sorts and narrows it: by any column (numbers as
// numbers), by a text found in the room's name or in what it plays, and by
// state.
// Threading: the window's thread.
class RoomBoardFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum class Show { All, Online, Offline, Alarm };

    explicit RoomBoardFilter(QObject *parent = nullptr);

    void setText(const QString &text);
    void setShow(Show show);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_text;
    Show m_show = Show::All;
};
