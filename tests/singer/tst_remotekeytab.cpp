// The manager's remote-keys tab with the two key-change boxes: the defaults
// for a file that lacks them, saved after the fifteen, read back on the next
// visit.
#include "manager/ui/RemoteKeyTab.h"
#include "shared/KeyMapFile.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A key map written by an older manager, without the later functions.
void writeOlder(const QTemporaryDir &dir, const QByteArray &text)
{
    QFile older(dir.filePath(KeyMapFile::FileName));
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write(text);
}
} // namespace

class RemoteKeyTabTest : public QObject
{
    Q_OBJECT
private slots:
    void keyChangeBoxes()
    {
        QTemporaryDir dir;
        writeOlder(dir, "[RemoteKey]\nPlay=F6\nKey down=End\n");
        RemoteKeyTab tab(dir.path() + u'/');
        tab.loadKeyMap();
        auto *up = tab.findChild<QLineEdit *>(u"Edit16"_s);
        auto *down = tab.findChild<QLineEdit *>(u"Edit17"_s);
        QVERIFY(up && down);
        QCOMPARE(up->text(), u"F5"_s); // missing: the default
        QCOMPARE(down->text(), u"End"_s);
        QCOMPARE(tab.values().size(), 15);

        up->setText(u"Insert"_s);
        auto *note = tab.findChild<QLabel *>(u"Lab_SaveNote"_s);
        QVERIFY(note && note->isHidden());
        tab.Btn3_SaveClick();
        QVERIFY(tab.saveOkShown());
        // The save says when the players take the keys, and an edit takes it back.
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), u"The players read the keys when they next start."_s);
        QCOMPARE(KeyMapFile::loadKeyChange(dir.path()).value(), (QStringList{u"Insert"_s, u"End"_s}));
        QFile written(dir.filePath(KeyMapFile::FileName));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(text.indexOf("Key up=Insert\n") > text.indexOf("Delete=Delete\n")); // after the fifteen
        QVERIFY(text.contains("Key down=End\n"));

        up->setText(u"F9"_s); // not saved: the next visit shows the file
        QVERIFY(note->isHidden());
        tab.loadKeyMap();
        QCOMPARE(up->text(), u"Insert"_s);
    }

    // The four chart boxes after the key change: their defaults for a file
    // written before them, saved after the key change, read back.
    void chartBoxes()
    {
        QTemporaryDir dir;
        writeOlder(dir, "[RemoteKey]\nPlay=F6\nKey down=End\nDisco=Insert\n");
        RemoteKeyTab tab(dir.path() + u'/');
        tab.loadKeyMap();
        QStringList shown;
        for (int box = 18; box <= 21; ++box) {
            auto *edit = tab.findChild<QLineEdit *>(u"Edit%1"_s.arg(box));
            QVERIFY(edit);
            shown << edit->text();
        }
        QCOMPARE(shown, (QStringList{u"5"_s, u"6"_s, u"7"_s, u"Insert"_s}));
        QCOMPARE(tab.chartValues(), shown);

        tab.findChild<QLineEdit *>(u"Edit19"_s)->setText(u"Home"_s);
        tab.Btn3_SaveClick();
        QVERIFY(tab.saveOkShown());
        QCOMPARE(KeyMapFile::loadCharts(dir.path()).value(), (QStringList{u"5"_s, u"Home"_s, u"7"_s, u"Insert"_s}));
        QFile written(dir.filePath(KeyMapFile::FileName));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(text.indexOf("Top songs=5\n") > text.indexOf("Key down=End\n")); // after the key change
        tab.loadKeyMap();
        QCOMPARE(tab.chartValues(), (QStringList{u"5"_s, u"Home"_s, u"7"_s, u"Insert"_s}));
    }

    // "Use my key" after the charts: its default for a file written before
    // it, saved after the charts.
    void useMyKeyBox()
    {
        QTemporaryDir dir;
        writeOlder(dir, "[RemoteKey]\nPlay=F6\nDisco=Insert\n");
        RemoteKeyTab tab(dir.path() + u'/');
        tab.loadKeyMap();
        auto *edit = tab.findChild<QLineEdit *>(u"Edit22"_s);
        QVERIFY(edit);
        QCOMPARE(edit->text(), u"9"_s);
        QCOMPARE(tab.offerValues(), QStringList{u"9"_s});

        edit->setText(u"End"_s);
        tab.Btn3_SaveClick();
        QVERIFY(tab.saveOkShown());
        QCOMPARE(KeyMapFile::loadOffer(dir.path()).value(), QStringList{u"End"_s});
        QFile written(dir.filePath(KeyMapFile::FileName));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(text.indexOf("Use my key=End\n") > text.indexOf("Disco=Insert\n"));
    }
};

QTEST_MAIN(RemoteKeyTabTest)
#include "tst_remotekeytab.moc"
