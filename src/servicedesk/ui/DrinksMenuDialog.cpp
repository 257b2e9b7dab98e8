/*
 * Edits the venue's drinks menu in a modal dialog: a grid lists each drink with its price and
 * unit, and three fields below it edit the chosen drink. Every read and write is a job submitted
 * through the DeskLink with this dialog as context; its callback gets a problem text, treated as
 * success when empty. Each successful add, save or remove ends in reload, which reads the whole
 * menu again and rebuilds m_drinks and the grid row for row. So a grid row's index is also its
 * index in m_drinks. Failures emit refused and show a message box, and a successful read emits
 * loaded.
 */
#include "servicedesk/ui/DrinksMenuDialog.h"

#include "servicedesk/ui/DeskMessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

TFormDrinks::TFormDrinks(DeskLink &link, QWidget *parent)
    : QDialog(parent)
    , m_link(link)
{
    setObjectName(QStringLiteral("TFormDrinks"));
    setWindowTitle(QStringLiteral("Drinks menu"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    Grid_Menu = new QTableWidget(0, 3, this);
    Grid_Menu->setObjectName(QStringLiteral("Grid_Menu"));
    Grid_Menu->setHorizontalHeaderLabels({QStringLiteral("Drink"), QStringLiteral("Price"), QStringLiteral("Unit")});
    Grid_Menu->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grid_Menu->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid_Menu->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid_Menu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid_Menu->verticalHeader()->hide();
    layout->addWidget(Grid_Menu, 1);

    auto *form = new QFormLayout;
    Edit_Name = new QLineEdit(this);
    Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
    Edit_Price = new QLineEdit(this);
    Edit_Price->setObjectName(QStringLiteral("Edit_Price"));
    Edit_Price->setPlaceholderText(QStringLiteral("12 or 12.50"));
    Edit_Unit = new QLineEdit(this);
    Edit_Unit->setObjectName(QStringLiteral("Edit_Unit"));
    form->addRow(QStringLiteral("&Name:"), Edit_Name);
    form->addRow(QStringLiteral("&Price:"), Edit_Price);
    form->addRow(QStringLiteral("&Unit:"), Edit_Unit);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    Btn_Add = new QPushButton(QStringLiteral("&Add"), this);
    Btn_Add->setObjectName(QStringLiteral("Btn_Add"));
    Btn_Save = new QPushButton(QStringLiteral("&Save changes"), this);
    Btn_Save->setObjectName(QStringLiteral("Btn_Save"));
    Btn_Remove = new QPushButton(QStringLiteral("&Remove"), this);
    Btn_Remove->setObjectName(QStringLiteral("Btn_Remove"));
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addWidget(Btn_Add);
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Remove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(Btn_Add, &QPushButton::clicked, this, &TFormDrinks::Btn_AddClick);
    connect(Btn_Save, &QPushButton::clicked, this, &TFormDrinks::Btn_SaveClick);
    connect(Btn_Remove, &QPushButton::clicked, this, &TFormDrinks::Btn_RemoveClick);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Grid_Menu, &QTableWidget::itemSelectionChanged, this, &TFormDrinks::showRow);
    reload();
}

void TFormDrinks::reload()
{
    // The job fills this shared list and the callback reads it afterwards; the shared pointer
    // keeps the list alive for both lambdas.
    auto drinks = std::make_shared<QList<MenuDrink>>();
    m_link.submit([drinks](const Database &db) { *drinks = DrinksMenu::list(db); }, this,
                  [this, drinks](const QString &problem) {
                      // On a failed read the grid and m_drinks keep their previous contents.
                      if (!problem.isEmpty()) {
                          emit refused(problem);
                          DeskMessageBox::show(this, QMessageBox::Critical,
                                               QStringLiteral("The drinks menu could not be read.\n") + problem);
                          return;
                      }
                      m_drinks = *drinks;
                      Grid_Menu->setRowCount(int(m_drinks.size()));
                      for (int row = 0; row < m_drinks.size(); ++row) {
                          const MenuDrink &d = m_drinks.at(row);
                          Grid_Menu->setItem(row, 0, new QTableWidgetItem(d.name));
                          // A drink without a price shows "-" in the grid, but an empty Price
                          // field when chosen.
                          auto *price = new QTableWidgetItem(d.price ? d.price->toText() : QStringLiteral("-"));
                          price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                          Grid_Menu->setItem(row, 1, price);
                          Grid_Menu->setItem(row, 2, new QTableWidgetItem(d.unit));
                      }
                      emit loaded();
                  });
}

void TFormDrinks::showRow()
{
    const int row = Grid_Menu->currentRow();
    // currentRow is -1 when no row is current, and then the fields keep their text.
    if (row < 0 || row >= m_drinks.size())
        return;
    const MenuDrink &d = m_drinks.at(row);
    Edit_Name->setText(d.name);
    Edit_Price->setText(d.price ? d.price->toText() : QString());
    Edit_Unit->setText(d.unit);
}

qint64 TFormDrinks::selectedId() const
{
    const int row = Grid_Menu->currentRow();
    // 0 stands for no selection; Save and Remove then do nothing, without a message.
    return row >= 0 && row < m_drinks.size() ? m_drinks.at(row).id : 0;
}

void TFormDrinks::change(DeskLink::Job job)
{
    m_link.submit(std::move(job), this, [this](const QString &problem) {
        if (!problem.isEmpty()) {
            emit refused(problem);
            // Refused changes are shown as information rather than as a critical error, and the
            // grid is not reloaded.
            DeskMessageBox::show(this, QMessageBox::Information, problem);
            return;
        }
        reload();
    });
}

void TFormDrinks::Btn_AddClick()
{
    const QString name = Edit_Name->text();
    const QString price = Edit_Price->text();
    const QString unit = Edit_Unit->text();
    // The texts are copied into the job, which checks them with DrinksMenu::checked when it runs,
    // not here.
    change([name, price, unit](const Database &db) { DrinksMenu::add(db, DrinksMenu::checked(name, price, unit)); });
}

void TFormDrinks::Btn_SaveClick()
{
    // The id is taken at click time, so a selection change before the job runs does not change
    // which drink is updated.
    const qint64 id = selectedId();
    if (id == 0)
        return;
    const QString name = Edit_Name->text();
    const QString price = Edit_Price->text();
    const QString unit = Edit_Unit->text();
    change([id, name, price, unit](const Database &db) {
        MenuDrink drink = DrinksMenu::checked(name, price, unit);
        drink.id = id;
        DrinksMenu::update(db, drink);
    });
}

void TFormDrinks::Btn_RemoveClick()
{
    const qint64 id = selectedId();
    if (id == 0)
        return;
    // Removes by id only; the fields are left holding the removed drink until the reload's
    // selection change replaces them.
    change([id](const Database &db) { DrinksMenu::remove(db, id); });
}
