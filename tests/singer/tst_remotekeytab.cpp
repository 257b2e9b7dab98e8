// The manager's remote-keys tab with the two key-change boxes: the defaults
// for a file that lacks them, saved after the fifteen, read back on the next
// visit.
#include "manager/ui/RemoteKeyTab.h"
#include "shared/KeyMapFile.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class RemoteKeyTabTest : public QObject
{
    Q_OBJECT
private slots:
    void keyChangeBoxes()
    {
        QTemporaryDir dir;
        {
            QFile older(dir.filePath(KeyMapFile::FileName));
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("[RemoteKey]\nPlay=F6\nKey down=End\n");
        }
        RemoteKeyTab tab(dir.path() + u'/');
        tab.loadKeyMap();
        auto *up = tab.findChild<QLineEdit *>(u"Edit16"_s);
        auto *down = tab.findChild<QLineEdit *>(u"Edit17"_s);
        QVERIFY(up && down);
        QCOMPARE(up->text(), u"F5"_s); // missing: the default
        QCOMPARE(down->text(), u"End"_s);
        QCOMPARE(tab.values().size(), 15);

        up->setText(u"Insert"_s);
        tab.Btn3_SaveClick();
        QVERIFY(tab.saveOkShown());
        QCOMPARE(KeyMapFile::loadKeyChange(dir.path()).value(), (QStringList{u"Insert"_s, u"End"_s}));
        QFile written(dir.filePath(KeyMapFile::FileName));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(text.indexOf("Key up=Insert\n") > text.indexOf("Delete=Delete\n")); // after the fifteen
        QVERIFY(text.contains("Key down=End\n"));

        up->setText(u"F9"_s); // not saved: the next visit shows the file
        tab.loadKeyMap();
        QCOMPARE(up->text(), u"Insert"_s);
    }
};

QTEST_MAIN(RemoteKeyTabTest)
#include "tst_remotekeytab.moc"
