#pragma once
#include "manager/core/GridSource.h"

#include <QWidget>

class Database;
class QTableView;
class QToolButton;
class SqlPagedModel;

// A list page: an editable grid over one table with a navigator
// (first, previous, next, last, insert, delete, edit, store, cancel, refresh).
// Moving to another row or pressing store writes the row in editing.
class ListPage : public QWidget
{
    Q_OBJECT
public:
    explicit ListPage(GridSource source, QWidget *parent = nullptr);

    // Attaches the grid to the table; a failure is shown and leaves it empty.
    void attach(const Database &db);
    void detach();
    bool isAttached() const;

    SqlPagedModel *model() const { return m_model; }

    // Before the grid goes away (another page, another tab, quitting): a row
    // with unsaved changes is saved or dropped as the user answers; false
    // when the user cancels (or the row could not be saved), so the grid stays.
    bool settleEdit();

    // Orders the rows by a column (a click on its title; again: the other way).
    void sortByColumn(int column);

    // Browsing only: no edits, inserts or deletes.
    void setReadOnly(bool readOnly);
    QTableView *grid() const { return m_grid; }
    int currentRow() const;

    // The navigator's buttons.
    void Nav_FirstClick();
    void Nav_PriorClick();
    void Nav_NextClick();
    void Nav_LastClick();
    void Nav_InsertClick();
    void Nav_DeleteClick();
    void Nav_EditClick();
    bool Nav_PostClick(); // false when the database refused the row
    void Nav_CancelClick();
    void Nav_RefreshClick();

private:
    QToolButton *navButton(const QString &text, const QString &tip, const QString &objectName,
                           void (ListPage::*handler)());
    void goToRow(int row);
    void fitColumns();
    void onCurrentRowChanged(int current, int previous);
    void updateButtons();

    GridSource m_source;
    SqlPagedModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QList<QToolButton *> m_editOnly; // store, cancel
    QList<QToolButton *> m_changing; // insert, delete, edit
    bool m_storing = false;
};
