// The small text files both programs share: INI reading and writing, the
// filter list, the key map file, file names without regard to case, and the
// language identifier.
#include "shared/FilterList.h"
#include "shared/IniFile.h"
#include "shared/KeyMapFile.h"
#include "shared/ProgramFolder.h"
#include "shared/SharedConfig.h"
#include "shared/SystemLanguage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestConfigFiles : public QObject
{
    Q_OBJECT

    QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        f.write(text);
        return f.fileName();
    }

private slots:
    void iniMatchesWithoutCaseAndKeepsWhatItDoesNotKnow()
    {
        QTemporaryDir dir;
        const QString path = write(dir, "cfg.dat",
                                   "; a venue's own note\r\n[Skin]\r\ndata1=Wood (internal)\r\nHueset=12\r\n"
                                   "[Printer]\r\nTray=2\r\n");
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value("SKIN", "DATA1"), QString("Wood (internal)"));
        QCOMPARE(ini.value("skin", "HUEset"), QString("12"));
        QCOMPARE(ini.value("Skin", "data2", "Snow Leopard (internal)"), QString("Snow Leopard (internal)"));

        ini.setValue("skin", "Data2", "Opus (internal)");
        ini.setValue("New", "Key", "line\nbreak");
        ini.save();

        IniFile again(path);
        QVERIFY(again.load());
        QCOMPARE(again.value("Skin", "data2"), QString("Opus (internal)"));
        QCOMPARE(again.value("Skin", "data1"), QString("Wood (internal)")); // the other program's key untouched
        QCOMPARE(again.value("printer", "tray"), QString("2"));
        QCOMPARE(again.value("new", "key"), QString("line break"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith("; a venue's own note\n[Skin]\n"));
        QCOMPARE(text.count("[Skin]"), 1);
    }

    void iniValueIsCutAt2047Characters()
    {
        QTemporaryDir dir;
        const QString path = write(dir, "long.ini", "[A]\nk=" + QByteArray(3000, 'x') + "\n");
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value("a", "k").size(), 2047);
    }

    void iniWriteFailureNamesTheFile()
    {
        IniFile ini("/nonexistent-folder/ztManagercfg.dat");
        ini.setValue("Skin", "data2", "Opus (internal)");
        try {
            ini.save();
            QFAIL("saving into a missing folder must fail");
        } catch (const IniWriteError &e) {
            QCOMPARE(e.message(), QString("Unable to write to /nonexistent-folder/ztManagercfg.dat"));
        }
    }

    void iniReadsOlderFilesInTheChineseCodePage()
    {
        QTemporaryDir dir;
        // "歌星" in GBK bytes: not valid UTF-8.
        const QString path = write(dir, "old.ini", "[A]\nname=\xB8\xE8\xD0\xC7\n");
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value("A", "name"), QString::fromUtf8("歌星"));
    }

    void filterListParsing_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("plain") << ".JPG|.TXT|.LANG|" << QStringList{".JPG", ".TXT", ".LANG"};
        QTest::newRow("short last entry is lost") << ".JPG|.C|" << QStringList{".JPG"};
        QTest::newRow("short entry inside is kept") << ".C|.JPG|" << QStringList{".C", ".JPG"};
        QTest::newRow("blanks around") << "  .MP3|.AVI|  " << QStringList{".MP3", ".AVI"};
        QTest::newRow("tail without bar") << ".JPG|.JPEG" << QStringList{".JPG", ".JPEG"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void filterListParsing()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, entries);
        QCOMPARE(FilterList::parse(value), entries);
    }

    void filterListIsSavedInUpperCaseOnlyIntoAnExistingFile()
    {
        QTemporaryDir dir;
        QVERIFY(!FilterList::save(dir.path(), {".jpg"}));
        QVERIFY(!QFile::exists(dir.filePath("FilterSearch.dat")));
        QCOMPARE(FilterList::load(dir.path()), QStringList{});

        write(dir, "filtersearch.DAT", "[FILETYPE]\ndata=.TXT|\n"); // found whatever its case
        QVERIFY(FilterList::save(dir.path(), {" .jpg ", ".Lang"}));
        QCOMPARE(FilterList::load(dir.path()), (QStringList{".JPG", ".LANG"}));
        IniFile ini(dir.filePath("filtersearch.DAT"));
        QVERIFY(ini.load());
        QCOMPARE(ini.value("filetype", "DATA"), QString(".JPG|.LANG|"));
    }

    void skinNames()
    {
        QCOMPARE(SharedConfig::bareSkinName("Snow Leopard (internal)"), QString("Snow Leopard"));
        QCOMPARE(SharedConfig::bareSkinName("Opus (internal)"), QString("Opus"));
    }

    void keyMapRoundTripAndDefaults()
    {
        QTemporaryDir dir;
        QVERIFY(!KeyMapFile::load(dir.path()).has_value());

        QStringList values = KeyMapFile::boxDefaults();
        QCOMPARE(values.size(), 15);
        QCOMPARE(values[12], QString("["));
        values[0] = " F3 "; // written exactly as typed, read back trimmed
        KeyMapFile::save(dir.path(), values);
        QFile written(dir.filePath("Remote control key.ini"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("[RemoteKey]\nVideo full screen= F3 \nExit program=F4\n"));
        values[0] = "F3";
        QCOMPARE(KeyMapFile::load(dir.path()).value(), values);

        // A file with keys missing gives the defaults both programs apply.
        QFile::remove(dir.filePath("Remote control key.ini"));
        write(dir, "remote control KEY.ini", "[remotekey]\nPLAY=F5\n");
        const QStringList loaded = KeyMapFile::load(dir.path()).value();
        QCOMPARE(loaded[2], QString("F5"));
        QCOMPARE(loaded[12], QString("t"));
        QCOMPARE(loaded[13], QString("n"));
        QCOMPARE(loaded[9], QString("Esc"));

        // Saving writes into the file that is there, whatever its case.
        KeyMapFile::save(dir.path(), values);
        QVERIFY(!QFile::exists(dir.filePath("Remote control key.ini")));
        QCOMPARE(KeyMapFile::load(dir.path()).value(), values);
    }

    void keyValueDecoding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("character t") << "t" << int(KeyMapFile::Binding::Character) << 116;
        QTest::newRow("character +") << "+" << int(KeyMapFile::Binding::Character) << 43;
        QTest::newRow("character [ with blanks") << " [\t" << int(KeyMapFile::Binding::Character) << 91;
        QTest::newRow("F2") << "F2" << int(KeyMapFile::Binding::NamedKey) << 113;
        QTest::newRow("f12 lower case") << "f12" << int(KeyMapFile::Binding::NamedKey) << 123;
        QTest::newRow("Esc") << "Esc" << int(KeyMapFile::Binding::NamedKey) << 27;
        QTest::newRow("Delete") << "Delete" << int(KeyMapFile::Binding::NamedKey) << 46;
        QTest::newRow("PageDown") << "PageDown" << int(KeyMapFile::Binding::NamedKey) << 34;
        QTest::newRow("F13 unknown") << "F13" << int(KeyMapFile::Binding::Unbound) << 0;
        QTest::newRow("TAB unknown") << "TAB" << int(KeyMapFile::Binding::Unbound) << 0;
        QTest::newRow("Ctrl+A unknown") << "Ctrl+A" << int(KeyMapFile::Binding::Unbound) << 0;
        QTest::newRow("empty") << "  " << int(KeyMapFile::Binding::Unbound) << 0;
    }

    void keyValueDecoding()
    {
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(int, code);
        const KeyMapFile::Binding b = KeyMapFile::decodeValue(value);
        QCOMPARE(int(b.kind), kind);
        QCOMPARE(b.code, code);
    }

    void fileNamesResolveWithoutCase()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Video_ts"));
        write(dir, "Video_ts/video_TS.ifo", "x");
        QCOMPARE(ProgramFolder::resolve(dir.path(), "VIDEO_TS/VIDEO_TS.IFO"), dir.filePath("Video_ts/video_TS.ifo"));
        QCOMPARE(ProgramFolder::resolve(dir.path(), "VIDEO_TS/missing.ifo"), dir.filePath("VIDEO_TS/missing.ifo"));
        ProgramFolder::setPath(dir.path());
        QCOMPARE(ProgramFolder::path(), dir.path() + "/");
        ProgramFolder::setPath({});
    }

    void languageIdentifiers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("id");
        QTest::newRow("zh_TW") << "zh_TW" << 0x0404;
        QTest::newRow("zh_CN") << "zh_CN" << 2052;
        QTest::newRow("zh_HK") << "zh_HK" << 0x0C04;
        QTest::newRow("en_US") << "en_US" << 0x0409;
        QTest::newRow("en_GB") << "en_GB" << 0x0809;
        QTest::newRow("ja_JP") << "ja_JP" << 0x0411;
        QTest::newRow("C") << "C" << 0x0409;
    }

    void languageIdentifiers()
    {
        QFETCH(QString, locale);
        QFETCH(int, id);
        QCOMPARE(int(SystemLanguage::fromLocale(QLocale(locale))), id);
    }

    void languageSettingOverridesTheLocale()
    {
        QCOMPARE(SystemLanguage::parse("0x0404"), quint16(0x0404));
        QCOMPARE(SystemLanguage::parse("2052"), quint16(2052));
        QCOMPARE(SystemLanguage::parse("zh"), quint16(0));

        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        write(dir, "ZTMANAGERCFG.DAT", "[System]\nLanguageId=0x0404\n");
        QCOMPARE(SystemLanguage::current(), quint16(0x0404));
        ProgramFolder::setPath({});
    }
};

QTEST_GUILESS_MAIN(TestConfigFiles)
#include "tst_configfiles.moc"
