#pragma once
#include "player/playback/KeyMap.h"

#include <QChar>
#include <Qt>

#include <functional>

// What a key does in the player. None: the key is not taken and goes on to
// the control that has the focus. Swallow: taken, nothing happens.
enum class KeyAction {
    None,
    Swallow,
    ToggleFullScreen,        // VideoBoxDblClick
    ToggleFullScreenAndHome, // toggle, then HOME when the video is no longer full screen
    Pause,                   // Btn_stopClick
    Play,                    // Btn_PlayClick
    Repeat,                  // Btn_RePlayClick
    Next,                    // Btn_NextPlayClick
    Audio,                   // Btn_ChannelClick
    Home,                    // Btn_MainClick
    PlayList,                // Btn_ListClick
    Back,                    // Btn_FHClick
    VolumeUp,                // VolumeSteps::up
    VolumeDown,              // VolumeSteps::down
    HomeVolumeUp,            // VolumeSteps::homeUp
    OpenQuitDialog,          // Menu_QuitClick
    OpenCodePage,            // ButtonMain1Click
    OpenNamePage,            // ButtonMain2Click
    OpenArtistPage,          // ButtonMain3Click
    OpenServicePage,         // ButtonMain4Click
    QuitShutDown,            // Button_shutdownClick
    QuitClearPassword,       // empty the password field
    QuitQuit,                // Button_QuitClick
    QuitClose,               // close the quit dialog
    KeyUp,                   // the song a semitone higher
    KeyDown,                 // the song a semitone lower
    OpenTopSongs,            // the chart pages: the venue's most sung, this room's beside them
    OpenNewSongs,
    OpenLoveSongs,
    OpenDiscoSongs,
    UseMyKey, // the key offered for the song becomes its key
};

// The volume bar's steps (0..65535), each with its own upper limit.
namespace VolumeSteps {
constexpr int Step = 1000;
constexpr int Maximum = 65535;
// Step up: 65500 or more becomes the maximum.
int up(int position);
// Step down: 0 or less becomes 0.
int down(int position);
// The HOME page's up arrow: only 65535 or more becomes the maximum.
int homeUp(int position);
} // namespace VolumeSteps

// The player's key dispatch without windows: which key does what where.
// A keystroke arrives twice, as a key going down (with its key and
// modifiers) and as the character it types; taking the key-down does not
// stop the character. The main window sees both before the focused field:
// the window asks mainKeyDown()/mainCharacter() first and, when they answer
// None, the table of the field that has the focus (the HOME field here).
// While the video is full screen only the video window's table applies, and
// while the quit dialog is open only the dialog's.
class KeyDispatch
{
public:
    explicit KeyDispatch(KeyMap map = {})
        : m_map(map)
    {}

    const KeyMap &keyMap() const { return m_map; }
    // Whether a key is offered for the song now: "Use my key" is taken only
    // then (on HOME and over the video), so that its key otherwise stays
    // the field's. Without this, never.
    void setOfferStanding(std::function<bool()> stands) { m_offerStands = std::move(stands); }

    // The main window (every page): Ctrl+D, Ctrl+U, F1, then the named keys.
    KeyAction mainKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) const;
    // The main window's characters: the character bindings in the same order.
    KeyAction mainCharacter(QChar c) const;
    // The HOME page's field, after the main window left the key: its fixed
    // keys, then the chart functions' bindings and "Use my key".
    KeyAction homeKeyDown(int qtKey) const;
    KeyAction homeCharacter(QChar c) const;
    // The full-screen video window.
    KeyAction videoKeyDown(int qtKey) const;
    KeyAction videoCharacter(QChar c) const;
    // The quit dialog.
    KeyAction quitKeyDown(int qtKey) const;
    KeyAction quitCharacter(QChar c) const;

    // The key-down code the key map's words name for a Qt key (F1 = 112,
    // Esc = 27, Delete = 46, ...), 0 for keys without one.
    static int keyCode(int qtKey);

private:
    KeyAction windowFunction(bool character, int code) const;
    KeyAction videoFunction(bool character, int code) const;
    KeyAction homeFunction(bool character, int code) const;
    bool offerStands() const { return m_offerStands && m_offerStands(); }

    KeyMap m_map;
    std::function<bool()> m_offerStands;
};
