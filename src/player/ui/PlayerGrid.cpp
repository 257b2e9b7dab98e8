/*
 * Creates the player's table views, sizes them from a ScreenLayout, and reads the current queue
 * entry from one. create() fixes the behaviour that never changes, and applyLayout() sets the
 * sizes that depend on the screen. currentXh() maps the current row to the XH of a QueueModel
 * entry.
 */
#include "player/ui/PlayerGrid.h"

#include "player/core/QueueModel.h"
#include "player/core/ScreenLayout.h"

#include <QHeaderView>
#include <QTableView>

namespace PlayerGrid {

QTableView *create(QWidget *parent, const QString &objectName)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setShowGrid(false);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

void applyLayout(QTableView *grid, const ScreenLayout &layout, const QList<int> &fixedColumns)
{
    QFont font = grid->font();
    font.setPixelSize(layout.gridFontPx);
    grid->setFont(font);
    // The application's style sheet draws the header: its size goes there too.
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-size: %1px; font-weight: bold; }").arg(layout.buttonFontPx));
    // The header height is 34 scaled by the layout's vertical scale.
    grid->horizontalHeader()->setFixedHeight(layout.scaleV(34));
    grid->verticalHeader()->setDefaultSectionSize(layout.gridRowPx);
    // Setting the minimum section size as well keeps rows from shrinking below the layout's row
    // height.
    grid->verticalHeader()->setMinimumSectionSize(layout.gridRowPx);
    // Only the first fixedColumns.size() columns get a width; the stretched last section set in
    // create() fills the rest.
    for (int i = 0; i < fixedColumns.size(); ++i)
        grid->setColumnWidth(i, fixedColumns[i]);
}

int currentXh(const QTableView *grid)
{
    const auto *model = qobject_cast<const QueueModel *>(grid->model());
    const int row = grid->currentIndex().row();
    // Returns 0 when the model is not a QueueModel, when no row is current (row -1), or when the
    // row lies beyond the model's entries.
    return model && row >= 0 && row < model->entries().size() ? model->entries()[row].xh : 0;
}

} // namespace PlayerGrid
