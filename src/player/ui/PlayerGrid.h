#pragma once
#include <QList>
#include <QString>

class QTableView;
class QWidget;
struct ScreenLayout;

// The player's grids: read-only, whole rows selected, large rows for a
// room's screen; the last column takes the rest of the width.
namespace PlayerGrid {

QTableView *create(QWidget *parent, const QString &objectName);

// Font and row height from the layout; `fixedColumns` are the widths of the
// first columns, the last one stretches.
void applyLayout(QTableView *grid, const ScreenLayout &layout, const QList<int> &fixedColumns);

// The XH of the current entry of a grid showing the queue; 0 when none.
int currentXh(const QTableView *grid);

} // namespace PlayerGrid
