// The key map read at start-up and the dispatch tables of the main window,
// the HOME field, the full-screen video window and the quit dialog.
#include "player/playback/KeyDispatch.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A key map file with the defaults except `changes` (function index -> value).
KeyMap savedMap(const QTemporaryDir &dir, const QList<QPair<RemoteFunction, QString>> &changes)
{
    // Starts from every default value so that only the listed changes differ from a stock file;
    // the value list is indexed by int(RemoteFunction), so the entries of KeyMapFile::Keys must
    // follow that order.
    QStringList values;
    for (const KeyMapFile::RemoteKey &key : KeyMapFile::Keys)
        values.append(QString::fromLatin1(key.defaultValue));
    for (const auto &change : changes)
        values[int(change.first)] = change.second;
    // The values are written to disk and read back with KeyMap::load, so every test goes through
    // the file format rather than building a KeyMap in memory.
    KeyMapFile::save(dir.path(), values);
    return KeyMap::load(dir.path());
}

} // namespace

// Registers KeyAction so it can be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(KeyAction)

class KeyDispatchTest : public QObject
{
    Q_OBJECT
private slots:
    // No key map file: nothing is bound; the fixed keys still work.
    void withoutKeyMapOnlyFixedKeys()
    {
        QTemporaryDir empty;
        // A fresh temporary directory holds no key map file, so load yields an empty map rather
        // than the defaults.
        const KeyMap map = KeyMap::load(empty.path());
        QVERIFY(map.isEmpty());
        const KeyDispatch keys(map);
        // F1 is swallowed by the main window even with nothing bound, so it never reaches a
        // focused field.
        QCOMPARE(keys.mainKeyDown(Qt::Key_F1, {}), KeyAction::Swallow);
        // Qt's F2..F12 codes are consecutive, so this loop checks every other function key and
        // finds none bound without a map.
        for (int f = Qt::Key_F2; f <= Qt::Key_F12; ++f)
            QCOMPARE(keys.mainKeyDown(f, {}), KeyAction::None);
        for (QChar c : {u'+', u'-', u't', u'n'})
            QCOMPARE(keys.mainCharacter(c), KeyAction::None);
        // Ctrl+D and Ctrl+U are fixed volume keys that need no map entry.
        QCOMPARE(keys.mainKeyDown(Qt::Key_D, Qt::ControlModifier), KeyAction::VolumeDown);
        QCOMPARE(keys.mainKeyDown(Qt::Key_U, Qt::ControlModifier), KeyAction::VolumeUp);
        // An extra Shift makes the chord no longer match, so the exact modifier set counts, not
        // just the presence of Ctrl.
        QCOMPARE(keys.mainKeyDown(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier), KeyAction::None);
        // Up on the HOME field uses its own step (VolumeSteps::homeUp, tested below), while Down
        // shares the main window's VolumeDown.
        QCOMPARE(keys.homeKeyDown(Qt::Key_Up), KeyAction::HomeVolumeUp);
        QCOMPARE(keys.homeKeyDown(Qt::Key_Down), KeyAction::VolumeDown);
        QCOMPARE(keys.homeCharacter(u'1'), KeyAction::OpenCodePage);
        QCOMPARE(keys.homeCharacter(u'4'), KeyAction::OpenServicePage);
        QCOMPARE(keys.homeCharacter(u'\r'), KeyAction::Play);
        QCOMPARE(keys.homeCharacter(u'a'), KeyAction::Audio);
        QCOMPARE(keys.videoKeyDown(Qt::Key_Escape), KeyAction::ToggleFullScreenAndHome);
        QCOMPARE(keys.videoKeyDown(Qt::Key_F2), KeyAction::None);
        QCOMPARE(keys.quitCharacter(u'\r'), KeyAction::QuitQuit);
        // QChar(27) is the ESC character, which closes the quit dialog; RETURN confirms quitting.
        QCOMPARE(keys.quitCharacter(QChar(27)), KeyAction::QuitClose);
        QCOMPARE(keys.quitKeyDown(Qt::Key_F4), KeyAction::None);
    }

    // The default bindings in every table, and how values decode.
    void bindings_data()
    {
        // -1 keeps every default; any other value is a RemoteFunction whose value is replaced by
        // the "value" column.
        QTest::addColumn<int>("function"); // the function changed, -1 for none
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("table"); // main, char, video, vchar, quit, qchar
        // For "char" and "vchar" rows this holds a character code that bindings() turns into a
        // QChar.
        QTest::addColumn<int>("key");       // a Qt key, or a character code for the character tables
        QTest::addColumn<KeyAction>("action");
        // Wraps QTest::newRow so each row reads as name, change, table, key and expected action.
        auto row = [](const char *name, int function, const QString &value, const char *table, int key,
                      KeyAction action) {
            QTest::newRow(name) << function << value << QString::fromLatin1(table) << key << action;
        };
        row("F2 toggles the video", -1, {}, "main", Qt::Key_F2, KeyAction::ToggleFullScreen);
        row("F4 opens the quit dialog", -1, {}, "main", Qt::Key_F4, KeyAction::OpenQuitDialog);
        row("F9 is NEXT", -1, {}, "main", Qt::Key_F9, KeyAction::Next);
        row("Esc is BACK", -1, {}, "main", Qt::Key_Escape, KeyAction::Back);
        row("'+' steps up", -1, {}, "char", '+', KeyAction::VolumeUp);
        row("'t' is not a window key", -1, {}, "char", 't', KeyAction::None);
        row("video: F9 does nothing", -1, {}, "video", Qt::Key_F9, KeyAction::None);
        row("video: F2 toggles, then HOME", -1, {}, "video", Qt::Key_F2, KeyAction::ToggleFullScreenAndHome);
        row("video: '-' steps down", -1, {}, "vchar", '-', KeyAction::VolumeDown);
        row("quit: F4 shuts down", -1, {}, "quit", Qt::Key_F4, KeyAction::QuitShutDown);
        row("quit: Delete empties the password", -1, {}, "quit", Qt::Key_Delete, KeyAction::QuitClearPassword);
        // With Play and Pause both on F6 (see bindings()), the key resolves to Pause in the main
        // window and the video window alike.
        row("\"Play\" and \"Pause\" on F6: F6 pauses", int(RemoteFunction::Play), u"F6"_s, "main", Qt::Key_F6,
            KeyAction::Pause);
        row("video: F6 pauses too", int(RemoteFunction::Play), u"F6"_s, "video", Qt::Key_F6, KeyAction::Pause);
        // Key names match regardless of case: "esc" binds Escape.
        row("\"esc\" in any case", int(RemoteFunction::Pause), u"esc"_s, "main", Qt::Key_Escape, KeyAction::Pause);
        // Blanks around the value are trimmed before it is matched, so " F8 " binds F8.
        row("\" F9 \" with blanks", int(RemoteFunction::Repeat), u" F8 "_s, "main", Qt::Key_F8, KeyAction::Repeat);
        // Single characters match case-sensitively: an uppercase "T" does not bind the typed
        // lowercase 't'.
        row("\"T\" is not \"t\"", int(RemoteFunction::Repeat), u"T"_s, "char", 't', KeyAction::None);
        // F13 is beyond the F-keys the map accepts, so Pause gets no key, and F7 is checked to
        // confirm it stays unbound.
        row("\"F13\" binds nothing", int(RemoteFunction::Pause), u"F13"_s, "main", Qt::Key_F7, KeyAction::None);
        row("\"TAB\" binds nothing", int(RemoteFunction::Pause), u"TAB"_s, "main", Qt::Key_Tab, KeyAction::None);
        // A value that trims to nothing binds nothing, so a space typed in the main window gives
        // no action.
        row("an empty value binds nothing", int(RemoteFunction::IncreaseVolume), u" "_s, "char", ' ', KeyAction::None);
        // Moving ExitProgram to F1 does not stop the main window from swallowing F1; only the quit
        // dialog treats it as shut down.
        row("exit on F1: the window swallows F1", int(RemoteFunction::ExitProgram), u"F1"_s, "main", Qt::Key_F1,
            KeyAction::Swallow);
        row("exit on F1: the quit dialog shuts down", int(RemoteFunction::ExitProgram), u"F1"_s, "quit", Qt::Key_F1,
            KeyAction::QuitShutDown);
    }

    void bindings()
    {
        QFETCH(int, function);
        QFETCH(QString, value);
        QFETCH(QString, table);
        QFETCH(int, key);
        QFETCH(KeyAction, action);
        QTemporaryDir dir;
        QList<QPair<RemoteFunction, QString>> changes;
        // Rows with -1 save a file with only the defaults.
        if (function >= 0) {
            changes.append({RemoteFunction(function), value});
            // "Play" and "Pause" share F6 only when Play is moved there.
            if (RemoteFunction(function) == RemoteFunction::Play)
                changes.append({RemoteFunction::Pause, value});
        }
        // Only the table named in the row is queried; a table name with no branch here leaves
        // `got` at None.
        const KeyDispatch keys(savedMap(dir, changes));
        KeyAction got = KeyAction::None;
        if (table == "main"_L1)
            got = keys.mainKeyDown(key, {});
        else if (table == "char"_L1)
            got = keys.mainCharacter(QChar(key));
        else if (table == "video"_L1)
            got = keys.videoKeyDown(key);
        else if (table == "vchar"_L1)
            got = keys.videoCharacter(QChar(key));
        else if (table == "quit"_L1)
            got = keys.quitKeyDown(key);
        QCOMPARE(got, action);
    }

    // A file with the section and no keys: every default applies.
    void sectionWithoutKeysGivesDefaults()
    {
        QTemporaryDir dir;
        // The file is written by hand so it holds just the section header with a CRLF line end and
        // no key lines.
        QFile file(dir.filePath(KeyMapFile::FileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[RemoteKey]\r\n");
        file.close();
        const KeyMap map = KeyMap::load(dir.path());
        // Each missing key falls back to its default, for characters as well as key codes.
        QVERIFY(map.isCharacter(RemoteFunction::PlayListTop, 't'));
        QVERIFY(map.isCharacter(RemoteFunction::PlayListDown, 'n'));
        QVERIFY(map.isKey(RemoteFunction::Delete, 46));
        QVERIFY(map.isKey(RemoteFunction::NextSong, 120));
    }

    // "+" typed while the name field has the focus: the main window sees the
    // character first and steps the volume; the field never gets it.
    void plusInTheNameFieldStepsTheVolume()
    {
        QTemporaryDir dir;
        const KeyDispatch keys(savedMap(dir, {}));
        // The Plus key-down gives no action; the step comes from the '+' character event, which
        // the main window handles before the focused field.
        QCOMPARE(keys.mainKeyDown(Qt::Key_Plus, {}), KeyAction::None);
        QCOMPARE(keys.mainCharacter(u'+'), KeyAction::VolumeUp);
    }

    // RETURN bound to a function: on HOME its key-down runs the function and
    // the character of the same keystroke reaches the HOME field: PLAY.
    void returnBoundOnHomeRunsFunctionAndPlay()
    {
        QTemporaryDir dir;
        // Binding KaraokeChannel to RETURN makes that key-down yield Audio.
        const KeyDispatch keys(savedMap(dir, {{RemoteFunction::KaraokeChannel, u"RETURN"_s}}));
        QCOMPARE(keys.mainKeyDown(Qt::Key_Return, {}), KeyAction::Audio);
        // The keypad Enter with KeypadModifier counts as RETURN too.
        QCOMPARE(keys.mainKeyDown(Qt::Key_Enter, Qt::KeypadModifier), KeyAction::Audio);
        // The main window passes the '\r' character through with no action, so the same keystroke
        // also reaches HOME and plays.
        QCOMPARE(keys.mainCharacter(u'\r'), KeyAction::None);
        QCOMPARE(keys.homeCharacter(u'\r'), KeyAction::Play);
    }

    void volumeSteps_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("homeUp");
        QTest::addColumn<int>("down");
        // 64520: up gives the 65535 ceiling, homeUp adds exactly 1000 to 65520, down takes 1000 to
        // 63520.
        QTest::newRow("64520") << 64520 << 65535 << 65520 << 63520;
        // From 64400 every up step adds 1000, reaching 65400 with no jump to the ceiling.
        QTest::newRow("64400") << 64400 << 65400 << 65400 << 63400;
        // Down from 700 cannot go below 0, so it stops at 0 instead of -300.
        QTest::newRow("700") << 700 << 1700 << 1700 << 0;
        // At 65535 neither up step moves the value, while down still takes 1000.
        QTest::newRow("65535") << 65535 << 65535 << 65535 << 64535;
        QTest::newRow("1000") << 1000 << 2000 << 2000 << 0;
    }

    void volumeSteps()
    {
        QFETCH(int, position);
        QFETCH(int, up);
        QFETCH(int, homeUp);
        QFETCH(int, down);
        QCOMPARE(VolumeSteps::up(position), up);
        QCOMPARE(VolumeSteps::homeUp(position), homeUp);
        QCOMPARE(VolumeSteps::down(position), down);
    }
};

// Runs without a GUI application, since only dispatch tables and files are used.
QTEST_GUILESS_MAIN(KeyDispatchTest)
#include "tst_keydispatch.moc"
