// The player's context menu beyond the skins: "&Help" opens the program
// folder's Index.htm through the desktop, or says why it cannot, and
// "&About..." shows the program's name and version.
#include "PlayerFixture.h"
#include "player/ui/PlayerAboutBox.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

// Takes the URLs the desktop would open, so no browser starts.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

namespace {
QAction *action(const TFormMain &window, const QString &name)
{
    return window.findChild<QAction *>(name);
}

QMessageBox *helpBox(const TFormMain &window)
{
    for (QMessageBox *box : window.findChildren<QMessageBox *>(u"HelpBox"_s)) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}
} // namespace

class TestPlayerMenu : public QObject
{
    Q_OBJECT

private slots:
    void entriesInOrder()
    {
        PlayerFixture player;
        auto window = player.openWindow();
        const QMenu *menu = window->findChild<QMenu *>(u"PopupMenu1"_s);
        QVERIFY(menu);
        QStringList texts;
        for (const QAction *a : menu->actions()) {
            if (!a->isSeparator())
                texts.append(a->text());
        }
        const qsizetype help = texts.indexOf(u"&Help"_s);
        QVERIFY2(help > 0, qPrintable(texts.join(u'|')));
        QCOMPARE(texts.value(help + 1), u"&About..."_s);
        QVERIFY(texts.indexOf(u"&Tunekeeper"_s) < help);
        QCOMPARE(action(*window, u"Menu_Quit"_s), menu->actions().last()); // Quit stays the last
    }

    void helpOpensIndexOrSaysWhy()
    {
        PlayerFixture player;
        auto window = player.openWindow();
        UrlCatcher desktop;
        QDesktopServices::setUrlHandler(u"file"_s, &desktop, "open");
        QAction *help = action(*window, u"Menu_Help"_s);
        QVERIFY(help);

        // No Index.htm in the program folder: a box says so, nothing is opened.
        help->trigger();
        QMessageBox *box = helpBox(*window);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), u"Stagelight"_s);
        QVERIFY2(box->text().contains(u"Index.htm"_s) && box->text().contains(u"missing"_s), qPrintable(box->text()));
        QVERIFY(desktop.opened.isEmpty());
        box->accept();

        // With the page there (named in any case), the desktop gets it and nothing is said.
        QFile page(player.folder() + u"index.HTM"_s);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Help</body></html>");
        page.close();
        help->trigger();
        QCOMPARE(desktop.opened.size(), 1);
        QCOMPARE(desktop.opened.first(), QUrl::fromLocalFile(player.folder() + u"index.HTM"_s));
        QVERIFY(!helpBox(*window));
        QDesktopServices::unsetUrlHandler(u"file"_s);
    }

    void aboutShowsNameVersionAndOk()
    {
        PlayerFixture player;
        auto window = player.openWindow();
        QAction *about = action(*window, u"Menu_About"_s);
        QVERIFY(about);
        bool seen = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto *box = qobject_cast<TPlayerAboutBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            auto close = qScopeGuard([box] { box->reject(); }); // a failed check must not leave it open
            QCOMPARE(box->windowTitle(), u"About"_s);
            QCOMPARE(box->ProductName->text(), u"Stagelight"_s);
            QCOMPARE(box->Version->text(), u"Version 4.0"_s);
            QVERIFY(!box->ProgramIcon->pixmap().isNull());
            auto *ok = box->findChild<QPushButton *>(u"OKButton"_s);
            QVERIFY(ok);
            QCOMPARE(ok->text(), u"&OK"_s);
            // Centred at the bottom.
            QVERIFY(qAbs(ok->geometry().center().x() - box->rect().center().x()) <= 1);
            QVERIFY(ok->geometry().top() > box->Version->geometry().bottom());
            seen = true;
            close.dismiss();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        about->trigger(); // returns when OK closed it
        QVERIFY(seen);
        QVERIFY(!window->findChild<TPlayerAboutBox *>()); // gone once closed
    }
};

QTEST_MAIN(TestPlayerMenu)
#include "tst_playermenu.moc"
