// The two key-change functions of the key map file and the sequencer's key:
// bound from the file or by default when the file lacks them, clashing with
// no other default; the key shown in the title line while not 0, kept within
// -6..6, and back to 0 for the next song; each song's loudness correction.
#include "playback/SequencerFixture.h"
#include "player/playback/KeyDispatch.h"
#include "player/playback/PlaybackTexts.h"
#include "shared/KeyMapFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(KeyAction)

namespace {
void writeFile(const QTemporaryDir &dir, const QByteArray &text)
{
    QFile file(dir.filePath(KeyMapFile::FileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

class KeyMapKeysTest : public QObject
{
    Q_OBJECT
private slots:
    // What a key does with a given file (the file's text, or none at all).
    void keysFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<QString>("character"); // typed instead of qtKey when set
        QTest::addColumn<KeyAction>("action");
        const QByteArray old = "[RemoteKey]\nPlay=F6\nPause=F7\n";
        QTest::newRow("older file: F5 raises") << old << int(Qt::Key_F5) << QString() << KeyAction::KeyUp;
        QTest::newRow("older file: F3 lowers") << old << int(Qt::Key_F3) << QString() << KeyAction::KeyDown;
        QTest::newRow("older file: F6 still plays") << old << int(Qt::Key_F6) << QString() << KeyAction::Play;
        const QByteArray own = "[RemoteKey]\nKey up=PageUp\nkey DOWN= < \n";
        QTest::newRow("own key up") << own << int(Qt::Key_PageUp) << QString() << KeyAction::KeyUp;
        QTest::newRow("own key down, a character") << own << 0 << u"<"_s << KeyAction::KeyDown;
        QTest::newRow("own keys: F5 free") << own << int(Qt::Key_F5) << QString() << KeyAction::None;
        QTest::newRow("no file: nothing bound") << QByteArray() << int(Qt::Key_F5) << QString() << KeyAction::None;
        QTest::newRow("an earlier function wins")
            << QByteArray("[RemoteKey]\nKey up=F6\n") << int(Qt::Key_F6) << QString() << KeyAction::Play;
    }

    void keysFromTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, qtKey);
        QFETCH(QString, character);
        QFETCH(KeyAction, action);
        QTemporaryDir dir;
        if (!file.isEmpty())
            writeFile(dir, file);
        const KeyDispatch keys(KeyMap::load(dir.path()));
        const KeyAction got = character.isEmpty() ? keys.mainKeyDown(qtKey, {}) : keys.mainCharacter(character.at(0));
        QCOMPARE(got, action);
        // The full-screen video window knows them too.
        if (action == KeyAction::KeyUp || action == KeyAction::KeyDown) {
            const KeyAction video =
                character.isEmpty() ? keys.videoKeyDown(qtKey) : keys.videoCharacter(character.at(0));
            QCOMPARE(video, action);
        }
    }

    // Their defaults clash with no function's default or first box value, and
    // the manager writes them after the fifteen.
    void defaultsAndOrderInTheFile()
    {
        QStringList defaults;
        for (const KeyMapFile::RemoteKey &k : KeyMapFile::Keys)
            defaults.append(QLatin1String(k.defaultValue));
        QCOMPARE(KeyMapFile::checkValues(defaults + KeyMapFile::keyChangeBoxDefaults()), QString());
        QCOMPARE(KeyMapFile::checkValues(KeyMapFile::boxDefaults() + KeyMapFile::keyChangeBoxDefaults()), QString());
        const QString clash = KeyMapFile::checkValues(KeyMapFile::boxDefaults() + QStringList{u"F6"_s, u"F3"_s});
        QVERIFY2(clash.contains(u"Play"_s) && clash.contains(u"Key Up"_s), qPrintable(clash));

        QTemporaryDir dir;
        QVERIFY(!KeyMapFile::loadKeyChange(dir.path()));
        KeyMapFile::save(dir.path(), KeyMapFile::boxDefaults());
        QCOMPARE(KeyMapFile::loadKeyChange(dir.path()).value(), (QStringList{u"F5"_s, u"F3"_s}));
        KeyMapFile::saveKeyChange(dir.path(), {u"Insert"_s, u"End"_s});
        QFile written(dir.filePath(KeyMapFile::FileName));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().endsWith("Delete=Delete\nKey up=Insert\nKey down=End\n"));
        QCOMPARE(KeyMapFile::load(dir.path()).value(), KeyMapFile::boxDefaults());
        QCOMPARE(KeyMapFile::loadKeyChange(dir.path()).value(), (QStringList{u"Insert"_s, u"End"_s}));
    }

    // The guest's key: in the title line while it is not 0, within -6..6,
    // applied to the engine, and 0 again when the next song starts.
    void keyOfTheSongAndTheNextSong()
    {
        SequencerRoom room(false);
        room.add(u"a.mp3"_s);
        room.add(u"b.mp3"_s);
        QVERIFY(room.settle());
        const QString plain = room.sequencer.title();
        QSignalSpy changes(&room.sequencer, &Sequencer::keyChanged);
        room.sequencer.keyUp();
        room.sequencer.keyUp();
        QCOMPARE(room.engine.keyShift(), 2);
        QCOMPARE(room.sequencer.title(), plain + u"   Key +2"_s);
        for (int i = 0; i < 10; ++i)
            room.sequencer.keyDown();
        QCOMPARE(room.sequencer.key(), -6);
        QCOMPARE(room.engine.keyShift(), -6);
        QCOMPARE(room.sequencer.title(), plain + u"   Key \u22126"_s);
        QCOMPARE(changes.size(), 10); // 2 up, 8 down to the floor, none past it

        room.engine.complete();
        QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == 2; }, 5000));
        QVERIFY(room.settle());
        QCOMPARE(room.engine.currentFile(), u"b.mp3"_s);
        QCOMPARE(room.sequencer.key(), 0);
        QCOMPARE(room.engine.keyShift(), 0);
        QCOMPARE(room.sequencer.title(), u"Room 7  "_s + PlaybackTexts::EndOfQueue);
        room.sequencer.keyUp();
        QCOMPARE(room.sequencer.title(), u"Room 7  "_s + PlaybackTexts::EndOfQueue + u"   Key +1"_s);
        room.sequencer.replay(); // the same song again starts in its own key too
        QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == 3; }, 5000));
        QCOMPARE(room.sequencer.key(), 0);
    }

    // Each song gets its own loudness correction before it starts; a song
    // the lookup does not know plays as recorded, whatever the one before had.
    void loudnessCorrectionPerSong()
    {
        SequencerRoom room(false);
        QStringList asked;
        room.sequencer.setLoudnessLookup([&](const QString &file) {
            asked.append(QFileInfo(file).fileName());
            return file.endsWith(u"loud.mp3"_s) ? -7.5 : 0.0;
        });
        room.add(u"loud.mp3"_s);
        room.add(u"plain.mp3"_s);
        QVERIFY(room.settle());
        QCOMPARE(room.engine.currentFile(), u"loud.mp3"_s);
        QCOMPARE(room.engine.loudnessGainDb(), -7.5);
        room.engine.complete();
        QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == 2; }, 5000));
        QVERIFY(room.settle());
        QCOMPARE(room.engine.loudnessGainDb(), 0.0);
        QCOMPARE(asked, (QStringList{u"loud.mp3"_s, u"plain.mp3"_s}));
    }
};

QTEST_GUILESS_MAIN(KeyMapKeysTest)
#include "tst_keymapkeys.moc"
