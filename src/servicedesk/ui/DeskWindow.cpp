/*
 * Builds the service desk window around one DeskSession and turns the session's signals and the
 * clerk's clicks into view updates and session requests. The constructor creates the session from
 * the library settings and puts a RoomBoardFilter between the session's board model and the rooms
 * grid. It then builds the board, feed, alarm panel and menus and connects the session's signals,
 * and only then starts the session. Each write is a session call that takes this window as context
 * and a callback receiving a problem text; an empty text is treated as success and shown in the
 * status bar, any other as an error box. Mute and skin settings are read from and saved to the
 * program folder through DeskConfig.
 */
#include "servicedesk/ui/DeskWindow.h"

#include "player/media/ToneBeep.h"
#include "player/services/ServicesConfig.h"
#include "servicedesk/core/DeskConfig.h"
#include "servicedesk/core/DeskLog.h"
#include "servicedesk/core/RoomBoardFilter.h"
#include "servicedesk/ui/BillDialog.h"
#include "servicedesk/ui/DeskMessageBox.h"
#include "servicedesk/ui/DrinksMenuDialog.h"
#include "shared/VenueError.h"
#include "widgets/SkinEngine.h"
#include "widgets/SkinThemes.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("Servicedesk");
// The rooms keep a message to one line of at most this many characters.
constexpr int MaxMessageLength = 254;

// Makes a read-only grid of whole rows that allows several rows to be selected at once, with no
// row numbers and no word wrap.
QTableView *tableView(const QString &objectName, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Fixed row heights: a poll never makes the view measure 200 rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's line height plus 10 pixels, so a 16-pixel font gives 26-pixel rows.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 10);
    return view;
}
} // namespace

TFormDesk::TFormDesk(const QString &folder, const DatabaseConfig &library, const Options &options)
    : m_folder(folder)
    , m_session(library, options.pollMs)
{
    setObjectName(QStringLiteral("TFormDesk"));
    setWindowTitle(m_session.title());
    resize(1280, 800);
    // The filter must exist before buildBoard, which hands it to the rooms grid as its model.
    m_filter = new RoomBoardFilter(this);
    m_filter->setSourceModel(&m_session.board());
    MediaOutputSettings output;
    // An empty sink option falls back to GStreamer's autoaudiosink, the desktop's default output.
    output.audioSink = options.audioSink.isEmpty() ? QStringLiteral("autoaudiosink") : options.audioSink;
    m_chime = new ToneBeep(output, this);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    Label_Notice = new QLabel(central);
    Label_Notice->setObjectName(QStringLiteral("Label_Notice"));
    Label_Notice->setTextFormat(Qt::PlainText);
    Label_Notice->setWordWrap(true);
    Label_Notice->setStyleSheet(
        QStringLiteral("QLabel { background: #ffd24a; color: #1a1206; padding: 8px; font-weight: bold; }"));
    // Stays hidden until libraryChanged brings a non-empty notice.
    Label_Notice->hide();
    layout->addWidget(Label_Notice);

    auto *split = new QSplitter(Qt::Horizontal, central);
    split->addWidget(buildBoard());
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(buildFeed(), 1);
    // The alarm panel is built after the feed, and all three panels are built before the session
    // signals are connected, because the polled handler reads Edit_AlarmText.
    rightLayout->addWidget(buildAlarm());
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    setCentralWidget(central);
    buildMenus();
    statusBar()->showMessage(QStringLiteral("Connecting to the library..."));

    connect(&m_session, &DeskSession::titleChanged, this, &QWidget::setWindowTitle);
    connect(&m_session, &DeskSession::arrived, this, &TFormDesk::chime);
    connect(&m_session, &DeskSession::alarmChanged, this, &TFormDesk::showAlarmState);
    connect(&m_session, &DeskSession::polled, this, [this] {
        showCounts();
        // The session's alarm text is copied in only when the field is empty and not focused, so a
        // text the clerk is typing is never overwritten by a poll.
        if (Edit_AlarmText->text().isEmpty() && !Edit_AlarmText->hasFocus())
            Edit_AlarmText->setText(m_session.alarmText());
    });
    connect(&m_session, &DeskSession::libraryChanged, this, [this](const QString &notice) {
        Label_Notice->setText(notice);
        // An empty notice means the library is reachable again: the banner is hidden and the
        // status bar says so.
        Label_Notice->setVisible(!notice.isEmpty());
        statusBar()->showMessage(notice.isEmpty() ? QStringLiteral("The library is back.")
                                                  : QStringLiteral("The library cannot be reached."));
    });
    // Started last, after every widget and connection is in place.
    m_session.start();
}

TFormDesk::~TFormDesk()
{
    // Stopped here as well as in closeEvent, for a window destroyed without being closed.
    m_session.stop();
}

void TFormDesk::closeEvent(QCloseEvent *event)
{
    m_session.stop();
    event->accept();
}

QWidget *TFormDesk::buildBoard()
{
    auto *box = new QGroupBox(QStringLiteral("Rooms"), this);
    auto *layout = new QVBoxLayout(box);
    auto *tools = new QHBoxLayout;
    Edit_Filter = new QLineEdit(box);
    Edit_Filter->setObjectName(QStringLiteral("Edit_Filter"));
    Edit_Filter->setPlaceholderText(QStringLiteral("Find a room, a song or an artist"));
    Edit_Filter->setClearButtonEnabled(true);
    ComboBox_Show = new QComboBox(box);
    ComboBox_Show->setObjectName(QStringLiteral("ComboBox_Show"));
    ComboBox_Show->addItem(QStringLiteral("All rooms"), int(RoomBoardFilter::Show::All));
    ComboBox_Show->addItem(QStringLiteral("Online rooms"), int(RoomBoardFilter::Show::Online));
    ComboBox_Show->addItem(QStringLiteral("Offline rooms"), int(RoomBoardFilter::Show::Offline));
    ComboBox_Show->addItem(QStringLiteral("Rooms showing the alarm"), int(RoomBoardFilter::Show::Alarm));
    Label_Rooms = new QLabel(box);
    Label_Rooms->setObjectName(QStringLiteral("Label_Rooms"));
    tools->addWidget(Edit_Filter, 1);
    tools->addWidget(ComboBox_Show);
    tools->addWidget(Label_Rooms);
    layout->addLayout(tools);

    Grid_Rooms = tableView(QStringLiteral("Grid_Rooms"), box);
    Grid_Rooms->setModel(m_filter);
    Grid_Rooms->setSortingEnabled(true);
    // Rows start sorted by room name; clicking a header re-sorts through the filter, not the
    // session's model.
    Grid_Rooms->sortByColumn(RoomBoardModel::Room, Qt::AscendingOrder);
    QHeaderView *header = Grid_Rooms->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Only the now-playing column stretches, taking whatever width the fixed-size columns leave.
    header->setSectionResizeMode(RoomBoardModel::NowPlaying, QHeaderView::Stretch);
    header->resizeSection(RoomBoardModel::Room, 150);
    header->resizeSection(RoomBoardModel::State, 130);
    header->resizeSection(RoomBoardModel::Waiting, 110);
    header->resizeSection(RoomBoardModel::Alarm, 120);
    header->resizeSection(RoomBoardModel::Version, 80);
    layout->addWidget(Grid_Rooms, 1);

    auto *send = new QHBoxLayout;
    ComboBox_Message = new QComboBox(box);
    ComboBox_Message->setObjectName(QStringLiteral("ComboBox_Message"));
    ComboBox_Message->setEditable(true);
    ComboBox_Message->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Message->addItems(ServicesConfig::callMessages(m_folder));
    // Editable with NoInsert, so a typed message is sent but never added to the list; index -1
    // starts the field empty instead of on the first stored message.
    ComboBox_Message->setCurrentIndex(-1);
    ComboBox_Message->lineEdit()->setMaxLength(MaxMessageLength);
    ComboBox_Message->lineEdit()->setPlaceholderText(QStringLiteral("A message to the rooms"));
    Btn_SendSelected = new QPushButton(QStringLiteral("Send to &selected rooms"), box);
    Btn_SendSelected->setObjectName(QStringLiteral("Btn_SendSelected"));
    Btn_SendAll = new QPushButton(QStringLiteral("Send to &all online rooms"), box);
    Btn_SendAll->setObjectName(QStringLiteral("Btn_SendAll"));
    send->addWidget(new QLabel(QStringLiteral("Message:"), box));
    send->addWidget(ComboBox_Message, 1);
    send->addWidget(Btn_SendSelected);
    send->addWidget(Btn_SendAll);
    layout->addLayout(send);

    connect(Edit_Filter, &QLineEdit::textChanged, m_filter, &RoomBoardFilter::setText);
    connect(ComboBox_Show, &QComboBox::currentIndexChanged, this,
            [this] { m_filter->setShow(RoomBoardFilter::Show(ComboBox_Show->currentData().toInt())); });
    connect(Btn_SendSelected, &QPushButton::clicked, this, &TFormDesk::Btn_SendSelectedClick);
    connect(Btn_SendAll, &QPushButton::clicked, this, &TFormDesk::Btn_SendAllClick);
    return box;
}

QWidget *TFormDesk::buildFeed()
{
    auto *box = new QGroupBox(QStringLiteral("Orders and calls"), this);
    auto *layout = new QVBoxLayout(box);
    Grid_Orders = tableView(QStringLiteral("Grid_Orders"), box);
    Grid_Orders->setModel(&m_session.feed());
    QHeaderView *header = Grid_Orders->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(ServiceFeedModel::What, QHeaderView::Stretch);
    header->resizeSection(ServiceFeedModel::Time, 80);
    header->resizeSection(ServiceFeedModel::Room, 110);
    header->resizeSection(ServiceFeedModel::Kind, 110);
    header->resizeSection(ServiceFeedModel::Amount, 90);
    layout->addWidget(Grid_Orders, 1);
    Btn_Handled = new QPushButton(QStringLiteral("Mark &handled"), box);
    Btn_Handled->setObjectName(QStringLiteral("Btn_Handled"));
    layout->addWidget(Btn_Handled, 0, Qt::AlignRight);
    connect(Btn_Handled, &QPushButton::clicked, this, &TFormDesk::Btn_HandledClick);
    // The newest at the bottom, in sight.
    connect(&m_session.feed(), &QAbstractItemModel::rowsInserted, Grid_Orders, &QTableView::scrollToBottom);
    return box;
}

QWidget *TFormDesk::buildAlarm()
{
    auto *box = new QGroupBox(QStringLiteral("Fire alarm"), this);
    auto *layout = new QVBoxLayout(box);
    Label_Alarm = new QLabel(box);
    Label_Alarm->setObjectName(QStringLiteral("Label_Alarm"));
    Label_Alarm->setTextFormat(Qt::PlainText);
    Label_Alarm->setWordWrap(true);
    layout->addWidget(Label_Alarm);
    auto *row = new QHBoxLayout;
    Edit_AlarmText = new QLineEdit(box);
    Edit_AlarmText->setObjectName(QStringLiteral("Edit_AlarmText"));
    Edit_AlarmText->setPlaceholderText(QStringLiteral("The text the rooms show with the alarm"));
    Btn_Alarm = new QPushButton(QStringLiteral("Raise fire alarm..."), box);
    Btn_Alarm->setObjectName(QStringLiteral("Btn_Alarm"));
    Btn_Alarm->setStyleSheet(QStringLiteral("QPushButton { background: #c0392b; color: white; font-weight: bold; "
                                            "padding: 6px 14px; }"));
    Btn_AllClear = new QPushButton(QStringLiteral("All &clear"), box);
    Btn_AllClear->setObjectName(QStringLiteral("Btn_AllClear"));
    row->addWidget(Edit_AlarmText, 1);
    row->addWidget(Btn_Alarm);
    row->addWidget(Btn_AllClear);
    layout->addLayout(row);
    connect(Btn_Alarm, &QPushButton::clicked, this, &TFormDesk::Btn_AlarmClick);
    connect(Btn_AllClear, &QPushButton::clicked, this, &TFormDesk::Btn_AllClearClick);
    // Must run after Btn_AllClear exists, since it enables that button only while the alarm is on.
    showAlarmState();
    return box;
}

void TFormDesk::buildMenus()
{
    QMenu *desk = menuBar()->addMenu(QStringLiteral("&Desk"));
    QAction *drinks = desk->addAction(QStringLiteral("&Drinks menu..."), this, &TFormDesk::Menu_DrinksClick);
    drinks->setObjectName(QStringLiteral("Menu_Drinks"));
    QAction *bill = desk->addAction(QStringLiteral("&Bill of a room..."), this, &TFormDesk::Menu_BillClick);
    bill->setObjectName(QStringLiteral("Menu_Bill"));
    desk->addSeparator();
    desk->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    Menu_Sound = view->addAction(QStringLiteral("&Sound for new orders and calls"));
    Menu_Sound->setObjectName(QStringLiteral("Menu_Sound"));
    Menu_Sound->setCheckable(true);
    // The stored mute setting is applied before the toggled connection, so setting up the menu
    // does not save it back.
    Menu_Sound->setChecked(!DeskConfig::muted(m_folder));
    connect(Menu_Sound, &QAction::toggled, this, &TFormDesk::Menu_SoundClick);
    QMenu *skins = view->addMenu(QStringLiteral("S&kin"));
    auto *group = new QActionGroup(skins);
    const QString stored = DeskConfig::skinName(m_folder);
    for (const SkinThemes::Theme &theme : SkinThemes::all()) {
        QAction *entry = skins->addAction(theme.menuName);
        entry->setObjectName(QStringLiteral("Menu") + theme.menuName);
        entry->setCheckable(true);
        entry->setActionGroup(group);
        // The entry is checked when its theme is the very object findOrBuiltIn returns for the
        // stored name, compared by address, so an unknown stored name checks the theme it falls
        // back to.
        entry->setChecked(&theme == &SkinThemes::findOrBuiltIn(stored));
        const QString name = theme.skinName();
        connect(entry, &QAction::triggered, this, [this, name] {
            // The skin is applied before it is saved, so a failed save still leaves the chosen
            // skin in use for this run.
            applySkin(name);
            try {
                DeskConfig::saveSkinName(m_folder, name);
            } catch (const VenueError &e) {
                failure(QStringLiteral("The skin was not saved."), e.userText());
            }
        });
    }
    // Applies the stored skin at startup, through the same fallback that chose the checked entry.
    applySkin(stored);
}

void TFormDesk::applySkin(const QString &skinName)
{
    m_skinName = skinName;
    // Skipped when the application object is only a QCoreApplication, which has no widgets to
    // style.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        SkinEngine::apply(*app, SkinThemes::findOrBuiltIn(skinName).colours);
}

bool TFormDesk::muted() const
{
    return !Menu_Sound->isChecked();
}

void TFormDesk::Menu_SoundClick(bool on)
{
    try {
        // The menu is checked for sound, so it is stored inverted as muted; if saving fails, the
        // menu keeps its new state for this run only.
        DeskConfig::saveMuted(m_folder, !on);
    } catch (const VenueError &e) {
        failure(QStringLiteral("The sound setting was not saved."), e.userText());
    }
}

void TFormDesk::chime()
{
    if (muted())
        return;
    // Counts only chimes that actually sound, so a muted desk leaves m_chimes unchanged.
    ++m_chimes;
    m_chime->beep();
}

void TFormDesk::showCounts()
{
    const int rooms = m_session.board().rowCount();
    // The online count is the session's count of rooms to power off.
    const int online = m_session.roomsToPowerOff();
    Label_Rooms->setText(QStringLiteral("%1 rooms, %2 online").arg(rooms).arg(online));
    // The status line is left alone while the library is gone, so the notice set by libraryChanged
    // stays visible.
    if (!m_session.link().libraryGone())
        statusBar()->showMessage(QStringLiteral("Up to date."));
}

void TFormDesk::showAlarmState()
{
    const bool on = m_session.alarm();
    Label_Alarm->setText(on ? QStringLiteral("FIRE ALARM RAISED: the rooms show it and switch off.")
                            : QStringLiteral("The fire alarm is off."));
    // The red style is set only while the alarm is on; an empty style sheet returns the label to
    // the current skin.
    Label_Alarm->setStyleSheet(on ? QStringLiteral("QLabel { background: #c0392b; color: white; font-weight: bold; "
                                                   "padding: 6px; }")
                                  : QString());
    Btn_AllClear->setEnabled(on);
}

QStringList TFormDesk::selectedRooms() const
{
    QStringList rooms;
    // Yields one index per fully selected row, taken in the room column, and reads the room name
    // from RoomRole rather than the displayed text.
    const QModelIndexList rows = Grid_Rooms->selectionModel()->selectedRows(RoomBoardModel::Room);
    for (const QModelIndex &index : rows)
        rooms.append(index.data(RoomBoardModel::RoomRole).toString());
    // Sorted case-sensitively; Menu_BillClick relies on the first entry as the room to preselect.
    rooms.sort();
    return rooms;
}

void TFormDesk::selectRooms(const QStringList &rooms)
{
    QItemSelection selection;
    // Walks the filter's rows only, so rooms hidden by the filter stay unselected even if they are
    // named.
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const QModelIndex index = m_filter->index(row, 0);
        if (rooms.contains(index.data(RoomBoardModel::RoomRole).toString()))
            selection.select(index, m_filter->index(row, RoomBoardModel::ColumnCount - 1));
    }
    // ClearAndSelect drops any earlier selection, which is why only the named rooms end up
    // selected.
    Grid_Rooms->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TFormDesk::sendTo(const QStringList &rooms, const QString &what)
{
    const QString text = ComboBox_Message->currentText();
    // The message is checked before the rooms, so with neither given the clerk is asked for the
    // message first; `what` is the hint shown when the room list is empty.
    if (text.trimmed().isEmpty()) {
        information(QStringLiteral("Choose or type a message first."));
        return;
    }
    if (rooms.isEmpty()) {
        information(what);
        return;
    }
    // The room count is captured now, so the status text matches the request sent: 1 gives
    // "Message sent to 1 room.", 3 gives "Message sent to 3 rooms.".
    m_session.sendMessage(rooms, text, this, [this, count = rooms.size()](const QString &problem) {
        if (!problem.isEmpty()) {
            failure(QStringLiteral("The message was not sent."), problem);
            return;
        }
        statusBar()->showMessage(QStringLiteral("Message sent to %1 %2.")
                                     .arg(count)
                                     .arg(count == 1 ? QStringLiteral("room") : QStringLiteral("rooms")));
    });
}

void TFormDesk::Btn_SendSelectedClick()
{
    sendTo(selectedRooms(), QStringLiteral("Select the rooms on the board first."));
}

void TFormDesk::Btn_SendAllClick()
{
    // Offline rooms are left out: a room closed tonight would show the
    // message to tomorrow's guests.
    sendTo(m_session.board().onlineRooms(), QStringLiteral("No room is online."));
}

void TFormDesk::Btn_HandledClick()
{
    QList<ServiceKey> keys;
    const QModelIndexList rows = Grid_Orders->selectionModel()->selectedRows();
    for (const QModelIndex &index : rows) {
        // Rows already handled are skipped silently; only waiting ones are sent, by their
        // ServiceKey, not by their row.
        if (m_session.feed().isWaiting(index.row()))
            keys.append(m_session.feed().key(index.row()));
    }
    // Also reached when every selected row was already handled.
    if (keys.isEmpty()) {
        information(QStringLiteral("Select the orders and calls to mark handled."));
        return;
    }
    m_session.markHandled(keys, this, [this](const QString &problem) {
        if (!problem.isEmpty())
            failure(QStringLiteral("The orders and calls were not marked handled."), problem);
    });
}

void TFormDesk::Btn_AlarmClick()
{
    // The question includes the session's count of rooms that will power off.
    QMessageBox box(QMessageBox::Warning, Caption, DeskSession::alarmQuestion(m_session.roomsToPowerOff()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Raise the alarm"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Do not raise it"));
    // No is the default, so pressing Enter on the box does not raise the alarm.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;
    // The alarm text is taken from the field as it is, and may be empty.
    m_session.setAlarm(true, Edit_AlarmText->text(), this, [this](const QString &problem) {
        if (!problem.isEmpty())
            failure(QStringLiteral("The fire alarm was NOT raised."), problem);
        else
            statusBar()->showMessage(QStringLiteral("Fire alarm raised."));
    });
}

void TFormDesk::Btn_AllClearClick()
{
    // Ending the alarm sends an empty text.
    m_session.setAlarm(false, {}, this, [this](const QString &problem) {
        if (!problem.isEmpty())
            failure(QStringLiteral("The fire alarm was not ended."), problem);
        else
            statusBar()->showMessage(QStringLiteral("All clear: the fire alarm is off. Rooms that already showed it "
                                                    "still switch off."));
    });
}

void TFormDesk::Menu_DrinksClick()
{
    // Modal; the drinks dialog uses the session's link for its own reads and writes.
    TFormDrinks dialog(m_session.link(), this);
    dialog.exec();
}

void TFormDesk::Menu_BillClick()
{
    QStringList rooms;
    // Rooms come from the session's full board, not the filter, so rooms hidden on the board are
    // still offered.
    for (int row = 0; row < m_session.board().rowCount(); ++row)
        rooms.append(m_session.board().room(row).room);
    rooms.sort(Qt::CaseInsensitive);
    const QStringList selected = selectedRooms();
    // The first selected room in sorted order is preselected; with no selection, value(0) gives an
    // empty name.
    TFormBill dialog(m_session.link(), rooms, selected.value(0), this);
    dialog.exec();
}

void TFormDesk::information(const QString &text)
{
    DeskMessageBox::show(this, QMessageBox::Information, text);
}

void TFormDesk::failure(const QString &what, const QString &problem)
{
    // The failure is logged without quotes before the box is shown, so it is recorded even while
    // the modal box is open.
    qCWarning(lcDesk).noquote() << what << problem;
    DeskMessageBox::show(this, QMessageBox::Critical, what + QLatin1Char('\n') + problem);
}
