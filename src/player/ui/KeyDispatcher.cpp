#include "player/ui/KeyDispatcher.h"
#include "player/media/VideoBox.h"
#include "player/ui/ArtistPanel.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/HomePage.h"
#include "player/ui/MainWindow.h"
#include "player/ui/NamePadPanel.h"
#include "player/ui/PlayListPage.h"
#include "player/ui/SongListPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
// Functions of the key map, by their place in it.
enum Function {
    VideoFullScreen = 0,
    ExitProgram = 1,
    Play = 2,
    Pause = 3,
    Repeat = 4,
    NextSong = 5,
    KaraokeChannel = 6,
    MainMenu = 7,
    OpenPlayList = 8,
    Back = 9,
    IncreaseVolume = 10,
    DecreaseVolume = 11,
    PlayListTop = 12,
    PlayListDown = 13,
    Delete = 14,
};

// The order in which the window compares its bindings: the first match wins.
constexpr Function WindowOrder[] = {VideoFullScreen, Pause,        Play, Repeat,         NextSong,       KaraokeChannel,
                                    MainMenu,        OpenPlayList, Back, IncreaseVolume, DecreaseVolume, ExitProgram};
constexpr Function VideoOrder[] = {VideoFullScreen, Pause, Play, KaraokeChannel, IncreaseVolume, DecreaseVolume};

constexpr int CodeEnter = 13;
constexpr int CodeEsc = 27;
constexpr int CodePageUp = 33;
constexpr int CodePageDown = 34;
constexpr int CodeLeft = 37;
constexpr int CodeUp = 38;
constexpr int CodeRight = 39;
constexpr int CodeDown = 40;
constexpr int CodeF1 = 112;

bool altOnly(const QKeyEvent &key)
{
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

bool ctrlOnly(const QKeyEvent &key)
{
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}
} // namespace

KeyDispatcher::KeyDispatcher(TFormMain &form)
    : QObject(&form)
    , m_form(form)
{
}

int KeyDispatcher::keyCode(int qtKey)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return CodeF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Escape: return CodeEsc;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return CodeEnter;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Up: return CodeUp;
    case Qt::Key_Down: return CodeDown;
    case Qt::Key_Left: return CodeLeft;
    case Qt::Key_Right: return CodeRight;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_PageUp: return CodePageUp;
    case Qt::Key_PageDown: return CodePageDown;
    case Qt::Key_Space: return 32;
    default: break;
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the platform's codes of digits and letters are their upper-case characters
    return 0;
}

bool KeyDispatcher::isNamed(int index, int code) const
{
    const KeyMapFile::Binding &b = m_bindings[size_t(index)];
    return code != 0 && b.kind == KeyMapFile::Binding::NamedKey && b.code == code;
}

bool KeyDispatcher::isCharacter(int index, QChar c) const
{
    const KeyMapFile::Binding &b = m_bindings[size_t(index)];
    return b.kind == KeyMapFile::Binding::Character && b.code == c.unicode();
}

bool KeyDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // The window's focused control, also while another application is active.
    QWidget *focus = widget->window() == &m_form ? m_form.focusWidget() : QApplication::focusWidget();
    // A key propagating to the parents of the focused control was seen already.
    if (widget != focus && !(focus == nullptr && widget->isWindow()))
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    const int code = keyCode(key.key());
    const QString text = key.text();
    const bool typesCharacter = !text.isEmpty() && !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    const QChar character = typesCharacter ? text.front() : QChar();

    // While the video fills the screen in its own window, only its keys apply.
    if (widget->window() != &m_form) {
        if (!m_form.findChild<VideoBox *>() || !m_form.findChild<VideoBox *>()->isVideoFullScreen()
            || QApplication::activeModalWidget())
            return false;
        bool taken = videoKeyDown(code);
        if (typesCharacter)
            taken = videoCharacter(character) || taken;
        return taken;
    }
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != &m_form)
        return false;

    bool downTaken = windowKeyDown(key, code);
    if (!downTaken)
        downTaken = fieldKeyDown(focus, key, code);
    bool characterTaken = false;
    if (typesCharacter) {
        characterTaken = windowCharacter(character);
        if (!characterTaken)
            characterTaken = fieldCharacter(m_form.focusWidget(), character);
    }
    return downTaken || characterTaken;
}

bool KeyDispatcher::runWindowFunction(int index)
{
    switch (Function(index)) {
    case VideoFullScreen: m_form.VideoBoxDblClick(); break;
    case Pause: m_form.Btn_stopClick(); break;
    case Play: m_form.Btn_PlayClick(); break;
    case Repeat: m_form.Btn_RePlayClick(); break;
    case NextSong: m_form.Btn_NextPlayClick(); break;
    case KaraokeChannel: m_form.Btn_ChannelClick(); break;
    case MainMenu: m_form.Btn_MainClick(); break;
    case OpenPlayList: m_form.Btn_ListClick(); break;
    case Back: m_form.Btn_FHClick(); break;
    case IncreaseVolume: m_form.stepVolume(1000); break;
    case DecreaseVolume: m_form.stepVolume(-1000); break;
    case ExitProgram: m_form.Menu_QuitClick(); break;
    default: return false;
    }
    return true;
}

bool KeyDispatcher::windowKeyDown(const QKeyEvent &key, int code)
{
    if (ctrlOnly(key) && key.key() == Qt::Key_D) {
        m_form.stepVolume(-1000);
        return true;
    }
    if (ctrlOnly(key) && key.key() == Qt::Key_U) {
        m_form.stepVolume(1000);
        return true;
    }
    if (code == CodeF1)
        return true;
    for (Function f : WindowOrder) {
        if (isNamed(f, code))
            return runWindowFunction(f);
    }
    return false;
}

bool KeyDispatcher::windowCharacter(QChar c)
{
    for (Function f : WindowOrder) {
        if (isCharacter(f, c))
            return runWindowFunction(f);
    }
    return false;
}

bool KeyDispatcher::videoKeyDown(int code)
{
    const auto toggle = [this] {
        m_form.VideoBoxDblClick();
        if (!m_form.findChild<VideoBox *>()->isVideoFullScreen())
            m_form.Btn_MainClick();
        return true;
    };
    if (code == CodeEsc)
        return toggle();
    for (Function f : VideoOrder) {
        if (isNamed(f, code))
            return f == VideoFullScreen ? toggle() : runWindowFunction(f);
    }
    return false;
}

bool KeyDispatcher::videoCharacter(QChar c)
{
    for (Function f : VideoOrder) {
        if (!isCharacter(f, c))
            continue;
        if (f == VideoFullScreen) {
            m_form.VideoBoxDblClick();
            if (!m_form.findChild<VideoBox *>()->isVideoFullScreen())
                m_form.Btn_MainClick();
            return true;
        }
        return runWindowFunction(f);
    }
    return false;
}

bool KeyDispatcher::fieldKeyDown(QWidget *field, const QKeyEvent &key, int code)
{
    if (!field)
        return false;
    HomePage *home = m_form.homePage();
    CodePadPanel *codePad = m_form.codePadPanel();
    NamePadPanel *namePad = m_form.namePadPanel();
    ArtistPanel *artists = m_form.artistPanel();
    SongListPage *songs = m_form.songListPage();
    PlayListPage *playList = m_form.playListPage();
    const bool del = isNamed(Delete, code);

    if (field == home->Edit_main) {
        if (code == CodeUp) {
            m_form.homeVolumeUp();
            return true;
        }
        if (code == CodeDown) {
            m_form.stepVolume(-1000);
            return true;
        }
        return false;
    }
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
            case Qt::Key_T: m_form.Button_TopClick(); return true;
            case Qt::Key_N: m_form.Button_NextClick(); return true;
            case Qt::Key_S: m_form.Button_SaveClick(); return true;
            case Qt::Key_L: m_form.Button_LoadClick(); return true;
            case Qt::Key_U: m_form.Button_UpClick(); return true;
            case Qt::Key_D: m_form.Button_DownClick(); return true;
            default: break;
            }
        }
        if (isNamed(PlayListTop, code)) {
            m_form.Button_TopClick();
            return true;
        }
        if (isNamed(PlayListDown, code)) {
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
    HomePage *home = m_form.homePage();
    CodePadPanel *codePad = m_form.codePadPanel();
    NamePadPanel *namePad = m_form.namePadPanel();
    ArtistPanel *artists = m_form.artistPanel();
    SongListPage *songs = m_form.songListPage();
    PlayListPage *playList = m_form.playListPage();
    const bool enter = c.unicode() == CodeEnter;
    const bool del = isCharacter(Delete, c);

    if (field == home->Edit_main) {
        switch (c.unicode()) {
        case u'1': m_form.ButtonMain1Click(); break;
        case u'2': m_form.ButtonMain2Click(); break;
        case u'3': m_form.ButtonMain3Click(); break;
        case u'4': m_form.ButtonMain4Click(); break;
        case CodeEnter: m_form.Btn_PlayClick(); break;
        case u'A':
        case u'a': m_form.Btn_ChannelClick(); break;
        default: break;
        }
        home->Edit_main->clear();
        return true; // the field is emptied after every character
    }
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
        if (isCharacter(PlayListTop, c)) {
            m_form.Button_TopClick();
            return true;
        }
        if (isCharacter(PlayListDown, c)) {
            m_form.Button_NextClick();
            return true;
        }
        return false;
    }
    return false;
}
