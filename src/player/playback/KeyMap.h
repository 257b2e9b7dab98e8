#pragma once
#include "shared/KeyMapFile.h"

#include <QString>
#include <QStringList>

#include <array>

// The player functions of the remote, in the key map file's order: the
// fifteen, the two that change the key of the song, the four chart pages,
// then "Use my key".
enum class RemoteFunction {
    VideoFullScreen,
    ExitProgram,
    Play,
    Pause,
    Repeat,
    NextSong,
    KaraokeChannel,
    MainMenu,
    OpenPlayList,
    Back,
    IncreaseVolume,
    DecreaseVolume,
    PlayListTop,
    PlayListDown,
    Delete,
    KeyUp, // after the fifteen: the key of the song
    KeyDown,
    TopSongs, // after the key change: the chart pages, on the HOME page
    NewSongs,
    LoveSongs,
    DiscoSongs,
    UseMyKey, // after the charts: the key offered for the song, on HOME and over the video
};

// The player's bindings, read once at start-up: each function bound to a
// typed character, to a named key, or to nothing. Without a key map file
// every function is unbound (the fixed keys of each page still work).
class KeyMap
{
public:
    // The functions up to the chart pages, and all of them with "Use my key".
    static constexpr int FunctionCount = 21;
    static constexpr int AllFunctions = FunctionCount + 1;

    // All unbound.
    KeyMap() = default;
    // The key map file in `folder` (its name matched without regard to case).
    static KeyMap load(const QString &folder);
    // The values in the file's order (the fifteen, the two key-change values,
    // the four chart values, then "Use my key"; functions without a value
    // stay unbound).
    static KeyMap fromValues(const QStringList &values);

    KeyMapFile::Binding binding(RemoteFunction function) const;
    // The function is bound to the named key with key-down code `code`.
    bool isKey(RemoteFunction function, int code) const;
    // The function is bound to the typed character `code`.
    bool isCharacter(RemoteFunction function, int code) const;
    bool isEmpty() const;

private:
    std::array<KeyMapFile::Binding, AllFunctions> m_bindings{};
};
