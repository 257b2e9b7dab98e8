/*
 * Builds the remote-control key tab: four runs of line edits stacked in one grid, each run tied to
 * a KeyMapFile key list and its defaults, beside a read-only table of key words. loadKeyMap fills
 * the boxes from the stored files when the main key map exists; Btn3_SaveClick checks every box
 * together and then writes the four parts in order. Any edit hides the "Save OK" label and its
 * note, so they show only after a successful save until the next edit or load.
 */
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
    // The run of spaces in the group title spaces the two headings out over the caption and box
    // columns.
    auto *keys = new QGroupBox(QStringLiteral("Function                                          Remote Control Key"));
    auto *grid = new QGridLayout;
    // Each run starts on the row after the runs before it, so rows and Edit names never repeat; if
    // Keys has 15 entries and KeyChangeKeys 2, the chart run starts at row 17 and its boxes are
    // named Edit18 onward.
    m_boxes = addBoxes(grid, 0, KeyMapFile::Keys, KeyMapFile::boxDefaults());
    m_keyChangeBoxes =
        addBoxes(grid, int(m_boxes.size()), KeyMapFile::KeyChangeKeys, KeyMapFile::keyChangeBoxDefaults());
    m_chartBoxes = addBoxes(grid, int(m_boxes.size() + m_keyChangeBoxes.size()), KeyMapFile::ChartKeys,
                            KeyMapFile::chartDefaults());
    m_offerBoxes = addBoxes(grid, int(m_boxes.size() + m_keyChangeBoxes.size() + m_chartBoxes.size()),
                            KeyMapFile::OfferKeys, KeyMapFile::offerDefaults());
    // Only columns 0 and 1 hold widgets, so stretching column 2 takes the extra width and keeps
    // captions and boxes packed to the left.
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
    // Hidden until a save succeeds.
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

// Returns the boxes in the order of keys; a defaults list shorter than keys leaves the extra boxes
// empty, because value(i) gives an empty string past the end.
QList<QLineEdit *> RemoteKeyTab::addBoxes(QGridLayout *grid, int firstRow, std::span<const KeyMapFile::RemoteKey> keys,
                                          const QStringList &defaults)
{
    QList<QLineEdit *> boxes;
    for (int i = 0; i < int(keys.size()); ++i) {
        const int row = firstRow + i;
        auto *box = new QLineEdit(defaults.value(i));
        box->setObjectName(QStringLiteral("Edit%1").arg(row + 1));
        // The box refuses input beyond the length KeyMapFile allows for a value.
        box->setMaxLength(KeyMapFile::MaxValueLength);
        box->setMaximumWidth(160);
        // textChanged fires on setText too, so loadKeyMap's filling also runs Edit1Change.
        connect(box, &QLineEdit::textChanged, this, &RemoteKeyTab::Edit1Change);
        boxes.append(box);
        grid->addWidget(new QLabel(QLatin1String(keys[size_t(i)].caption)), row, 0);
        grid->addWidget(box, row, 1);
    }
    return boxes;
}

// Builds one table row per KeyHelp entry, with editing and selection turned off so the table
// serves only as a reference.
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
        // fromUtf8 is needed because the arrow entries are not ASCII.
        table->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(KeyHelp[r][0])));
        table->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(KeyHelp[r][1])));
    }
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(table);
    return group;
}

// The labels are hidden first so a reload never leaves "Save OK" over values it did not save.
void RemoteKeyTab::loadKeyMap()
{
    Lab_SaveOK->hide();
    Lab_SaveNote->hide();
    const std::optional<QStringList> stored = KeyMapFile::load(m_folder);
    // Without the main key map file, all four runs keep their current text.
    if (!stored)
        return;
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(stored->value(i));
    // Once the main file exists, each of the other three parts falls back to its own defaults when
    // its file is missing.
    const QStringList keyChange = KeyMapFile::loadKeyChange(m_folder).value_or(KeyMapFile::keyChangeBoxDefaults());
    for (int i = 0; i < m_keyChangeBoxes.size(); ++i)
        m_keyChangeBoxes[i]->setText(keyChange.value(i));
    const QStringList charts = KeyMapFile::loadCharts(m_folder).value_or(KeyMapFile::chartDefaults());
    for (int i = 0; i < m_chartBoxes.size(); ++i)
        m_chartBoxes[i]->setText(charts.value(i));
    const QStringList offer = KeyMapFile::loadOffer(m_folder).value_or(KeyMapFile::offerDefaults());
    for (int i = 0; i < m_offerBoxes.size(); ++i)
        m_offerBoxes[i]->setText(offer.value(i));
}

namespace {
// Collects the texts in box order, which is the order the save and check calls expect.
QStringList textsOf(const QList<QLineEdit *> &boxes)
{
    QStringList texts;
    for (const QLineEdit *box : boxes)
        texts << box->text();
    return texts;
}
} // namespace

QStringList RemoteKeyTab::keyChangeValues() const
{
    return textsOf(m_keyChangeBoxes);
}

QStringList RemoteKeyTab::chartValues() const
{
    return textsOf(m_chartBoxes);
}

QStringList RemoteKeyTab::offerValues() const
{
    return textsOf(m_offerBoxes);
}

QStringList RemoteKeyTab::values() const
{
    return textsOf(m_boxes);
}

// isHidden rather than isVisible, so the answer is right even while the tab itself is not on
// screen.
bool RemoteKeyTab::saveOkShown() const
{
    return !Lab_SaveOK->isHidden();
}

// Only the button is disabled here; Btn3_SaveClick checks the flag again because it is public and
// can be called directly.
void RemoteKeyTab::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    Btn3_Save->setEnabled(!readOnly);
}

void RemoteKeyTab::Btn3_SaveClick()
{
    if (m_readOnly)
        return;
    // All four runs are checked as one list in save order, so a problem in any box stops the save
    // before any file is written.
    const QString problem = KeyMapFile::checkValues(values() + keyChangeValues() + chartValues() + offerValues());
    if (!problem.isEmpty()) {
        ManagerMessages::information(this, problem);
        return;
    }
    // A VenueError from any write ends the sequence: files written before it stay written, later
    // ones are skipped, and "Save OK" stays hidden.
    try {
        KeyMapFile::save(m_folder, values());
        KeyMapFile::saveKeyChange(m_folder, keyChangeValues());
        KeyMapFile::saveCharts(m_folder, chartValues());
        KeyMapFile::saveOffer(m_folder, offerValues());
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
        return;
    }
    Lab_SaveOK->show();
    Lab_SaveNote->show();
}

// Connected to every box, so any change hides both save labels.
void RemoteKeyTab::Edit1Change()
{
    Lab_SaveOK->hide();
    Lab_SaveNote->hide();
}
