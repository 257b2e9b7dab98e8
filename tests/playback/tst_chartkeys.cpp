// The four chart functions of the key map: bound from the file, or by
// default ("5" to "8") when the file was written before them; working on the
// HOME page only, after its fixed keys; their defaults clashing with no
// other default or fixed key; their lines left alone by older readers and
// writers, which look keys up by name.
#include "player/playback/KeyDispatch.h"

#include <QFile>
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

QStringList allDefaults()
{
    QStringList values = KeyMapFile::defaults();
    return values + KeyMapFile::keyChangeDefaults() + KeyMapFile::chartDefaults();
}
} // namespace

class ChartKeysTest : public QObject
{
    Q_OBJECT
private slots:
    void homeKeys_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<QString>("character"); // typed instead of qtKey when set
        QTest::addColumn<KeyAction>("action");
        const QByteArray older = "[RemoteKey]\nPlay=F6\nKey up=F5\n";
        QTest::newRow("older file: 5 top songs") << older << 0 << u"5"_s << KeyAction::OpenTopSongs;
        QTest::newRow("older file: 6 new songs") << older << 0 << u"6"_s << KeyAction::OpenNewSongs;
        QTest::newRow("older file: 7 love songs") << older << 0 << u"7"_s << KeyAction::OpenLoveSongs;
        QTest::newRow("older file: 8 disco") << older << 0 << u"8"_s << KeyAction::OpenDiscoSongs;
        QTest::newRow("older file: 1 still the code pad") << older << 0 << u"1"_s << KeyAction::OpenCodePage;
        QTest::newRow("older file: 9 nothing") << older << 0 << u"9"_s << KeyAction::None;
        const QByteArray own = "[RemoteKey]\nTop songs=Insert\nnew SONGS= * \nDisco=End\n";
        QTest::newRow("own: a key word") << own << int(Qt::Key_Insert) << QString() << KeyAction::OpenTopSongs;
        QTest::newRow("own: a character") << own << 0 << u"*"_s << KeyAction::OpenNewSongs;
        QTest::newRow("own: missing, the default") << own << 0 << u"7"_s << KeyAction::OpenLoveSongs;
        QTest::newRow("own: 5 free") << own << 0 << u"5"_s << KeyAction::None;
        QTest::newRow("own: Up stays the volume")
            << QByteArray("[RemoteKey]\nDisco=Up\n") << int(Qt::Key_Up) << QString() << KeyAction::HomeVolumeUp;
        QTest::newRow("own: 2 stays the name pad")
            << QByteArray("[RemoteKey]\nLove songs=2\n") << 0 << u"2"_s << KeyAction::OpenNamePage;
        QTest::newRow("no file: nothing bound") << QByteArray() << 0 << u"5"_s << KeyAction::None;
    }

    void homeKeys()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, qtKey);
        QFETCH(QString, character);
        QFETCH(KeyAction, action);
        QTemporaryDir dir;
        if (!file.isEmpty())
            writeFile(dir, file);
        const KeyDispatch keys(KeyMap::load(dir.path()));
        const KeyAction got = character.isEmpty() ? keys.homeKeyDown(qtKey) : keys.homeCharacter(character.at(0));
        QCOMPARE(got, action);
        // Only the HOME page opens them: elsewhere the key stays the field's
        // (the pads' digits, the name being typed).
        if (character.isEmpty()) {
            QCOMPARE(keys.mainKeyDown(qtKey, {}), KeyAction::None);
            QCOMPARE(keys.videoKeyDown(qtKey), KeyAction::None);
        } else {
            QCOMPARE(keys.mainCharacter(character.at(0)), KeyAction::None);
            QCOMPARE(keys.videoCharacter(character.at(0)), KeyAction::None);
        }
    }

    // No default, first box value or fixed key of the HOME page is on the
    // chart functions' defaults; the manager refuses a chart function on
    // another's key or on a fixed key of the HOME page.
    void defaultsClashWithNothing()
    {
        QCOMPARE(KeyMapFile::checkValues(allDefaults()), QString());
        QCOMPARE(KeyMapFile::checkValues(KeyMapFile::boxDefaults() + KeyMapFile::keyChangeBoxDefaults()
                                         + KeyMapFile::chartDefaults()),
                 QString());
        QTemporaryDir dir;
        writeFile(dir, "[RemoteKey]\n");
        const KeyDispatch keys(KeyMap::load(dir.path()));
        for (const QString &value : KeyMapFile::chartDefaults()) {
            const QChar c = value.at(0);
            QCOMPARE(keys.mainCharacter(c), KeyAction::None); // no window function's default
            QVERIFY(keys.homeCharacter(c) >= KeyAction::OpenTopSongs);
        }

        const auto problem = [](int chart, const QString &value) {
            QStringList values = allDefaults();
            values[KeyMap::FunctionCount - 4 + chart] = value;
            return KeyMapFile::checkValues(values);
        };
        QVERIFY2(problem(0, u"+"_s).contains(u"Increase Volume"_s), qPrintable(problem(0, u"+"_s)));
        QVERIFY2(problem(3, u"5"_s).contains(u"Top Songs"_s), qPrintable(problem(3, u"5"_s)));
        for (const char *fixed : KeyMapFile::HomeFixedKeys) {
            const QString text = problem(1, QLatin1String(fixed));
            QVERIFY2(text.contains(u"fixed key of the HOME page"_s) && text.contains(u"New Songs"_s), fixed);
        }
        QCOMPARE(problem(2, u"Insert"_s), QString());
    }

    // Written after the key change; the fifteen and the key change read as
    // before, and an older program saving its keys keeps the chart lines.
    void olderReadersAndWritersLeaveThemAlone()
    {
        QTemporaryDir dir;
        QVERIFY(!KeyMapFile::loadCharts(dir.path()));
        KeyMapFile::save(dir.path(), KeyMapFile::boxDefaults());
        KeyMapFile::saveKeyChange(dir.path(), {u"Insert"_s, u"End"_s});
        QCOMPARE(KeyMapFile::loadCharts(dir.path()).value(), KeyMapFile::chartDefaults());
        KeyMapFile::saveCharts(dir.path(), {u"Home"_s, u"6"_s, u"/"_s, u"8"_s});
        {
            QFile written(dir.filePath(KeyMapFile::FileName));
            QVERIFY(written.open(QIODevice::ReadOnly));
            QVERIFY(written.readAll().endsWith("Key down=End\nTop songs=Home\nNew songs=6\nLove songs=/\nDisco=8\n"));
        }
        QCOMPARE(KeyMapFile::load(dir.path()).value(), KeyMapFile::boxDefaults());
        QCOMPARE(KeyMapFile::loadKeyChange(dir.path()).value(), (QStringList{u"Insert"_s, u"End"_s}));
        // An older manager writes only the keys it knows, into the file as it is.
        KeyMapFile::save(dir.path(), KeyMapFile::defaults());
        KeyMapFile::saveKeyChange(dir.path(), KeyMapFile::keyChangeDefaults());
        QCOMPARE(KeyMapFile::loadCharts(dir.path()).value(), (QStringList{u"Home"_s, u"6"_s, u"/"_s, u"8"_s}));
        const KeyMap map = KeyMap::load(dir.path());
        QVERIFY(map.isKey(RemoteFunction::TopSongs, 36));
        QVERIFY(map.isCharacter(RemoteFunction::LoveSongs, '/'));
        QVERIFY(map.isKey(RemoteFunction::KeyUp, 116));
    }

    // A fresh program folder gets the chart keys with every other default.
    void writtenWithTheDefaults()
    {
        QTemporaryDir dir;
        QVERIFY(KeyMapFile::writeDefaultsIfMissing(dir.path()));
        QFile written(dir.filePath(KeyMapFile::FileName));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        for (const char *line : {"Top songs=5\n", "New songs=6\n", "Love songs=7\n", "Disco=8\n"})
            QVERIFY2(text.contains(line), line);
    }

    // "Use my key" (default "9", also for a file written before it): taken
    // on the HOME page and over the video only while a key is offered;
    // otherwise, and on every other page (the code pad's digits), the key
    // stays the field's.
    void useMyKey_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<QString>("character"); // typed instead of qtKey when set
        QTest::addColumn<KeyAction>("action");  // on HOME and over the video alike
        const QByteArray older = "[RemoteKey]\nPlay=F6\nKey up=F5\nDisco=8\n";
        QTest::newRow("older file, offered: 9") << older << true << 0 << u"9"_s << KeyAction::UseMyKey;
        QTest::newRow("older file, nothing offered: 9") << older << false << 0 << u"9"_s << KeyAction::None;
        const QByteArray own = "[RemoteKey]\nUse my key=End\n";
        QTest::newRow("own: a key word") << own << true << int(Qt::Key_End) << QString() << KeyAction::UseMyKey;
        QTest::newRow("own: 9 free") << own << true << 0 << u"9"_s << KeyAction::None;
        QTest::newRow("no file: nothing bound") << QByteArray() << true << 0 << u"9"_s << KeyAction::None;
    }

    void useMyKey()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, offered);
        QFETCH(int, qtKey);
        QFETCH(QString, character);
        QFETCH(KeyAction, action);
        QTemporaryDir dir;
        if (!file.isEmpty())
            writeFile(dir, file);
        KeyDispatch keys(KeyMap::load(dir.path()));
        keys.setOfferStanding([offered] { return offered; });
        if (character.isEmpty()) {
            QCOMPARE(keys.homeKeyDown(qtKey), action);
            QCOMPARE(keys.videoKeyDown(qtKey), action);
            QCOMPARE(keys.mainKeyDown(qtKey, {}), KeyAction::None);
        } else {
            QCOMPARE(keys.homeCharacter(character.at(0)), action);
            QCOMPARE(keys.videoCharacter(character.at(0)), action);
            QCOMPARE(keys.mainCharacter(character.at(0)), KeyAction::None);
        }
    }

    // Its default clashes with no other default or fixed key; the manager
    // refuses it on another function's key or a fixed key of the HOME page;
    // it is written with every other default, after the charts, and named
    // to the guests as the key map writes it.
    void useMyKeyInTheFile()
    {
        const QStringList all = allDefaults() + KeyMapFile::offerDefaults();
        QCOMPARE(KeyMapFile::checkValues(all), QString());
        QStringList clash = all;
        clash.last() = u"8"_s;
        QVERIFY2(KeyMapFile::checkValues(clash).contains(u"Use My Key"_s), qPrintable(KeyMapFile::checkValues(clash)));
        clash.last() = u"1"_s;
        QVERIFY(KeyMapFile::checkValues(clash).contains(u"fixed key of the HOME page"_s));

        QTemporaryDir dir;
        QVERIFY(KeyMapFile::writeDefaultsIfMissing(dir.path()));
        QFile written(dir.filePath(KeyMapFile::FileName));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().endsWith("Disco=8\nUse my key=9\n"));
        QCOMPARE(KeyMapFile::loadOffer(dir.path()).value(), QStringList{u"9"_s});

        const KeyMap map = KeyMap::load(dir.path());
        QCOMPARE(KeyMapFile::bindingName(map.binding(RemoteFunction::UseMyKey)), u"9"_s);
        QCOMPARE(KeyMapFile::bindingName(KeyMapFile::decodeValue(u"f9"_s)), u"F9"_s);
        QCOMPARE(KeyMapFile::bindingName({}), QString());
    }
};

QTEST_MAIN(ChartKeysTest)
#include "tst_chartkeys.moc"
