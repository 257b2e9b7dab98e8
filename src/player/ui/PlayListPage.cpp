/*
 * Builds the play-list page. It holds a grid of the queue, a bar of move, save and load buttons, a
 * hidden panel that asks for a code, and a context menu that adds files or removes the selected
 * entry. Handlers act on the session's PlayQueue and SavedQueues and report through two signals:
 * queueChanged with a cursor value after a change, and failed with any VenueError, which the page
 * does not show itself. Save and Load share one panel. m_saveAction records which was asked,
 * Button_OKClick carries it out, and a single-shot timer closes the panel and, after a load,
 * restarts playback from the top.
 */
#include "player/ui/PlayListPage.h"

#include "player/core/PlayQueue.h"
#include "player/core/SavedQueues.h"
#include "player/core/ScreenLayout.h"
#include "player/playback/Sequencer.h"
#include "player/session/PlayerTexts.h"
#include "player/session/RoomSession.h"
#include "player/ui/PlayerGrid.h"
#include "shared/VenueError.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

PlayListPage::PlayListPage(RoomSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("PanelGQList"));
    epGrid_List = PlayerGrid::create(this, QStringLiteral("epGrid_List"));
    bar = new QWidget(this);
    const auto button = [this](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(name);
        // NoFocus keeps the focus on the grid when a button is clicked, and the page's keys are
        // taken only while the grid holds the focus.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Button_Save = button(QStringLiteral("SaveList"), QStringLiteral("Button_Save"));
    Button_Load = button(QStringLiteral("LoadList"), QStringLiteral("Button_Load"));
    Button_Top = button(QStringLiteral("Top"), QStringLiteral("Button_Top"));
    Button_Up = button(QStringLiteral("Up"), QStringLiteral("Button_Up"));
    Button_Next = button(QStringLiteral("Next"), QStringLiteral("Button_Next"));
    Button_Down = button(QStringLiteral("Bottom"), QStringLiteral("Button_Down"));
    FlatPanel_Save_Load = new QWidget(bar);
    FlatPanel_Save_Load->setObjectName(QStringLiteral("FlatPanel_Save_Load"));
    // Without this attribute, a plain QWidget does not paint a style sheet background.
    FlatPanel_Save_Load->setAttribute(Qt::WA_StyledBackground);
    Label_Infor = new QLabel(PlayerTexts::CodePrompt, FlatPanel_Save_Load);
    Label_Infor->setObjectName(QStringLiteral("Label_Infor"));
    Edit_Tel = new QLineEdit(FlatPanel_Save_Load);
    Edit_Tel->setObjectName(QStringLiteral("Edit_Tel"));
    Button_OK = new QPushButton(PlayerTexts::SaveCaption, FlatPanel_Save_Load);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setFocusPolicy(Qt::NoFocus);
    // The panel stays hidden until Save or Load asks for a code.
    FlatPanel_Save_Load->hide();

    connect(Button_Top, &QPushButton::clicked, this, &PlayListPage::Button_TopClick);
    connect(Button_Up, &QPushButton::clicked, this, &PlayListPage::Button_UpClick);
    connect(Button_Next, &QPushButton::clicked, this, &PlayListPage::Button_NextClick);
    connect(Button_Down, &QPushButton::clicked, this, &PlayListPage::Button_DownClick);
    connect(Button_Save, &QPushButton::clicked, this, &PlayListPage::Button_SaveClick);
    connect(Button_Load, &QPushButton::clicked, this, &PlayListPage::Button_LoadClick);
    connect(Button_OK, &QPushButton::clicked, this, &PlayListPage::Button_OKClick);
    // Return in the code box confirms, just like the OK button.
    connect(Edit_Tel, &QLineEdit::returnPressed, this, &PlayListPage::Button_OKClick);
    Timer_close.setSingleShot(true);
    // This interval is replaced before every start in Button_OKClick.
    Timer_close.setInterval(2500);
    connect(&Timer_close, &QTimer::timeout, this, &PlayListPage::Timer_closeTimer);

    // The page watches the grid's focus, so returning to the grid hides the save/load panel.
    epGrid_List->installEventFilter(this);
    // A right-click on the grid lists its actions in the order they are added below.
    epGrid_List->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *openFile = new QAction(QStringLiteral("Open File..."), epGrid_List);
    openFile->setObjectName(QStringLiteral("Menu_OpenFile"));
    connect(openFile, &QAction::triggered, this, &PlayListPage::Menu_OpenFileClick);
    auto *separator = new QAction(epGrid_List);
    separator->setSeparator(true);
    auto *remove = new QAction(QStringLiteral("Remove"), epGrid_List);
    remove->setObjectName(QStringLiteral("Menu_Remove"));
    connect(remove, &QAction::triggered, this, &PlayListPage::Menu_RemoveClick);
    epGrid_List->addActions({openFile, separator, remove});
}

void PlayListPage::open()
{
    FlatPanel_Save_Load->hide();
    Edit_Tel->clear();
}

bool PlayListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == epGrid_List && event->type() == QEvent::FocusIn)
        epGrid_ListEnter();
    // The filter never consumes the event; the grid still gets it.
    return QWidget::eventFilter(watched, event);
}

void PlayListPage::epGrid_ListEnter()
{
    FlatPanel_Save_Load->hide();
}

void PlayListPage::Menu_OpenFileClick()
{
    PlayQueue *queue = m_session.data().queue();
    if (!queue)
        return;
    // The dialog opens in the session's folder. If it is cancelled, the empty list stops here.
    const QStringList files = QFileDialog::getOpenFileNames(window(), PlayerTexts::Title, m_session.folder(),
                                                            QStringLiteral("All File(*.*) (*)"));
    if (files.isEmpty())
        return;
    try {
        queue->addFiles(files);
        emit queueChanged(1);
    } catch (const VenueError &e) {
        emit failed(e);
    }
}

void PlayListPage::Menu_RemoveClick()
{
    PlayQueue *queue = m_session.data().queue();
    // A current entry number of zero or below stops here, as does a missing queue.
    const int xh = PlayerGrid::currentXh(epGrid_List);
    if (!queue || xh <= 0)
        return;
    try {
        queue->remove(xh);
        emit queueChanged(0);
        // After a removal the first row becomes current.
        epGrid_List->setCurrentIndex(epGrid_List->model()->index(0, 0));
    } catch (const VenueError &e) {
        emit failed(e);
    }
}

void PlayListPage::queueMove(int move)
{
    PlayQueue *queue = m_session.data().queue();
    const int xh = PlayerGrid::currentXh(epGrid_List);
    if (!queue || xh <= 0)
        return;
    try {
        // Only a positive cursor from the move emits queueChanged. Zero or below changes nothing
        // shown.
        const int cursor = queue->move(PlayQueue::Move(move), xh);
        if (cursor > 0)
            emit queueChanged(cursor);
    } catch (const VenueError &e) {
        emit failed(e);
    }
}

void PlayListPage::Button_TopClick()
{
    // The move travels as an int and is cast back to PlayQueue::Move in queueMove.
    queueMove(PlayQueue::Top);
}

void PlayListPage::Button_UpClick()
{
    queueMove(PlayQueue::Up);
}

void PlayListPage::Button_NextClick()
{
    queueMove(PlayQueue::Next);
}

void PlayListPage::Button_DownClick()
{
    queueMove(PlayQueue::Bottom);
}

void PlayListPage::askForCode(bool save)
{
    // The mode is stored before the panel shows, and Button_OKClick reads it later. The prompt is
    // reset because an earlier result message may still be in it.
    m_saveAction = save;
    Label_Infor->setText(PlayerTexts::CodePrompt);
    Button_OK->setText(save ? PlayerTexts::SaveCaption : PlayerTexts::LoadCaption);
    FlatPanel_Save_Load->show();
    Edit_Tel->setFocus();
}

void PlayListPage::Button_SaveClick()
{
    askForCode(true);
}

void PlayListPage::Button_LoadClick()
{
    askForCode(false);
}

void PlayListPage::Button_OKClick()
{
    SavedQueues *saved = m_session.data().savedQueues();
    if (!saved || !m_session.data().queue())
        return;
    SavedQueues::Result result;
    try {
        // The code is passed exactly as typed, to save or to load according to the stored mode.
        result = m_saveAction ? saved->save(Edit_Tel->text()) : saved->load(Edit_Tel->text());
    } catch (const VenueError &e) {
        emit failed(e);
        return;
    }
    switch (result) {
    case SavedQueues::Result::QueueEmpty:
        // With an empty queue nothing is shown, and the panel stays open.
        return;
    case SavedQueues::Result::CodeTooShort:
        // A short code, a missing list or nothing saved each beep, put their message in the prompt
        // and leave the panel open for another try.
        Label_Infor->setText(PlayerTexts::CodeTooShort);
        QApplication::beep();
        return;
    case SavedQueues::Result::NoSavedList:
    case SavedQueues::Result::NothingSaved:
        Label_Infor->setText(SavedQueues::resultText(result));
        QApplication::beep();
        return;
    case SavedQueues::Result::Saved:
    case SavedQueues::Result::Loaded:
        break;
    }
    Label_Infor->setText(SavedQueues::resultText(result));
    // After a save the panel closes 2000 ms later, so the message can be read. After a load it
    // closes after 10 ms, and queueChanged(1) is emitted first.
    Timer_close.setInterval(m_saveAction ? 2000 : 10);
    if (!m_saveAction)
        emit queueChanged(1);
    Timer_close.start();
}

void PlayListPage::Timer_closeTimer()
{
    Timer_close.stop();
    FlatPanel_Save_Load->hide();
    // The grid takes the focus back, so its keys work again.
    epGrid_List->setFocus();
    PlayQueue *queue = m_session.data().queue();
    Sequencer *sequencer = m_session.sequencer();
    // Only after a load, and only when nextXH is above 1 and there is a sequencer, does play go
    // back to position 1 and the sequencer restart from the top.
    if (!m_saveAction && queue && queue->nextXH() > 1 && sequencer) {
        queue->setPlayXH(1);
        sequencer->restartFromTop();
    }
}

bool PlayListPage::fieldKeyDown(QWidget *field, const QKeyEvent &key, int code, const KeyMap &map)
{
    if (field != epGrid_List)
        return false;
    // With Alt alone, T, N, S, L, U and D press Top, Next, Save, Load, Up and Bottom. Any other
    // Alt key falls through to the key map checks.
    if (altOnly(key)) {
        switch (key.key()) {
        case Qt::Key_T:
            Button_TopClick();
            return true;
        case Qt::Key_N:
            Button_NextClick();
            return true;
        case Qt::Key_S:
            Button_SaveClick();
            return true;
        case Qt::Key_L:
            Button_LoadClick();
            return true;
        case Qt::Key_U:
            Button_UpClick();
            return true;
        case Qt::Key_D:
            Button_DownClick();
            return true;
        default:
            break;
        }
    }
    if (isNamed(map, RemoteFunction::PlayListTop, code))
        Button_TopClick();
    else if (isNamed(map, RemoteFunction::PlayListDown, code))
        Button_NextClick();
    else
        return false;
    return true;
}

bool PlayListPage::fieldCharacter(QWidget *field, QChar c, const KeyMap &map)
{
    if (field != epGrid_List)
        return false;
    // The same two remote functions are matched by the character they type.
    if (isCharacter(map, RemoteFunction::PlayListTop, c))
        Button_TopClick();
    else if (isCharacter(map, RemoteFunction::PlayListDown, c))
        Button_NextClick();
    else
        return false;
    return true;
}

void PlayListPage::applyLayout(const ScreenLayout &l)
{
    epGrid_List->setGeometry(l.playGrid);
    // The grid's column widths come from the layout's number and artist columns.
    PlayerGrid::applyLayout(epGrid_List, l, {l.playNoColumn, l.playArtistColumn});
    bar->setGeometry(l.playBar);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    const std::pair<QPushButton *, QRect> places[] = {
        {Button_Save, l.saveButton}, {Button_Load, l.loadButton}, {Button_Top, l.topButton},
        {Button_Up, l.upButton},     {Button_Next, l.nextButton}, {Button_Down, l.bottomButton},
    };
    for (const auto &[b, r] : places) {
        // Each button is inset 2 px on every side, leaving 4 px between neighbours.
        b->setGeometry(r.adjusted(2, 2, -2, -2));
        b->setFont(buttonFont);
    }
    FlatPanel_Save_Load->setGeometry(l.saveLoadPanel);
    Label_Infor->setGeometry(l.saveLoadPrompt);
    Edit_Tel->setGeometry(l.saveLoadCode);
    Button_OK->setGeometry(l.saveLoadConfirm);
    Button_OK->setFont(buttonFont);
    QFont small = font();
    // The prompt and the code box sizes are scaled from 16 px and 20 px by the layout's vertical
    // scale.
    small.setPixelSize(l.scaleV(16));
    Label_Infor->setFont(small);
    QFont editFont = font();
    editFont.setPixelSize(l.scaleV(20));
    Edit_Tel->setFont(editFont);
}
