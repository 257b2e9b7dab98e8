#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>

class DvdNavigator;
class DvdTrackMenus;
class MediaEngine;
class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class Sequencer;

// The DVD part of the video's pop-up menu and the mouse on the disc's menus:
// after "Play" and "Pause", a separator (N8), the seven DVD-only items
// (enabled when the menu pops up exactly while a DVD entry plays), the
// "Audio Language" submenu (eight items) and the "Subtitle Language" submenu
// ("Subtitle Off", N9, twenty items), filled at every chapter start. A mouse
// move over the video selects the disc's menu button under it, a release of
// any button activates it. A disc that loads only partly shows its messages
// one box after the other.
// Threading: user-interface thread.
class DvdControls : public QObject
{
    Q_OBJECT
public:
    // Adds the items to `videoMenu`; the mouse is watched on `video` and on
    // `surface` (the native window inside it), which may be the same.
    DvdControls(QMenu &videoMenu, QWidget &video, QWidget *surface, QObject *parent = nullptr);

    // Any may be null (no DVD navigation: the items stay disabled and empty).
    void setPlayback(Sequencer *sequencer, DvdNavigator *navigator, MediaEngine *engine);

    void PopupMenuDVDPopup();
    void Menu_DVDRootClick();
    void Menu_Next_ChapterClick();
    void Menu_Previous_ChapterClick();
    void Menu_Fast_ForwardClick();
    void Menu_RewindClick();
    void VideoBoxMouseMove(QPoint at);
    void VideoBoxMouseUp(QPoint at);

    DvdTrackMenus *trackMenus() const { return m_tracks; }
    QMenu *audioMenu() const { return m_audioMenu; }
    QMenu *subtitleMenu() const { return m_subtitleMenu; }
    // The seven DVD-only items, in menu order.
    const std::array<QAction *, 7> &dvdItems() const { return m_dvdItems; }
    QAction *audioItem(int index) const { return m_audioItems.at(size_t(index)); }
    QAction *subtitleItem(int index) const { return m_subtitleItems.at(size_t(index)); }
    QAction *subtitleOffItem() const { return m_subtitleOff; }

    static constexpr double ScanSpeed = 8.0;

signals:
    // A message box of a partly loaded disc opened (for the tests).
    void messageShown(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isDvdPlaying() const;
    void showTrackMenus();
    void queueMessages(const QStringList &messages);
    void showNextMessage();

    QMenu &m_videoMenu;
    QWidget &m_video;
    QPointer<Sequencer> m_sequencer;
    DvdNavigator *m_navigator = nullptr;
    DvdTrackMenus *m_tracks = nullptr;
    std::array<QAction *, 7> m_dvdItems{};
    QMenu *m_audioMenu = nullptr;
    QMenu *m_subtitleMenu = nullptr;
    std::array<QAction *, 8> m_audioItems{};
    std::array<QAction *, 20> m_subtitleItems{};
    QAction *m_subtitleOff = nullptr;
    QStringList m_pendingMessages;
    bool m_messageOpen = false;
};
