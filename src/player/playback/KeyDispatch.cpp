/*
 * Turns a Qt key-down or a typed character into the KeyAction of the page that has it. Each entry
 * point first answers its page's fixed keys, then walks an ordered table of remote functions and
 * asks the KeyMap whether that function is bound to the key's code (key-downs) or the character's
 * code (characters). Key-downs are first turned into the key map's codes by keyCode, and a key
 * without a code answers None and goes on to the focused control. "Use my key" is taken only while
 * the offer callback says an offer stands, and VolumeSteps gives the bar positions the volume
 * actions move to.
 */
#include "player/playback/KeyDispatch.h"

#include <QHash>

namespace {

// The main window's functions in the order they are tried: when two are on
// one key, the earlier wins.
struct WindowFunction {
    RemoteFunction function;
    KeyAction action;
};
// Pause comes before Play, so a key the map gives to both pauses. No chart or "Use my key" entries
// are here, so the main window leaves those keys to the HOME field or the video.
constexpr WindowFunction WindowOrder[] = {
    {RemoteFunction::VideoFullScreen, KeyAction::ToggleFullScreen},
    {RemoteFunction::Pause, KeyAction::Pause},
    {RemoteFunction::Play, KeyAction::Play},
    {RemoteFunction::Repeat, KeyAction::Repeat},
    {RemoteFunction::NextSong, KeyAction::Next},
    {RemoteFunction::KaraokeChannel, KeyAction::Audio},
    {RemoteFunction::MainMenu, KeyAction::Home},
    {RemoteFunction::OpenPlayList, KeyAction::PlayList},
    {RemoteFunction::Back, KeyAction::Back},
    {RemoteFunction::IncreaseVolume, KeyAction::VolumeUp},
    {RemoteFunction::DecreaseVolume, KeyAction::VolumeDown},
    {RemoteFunction::ExitProgram, KeyAction::OpenQuitDialog},
    {RemoteFunction::KeyUp, KeyAction::KeyUp},
    {RemoteFunction::KeyDown, KeyAction::KeyDown},
};
// The chart pages open from the HOME page only, after its fixed keys; the
// offered key is taken there and over the video.
constexpr WindowFunction HomeOrder[] = {
    {RemoteFunction::TopSongs, KeyAction::OpenTopSongs},   {RemoteFunction::NewSongs, KeyAction::OpenNewSongs},
    {RemoteFunction::LoveSongs, KeyAction::OpenLoveSongs}, {RemoteFunction::DiscoSongs, KeyAction::OpenDiscoSongs},
    {RemoteFunction::UseMyKey, KeyAction::UseMyKey},
};
// Here VideoFullScreen maps to ToggleFullScreenAndHome. Repeat, Next, Home, PlayList, Back and
// ExitProgram are absent, so their keys answer None over the full-screen video.
constexpr WindowFunction VideoOrder[] = {
    {RemoteFunction::VideoFullScreen, KeyAction::ToggleFullScreenAndHome},
    {RemoteFunction::Pause, KeyAction::Pause},
    {RemoteFunction::Play, KeyAction::Play},
    {RemoteFunction::KaraokeChannel, KeyAction::Audio},
    {RemoteFunction::IncreaseVolume, KeyAction::VolumeUp},
    {RemoteFunction::DecreaseVolume, KeyAction::VolumeDown},
    {RemoteFunction::KeyUp, KeyAction::KeyUp},
    {RemoteFunction::KeyDown, KeyAction::KeyDown},
    {RemoteFunction::UseMyKey, KeyAction::UseMyKey},
};

// The same numbers keyCode gives, so they compare directly with its result.
constexpr int EscCode = 27;
constexpr int EnterCode = 13;
constexpr int F1Code = 112;
constexpr int UpCode = 38;
constexpr int DownCode = 40;

// True only when exactly `wanted` is held: Ctrl+Shift+D is not Ctrl+D, but Ctrl with a keypad key
// still counts.
bool only(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier wanted)
{
    // The keypad flag says where a key sits, not what is held.
    return (modifiers & ~Qt::KeypadModifier) == wanted;
}

} // namespace

namespace VolumeSteps {

// 64600 becomes 65600, which is at least 65500, so the result is 65535. 64400 becomes 65400 and
// stays below the limit.
int up(int position)
{
    const int next = position + Step;
    return next >= 65500 ? Maximum : next;
}

// 500 becomes -500, which is clamped to 0.
int down(int position)
{
    const int next = position - Step;
    return next <= 0 ? 0 : next;
}

// Unlike up(), 64400 gives 65400 and stays there. Only a step past 65535 (65400 becomes 66400) is
// clamped.
int homeUp(int position)
{
    const int next = position + Step;
    return next >= Maximum ? Maximum : next;
}

} // namespace VolumeSteps

int KeyDispatch::keyCode(int qtKey)
{
    // Built once, on the first call, by the lambda. Function-local static initialisation is
    // thread-safe in C++.
    static const QHash<int, int> codes = [] {
        QHash<int, int> c{
            {Qt::Key_Escape, 27}, {Qt::Key_Backspace, 8}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
            {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},   {Qt::Key_Up, 38},     {Qt::Key_Down, 40},
            {Qt::Key_Home, 36},   {Qt::Key_End, 35},      {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
            {Qt::Key_Space, 32},  {Qt::Key_Left, 37},     {Qt::Key_Right, 39},
        };
        // Qt's F1..F12 values are consecutive, so F1 maps to 112 and F12 to 123.
        for (int f = 0; f < 12; ++f)
            c.insert(Qt::Key_F1 + f, 112 + f);
        return c;
    }();
    // Keys not in the table, such as letters, give 0 here. They reach the key map only through
    // their character.
    return codes.value(qtKey, 0);
}

// Returns the first function in WindowOrder bound to `code`. A character binding and a named-key
// binding never match each other, so a function bound to the character code 80 is not fired by the
// key-down code 80.
KeyAction KeyDispatch::windowFunction(bool character, int code) const
{
    for (const WindowFunction &f : WindowOrder)
        if (character ? m_map.isCharacter(f.function, code) : m_map.isKey(f.function, code))
            return f.action;
    return KeyAction::None;
}

KeyAction KeyDispatch::videoFunction(bool character, int code) const
{
    // When no offer stands, UseMyKey does not match and the loop goes on. Because it is last in
    // VideoOrder, the result is None and the key stays the field's.
    for (const WindowFunction &f : VideoOrder)
        if ((character ? m_map.isCharacter(f.function, code) : m_map.isKey(f.function, code))
            && (f.action != KeyAction::UseMyKey || offerStands()))
            return f.action;
    return KeyAction::None;
}

KeyAction KeyDispatch::mainKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) const
{
    // Ctrl+D and Ctrl+U are checked before any binding and whatever the map holds. Other Ctrl
    // combinations fall through, and from here on modifiers are not looked at.
    if (only(modifiers, Qt::ControlModifier)) {
        if (qtKey == Qt::Key_D)
            return KeyAction::VolumeDown;
        if (qtKey == Qt::Key_U)
            return KeyAction::VolumeUp;
    }
    const int code = keyCode(qtKey);
    if (code == 0)
        return KeyAction::None;
    // F1 is taken before the table, so a function bound to F1 never fires in the main window.
    if (code == F1Code)
        return KeyAction::Swallow;
    return windowFunction(false, code);
}

KeyAction KeyDispatch::mainCharacter(QChar c) const
{
    // The character's UTF-16 code unit is compared with the character bindings.
    return windowFunction(true, c.unicode());
}

KeyAction KeyDispatch::homeFunction(bool character, int code) const
{
    // Same walk as videoFunction over HomeOrder, with the same rule for "Use my key".
    for (const WindowFunction &f : HomeOrder)
        if ((character ? m_map.isCharacter(f.function, code) : m_map.isKey(f.function, code))
            && (f.action != KeyAction::UseMyKey || offerStands()))
            return f.action;
    return KeyAction::None;
}

KeyAction KeyDispatch::homeKeyDown(int qtKey) const
{
    const int code = keyCode(qtKey);
    // The arrows are fixed on HOME and come before any binding. Up uses homeUp's limit; Down uses
    // the common down step.
    switch (code) {
    case UpCode:
        return KeyAction::HomeVolumeUp;
    case DownCode:
        return KeyAction::VolumeDown;
    case 0:
        return KeyAction::None;
    default:
        return homeFunction(false, code);
    }
}

KeyAction KeyDispatch::homeCharacter(QChar c) const
{
    // The digits 1 to 4, Enter (character 13) and A are fixed before any binding. A chart function
    // bound to '1' therefore never opens from HOME.
    switch (c.unicode()) {
    case '1':
        return KeyAction::OpenCodePage;
    case '2':
        return KeyAction::OpenNamePage;
    case '3':
        return KeyAction::OpenArtistPage;
    case '4':
        return KeyAction::OpenServicePage;
    case EnterCode:
        return KeyAction::Play;
    case 'A':
    case 'a':
        return KeyAction::Audio;
    default:
        return homeFunction(true, c.unicode());
    }
}

KeyAction KeyDispatch::videoKeyDown(int qtKey) const
{
    const int code = keyCode(qtKey);
    // Esc leaves full screen before the map is asked, even when Esc is bound to something else.
    if (code == EscCode)
        return KeyAction::ToggleFullScreenAndHome;
    if (code == 0)
        return KeyAction::None;
    return videoFunction(false, code);
}

KeyAction KeyDispatch::videoCharacter(QChar c) const
{
    return videoFunction(true, c.unicode());
}

KeyAction KeyDispatch::quitKeyDown(int qtKey) const
{
    const int code = keyCode(qtKey);
    if (code == 0)
        return KeyAction::None;
    // ExitProgram is checked first, so a key bound to both ExitProgram and Delete shuts down.
    if (m_map.isKey(RemoteFunction::ExitProgram, code))
        return KeyAction::QuitShutDown;
    if (m_map.isKey(RemoteFunction::Delete, code))
        return KeyAction::QuitClearPassword;
    return KeyAction::None;
}

KeyAction KeyDispatch::quitCharacter(QChar c) const
{
    const int code = c.unicode();
    // Enter (13) and Esc (27) are fixed as characters before the map, so bindings to those
    // characters never apply in the dialog.
    if (code == EnterCode)
        return KeyAction::QuitQuit;
    if (code == EscCode)
        return KeyAction::QuitClose;
    if (m_map.isCharacter(RemoteFunction::ExitProgram, code))
        return KeyAction::QuitShutDown;
    if (m_map.isCharacter(RemoteFunction::Delete, code))
        return KeyAction::QuitClearPassword;
    return KeyAction::None;
}
