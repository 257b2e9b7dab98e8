// A failure that comes back at every key (the library out of reach while a
// guest types an artist's initials) is shown in one box, not one per key.
#include "player_ui/PlayerFixture.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

class TestErrorBoxes : public QObject
{
    Q_OBJECT

    static int openBoxes(const TFormMain &window)
    {
        int shown = 0;
        for (QMessageBox *box : window.findChildren<QMessageBox *>(u"ErrorBox"_s, Qt::FindDirectChildrenOnly))
            shown += box->isVisible() ? 1 : 0;
        return shown;
    }

private slots:
    void oneBoxForAFailureThatRepeats()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        auto *artists = window->findChild<QPushButton *>(u"ButtonMain3"_s); // "3 ARTISTS"
        QVERIFY(artists);
        artists->click();
        auto *search = window->findChild<QLineEdit *>(u"Edit_gxpy"_s);
        QVERIFY(search);
        search->setText(u"S"_s);
        QCOMPARE(openBoxes(*window), 0); // the library answers

        {
            Database db(DatabaseConfig::library(venue.folder()));
            db.exec(u"alter table gxflb rename to gxflb_away"_s);
        }
        for (const QString &typed : {u"D"_s, u"DL"_s, u"DLJ"_s, u"DL"_s})
            search->setText(typed);
        QCOMPARE(openBoxes(*window), 1);

        // Once read and closed, the next failure is shown again.
        for (QMessageBox *box : window->findChildren<QMessageBox *>(u"ErrorBox"_s))
            box->close();
        QTest::qWait(10);
        search->setText(u"D"_s);
        QCOMPARE(openBoxes(*window), 1);
    }
};

QTEST_MAIN(TestErrorBoxes)
#include "tst_errorboxes.moc"
