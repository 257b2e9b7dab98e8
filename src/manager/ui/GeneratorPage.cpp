/*
 * Builds the rebuild page and drives it: the user keeps a list of main folders, saved through
 * ManagerConfig after each add or remove, and a list of extensions to skip. Start then hands both
 * lists, the system language and the code-keeping choice to a GeneratorRunner. The runner's
 * signals move the current row through the main folders and their artist folders, advance the song
 * bar and set the status. Its finished result restores the controls and, after a successful
 * rebuild of a writable library, starts a LoudnessRunner, whose progress and failures fill a
 * second bar and a list. Each folder item keeps its path in Qt::UserRole, so the shown text can
 * carry a missing-folder mark without changing what is saved.
 */
#include "manager/ui/GeneratorPage.h"

#include "manager/GeneratorTexts.h"
#include "manager/core/GeneratorRunner.h"
#include "manager/core/LibraryLock.h"
#include "manager/core/LoudnessRunner.h"
#include "manager/core/ManagerConfig.h"
#include "manager/core/ManagerData.h"
#include "manager/ui/HelpText.h"
#include "manager/ui/ManagerMessages.h"
#include "manager/ui/UiLogging.h"
#include "shared/Database.h"
#include "shared/SystemLanguage.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Plain text, so a caption is never taken for rich text however its characters look.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The button has no parent here; the layout the caller adds it to reparents it to the page.
QPushButton *button(const QString &text, const QString &objectName)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    return b;
}
} // namespace

// The widgets must exist before loadMainFolders runs at the end, because it fills ListBox1. The
// loudness finished handler uses List_NotMeasured, which is only created further down; that works
// because the handler can run only after startMeasuring, which cannot happen during construction.
// m_runner and m_loudness have the page as parent and go with it.
GeneratorPage::GeneratorPage(ManagerData &managerData, QString playerServerName, QWidget *parent)
    : QWidget(parent)
    , m_data(managerData)
    , m_playerServerName(std::move(playerServerName))
    , m_runner(new GeneratorRunner(this))
{
    setObjectName(QStringLiteral("GeneratorPage"));
    Memo1 = new QPlainTextEdit(GenerationHelpText);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Wrapped to the column: on a 1280-pixel screen its longest lines are
    // wider than the column has room for.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setMinimumWidth(300);

    Lab_infor = new QLabel(QStringLiteral("Information Display"));
    Lab_infor->setObjectName(QStringLiteral("Lab_infor"));
    Lab_infor->setTextFormat(Qt::PlainText);
    Lab_infor->setWordWrap(true);
    ProgressBar_Songs = new QProgressBar;
    ProgressBar_Songs->setObjectName(QStringLiteral("ProgressBar_Songs"));
    // A range of 0..1 at value 0 shows an empty bar, and the empty format hides the percentage
    // until onSongsFound sets a song count.
    ProgressBar_Songs->setRange(0, 1);
    ProgressBar_Songs->setValue(0);
    ProgressBar_Songs->setFormat(QString());
    ProgressBar_Songs->hide(); // until the first rebuild

    Button_Make = button(QStringLiteral("&Start"), QStringLiteral("Button_Make"));
    auto *sample = button(QStringLiteral("&Sample"), QStringLiteral("Button_sample"));
    auto *back = button(QStringLiteral("&Back"), QStringLiteral("Bnt_Close"));
    // Sample and Back are only passed on as signals; the page itself does nothing for them.
    connect(Button_Make, &QPushButton::clicked, this, &GeneratorPage::Button_MakeClick);
    connect(sample, &QPushButton::clicked, this, &GeneratorPage::sampleRequested);
    connect(back, &QPushButton::clicked, this, &GeneratorPage::closeRequested);

    auto *columns = new QHBoxLayout;
    // The folder and help columns get three parts of the width each and the filter column one.
    columns->addWidget(buildFolderColumn(), 3);
    columns->addWidget(buildFilterColumn(), 1);
    auto *helpColumn = new QVBoxLayout;
    helpColumn->addWidget(Memo1);
    columns->addLayout(helpColumn, 3);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Lab_infor, 3);
    bottom->addWidget(ProgressBar_Songs, 2);
    bottom->addSpacing(12);
    bottom->addWidget(Button_Make);
    bottom->addWidget(sample);
    bottom->addWidget(back);

    m_loudness = new LoudnessRunner(this);
    ProgressBar_Loudness = new QProgressBar;
    ProgressBar_Loudness->setObjectName(QStringLiteral("ProgressBar_Loudness"));
    ProgressBar_Loudness->hide();
    Button_StopLoudness = button(QStringLiteral("Stop &Measuring"), QStringLiteral("Button_StopLoudness"));
    Button_StopLoudness->hide();
    connect(Button_StopLoudness, &QPushButton::clicked, this, &GeneratorPage::Button_StopLoudnessClick);
    // The range is at least 0..1, because a range of 0..0 would turn the bar into a busy
    // indicator; with no songs the range is 0..1 and the value is 0.
    connect(m_loudness, &LoudnessRunner::progress, this, [this](int done, int total) {
        ProgressBar_Loudness->setRange(0, std::max(total, 1));
        ProgressBar_Loudness->setValue(done);
        ProgressBar_Loudness->setFormat(QStringLiteral("Loudness: %1 of %2 songs").arg(done).arg(total));
    });
    // On an error the bar keeps its range, the error is shown and the list is left as it is.
    // Otherwise the bar is full unless the measuring was stopped. With total 500, measured 120 and
    // failed 3, the stopped text reads "377 songs left". The failures are added to a list that
    // startMeasuring cleared, and the list is shown only when it has entries.
    connect(m_loudness, &LoudnessRunner::finished, this, [this](const LoudnessScan::Result &result) {
        Button_StopLoudness->hide();
        if (!result.error.isEmpty()) {
            ProgressBar_Loudness->setFormat(QStringLiteral("Loudness not measured"));
            ManagerMessages::error(this, result.error);
            return;
        }
        ProgressBar_Loudness->setRange(0, 1);
        ProgressBar_Loudness->setValue(result.stopped ? 0 : 1);
        QString measured = QStringLiteral("Loudness: %1 songs measured").arg(result.measured);
        if (result.failed > 0)
            measured += QStringLiteral(", %1 could not be").arg(result.failed);
        ProgressBar_Loudness->setFormat(result.stopped
                                            ? QStringLiteral("Loudness: stopped, %1 songs left for the next rebuild")
                                                  .arg(result.total - result.measured - result.failed)
                                            : measured);
        for (const QString &failure : result.failures)
            List_NotMeasured->addItem(failure);
        List_NotMeasured->setVisible(List_NotMeasured->count() > 0);
    });
    auto *loudnessRow = new QHBoxLayout;
    loudnessRow->addWidget(ProgressBar_Loudness, 1);
    loudnessRow->addWidget(Button_StopLoudness);
    // The songs left out of the last measuring, each with the reason.
    List_NotMeasured = new QListWidget;
    List_NotMeasured->setObjectName(QStringLiteral("List_NotMeasured"));
    List_NotMeasured->setMaximumHeight(90);
    List_NotMeasured->setToolTip(QStringLiteral("Songs whose loudness could not be measured; they play as recorded."));
    List_NotMeasured->hide();

    // The columns take all spare height; the status row, the loudness row and the failure list
    // keep their natural heights below them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);
    layout->addLayout(loudnessRow);
    layout->addWidget(List_NotMeasured);

    connect(m_runner, &GeneratorRunner::status, this, &GeneratorPage::setStatus);
    connect(m_runner, &GeneratorRunner::mainFolderStarted, this, &GeneratorPage::onMainFolderStarted);
    // The folder name is dropped because onArtistFolderStarted needs only the row to select.
    connect(m_runner, &GeneratorRunner::artistFolderStarted, this,
            [this](int index, const QString &) { onArtistFolderStarted(index); });
    connect(m_runner, &GeneratorRunner::songsFound, this, &GeneratorPage::onSongsFound);
    connect(m_runner, &GeneratorRunner::finished, this, &GeneratorPage::onFinished);
    // This reads the saved list and marks the folders that are gone at once, so a missing disk
    // shows before any rebuild.
    loadMainFolders();
}

// ListBox2 spans two grid rows, so it runs down beside both the main folder list and its add and
// remove buttons. The columns share the width 3:2.
QWidget *GeneratorPage::buildFolderColumn()
{
    auto *column = new QWidget;
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget;
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    auto *add = button(QStringLiteral("&Add new folder"), QStringLiteral("Button_ADDdir"));
    auto *remove = button(QStringLiteral("&Remove folder"), QStringLiteral("Button_Del"));
    connect(add, &QPushButton::clicked, this, &GeneratorPage::Button_ADDdirClick);
    connect(remove, &QPushButton::clicked, this, &GeneratorPage::Button_DelClick);

    auto *grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(caption(QStringLiteral("Main Folders (Selected)\neg: /media/Songs1")), 0, 0);
    grid->addWidget(caption(QStringLiteral("Artist Folders Display")), 0, 1, Qt::AlignBottom);
    grid->addWidget(ListBox1, 1, 0);
    grid->addWidget(ListBox2, 1, 1, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    grid->addLayout(buttons, 2, 0);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    return column;
}

// ExtendedSelection with an actions context menu lets a right-click Remove delete several selected
// entries at once. Enter in the edit box adds the entry just as the Add button does.
QWidget *GeneratorPage::buildFilterColumn()
{
    auto *column = new QWidget;
    ListBox_Filter = new QListWidget;
    ListBox_Filter->setObjectName(QStringLiteral("ListBox_Filter"));
    ListBox_Filter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox_Filter->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *remove = new QAction(QStringLiteral("Remove"), ListBox_Filter);
    remove->setObjectName(QStringLiteral("N_Remove"));
    connect(remove, &QAction::triggered, this, &GeneratorPage::N_RemoveClick);
    ListBox_Filter->addAction(remove);

    Edit1a = new QLineEdit;
    Edit1a->setObjectName(QStringLiteral("Edit1a"));
    Edit1a->setPlaceholderText(QStringLiteral(".JPG"));
    auto *add = button(QStringLiteral("Add"), QStringLiteral("ButtonADD"));
    connect(add, &QPushButton::clicked, this, &GeneratorPage::ButtonADDClick);
    connect(Edit1a, &QLineEdit::returnPressed, this, &GeneratorPage::ButtonADDClick);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption(QStringLiteral("Filter Search")));
    layout->addWidget(ListBox_Filter, 1);
    auto *entry = new QHBoxLayout;
    entry->addWidget(Edit1a, 1);
    entry->addWidget(add);
    layout->addLayout(entry);
    return column;
}

bool GeneratorPage::isRunning() const
{
    return m_runner->isRunning();
}

// This reads the path from UserRole, not the text, because missingMainFolders may have rewritten
// the text with a mark.
QStringList GeneratorPage::mainFolders() const
{
    QStringList folders;
    for (int i = 0; i < ListBox1->count(); ++i)
        folders << ListBox1->item(i)->data(Qt::UserRole).toString();
    return folders;
}

void GeneratorPage::appendMainFolder(const QString &path)
{
    auto *item = new QListWidgetItem(ListBox1);
    item->setData(Qt::UserRole, path);
    item->setText(path);
}

// Every item is checked again on each call, and the text and colour of a folder that is back are
// reset, so a mark never stays on a folder that exists. isDir is false for a path that is now a
// file or is unreadable, so that path counts as missing too. The result keeps the list order.
QStringList GeneratorPage::missingMainFolders()
{
    QStringList missing;
    for (int i = 0; i < ListBox1->count(); ++i) {
        QListWidgetItem *item = ListBox1->item(i);
        const QString path = item->data(Qt::UserRole).toString();
        const bool gone = !QFileInfo(path).isDir();
        // Said in the list itself: the folder stays listed, its songs would not.
        item->setText(gone ? GeneratorTexts::MissingFolderEntry.arg(path) : path);
        item->setForeground(gone ? QBrush(Qt::red) : QBrush());
        if (gone)
            missing << path;
    }
    return missing;
}

// The list is cleared first so that loading again does not repeat entries; the result of
// missingMainFolders is not needed, only the marks it sets.
void GeneratorPage::loadMainFolders()
{
    ListBox1->clear();
    for (const QString &path : ManagerConfig::mainFolders(m_data.programFolder()))
        appendMainFolder(path);
    missingMainFolders();
}

// In a read-only library nothing is written. If saving fails, the error is logged and shown, but
// the list on screen keeps the change, so screen and file differ until the next successful save.
void GeneratorPage::rememberMainFolders()
{
    if (m_data.isReadOnly())
        return;
    try {
        ManagerConfig::saveMainFolders(m_data.programFolder(), mainFolders());
    } catch (const VenueError &e) {
        qCWarning(lcManagerUi).noquote() << "the main folder list was not kept:" << e.logText();
        ManagerMessages::error(this, e);
    }
}

// Trailing separators are chopped while more than one character is left, so "/media/Songs1//"
// becomes "/media/Songs1" and "/" stays "/". A cancelled chooser gives an empty string, which is
// refused without a message. The check sees the current list before the new path is appended, and
// the list is saved only after the append.
bool GeneratorPage::addMainFolder(const QString &chosen)
{
    QString path = chosen;
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    if (path.trimmed().isEmpty())
        return false;
    const QString problem = LibraryGenerator::checkNewMainFolder(mainFolders(), path);
    if (!problem.isEmpty()) {
        ManagerMessages::information(this, problem);
        return false;
    }
    appendMainFolder(path);
    rememberMainFolders();
    return true;
}

// Entries are returned in list order as typed, after the trimming done in ButtonADDClick.
QStringList GeneratorPage::filterList() const
{
    QStringList entries;
    for (int i = 0; i < ListBox_Filter->count(); ++i)
        entries << ListBox_Filter->item(i)->text();
    return entries;
}

void GeneratorPage::setFilterList(const QStringList &entries)
{
    ListBox_Filter->clear();
    ListBox_Filter->addItems(entries);
}

QString GeneratorPage::statusText() const
{
    return Lab_infor->text();
}

void GeneratorPage::setStatus(const QString &text)
{
    Lab_infor->setText(text);
}

// A cancelled dialog returns an empty string, which addMainFolder ignores quietly.
void GeneratorPage::Button_ADDdirClick()
{
    addMainFolder(QFileDialog::getExistingDirectory(this, QStringLiteral("Please choose Media main folder")));
}

// There is no confirmation. ListBox2 is cleared because it may be showing the artist folders of
// the removed folder.
void GeneratorPage::Button_DelClick()
{
    if (!ListBox1->currentItem())
        return;
    delete ListBox1->currentItem();
    ListBox2->clear();
    rememberMainFolders();
}

// Blank input is ignored and duplicates are not checked. The edit box is cleared either way, and a
// new entry becomes the current row so it can be seen.
void GeneratorPage::ButtonADDClick()
{
    const QString entry = Edit1a->text().trimmed();
    if (!entry.isEmpty()) {
        ListBox_Filter->addItem(entry);
        ListBox_Filter->setCurrentRow(ListBox_Filter->count() - 1);
    }
    Edit1a->clear();
}

// qDeleteAll deletes the QListWidgetItems, and deleting an item removes it from its list widget.
void GeneratorPage::N_RemoveClick()
{
    qDeleteAll(ListBox_Filter->selectedItems());
}

// Only Start is gated. onFinished reads m_readOnly again, so a change made during a run still
// holds after it.
void GeneratorPage::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    Button_Make->setEnabled(!readOnly);
}

// All checks and the code-keeping lookup come before any control is changed, so an early return
// leaves nothing to undo. Running, read-only state, an empty list, a failed folder check or an
// error from resolveKeepSongCodes each stop here.
void GeneratorPage::Button_MakeClick()
{
    if (isRunning() || m_readOnly)
        return;
    if (ListBox1->count() == 0) {
        ManagerMessages::information(this, GeneratorTexts::NoMainFolder);
        return;
    }
    // A folder that is gone by now (an unmounted disk) would lose its songs.
    missingMainFolders();
    // The check gets the full list, marked missing folders included, and any problem it reports
    // stops the run.
    const QString problem = LibraryGenerator::checkMainFolders(mainFolders());
    if (!problem.isEmpty()) {
        setStatus(GeneratorTexts::Failed);
        ManagerMessages::information(this, problem);
        return;
    }
    GeneratorSettings settings{mainFolders(), filterList(), SystemLanguage::current()};
    try {
        settings.keepSongCodes = LibraryGenerator::resolveKeepSongCodes(m_data.programFolder(), m_data.open());
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
        return;
    }
    // runStarting is emitted before the runner starts, so listeners react before the library is
    // touched; the library tab switches to this page, which detaches the grids, and disables the
    // list buttons.
    emit runStarting();
    setStatus(GeneratorTexts::Starting);
    Button_Make->setEnabled(false);
    // The wait cursor is on the whole window and is removed in onFinished.
    window()->setCursor(Qt::WaitCursor);
    ProgressBar_Songs->setRange(0, 1);
    ProgressBar_Songs->setValue(0);
    ProgressBar_Songs->show();
    // The song bar starts as "0 songs found" until the runner reports a count.
    onSongsFound(0);
    m_runner->start(m_data.config(), settings, m_playerServerName);
}

// The range is the number of artist folders, at least 1, so an empty main folder does not turn the
// bar busy. onArtistFolderStarted sets index + 1, so with 4 folders the last one (index 3) gives 4
// of 4, a full bar.
void GeneratorPage::onMainFolderStarted(int index, const QString &, const QStringList &artistFolders)
{
    ListBox1->setCurrentRow(index);
    ListBox2->clear();
    ListBox2->addItems(artistFolders);
    ProgressBar_Songs->setRange(0, qMax(1, int(artistFolders.size())));
    ProgressBar_Songs->setValue(0);
}

void GeneratorPage::onArtistFolderStarted(int index)
{
    ListBox2->setCurrentRow(index);
    ProgressBar_Songs->setValue(index + 1);
}

void GeneratorPage::onSongsFound(int songs)
{
    ProgressBar_Songs->setFormat(QStringLiteral("%1 songs found").arg(songs));
}

// Success and NoSongs fill the song bar; other outcomes leave it where the run stopped. When codes
// were kept, that text replaces the songs-found count. Any message is shown through
// LibraryLock::explain. Measuring starts only after a success in a writable library, and
// runFinished is emitted last, so the library tab enables the list buttons only after all of this.
void GeneratorPage::onFinished(const GeneratorResult &result)
{
    window()->unsetCursor();
    Button_Make->setEnabled(!m_readOnly);
    setStatus(result.statusText);
    Lab_infor->setToolTip(result.dvdReport);
    if (result.outcome == GeneratorResult::Success || result.outcome == GeneratorResult::NoSongs)
        ProgressBar_Songs->setValue(ProgressBar_Songs->maximum());
    if (result.codesKept)
        ProgressBar_Songs->setFormat(
            GeneratorTexts::CodesKept.arg(result.songs).arg(result.newSongs).arg(result.removedSongs));
    if (!result.message.isEmpty())
        ManagerMessages::error(this, LibraryLock::explain(result.message));
    if (result.outcome == GeneratorResult::Success && !m_readOnly)
        startMeasuring();
    emit runFinished(result);
}

// The failures of the last measuring are cleared. The range 0..0 keeps the bar busy until the
// first progress signal sets a real range.
void GeneratorPage::startMeasuring()
{
    List_NotMeasured->clear();
    List_NotMeasured->hide();
    ProgressBar_Loudness->setRange(0, 0); // busy until the first song is measured
    ProgressBar_Loudness->setFormat(QStringLiteral("Loudness: looking for songs to measure"));
    ProgressBar_Loudness->show();
    Button_StopLoudness->show();
    m_loudness->start(m_data.config());
}

// The finished handler then reports the measuring as stopped, with the count of songs left.
void GeneratorPage::Button_StopLoudnessClick()
{
    m_loudness->stop();
}

bool GeneratorPage::isMeasuring() const
{
    return m_loudness->isRunning();
}

// This is the bar's format text, which holds either the songs-found count or the codes-kept
// summary.
QString GeneratorPage::songCountText() const
{
    return ProgressBar_Songs->format();
}

// The entries are read back in the order they were added in the finished handler.
QStringList GeneratorPage::notMeasured() const
{
    QStringList failures;
    for (int i = 0; i < List_NotMeasured->count(); ++i)
        failures << List_NotMeasured->item(i)->text();
    return failures;
}
