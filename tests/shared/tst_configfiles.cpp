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

using namespace Qt::StringLiterals;

// Each private slot is one QTest case; a slot ending in _data fills the table that the slot of the
// same name without _data reads with QFETCH, once per row.
class TestConfigFiles : public QObject
{
    Q_OBJECT

    QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
    {
        // Writes a fixture into the temporary folder and returns its full path; f is closed when
        // it leaves scope, so the bytes are on disk before the caller opens the file.
        QFile f(dir.filePath(name));
        // A fixture that cannot be written ends the whole test program at once, because every
        // later check would only be testing a missing file.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        f.write(text);
        return f.fileName();
    }

private slots:
    void iniMatchesWithoutCaseAndKeepsWhatItDoesNotKnow()
    {
        QTemporaryDir dir;
        // The fixture has CRLF line ends, a comment line before the first section and a Printer
        // section that no call touches; the lookups below use other cases for both section and
        // key.
        const QString path = write(dir, u"cfg.dat"_s,
                                   "; a venue's own note\r\n[Skin]\r\ndata1=Wood (internal)\r\nHueset=12\r\n"
                                   "[Printer]\r\nTray=2\r\n");
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value(u"SKIN"_s, u"DATA1"_s), QString(u"Wood (internal)"_s));
        QCOMPARE(ini.value(u"skin"_s, u"HUEset"_s), QString(u"12"_s));
        // data2 is absent, so the third argument comes back as the default.
        QCOMPARE(ini.value(u"Skin"_s, u"data2"_s, u"Snow Leopard (internal)"_s), QString(u"Snow Leopard (internal)"_s));

        // The section is named in another case here; it must join the existing [Skin] and not open
        // a second one, which the count of "[Skin]" below checks.
        ini.setValue(u"skin"_s, u"Data2"_s, u"Opus (internal)"_s);
        // The value holds a line break; after the round trip the test expects a space in its
        // place, so a value cannot spill onto a second line of the file.
        ini.setValue(u"New"_s, u"Key"_s, u"line\nbreak"_s);
        ini.save();

        IniFile again(path);
        QVERIFY(again.load());
        QCOMPARE(again.value(u"Skin"_s, u"data2"_s), QString(u"Opus (internal)"_s));
        QCOMPARE(again.value(u"Skin"_s, u"data1"_s),
                 QString(u"Wood (internal)"_s)); // the other program's key untouched
        QCOMPARE(again.value(u"printer"_s, u"tray"_s), QString(u"2"_s));
        QCOMPARE(again.value(u"new"_s, u"key"_s), QString(u"line break"_s));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The comment line survives the save, and the CRLF line ends come back as LF, per this
        // expected prefix.
        QVERIFY(text.startsWith("; a venue's own note\n[Skin]\n"));
        QCOMPARE(text.count("[Skin]"), 1);
    }

    void iniValueIsCutAt2047Characters()
    {
        QTemporaryDir dir;
        // The stored value is 3000 x characters; only the first 2047 are kept, so a value of
        // length 2047 is expected.
        const QString path = write(dir, u"long.ini"_s, "[A]\nk=" + QByteArray(3000, 'x') + "\n");
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value(u"a"_s, u"k"_s).size(), 2047);
    }

    void iniWriteFailureNamesTheFile()
    {
        // The folder does not exist, so save must throw IniWriteError with a message that names
        // the full path.
        IniFile ini(u"/nonexistent-folder/ztManagercfg.dat"_s);
        ini.setValue(u"Skin"_s, u"data2"_s, u"Opus (internal)"_s);
        try {
            ini.save();
            // Reaching this line means save returned without throwing, which fails the test.
            QFAIL("saving into a missing folder must fail");
        } catch (const IniWriteError &e) {
            QCOMPARE(e.message(), QString(u"Unable to write to /nonexistent-folder/ztManagercfg.dat"_s));
        }
    }

    // Each line is decoded on its own (UTF-8 where valid, else GBK), and a
    // save writes the lines it did not change back byte for byte.
    void iniDecodesLineByLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("skin"); // Skin/data2 as read
        QTest::addColumn<QString>("name"); // A/name as read
        // "歌星" in GBK bytes is not valid UTF-8.
        QTest::newRow("all GBK") << QByteArray("[Skin]\ndata2=Wood (internal)\n[A]\nname=\xB8\xE8\xD0\xC7\n")
                                 << u"Wood (internal)"_s << u"歌星"_s;
        // UTF-8 lines with one GBK line: each line decodes on its own, so the UTF-8 Skin value and
        // the GBK name both read correctly.
        QTest::newRow("one GBK line in UTF-8")
            << (u"[Skin]\ndata2=中文皮肤\n"_s.toUtf8() + "[A]\nname=\xB8\xE8\xD0\xC7\n") << u"中文皮肤"_s << u"歌星"_s;
        // Neither decoding reads the name line, so the key is expected to be absent and the lookup
        // below returns its default, (none).
        QTest::newRow("a line neither reads")
            << (u"[Skin]\ndata2=中文皮肤\n"_s.toUtf8() + "[A]\nname=\x80\xFF\n") << u"中文皮肤"_s << u"(none)"_s;
        // The byte order mark must not become part of the first header, or [Skin] would not be
        // found; the save must keep the mark.
        QTest::newRow("UTF-8 with a byte order mark")
            << (u"\uFEFF[Skin]\r\ndata2=中文皮肤\r\n[A]\r\nname=歌星\r\n"_s.toUtf8()) << u"中文皮肤"_s << u"歌星"_s;
        // A stray carriage return before a line end is part of the line end:
        // the header is a header, and a save does not split the line.
        QTest::newRow("carriage returns before the line ends")
            << QByteArray("[Skin]\r\r\ndata2=Wood (internal)\r\r\n[A]\r\nname=\xB8\xE8\xD0\xC7\r\r\r\n")
            << u"Wood (internal)"_s << u"歌星"_s;
    }

    void iniDecodesLineByLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, skin);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = write(dir, u"mixed.ini"_s, file);
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value(u"Skin"_s, u"data2"_s), skin);
        QCOMPARE(ini.value(u"A"_s, u"name"_s, u"(none)"_s), name);

        // Only data1 is added, so the save rewrites the Skin section while every other line must
        // come back with its bytes unchanged.
        ini.setValue(u"Skin"_s, u"data1"_s, u"Opus (internal)"_s);
        ini.save();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        // Every line of the original is still there, as it was, and so is a
        // byte order mark.
        QCOMPARE(saved.startsWith("\xEF\xBB\xBF"), file.startsWith("\xEF\xBB\xBF"));
        // The mark and all carriage returns are stripped from the original, so each check below is
        // on a line's own bytes, whatever line end the save wrote.
        QByteArray original = file;
        original.replace("\xEF\xBB\xBF", "").replace("\r", "");
        // Each piece of the split, the empty one after the final newline included, must occur in
        // the saved bytes; an empty piece always matches.
        for (const QByteArray &line : original.split('\n'))
            QVERIFY2(saved.contains(line), line.constData());
        // A second load checks that the kept bytes still decode to the same values and that the
        // new key landed in Skin.
        IniFile again(path);
        QVERIFY(again.load());
        QCOMPARE(again.value(u"Skin"_s, u"data2"_s), skin);
        QCOMPARE(again.value(u"Skin"_s, u"data1"_s), u"Opus (internal)"_s);
        QCOMPARE(again.value(u"A"_s, u"name"_s, u"(none)"_s), name);
    }

    // Keys read back exactly as they were set, whatever invisible or wide
    // character they begin with; a key without it is another key.
    void iniKeysReadBackExactly_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::newRow("zero-width no-break space (a byte order mark)") << u"\uFEFF"_s;
        QTest::newRow("ideographic space") << u"\u3000"_s;
        QTest::newRow("no-break space") << u"\u00A0"_s;
    }

    void iniKeysReadBackExactly()
    {
        QFETCH(QString, mark);
        QTemporaryDir dir;
        const QString path = write(dir, u"marks.ini"_s, "[A]\nname=plain\n");
        IniFile ini(path);
        QVERIFY(ini.load());
        // The marked key sits beside the plain name in the same section; the two must stay
        // separate keys.
        ini.setValue(u"A"_s, mark + u"name"_s, u"marked"_s);
        // Both the section and the key carry the mark, and the section is new, so the save has to
        // add it.
        ini.setValue(mark + u"B"_s, mark + u"key"_s, u"new"_s);
        ini.save();
        IniFile again(path);
        QVERIFY(again.load());
        QCOMPARE(again.value(u"A"_s, mark + u"name"_s), u"marked"_s);
        // The plain key still reads plain, so the marked key was not trimmed onto it.
        QCOMPARE(again.value(u"A"_s, u"name"_s), u"plain"_s);
        QCOMPARE(again.value(mark + u"B"_s, mark + u"key"_s), u"new"_s);
    }

    // A header without a name is a section of its own: its keys do not join
    // the section above, before a save or after it.
    void iniHeaderWithoutName()
    {
        QTemporaryDir dir;
        // Three sections: Database, one with an empty name, and one whose name is a single blank.
        const QString path = write(dir, u"odd.ini"_s, "[Database]\nx=1\n[]\ny=2\n[ ]\nw=4\n");
        IniFile ini(path);
        QVERIFY(ini.load());
        // y sits under [], so before any save it must not be reachable through Database.
        QCOMPARE(ini.value(u"Database"_s, u"y"_s, u"unset"_s), u"unset"_s);
        // The new key must be written at the end of the Database section, before the [] header, as
        // the exact bytes below show.
        ini.setValue(u"Database"_s, u"z"_s, u"3"_s);
        ini.save();
        IniFile again(path);
        QVERIFY(again.load());
        QCOMPARE(again.value(u"Database"_s, u"x"_s), u"1"_s);
        QCOMPARE(again.value(u"Database"_s, u"z"_s), u"3"_s);
        QCOMPARE(again.value(u"Database"_s, u"y"_s, u"unset"_s), u"unset"_s);
        QCOMPARE(again.value(u"Database"_s, u"w"_s, u"unset"_s), u"unset"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[Database]\nx=1\nz=3\n[]\ny=2\n[ ]\nw=4\n"));
    }

    void filterListParsing_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("plain") << u".JPG|.TXT|.LANG|"_s << QStringList{u".JPG"_s, u".TXT"_s, u".LANG"_s};
        // Entries are split on the bar; this row and the next pin that a two-character entry just
        // before the final bar is dropped, while the same entry first in the list survives.
        QTest::newRow("short last entry is lost") << u".JPG|.C|"_s << QStringList{u".JPG"_s};
        QTest::newRow("short entry inside is kept") << u".C|.JPG|"_s << QStringList{u".C"_s, u".JPG"_s};
        // Blanks around the whole value are trimmed, and the blanks after the last bar give no
        // entry.
        QTest::newRow("blanks around") << u"  .MP3|.AVI|  "_s << QStringList{u".MP3"_s, u".AVI"_s};
        // The last entry counts even without a closing bar.
        QTest::newRow("tail without bar") << u".JPG|.JPEG"_s << QStringList{u".JPG"_s, u".JPEG"_s};
        // An empty value gives an empty list, not a list with one empty entry.
        QTest::newRow("empty") << u""_s << QStringList{};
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
        // No FilterSearch.dat exists yet, so save refuses, returns false and creates no file.
        QVERIFY(!FilterList::save(dir.path(), {u".jpg"_s}));
        QVERIFY(!QFile::exists(dir.filePath(u"FilterSearch.dat"_s)));
        // load on a missing file gives an empty list rather than failing.
        QCOMPARE(FilterList::load(dir.path()), QStringList{});

        write(dir, u"filtersearch.DAT"_s, "[FILETYPE]\ndata=.TXT|\n"); // found whatever its case
        // Entries are trimmed and upper-cased on save: " .jpg " becomes .JPG and .Lang becomes
        // .LANG.
        QVERIFY(FilterList::save(dir.path(), {u" .jpg "_s, u".Lang"_s}));
        QCOMPARE(FilterList::load(dir.path()), (QStringList{u".JPG"_s, u".LANG"_s}));
        // Reading the file through IniFile shows the stored form: each entry followed by a bar,
        // found through other cases of section and key.
        IniFile ini(dir.filePath(u"filtersearch.DAT"_s));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(u"filetype"_s, u"DATA"_s), QString(u".JPG|.LANG|"_s));
    }

    void skinNames()
    {
        // bareSkinName drops the trailing (internal) marker and the blank before it.
        QCOMPARE(SharedConfig::bareSkinName(u"Snow Leopard (internal)"_s), QString(u"Snow Leopard"_s));
        QCOMPARE(SharedConfig::bareSkinName(u"Opus (internal)"_s), QString(u"Opus"_s));
    }

    void keyMapRoundTripAndDefaults()
    {
        QTemporaryDir dir;
        // An empty folder gives no value at all, which is not the same as a file with keys
        // missing: that one gives defaults, below.
        QVERIFY(!KeyMapFile::load(dir.path()).has_value());

        // boxDefaults has 15 entries in a fixed order; index 12 holds the character [.
        QStringList values = KeyMapFile::boxDefaults();
        QCOMPARE(values.size(), 15);
        QCOMPARE(values[12], QString(u"["_s));
        values[0] = u" F3 "_s; // written exactly as typed, read back trimmed
        KeyMapFile::save(dir.path(), values);
        QFile written(dir.filePath(u"Remote control key.ini"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The header and the first two key lines show the order in the file and that value 0 is
        // written untrimmed.
        QVERIFY(written.readAll().startsWith("[RemoteKey]\nVideo full screen= F3 \nExit program=F4\n"));
        values[0] = u"F3"_s;
        // After trimming on load, all 15 values match what was saved.
        QCOMPARE(KeyMapFile::load(dir.path()).value(), values);

        // A file with keys missing gives the defaults both programs apply.
        QFile::remove(dir.filePath(u"Remote control key.ini"_s));
        // Only PLAY is set, in upper case, under a lower-case section in a file whose name differs
        // in case.
        write(dir, u"remote control KEY.ini"_s, "[remotekey]\nPLAY=F5\n");
        // Slot 2 is the PLAY key; the other slots take the load-time defaults, which differ from
        // boxDefaults at index 12 (t instead of [).
        const QStringList loaded = KeyMapFile::load(dir.path()).value();
        QCOMPARE(loaded[2], QString(u"F5"_s));
        QCOMPARE(loaded[12], QString(u"t"_s));
        QCOMPARE(loaded[13], QString(u"n"_s));
        QCOMPARE(loaded[9], QString(u"Esc"_s));

        // Saving writes into the file that is there, whatever its case.
        KeyMapFile::save(dir.path(), values);
        // The standard name was removed above; save must write into the file with the other case
        // rather than create a new one under the standard name.
        QVERIFY(!QFile::exists(dir.filePath(u"Remote control key.ini"_s)));
        QCOMPARE(KeyMapFile::load(dir.path()).value(), values);
    }

    // What a fresh program folder gets, as the README's table of the remote's
    // keys lists them; a venue's own key map, under any case of its name, stays
    // byte for byte.
    void defaultKeyMap_data()
    {
        QTest::addColumn<QString>("existingName");
        QTest::addColumn<QByteArray>("existingText");
        // An empty name means no file is written before the call.
        QTest::newRow("no key map") << QString() << QByteArray();
        QTest::newRow("the venue's own") << u"Remote control key.ini"_s << QByteArray("[RemoteKey]\nPlay=F1\n");
        QTest::newRow("the venue's own, other case") << u"REMOTE CONTROL KEY.INI"_s << QByteArray("[remotekey]\n");
        // An empty file still counts as the venue's own and must be kept as it is.
        QTest::newRow("an empty file") << u"Remote control key.ini"_s << QByteArray();
    }

    void defaultKeyMap()
    {
        QFETCH(QString, existingName);
        QFETCH(QByteArray, existingText);
        QTemporaryDir dir;
        if (!existingName.isEmpty())
            write(dir, existingName, existingText);

        // writeDefaultsIfMissing returns true only when it wrote a file, which here is only the
        // row with no key map.
        QCOMPARE(KeyMapFile::writeDefaultsIfMissing(dir.path()), existingName.isEmpty());
        if (!existingName.isEmpty()) {
            // The folder must still hold just the one file, under its original case.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{existingName});
            QFile kept(dir.filePath(existingName));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), existingText);
            return;
        }
        // The expected values in box order, as load returns them from the written file.
        const QStringList readme{u"F2"_s,  u"F4"_s,  u"F6"_s, u"F7"_s, u"F8"_s, u"F9"_s, u"F10"_s,   u"F11"_s,
                                 u"F12"_s, u"Esc"_s, u"+"_s,  u"-"_s,  u"t"_s,  u"n"_s,  u"Delete"_s};
        QCOMPARE(KeyMapFile::load(dir.path()).value(), readme);
        // The same file also holds the key-change pair and the four chart keys, each read by its
        // own loader.
        QCOMPARE(KeyMapFile::loadKeyChange(dir.path()).value(), (QStringList{u"F5"_s, u"F3"_s}));
        QCOMPARE(KeyMapFile::loadCharts(dir.path()).value(), (QStringList{u"5"_s, u"6"_s, u"7"_s, u"8"_s}));
        // Every key is written, not left to the defaults of a missing key.
        QFile written(dir.filePath(u"Remote control key.ini"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // Each needle ends with its newline, so a key line must match up to its end rather than as
        // the start of a longer value.
        for (const char *line : {"Video full screen=F2\n", "Play list top=t\n", "Play list down=n\n", "Delete=Delete\n",
                                 "Key up=F5\n", "Key down=F3\n", "Top songs=5\n", "Disco=8\n"})
            QVERIFY2(text.contains(line), line);
        // and a second run leaves it alone.
        QVERIFY(!KeyMapFile::writeDefaultsIfMissing(dir.path()));
    }

    void keyValueDecoding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        // A single character decodes as Character with its own character code: 116 for t.
        QTest::newRow("character t") << u"t"_s << int(KeyMapFile::Binding::Character) << 116;
        QTest::newRow("character +") << u"+"_s << int(KeyMapFile::Binding::Character) << 43;
        // Blanks and tabs around the value are trimmed before decoding, leaving one character.
        QTest::newRow("character [ with blanks") << u" [\t"_s << int(KeyMapFile::Binding::Character) << 91;
        // Named keys map to fixed codes, and F names match without regard to case, as the f12 row
        // shows.
        QTest::newRow("F2") << u"F2"_s << int(KeyMapFile::Binding::NamedKey) << 113;
        QTest::newRow("f12 lower case") << u"f12"_s << int(KeyMapFile::Binding::NamedKey) << 123;
        QTest::newRow("Esc") << u"Esc"_s << int(KeyMapFile::Binding::NamedKey) << 27;
        QTest::newRow("Delete") << u"Delete"_s << int(KeyMapFile::Binding::NamedKey) << 46;
        QTest::newRow("PageDown") << u"PageDown"_s << int(KeyMapFile::Binding::NamedKey) << 34;
        // Names outside the known set, F13 included, and key combinations decode as Unbound with
        // code 0.
        QTest::newRow("F13 unknown") << u"F13"_s << int(KeyMapFile::Binding::Unbound) << 0;
        QTest::newRow("TAB unknown") << u"TAB"_s << int(KeyMapFile::Binding::Unbound) << 0;
        QTest::newRow("Ctrl+A unknown") << u"Ctrl+A"_s << int(KeyMapFile::Binding::Unbound) << 0;
        // A value of blanks only trims to nothing and is Unbound.
        QTest::newRow("empty") << u"  "_s << int(KeyMapFile::Binding::Unbound) << 0;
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

    // A blank the decoder takes as a key of its own survives the file; only
    // ASCII blanks around a value are dropped.
    void keyMapKeepsUnicodeBlanks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<int>("code");
        // Non-ASCII blanks are single characters to the decoder, so save and load must not trim
        // them; their codes are their code points.
        QTest::newRow("no-break space") << u"\u00A0"_s << u"\u00A0"_s << 0xA0;
        QTest::newRow("ideographic space") << u"\u3000"_s << u"\u3000"_s << 0x3000;
        // Only the ASCII blanks around q are dropped.
        QTest::newRow("ASCII blanks around") << u" \tq "_s << u"q"_s << int('q');
    }

    void keyMapKeepsUnicodeBlanks()
    {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        QFETCH(int, code);
        QTemporaryDir dir;
        QStringList values = KeyMapFile::boxDefaults();
        // Slot 4 is one of the 15; the value goes through the file and back.
        values[4] = value;
        KeyMapFile::save(dir.path(), values);
        const std::optional<QStringList> loaded = KeyMapFile::load(dir.path());
        QVERIFY(loaded);
        QCOMPARE(loaded->at(4), readBack);
        // Decoding the read-back value shows it is still bound as a character.
        const KeyMapFile::Binding binding = KeyMapFile::decodeValue(loaded->at(4));
        QCOMPARE(int(binding.kind), int(KeyMapFile::Binding::Character));
        QCOMPARE(binding.code, code);
    }

    void fileNamesResolveWithoutCase()
    {
        QTemporaryDir dir;
        // The folder and the file are created in cases that differ from the path asked for below.
        QVERIFY(QDir(dir.path()).mkpath(u"Video_ts"_s));
        write(dir, u"Video_ts/video_TS.ifo"_s, "x");
        // resolve matches each part of the path to an existing entry without regard to case and
        // returns the path as it is on disk.
        QCOMPARE(ProgramFolder::resolve(dir.path(), u"VIDEO_TS/VIDEO_TS.IFO"_s),
                 dir.filePath(u"Video_ts/video_TS.ifo"_s));
        // Once a part cannot be found, the whole relative path comes back as requested, not partly
        // resolved: VIDEO_TS stays upper case although Video_ts exists.
        QCOMPARE(ProgramFolder::resolve(dir.path(), u"VIDEO_TS/missing.ifo"_s),
                 dir.filePath(u"VIDEO_TS/missing.ifo"_s));
        // setPath sets a shared program folder and path() returns it with a trailing slash; it is
        // reset to empty before the test ends so that later tests do not inherit it.
        ProgramFolder::setPath(dir.path());
        QCOMPARE(ProgramFolder::path(), dir.path() + u"/"_s);
        ProgramFolder::setPath({});
    }

    void languageIdentifiers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("id");
        // Each locale maps to a fixed numeric identifier; the C locale gives the same value as
        // en_US.
        QTest::newRow("zh_TW") << u"zh_TW"_s << 0x0404;
        QTest::newRow("zh_CN") << u"zh_CN"_s << 2052;
        QTest::newRow("zh_HK") << u"zh_HK"_s << 0x0C04;
        QTest::newRow("en_US") << u"en_US"_s << 0x0409;
        QTest::newRow("en_GB") << u"en_GB"_s << 0x0809;
        QTest::newRow("ja_JP") << u"ja_JP"_s << 0x0411;
        QTest::newRow("C") << u"C"_s << 0x0409;
    }

    void languageIdentifiers()
    {
        QFETCH(QString, locale);
        QFETCH(int, id);
        QCOMPARE(int(SystemLanguage::fromLocale(QLocale(locale))), id);
    }

    void languageSettingOverridesTheLocale()
    {
        // parse accepts hexadecimal with 0x as well as decimal; text that is neither gives 0.
        QCOMPARE(SystemLanguage::parse(u"0x0404"_s), quint16(0x0404));
        QCOMPARE(SystemLanguage::parse(u"2052"_s), quint16(2052));
        QCOMPARE(SystemLanguage::parse(u"zh"_s), quint16(0));

        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        // The setting file is written after setPath under an upper-case name; current() must find
        // it there and take LanguageId over the locale.
        write(dir, u"ZTMANAGERCFG.DAT"_s, "[System]\nLanguageId=0x0404\n");
        QCOMPARE(SystemLanguage::current(), quint16(0x0404));
        // Resets the shared folder so that other tests do not see this one.
        ProgramFolder::setPath({});
    }
};

// Runs the tests without a GUI application; the moc include below provides the meta-object that
// QTest needs to find the slots.
QTEST_GUILESS_MAIN(TestConfigFiles)
#include "tst_configfiles.moc"
