/*
 * Adds the DVD commands and the audio and subtitle track submenus to the video's menu, and
 * forwards mouse moves and releases over the video to the DVD navigator. The track items are made
 * once, hidden, and filled from a DvdTrackMenus object that setPlayback makes for each engine and
 * navigator; its changed signal redraws them through showTrackMenus. The DVD items are enabled
 * only while the sequencer reports a DVD, checked each time the menu is about to show. Error
 * messages from the sequencer are queued and shown one message box at a time.
 */
#include "player/ui/DvdControls.h"

#include "player/media/MediaEngine.h"
#include "player/playback/DvdNavigator.h"
#include "player/playback/DvdTrackMenus.h"
#include "player/playback/Sequencer.h"
#include "player/ui/PlayerUiLog.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

DvdControls::DvdControls(QMenu &videoMenu, QWidget &video, QWidget *surface, QObject *parent)
    : QObject(parent)
    , m_videoMenu(videoMenu)
    , m_video(video)
{
    m_videoMenu.addSeparator()->setObjectName(u"N8"_s);
    // The table keeps each object name, caption and handler together, so the loop adds the five
    // commands in menu order.
    const struct {
        const char *name;
        const char *caption;
        void (DvdControls::*handler)();
    } items[] = {
        {"Menu_DVDRoot", "DVD Menu(Root)", &DvdControls::Menu_DVDRootClick},
        {"Menu_Next_Chapter", "Next Chapter", &DvdControls::Menu_Next_ChapterClick},
        {"Menu_Previous_Chapter", "Previous Chapter", &DvdControls::Menu_Previous_ChapterClick},
        {"Menu_Fast_Forward", "Fast Forward", &DvdControls::Menu_Fast_ForwardClick},
        {"Menu_Rewind", "Rewind", &DvdControls::Menu_RewindClick},
    };
    size_t n = 0;
    for (const auto &item : items) {
        QAction *action = m_videoMenu.addAction(QLatin1String(item.caption), this, item.handler);
        action->setObjectName(QLatin1String(item.name));
        // m_dvdItems gathers these commands and, below, the two submenu actions, so
        // PopupMenuDVDPopup enables or disables them all together.
        m_dvdItems[n++] = action;
    }

    m_audioMenu = m_videoMenu.addMenu(u"Audio Language"_s);
    m_audioMenu->setObjectName(u"Menu_DVDAudio"_s);
    m_dvdItems[n++] = m_audioMenu->menuAction();
    auto *audioGroup = new QActionGroup(this);
    for (int i = 0; i < DvdTrackMenus::AudioItems; ++i) {
        QAction *action = m_audioMenu->addAction(QString());
        action->setObjectName(u"Menu_Audio_Track%1"_s.arg(i + 1));
        action->setData(i);
        action->setCheckable(true);
        // Items stay hidden until showTrackMenus gives them a caption and a visibility from the
        // track state.
        action->setVisible(false);
        audioGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] {
            // Clicks before setPlayback are ignored, since m_tracks is still null.
            if (m_tracks)
                m_tracks->Menu_Audio_Track1Click(i);
        });
        m_audioItems[size_t(i)] = action;
    }

    m_subtitleMenu = m_videoMenu.addMenu(u"Subtitle Language"_s);
    m_subtitleMenu->setObjectName(u"Menu_Subtitle"_s);
    m_dvdItems[n++] = m_subtitleMenu->menuAction();
    // The Off item and the numbered items share one group, so choosing a track unticks Off and the
    // reverse.
    auto *subtitleGroup = new QActionGroup(this);
    m_subtitleOff = m_subtitleMenu->addAction(u"Subtitle Off"_s);
    m_subtitleOff->setObjectName(u"Menu_Subtitle_Track32"_s);
    m_subtitleOff->setCheckable(true);
    m_subtitleOff->setChecked(true);
    subtitleGroup->addAction(m_subtitleOff);
    connect(m_subtitleOff, &QAction::triggered, this, [this] {
        if (m_tracks)
            m_tracks->Menu_Subtitle_Track32Click();
    });
    m_subtitleMenu->addSeparator()->setObjectName(u"N9"_s);
    for (int j = 0; j < DvdTrackMenus::SubtitleItems; ++j) {
        QAction *action = m_subtitleMenu->addAction(QString());
        action->setObjectName(u"Menu_Subtitle_Track%1"_s.arg(j + 1));
        action->setData(j);
        action->setCheckable(true);
        action->setVisible(false);
        subtitleGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, j] {
            if (m_tracks)
                m_tracks->Menu_Subtitle_Track1Click(j);
        });
        m_subtitleItems[size_t(j)] = action;
    }

    connect(&m_videoMenu, &QMenu::aboutToShow, this, &DvdControls::PopupMenuDVDPopup);
    // The surface may be null and is then skipped; mouse tracking makes moves arrive without a
    // button held.
    for (QWidget *watched : {&video, surface}) {
        if (!watched)
            continue;
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    // Run once here so the DVD items start in the right enabled state before the menu is first
    // shown.
    PopupMenuDVDPopup();
}

void DvdControls::setPlayback(Sequencer *sequencer, DvdNavigator *navigator, MediaEngine *engine)
{
    m_sequencer = sequencer;
    m_navigator = navigator;
    // Deleting the previous DvdTrackMenus also drops its connections, so the old engine's signals
    // no longer reach it.
    delete m_tracks;
    m_tracks = new DvdTrackMenus(engine, navigator, this);
    connect(m_tracks, &DvdTrackMenus::changed, this, &DvdControls::showTrackMenus);
    if (engine) {
        connect(engine, &MediaEngine::dvdChapterStarted, m_tracks, &DvdTrackMenus::MsPlayer1DVDChapterStart);
        // Every entry starts on a pipeline made afresh: nothing of the last disc shows.
        connect(engine, &MediaEngine::stateChanged, m_tracks, [this](MediaEngine::State state) {
            if (state == MediaEngine::State::NotInitialised)
                m_tracks->hideAll();
        });
    }
    if (sequencer)
        connect(sequencer, &Sequencer::dvdRenderMessages, this, &DvdControls::queueMessages);
    // Redraws at once so the menus show the new track state.
    showTrackMenus();
}

bool DvdControls::isDvdPlaying() const
{
    // Without a sequencer nothing counts as a DVD.
    return m_sequencer && m_sequencer->isDvd();
}

void DvdControls::PopupMenuDVDPopup()
{
    const bool dvd = isDvdPlaying();
    for (QAction *item : m_dvdItems)
        item->setEnabled(dvd);
}

void DvdControls::Menu_DVDRootClick()
{
    if (m_navigator)
        m_navigator->showRootMenu();
}

void DvdControls::Menu_Next_ChapterClick()
{
    if (m_navigator)
        m_navigator->nextChapter();
}

void DvdControls::Menu_Previous_ChapterClick()
{
    if (m_navigator)
        m_navigator->previousChapter();
}

void DvdControls::Menu_Fast_ForwardClick()
{
    if (m_navigator)
        m_navigator->fastForward(ScanSpeed);
}

void DvdControls::Menu_RewindClick()
{
    if (m_navigator)
        m_navigator->rewind(ScanSpeed);
}

void DvdControls::VideoBoxMouseMove(QPoint at)
{
    // Moves are forwarded only while a DVD plays, with the point and the video's size.
    if (m_navigator && isDvdPlaying())
        m_navigator->selectButtonAt(at, m_video.size());
}

void DvdControls::VideoBoxMouseUp(QPoint at)
{
    if (m_navigator && isDvdPlaying())
        m_navigator->activateButtonAt(at, m_video.size());
}

bool DvdControls::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (widget) {
            // Points from either watched widget are mapped through global coordinates into
            // m_video's own coordinates, so the navigator always gets positions relative to the
            // video.
            const QPoint at = m_video.mapFromGlobal(widget->mapToGlobal(mouse->position().toPoint()));
            if (event->type() == QEvent::MouseMove)
                VideoBoxMouseMove(at);
            else
                VideoBoxMouseUp(at);
        }
    }
    // The event is always passed on; this filter only observes.
    return QObject::eventFilter(watched, event);
}

void DvdControls::showTrackMenus()
{
    if (!m_tracks)
        return;
    for (int i = 0; i < DvdTrackMenus::AudioItems; ++i) {
        const DvdTrackMenus::Item &item = m_tracks->audioItem(i);
        QAction *action = m_audioItems[size_t(i)];
        action->setText(item.caption);
        action->setVisible(item.visible);
        action->setChecked(item.checked);
    }
    for (int j = 0; j < DvdTrackMenus::SubtitleItems; ++j) {
        const DvdTrackMenus::Item &item = m_tracks->subtitleItem(j);
        QAction *action = m_subtitleItems[size_t(j)];
        action->setText(item.caption);
        action->setVisible(item.visible);
        action->setChecked(item.checked);
    }
    // The Off tick is set after the loops, from the track state rather than from the group.
    m_subtitleOff->setChecked(m_tracks->subtitleOffChecked());
}

void DvdControls::queueMessages(const QStringList &messages)
{
    // Messages arriving while a box is open wait in the list.
    m_pendingMessages += messages;
    if (!m_messageOpen)
        showNextMessage();
}

// One box at a time, in order: the next opens when the last is closed.
void DvdControls::showNextMessage()
{
    if (m_pendingMessages.isEmpty()) {
        m_messageOpen = false;
        return;
    }
    const QString text = m_pendingMessages.takeFirst();
    qCWarning(lcPlayerUi).noquote() << "DVD:" << text;
    // The box belongs to the video's top-level window; WA_DeleteOnClose frees it once closed.
    auto *box = new QMessageBox(QMessageBox::Critical, u"Error"_s, text, QMessageBox::Ok, m_video.window());
    box->setObjectName(u"DvdErrorBox"_s);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the box calls showNextMessage, which opens the next one or clears m_messageOpen when
    // the list is empty.
    connect(box, &QDialog::finished, this, &DvdControls::showNextMessage);
    m_messageOpen = true;
    // open() returns at once without waiting for the box, so messageShown is emitted while the box
    // is still showing.
    box->open();
    emit messageShown(text);
}
