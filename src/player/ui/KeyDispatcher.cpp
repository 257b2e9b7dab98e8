#include "player/ui/KeyDispatcher.h"

#include "player/media/VideoBox.h"
#include "player/ui/ArtistPanel.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/HomePage.h"
#include "player/ui/MainWindow.h"
#include "player/ui/NamePadPanel.h"
#include "player/ui/PlayListPage.h"
#include "player/ui/ReceiveInforForm.h"
#include "player/ui/RoomServicesController.h"
#include "player/ui/SongListPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
constexpr int CodeEnter = 13;
constexpr int CodePageUp = 33;
constexpr int CodePageDown = 34;
constexpr int CodeLeft = 37;
constexpr int CodeRight = 39;

bool altOnly(const QKeyEvent &key)
{
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}
} // namespace

KeyDispatcher::KeyDispatcher(TFormMain &form)
    : QObject(&form)
    , m_form(form)
{}

bool KeyDispatcher::isNamed(RemoteFunction function, int code) const
{
    return code != 0 && m_keys.keyMap().isKey(function, code);
}

bool KeyDispatcher::isCharacter(RemoteFunction function, QChar c) const
{
    return m_keys.keyMap().isCharacter(function, c.unicode());
}

bool KeyDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // The focused control of the window the key came to, also while another
    // application is active.
    QWidget *focus = widget->window()->focusWidget();
    // A key propagating to the parents of the focused control was seen already.
    if (widget != focus && !(focus == nullptr && widget->isWindow()))
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    const int code = keyCode(key.key());
    const QString text = key.text();
    const bool typesCharacter = !text.isEmpty() && !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    const QChar character = typesCharacter ? text.front() : QChar();

    // A desk message on screen: the remote's Enter is its OK, in the room's
    // window and over the full-screen video alike (the message window never
    // takes the keys, so that the remote goes on working meanwhile).
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !QApplication::activeModalWidget()
        && (widget->window() == &m_form || widget->window() == m_form.videoSurfaceWindow()) && m_form.roomServices()
        && m_form.roomServices()->messageWindow()->pressOk())
        return true;

    // While the video fills the screen in its own window, only its keys apply.
    if (widget->window() != &m_form) {
        if (!m_form.isVideoFullScreen() || widget->window() != m_form.videoSurfaceWindow()
            || QApplication::activeModalWidget())
            return false;
        const bool downTaken = run(m_keys.videoKeyDown(key.key()));
        const bool characterTaken = typesCharacter && run(m_keys.videoCharacter(character));
        return downTaken || characterTaken;
    }
    // The quit dialog and the message boxes handle their own keys.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != &m_form)
        return false;

    const bool onHome = focus == m_form.homePage()->Edit_main;
    bool downTaken = run(m_keys.mainKeyDown(key.key(), key.modifiers()));
    if (!downTaken)
        downTaken = onHome ? run(m_keys.homeKeyDown(key.key())) : fieldKeyDown(focus, key, code);
    bool characterTaken = false;
    if (typesCharacter) {
        characterTaken = run(m_keys.mainCharacter(character));
        // The key-down may have moved the focus (HOME, BACK, ...).
        QWidget *field = m_form.focusWidget();
        if (!characterTaken && field == m_form.homePage()->Edit_main) {
            run(m_keys.homeCharacter(character));
            m_form.homePage()->Edit_main->clear();
            characterTaken = true; // the HOME field is emptied after every character
        } else if (!characterTaken) {
            characterTaken = fieldCharacter(field, character);
        }
    }
    return downTaken || characterTaken;
}

bool KeyDispatcher::run(KeyAction action)
{
    if (action == KeyAction::None)
        return false;
    m_form.runKeyAction(action);
    return true;
}

bool KeyDispatcher::fieldKeyDown(QWidget *field, const QKeyEvent &key, int code)
{
    if (!field)
        return false;
    CodePadPanel *codePad = m_form.codePadPanel();
    NamePadPanel *namePad = m_form.namePadPanel();
    ArtistPanel *artists = m_form.artistPanel();
    SongListPage *songs = m_form.songListPage();
    PlayListPage *playList = m_form.playListPage();
    const bool del = isNamed(RemoteFunction::Delete, code);

    if (field == codePad->Edit_bh) {
        if (del)
            m_form.Button_bh_delClick();
        return del;
    }
    if (field == namePad->Edit_PY) {
        if (del) {
            m_form.Button_PY_CLClick();
            return true;
        }
        if (code == CodeEnter) {
            m_form.Button_PY_OKClick();
            return true;
        }
        return false;
    }
    if (field == namePad->Edit_PY1) {
        if (del)
            m_form.Button_PY_CLClick();
        return del;
    }
    if (field == artists->Edit_gxpy) {
        if (del) {
            m_form.Button_gxCLClick();
            return true;
        }
        const bool alt = altOnly(key);
        if (alt && key.key() == Qt::Key_F) {
            m_form.Button_gxRClick();
            return true;
        }
        if (alt && key.key() == Qt::Key_M) {
            m_form.Button_gxLClick();
            return true;
        }
        if (alt && key.key() == Qt::Key_G) {
            m_form.Button_gxZHClick();
            return true;
        }
        if (alt && key.key() == Qt::Key_A) {
            m_form.Button_gxAllClick();
            return true;
        }
        if ((alt && key.key() == Qt::Key_U) || code == CodePageUp) {
            m_form.Button_gxUPClick();
            return true;
        }
        if ((alt && key.key() == Qt::Key_D) || code == CodePageDown) {
            m_form.Button_gxDownClick();
            return true;
        }
        return false;
    }
    if (field == songs->cD8B1G1r2id1) {
        if (code == CodeRight || del) {
            songs->DBGrid2->setFocus();
            return true;
        }
        return false;
    }
    if (field == songs->DBGrid2) {
        if (code == CodeLeft) {
            songs->cD8B1G1r2id1->setFocus();
            return true;
        }
        if (del) {
            m_form.Button_Vcdgq_DelClick();
            return true;
        }
        return false;
    }
    if (field == playList->epGrid_List) {
        if (altOnly(key)) {
            switch (key.key()) {
            case Qt::Key_T:
                m_form.Button_TopClick();
                return true;
            case Qt::Key_N:
                m_form.Button_NextClick();
                return true;
            case Qt::Key_S:
                m_form.Button_SaveClick();
                return true;
            case Qt::Key_L:
                m_form.Button_LoadClick();
                return true;
            case Qt::Key_U:
                m_form.Button_UpClick();
                return true;
            case Qt::Key_D:
                m_form.Button_DownClick();
                return true;
            default:
                break;
            }
        }
        if (isNamed(RemoteFunction::PlayListTop, code)) {
            m_form.Button_TopClick();
            return true;
        }
        if (isNamed(RemoteFunction::PlayListDown, code)) {
            m_form.Button_NextClick();
            return true;
        }
        return false;
    }
    return false;
}

bool KeyDispatcher::fieldCharacter(QWidget *field, QChar c)
{
    if (!field)
        return false;
    CodePadPanel *codePad = m_form.codePadPanel();
    NamePadPanel *namePad = m_form.namePadPanel();
    ArtistPanel *artists = m_form.artistPanel();
    SongListPage *songs = m_form.songListPage();
    PlayListPage *playList = m_form.playListPage();
    const bool enter = c.unicode() == CodeEnter;
    const bool del = isCharacter(RemoteFunction::Delete, c);

    if (field == codePad->Edit_bh) {
        if (enter)
            m_form.Button_bh_okClick();
        else if (c.isDigit() && c.unicode() < 128)
            m_form.Button_bh1Click(c == u'0' ? QStringLiteral("10") : QString(c));
        else if (del)
            m_form.Button_bh_delClick();
        codePad->Edit_bh->clear();
        return true;
    }
    if (field == namePad->Edit_PY) {
        if (del)
            m_form.Button_PY_CLClick();
        return del;
    }
    if (field == namePad->Edit_PY1) {
        if (enter)
            m_form.Button_PY_OKClick();
        else if (del)
            m_form.Button_PY_CLClick();
        else if (c.isPrint())
            m_form.namePadRemoteKey(c);
        else
            return false;
        return true;
    }
    if (field == artists->Edit_gxpy) {
        if (c == u'0') {
            m_form.Button_gxRClick();
            return true;
        }
        if (c == u'9') {
            m_form.Button_gxLClick();
            return true;
        }
        if (c >= u'1' && c <= u'8') {
            m_form.Image_s1Click(c.unicode() - u'0');
            return true;
        }
        return false;
    }
    if (field == songs->cD8B1G1r2id1) {
        if (enter) {
            m_form.cD8B1G1r2id1DblClick();
            return true;
        }
        if (del) {
            songs->DBGrid2->setFocus();
            return true;
        }
        return false;
    }
    if (field == songs->DBGrid2) {
        if (enter) {
            songs->cD8B1G1r2id1->setFocus();
            return true;
        }
        if (del) {
            m_form.Button_Vcdgq_DelClick();
            return true;
        }
        return false;
    }
    if (field == playList->epGrid_List) {
        if (isCharacter(RemoteFunction::PlayListTop, c)) {
            m_form.Button_TopClick();
            return true;
        }
        if (isCharacter(RemoteFunction::PlayListDown, c)) {
            m_form.Button_NextClick();
            return true;
        }
        return false;
    }
    return false;
}
