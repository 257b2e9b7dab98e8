#include "manager/ui/RemoteKeyTab.h"

#include "manager/ui/ManagerMessages.h"
#include "shared/IniFile.h"
#include "shared/KeyMapFile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The words a key value may use, as the player decodes them.
const char *const KeyHelp[][2] = {
    {"a~z", "a~z"},
    {"A~Z", "A~Z"},
    {"#,.;'*-+][", "#,.;'*-+]["},
    {"F1~F12", "F1~F12"},
    {"\u2190", "LEFT"},
    {"\u2192", "RIGHT"},
    {"\u2191", "UP"},
    {"\u2193", "DOWN"},
    {"ESC", "ESC"},
    {"BACK", "BACK"},
    {"INSERT", "INSERT"},
    {"DELETE", "DELETE"},
    {"HOME", "HOME"},
    {"END", "END"},
    {"PAGE UP", "PAGEUP"},
    {"PAGE DOWN", "PAGEDOWN"},
    {"SPACE", "SPACE"},
};
} // namespace

const QString RemoteKeyTab::SaveNote = QStringLiteral("The players read the keys when they next start.");

RemoteKeyTab::RemoteKeyTab(QString programFolder, QWidget *parent)
    : QWidget(parent)
    , m_folder(std::move(programFolder))
{
    auto *keys = new QGroupBox(QStringLiteral("Function                                          Remote Control Key"));
    auto *grid = new QGridLayout;
    const QStringList defaults = KeyMapFile::boxDefaults();
    for (int i = 0; i < int(KeyMapFile::Keys.size()); ++i) {
        auto *label = new QLabel(QLatin1String(KeyMapFile::Keys[i].caption));
        auto *box = new QLineEdit(defaults.value(i));
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        box->setMaxLength(KeyMapFile::MaxValueLength);
        box->setMaximumWidth(160);
        connect(box, &QLineEdit::textChanged, this, &RemoteKeyTab::Edit1Change);
        m_boxes.append(box);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
    }
    const QStringList keyChangeDefaults = KeyMapFile::keyChangeBoxDefaults();
    for (int i = 0; i < int(KeyMapFile::KeyChangeKeys.size()); ++i) {
        const int row = int(KeyMapFile::Keys.size()) + i;
        auto *box = new QLineEdit(keyChangeDefaults.value(i));
        box->setObjectName(QStringLiteral("Edit%1").arg(row + 1));
        box->setMaxLength(KeyMapFile::MaxValueLength);
        box->setMaximumWidth(160);
        connect(box, &QLineEdit::textChanged, this, &RemoteKeyTab::Edit1Change);
        m_keyChangeBoxes.append(box);
        grid->addWidget(new QLabel(QLatin1String(KeyMapFile::KeyChangeKeys[size_t(i)].caption)), row, 0);
        grid->addWidget(box, row, 1);
    }
    grid->setColumnStretch(2, 1);
    grid->setVerticalSpacing(4);
    auto *save = new QPushButton(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("Btn3_Save"));
    connect(save, &QPushButton::clicked, this, &RemoteKeyTab::Btn3_SaveClick);
    Btn3_Save = save;
    Lab_SaveOK = new QLabel(QStringLiteral("Save OK"));
    Lab_SaveOK->setObjectName(QStringLiteral("Lab_SaveOK"));
    QFont bold = Lab_SaveOK->font();
    bold.setBold(true);
    Lab_SaveOK->setFont(bold);
    Lab_SaveOK->hide();
    // A player reads the key map only when it starts: say so, or a venue
    // tries the new keys on a running player and thinks the save failed.
    Lab_SaveNote = new QLabel(SaveNote);
    Lab_SaveNote->setObjectName(QStringLiteral("Lab_SaveNote"));
    Lab_SaveNote->hide();
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(save);
    saveRow->addWidget(Lab_SaveOK);
    saveRow->addWidget(Lab_SaveNote);
    saveRow->addStretch();
    auto *keysLayout = new QVBoxLayout(keys);
    keysLayout->addLayout(grid);
    keysLayout->addSpacing(6);
    keysLayout->addLayout(saveRow);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(keys, 1, Qt::AlignTop);
    layout->addWidget(buildKeyHelp(), 1);
}

QWidget *RemoteKeyTab::buildKeyHelp()
{
    auto *group = new QGroupBox(QStringLiteral("Key Help"));
    const int rows = int(std::size(KeyHelp));
    auto *table = new QTableWidget(rows, 2);
    table->setObjectName(QStringLiteral("Table_KeyHelp"));
    table->setHorizontalHeaderLabels({QStringLiteral("Remote control key"), QStringLiteral("Word")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int r = 0; r < rows; ++r) {
        table->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(KeyHelp[r][0])));
        table->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(KeyHelp[r][1])));
    }
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(table);
    return group;
}

void RemoteKeyTab::loadKeyMap()
{
    Lab_SaveOK->hide();
    Lab_SaveNote->hide();
    const std::optional<QStringList> stored = KeyMapFile::load(m_folder);
    if (!stored)
        return;
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(stored->value(i));
    const QStringList keyChange = KeyMapFile::loadKeyChange(m_folder).value_or(KeyMapFile::keyChangeBoxDefaults());
    for (int i = 0; i < m_keyChangeBoxes.size(); ++i)
        m_keyChangeBoxes[i]->setText(keyChange.value(i));
}

QStringList RemoteKeyTab::keyChangeValues() const
{
    QStringList texts;
    for (const QLineEdit *box : m_keyChangeBoxes)
        texts << box->text();
    return texts;
}

QStringList RemoteKeyTab::values() const
{
    QStringList texts;
    for (const QLineEdit *box : m_boxes)
        texts << box->text();
    return texts;
}

bool RemoteKeyTab::saveOkShown() const
{
    return !Lab_SaveOK->isHidden();
}

void RemoteKeyTab::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    Btn3_Save->setEnabled(!readOnly);
}

void RemoteKeyTab::Btn3_SaveClick()
{
    if (m_readOnly)
        return;
    const QString problem = KeyMapFile::checkValues(values() + keyChangeValues());
    if (!problem.isEmpty()) {
        ManagerMessages::information(this, problem);
        return;
    }
    try {
        KeyMapFile::save(m_folder, values());
        KeyMapFile::saveKeyChange(m_folder, keyChangeValues());
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
        return;
    }
    Lab_SaveOK->show();
    Lab_SaveNote->show();
}

void RemoteKeyTab::Edit1Change()
{
    Lab_SaveOK->hide();
    Lab_SaveNote->hide();
}
