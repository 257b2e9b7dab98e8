#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The remote-control key map: fifteen player functions, each bound to a
// character or a named key, kept in "Remote control key.ini" under [RemoteKey].
// The manager writes it; the player reads it once at start-up.
namespace KeyMapFile {

inline const QString FileName = QStringLiteral("Remote control key.ini");
inline const QString Section = QStringLiteral("RemoteKey");
constexpr int MaxValueLength = 12; // what the manager's entry boxes accept

struct RemoteKey {
    const char *key;          // the key in the file
    const char *defaultValue; // applied on both sides when the file lacks the key
    const char *boxDefault;   // what the manager's box proposes before any file exists
    const char *caption;      // the manager's caption for the box
};

// In the order the manager writes them.
inline constexpr std::array<RemoteKey, 15> Keys{{
    {"Video full screen", "F2", "F2", "Video Full Screen"},
    {"Exit program", "F4", "F4", "Quit (Shutdown)"},
    {"Play", "F6", "F6", "Play"},
    {"Pause", "F7", "F7", "Pause"},
    {"Repeat", "F8", "F8", "Repeat"},
    {"Next song", "F9", "F9", "Next Song"},
    {"Karaoke channel", "F10", "F10", "Audio Track"},
    {"Main menu", "F11", "F11", "Main Menu"},
    {"Open play list", "F12", "F12", "Play List"},
    {"Back", "Esc", "Esc", "Back"},
    {"Increase volume", "+", "+", "Increase Volume"},
    {"Decrease volume", "-", "-", "Decrease Volume"},
    {"Play list top", "t", "[", "Play List Top"},
    {"Play list down", "n", "]", "Play List Next"},
    {"Delete", "Delete", "Delete", "Delete"},
}};

// Two more functions after the fifteen: the key of the song up and down a
// semitone. A file written before them lacks both keys and gets these
// defaults, which no other function uses by default.
inline constexpr std::array<RemoteKey, 2> KeyChangeKeys{{
    {"Key up", "F5", "F5", "Key Up"},
    {"Key down", "F3", "F3", "Key Down"},
}};

// Four more after the key change: the guests' chart pages (most sung, new
// songs, love songs, disco). They work on the HOME page, beside its fixed
// keys "1" to "4", and their defaults "5" to "8" continue those; neither a
// default nor a fixed key of another function uses them. Older programs read
// keys by name and leave these lines alone.
inline constexpr std::array<RemoteKey, 4> ChartKeys{{
    {"Top songs", "5", "5", "Top Songs"},
    {"New songs", "6", "6", "New Songs"},
    {"Love songs", "7", "7", "Love Songs"},
    {"Disco", "8", "8", "Disco"},
}};

// One more after the charts: "Use my key", taking the key a guest sang the
// song in before while the room's screen offers it. It works on the HOME page
// (after its fixed keys) and over the full-screen video; its default "9"
// continues the charts' and no other function or fixed key uses it.
inline constexpr std::array<RemoteKey, 1> OfferKeys{{
    {"Use my key", "9", "9", "Use My Key"},
}};

// The keys the HOME page keeps for itself ("1" to "4", "A", "a"; Enter, Up
// and Down as words), which a chart function cannot take.
inline constexpr std::array<const char *, 9> HomeFixedKeys{{"1", "2", "3", "4", "A", "a", "Return", "Up", "Down"}};

// The file in `folder`, its name matched without regard to case.
QString path(const QString &folder);

// The fifteen values in table order, a missing key giving its default;
// nothing when the file does not exist.
std::optional<QStringList> load(const QString &folder);

// Writes the fifteen values in table order exactly as given (not trimmed,
// not checked), creating the file when needed. Throws IniWriteError.
void save(const QString &folder, const QStringList &values);

// The values the manager's boxes show before any file exists.
QStringList boxDefaults();

// The values a player applies to missing keys: the fifteen, and the two
// key-change functions.
QStringList defaults();
QStringList keyChangeDefaults();

// Writes the file with every default (the fifteen, the two key-change, the
// four chart functions and "Use my key") when `folder` has none, so that a remote works from a fresh
// program folder's first start; a venue's own file, under any case of its
// name, is never touched. True when the file was written. Throws
// IniWriteError.
bool writeDefaultsIfMissing(const QString &folder);

// The same for the two key-change functions: their values (defaults for
// missing keys; nothing without a file), writing them after the fifteen
// (throws IniWriteError), and their boxes' first values.
std::optional<QStringList> loadKeyChange(const QString &folder);
void saveKeyChange(const QString &folder, const QStringList &values);
QStringList keyChangeBoxDefaults();

// The same for the four chart functions (written after the key change).
std::optional<QStringList> loadCharts(const QString &folder);
void saveCharts(const QString &folder, const QStringList &values);
QStringList chartDefaults();

// The same for "Use my key" (written after the charts).
std::optional<QStringList> loadOffer(const QString &folder);
void saveOffer(const QString &folder, const QStringList &values);
QStringList offerDefaults();

// The function at `index` of the fifteen followed by the two key-change
// functions, the four chart functions and "Use my key".
const RemoteKey &keyAt(size_t index);

// A decoded binding. Character bindings match typed characters; named keys
// match key-down events by their key code.
struct Binding {
    enum Kind { Unbound, Character, NamedKey };
    Kind kind = Unbound;
    int code = 0;
    bool operator==(const Binding &) const = default;
};

// Decodes one value: blanks and control characters are stripped; a single
// character binds that character; a longer text binds the named key of that
// word (F1..F12, ESC, BACK, RETURN, INSERT, DELETE, UP, DOWN, HOME, END,
// PAGEUP, PAGEDOWN, SPACE, LEFT, RIGHT, any case); anything else is unbound.
Binding decodeValue(const QString &value);

// How a binding is named to the guests: its character, or its key word as
// the file writes it ("F9", "HOME"); empty when unbound.
QString bindingName(const Binding &binding);

// Why the fifteen values (or the fifteen and the two key-change values, or
// those and the four chart values, or those and "Use my key") cannot be
// saved (a value that is neither one character nor a key word, two functions
// on the same key, or a chart function or "Use my key" on a fixed key of the
// HOME page), naming the functions by their
// captions; empty when they can.
QString checkValues(const QStringList &values);

} // namespace KeyMapFile
