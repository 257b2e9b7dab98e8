// The room services in the player's window, on both engines: the drinks
// order and the call to the desk on the services page, desk messages sent
// with the real Servicedesk program reaching this room's window, and the
// fire alarm that stops the song, plays the alarm video and switches the
// computer off (through a harmless command) when its timer runs out.
#include "PlayerFixture.h"
#include "media/TestMedia.h"
#include "player/media/MediaEngine.h"
#include "player/services/DeskPoll.h"
#include "player/services/Price.h"
#include "player/services/ServiceTexts.h"
#include "player/services/ServicesConfig.h"
#include "player/ui/ReceiveInforForm.h"
#include "player/ui/RoomServicesController.h"
#include "player/ui/ServicesPage.h"
#include "services/ServicesFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString Room = u"Room 7"_s;

bool sqlite()
{
    return TestLibrary::engineUnderTest() == DatabaseConfig::SQLite;
}

void fillMenu(const QString &folder)
{
    Database db(DatabaseConfig::library(folder));
    const auto add = [&](const QString &name, const QString &price, const QString &unit) {
        db.exec(u"insert into usermenu (name, price, unit) values (?, ?, ?)"_s, {name, price, unit});
    };
    add(u"Beer"_s, u"12.3500"_s, u"Bottle"_s);
    add(u"Lemon tea"_s, u"0.1000"_s, u"Cup"_s);
    add(u"Broken"_s, u"5.0000"_s, u"Glass"_s);
}

struct StoredLine {
    QString room;
    QString name;
    qint64 priceUnits = -1;
    int quantity = 0;
    bool operator==(const StoredLine &) const = default;
};

QList<StoredLine> storedOrder(const QString &folder)
{
    Database db(DatabaseConfig::library(folder));
    QList<StoredLine> lines;
    QSqlQuery q =
        db.exec(u"select roomno, name, %1, quantity from buymenu order by id"_s.arg(Price::columnAsText(u"price"_s)));
    while (q.next()) {
        const std::optional<Price> price = Price::parse(q.value(2).toString());
        lines.append({q.value(0).toString(), q.value(1).toString(), price ? price->units() : -1, q.value(3).toInt()});
    }
    return lines;
}

int rowCount(const QString &folder, const QString &table)
{
    Database db(DatabaseConfig::library(folder));
    return db.scalar(u"select count(*) from "_s + table).toInt();
}

struct Flags {
    bool pickedUp = false;
    bool viewed = false;
};

Flags messageFlags(const QString &folder, const QString &text)
{
    Database db(DatabaseConfig::library(folder));
    QSqlQuery q = db.exec(u"select hjsb, viewed from managerinfor where sendinfor = ?"_s, {text});
    return q.next() ? Flags{q.value(0).toBool(), q.value(1).toBool()} : Flags{};
}

int indexOf(const QComboBox *combo, const QString &text)
{
    return combo->findText(text, Qt::MatchExactly);
}

// The drink chosen as a guest chooses it in the drop-down.
void choose(QComboBox *combo, const QString &text)
{
    const int index = indexOf(combo, text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

QMessageBox *box(const TFormMain &window, const QString &name)
{
    for (QMessageBox *b : window.findChildren<QMessageBox *>(name)) {
        if (b->isVisible())
            return b;
    }
    return nullptr;
}

// A venue whose room is called Room 7, with a drinks menu and a power-off
// command that only leaves a file behind.
struct ServicesVenue {
    explicit ServicesVenue(const QString &mediaFile = {})
        : player(mediaFile, true)
    {
        setConfigValue(folder(), ServicesConfig::PlayerSection, ServicesConfig::RoomNameKey, Room);
        setConfigValue(folder(), ServicesConfig::PlayerSection, ServicesConfig::PowerOffCommandKey,
                       u"touch "_s + poweredOffMark());
        fillMenu(folder());
    }
    QString folder() const { return player.folder(); }
    QString poweredOffMark() const { return player.folder() + u"powered-off"_s; }

    PlayerFixture player;
};

std::unique_ptr<TFormMain> openServices(ServicesVenue &venue)
{
    auto window = venue.player.openWindow();
    Remote::type(*window, u"4"_s);
    return window;
}

// A remote's key: to an open drop-down's list, else to the window's focused control.
void press(TFormMain &window, Qt::Key key)
{
    if (QApplication::activePopupWidget()) {
        QTest::keyClick(QApplication::focusWidget(), key);
        return;
    }
    Remote::key(window, key);
}

void pressAll(TFormMain &window, std::initializer_list<Qt::Key> keys)
{
    for (Qt::Key key : keys)
        press(window, key);
}

QString focusName(const TFormMain &window)
{
    const QWidget *focus = window.focusWidget();
    return focus ? focus->objectName() : QString();
}

// Contrast of two colours as readers of screens measure it (1 .. 21).
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

class TestPlayerServices : public QObject
{
    Q_OBJECT

private slots:
    void theKeyAndTheButtonOpenThePage()
    {
        ServicesVenue venue;
        setConfigValue(venue.folder(), ServicesConfig::CallMessagesSection, u"Message1"_s, u"More ice, please"_s);
        auto window = venue.player.openWindow();
        RoomServicesController *services = window->roomServices();
        ServicesPage *page = services->page();
        QVERIFY(!page->isVisible());
        Remote::type(*window, u"4"_s);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePads));
        QVERIFY(page->isVisible());
        QCOMPARE(window->pageLevel(), 2);
        QCOMPARE(page->PageControl_Jius->tabText(0), u"Wine Call"_s);
        QCOMPARE(page->PageControl_Jius->tabText(1), u"Call Service Desk"_s);
        QCOMPARE(page->ComboBox_JIUS->count(), 3);
        QCOMPARE(page->ComboBox_QT_HJ->count(), 1);

        // An order left unsent is gone when the page opens again, from the home button.
        choose(page->ComboBox_JIUS, u"Beer"_s);
        QCOMPARE(page->ListBox_Jius1->count(), 1);
        window->Btn_MainClick();
        QVERIFY(!page->isVisible());
        QVERIFY(services->homeButton()->isVisible());
        QTest::mouseClick(services->homeButton(), Qt::LeftButton);
        QVERIFY(page->isVisible());
        QCOMPARE(page->ListBox_Jius1->count(), 0);
        QCOMPARE(services->lineCount(), 0);
        // The remote's arrows open the menu instead of ordering what they pass over.
        QTest::keyClick(page->ComboBox_JIUS, Qt::Key_Down);
        QTest::keyClick(page->ComboBox_JIUS, Qt::Key_Down);
        QCOMPARE(page->ListBox_Jius1->count(), 0);
        page->ComboBox_JIUS->hidePopup();
        // BACK returns home.
        window->Btn_FHClick();
        QCOMPARE(window->currentPage(), int(TFormMain::PageDefault));
    }

    // A guest with only the remote: arrows, Enter and BACK order two drinks,
    // change their quantities, remove a third, send, then call the desk.
    void orderAndCallByKeysAlone()
    {
        ServicesVenue venue;
        setConfigValue(venue.folder(), ServicesConfig::CallMessagesSection, u"Message1"_s, u"More ice, please"_s);
        auto window = openServices(venue);
        ServicesPage *page = window->roomServices()->page();
        QCOMPARE(focusName(*window), u"ComboBox_JIUS"_s);

        // Enter opens the menu at its first drink; the arrows browse it and
        // Enter orders what they stop on.
        press(*window, Qt::Key_Return);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(page->ListBox_Jius1->count(), 0);
        press(*window, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(items(page->ListBox_Jius1), QStringList({u"Beer    Price:12.35$/Bottle"_s}));
        for (int i = 0; i < 2; ++i) {
            press(*window, Qt::Key_Return);
            QTRY_VERIFY(QApplication::activePopupWidget());
            pressAll(*window, {Qt::Key_Down, Qt::Key_Return});
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        QCOMPARE(page->ListBox_Jius1->count(), 3); // Beer, Lemon tea, Broken
        QCOMPARE(focusName(*window), u"ComboBox_JIUS"_s);

        // Down into the order, down to the tea, Enter to its quantity: Up twice, Down once.
        pressAll(*window, {Qt::Key_Down, Qt::Key_Down});
        QCOMPARE(focusName(*window), u"ListBox_Jius1"_s);
        QCOMPARE(page->ListBox_Jius1->currentRow(), 1);
        QCOMPARE(page->ListBox_Jius2->currentRow(), 1);
        press(*window, Qt::Key_Return);
        QCOMPARE(focusName(*window), u"ListBox_Jius2"_s);
        pressAll(*window, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down});
        QCOMPARE(items(page->ListBox_Jius2), QStringList({u" 6"_s, u" 7"_s, u" 6"_s}));

        // Left to "Del", left to the order, down to the third line, right, Enter: it goes.
        pressAll(*window, {Qt::Key_Left});
        QCOMPARE(focusName(*window), u"Button_JiusYC"_s);
        pressAll(*window, {Qt::Key_Left, Qt::Key_Down});
        QCOMPARE(page->ListBox_Jius1->currentRow(), 2);
        pressAll(*window, {Qt::Key_Right, Qt::Key_Return});
        QCOMPARE(page->ListBox_Jius1->count(), 2);

        // The beer: up in the order, over "Del" to its quantity, Down past 1, then "+" with Enter.
        press(*window, Qt::Key_Left);
        QCOMPARE(focusName(*window), u"ListBox_Jius1"_s);
        for (int row = page->ListBox_Jius1->currentRow(); row > 0; --row)
            press(*window, Qt::Key_Up);
        QCOMPARE(page->ListBox_Jius1->currentRow(), 0);
        QCOMPARE(focusName(*window), u"ListBox_Jius1"_s);
        pressAll(*window, {Qt::Key_Right, Qt::Key_Right});
        QCOMPARE(focusName(*window), u"ListBox_Jius2"_s);
        for (int i = 0; i < 7; ++i)
            press(*window, Qt::Key_Down);
        pressAll(*window, {Qt::Key_Right});
        QCOMPARE(focusName(*window), u"Button_Jius_Add"_s);
        press(*window, Qt::Key_Return);
        QCOMPARE(items(page->ListBox_Jius2), QStringList({u" 2"_s, u" 7"_s}));
        QVERIFY(!box(*window, u"InfoBox"_s));

        // "+" gave the quantities the focus (as its click does): left to "Del",
        // down to Send, Enter: the order is stored.
        QCOMPARE(focusName(*window), u"ListBox_Jius2"_s);
        pressAll(*window, {Qt::Key_Left, Qt::Key_Down});
        QCOMPARE(focusName(*window), u"Button_JSsend"_s);
        press(*window, Qt::Key_Return);
        const QList<StoredLine> expected{{Room, u"Beer"_s, 123500, 2}, {Room, u"Lemon tea"_s, 1000, 7}};
        QCOMPARE(storedOrder(venue.folder()), expected);
        QCOMPARE(page->Label_Jius->text(), u"Succeed send wine list"_s);

        // Up through the empty order and the chooser to the tabs, right to the desk's tab.
        pressAll(*window, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up});
        QCOMPARE(focusName(*window), u"TabBar_Jius"_s);
        press(*window, Qt::Key_Right);
        QCOMPARE(page->PageControl_Jius->currentIndex(), 1);
        press(*window, Qt::Key_Down);
        QCOMPARE(focusName(*window), u"ComboBox_QT_HJ"_s);
        press(*window, Qt::Key_Return);
        QTRY_VERIFY(QApplication::activePopupWidget());
        press(*window, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(page->Edit_QT_HJ->text(), u"More ice, please"_s);
        pressAll(*window, {Qt::Key_Down, Qt::Key_Down});
        QCOMPARE(focusName(*window), u"Button_HJ_zt"_s);
        press(*window, Qt::Key_Return);
        Database db(DatabaseConfig::library(venue.folder()));
        QSqlQuery q = db.exec(u"select roomno, information from usercall"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), Room);
        QCOMPARE(q.value(1).toString(), u"More ice, please"_s);
        QVERIFY(!q.next());
        QCOMPARE(page->Label_QT_HJts->text(), u"Succeed send information"_s);

        // BACK (Esc in the venue's key map) leaves the page.
        press(*window, Qt::Key_Escape);
        QCOMPARE(window->currentPage(), int(TFormMain::PageDefault));
    }

    // The focus shows on every control, the chosen tab stands out, and the
    // lines nobody chose read well on their background, in every skin.
    void focusAndRowsAreVisible()
    {
        ServicesVenue venue;
        auto window = openServices(venue);
        ServicesPage *page = window->roomServices()->page();
        choose(page->ComboBox_JIUS, u"Beer"_s);
        choose(page->ComboBox_JIUS, u"Lemon tea"_s);
        page->ListBox_Jius1->setCurrentRow(1);

        const QList<QWidget *> controls{page->PageControl_Jius->tabBar(),
                                        page->ComboBox_JIUS,
                                        page->ListBox_Jius1,
                                        page->Button_JiusYC,
                                        page->ListBox_Jius2,
                                        page->Button_Jius_Add,
                                        page->Button_Jius_Down,
                                        page->Button_JSsend};
        for (QWidget *control : controls) {
            control->clearFocus();
            QTRY_VERIFY(!control->hasFocus());
            const QImage without = control->grab().toImage();
            control->setFocus();
            QTRY_VERIFY(control->hasFocus());
            QVERIFY2(control->grab().toImage() != without, qPrintable(control->objectName()));
        }

        for (int tag : {1, 2, 3, 4, 10, 11, 12, 13, 14, 15}) {
            window->MenuWoodClick(tag);
            QTest::qWait(1);
            // The first line is not chosen: its text against the list's background.
            const QImage list = page->ListBox_Jius1->grab().toImage();
            const QRect line = page->ListBox_Jius1->visualItemRect(page->ListBox_Jius1->item(0));
            const QPoint origin = page->ListBox_Jius1->viewport()->mapTo(page->ListBox_Jius1, line.topLeft());
            const QRect area(origin, line.size());
            const QColor background = list.pixelColor(area.right() - 4, area.center().y());
            double best = 1;
            for (int x = area.left(); x < area.left() + area.width() / 2; ++x) {
                for (int y = area.top(); y <= area.bottom(); ++y)
                    best = std::max(best, contrast(list.pixelColor(x, y), background));
            }
            QVERIFY2(best >= 4.5, qPrintable(u"skin %1: contrast %2"_s.arg(tag).arg(best)));

            // The chosen tab differs from the other where their captions are not.
            QTabBar *tabs = page->PageControl_Jius->tabBar();
            const QImage bar = tabs->grab().toImage();
            const QPoint chosen = tabs->tabRect(0).topLeft() + QPoint(6, 6);
            const QPoint other = tabs->tabRect(1).topLeft() + QPoint(6, 6);
            QVERIFY2(contrast(bar.pixelColor(chosen), bar.pixelColor(other)) >= 1.5, qPrintable(QString::number(tag)));
        }
    }

    void orderOfTwoLinesIsStoredWhole()
    {
        ServicesVenue venue;
        auto window = openServices(venue);
        ServicesPage *page = window->roomServices()->page();

        // An empty order stores nothing and says nothing.
        QTest::mouseClick(page->Button_JSsend, Qt::LeftButton);
        QCOMPARE(rowCount(venue.folder(), u"buymenu"_s), 0);
        QVERIFY(page->Label_Jius->text().isEmpty());

        choose(page->ComboBox_JIUS, u"Beer"_s);
        choose(page->ComboBox_JIUS, u"Lemon tea"_s);
        QCOMPARE(items(page->ListBox_Jius1),
                 QStringList({u"Beer    Price:12.35$/Bottle"_s, u"Lemon tea    Price:0.1$/Cup"_s}));
        QCOMPARE(items(page->ListBox_Jius2), QStringList({u" 6"_s, u" 6"_s}));

        // "+" twice on the tea; "-" six times on the beer stops at 1.
        page->ListBox_Jius2->setCurrentRow(1);
        QTest::mouseClick(page->Button_Jius_Add, Qt::LeftButton);
        QTest::mouseClick(page->Button_Jius_Add, Qt::LeftButton);
        page->ListBox_Jius1->setCurrentRow(0); // selects the same row of quantities
        QCOMPARE(page->ListBox_Jius2->currentRow(), 0);
        for (int i = 0; i < 6; ++i)
            QTest::mouseClick(page->Button_Jius_Down, Qt::LeftButton);
        QCOMPARE(items(page->ListBox_Jius2), QStringList({u" 1"_s, u" 8"_s}));

        QTest::mouseClick(page->Button_JSsend, Qt::LeftButton);
        const QList<StoredLine> expected{{Room, u"Beer"_s, 123500, 1}, {Room, u"Lemon tea"_s, 1000, 8}};
        QCOMPARE(storedOrder(venue.folder()), expected);
        QCOMPARE(page->Label_Jius->text(), u"Succeed send wine list"_s);
        QCOMPARE(page->ListBox_Jius1->count(), 0);
        QCOMPARE(page->ListBox_Jius2->count(), 0);
        // Choosing a drink empties the status line.
        choose(page->ComboBox_JIUS, u"Beer"_s);
        QVERIFY(page->Label_Jius->text().isEmpty());
    }

    void quantityNeedsASelectedRow()
    {
        ServicesVenue venue;
        auto window = openServices(venue);
        ServicesPage *page = window->roomServices()->page();
        choose(page->ComboBox_JIUS, u"Beer"_s);
        choose(page->ComboBox_JIUS, u"Beer"_s);
        page->ListBox_Jius2->setCurrentRow(-1);
        QTest::mouseClick(page->Button_Jius_Add, Qt::LeftButton);
        QMessageBox *info = box(*window, u"InfoBox"_s);
        QVERIFY(info);
        QCOMPARE(info->text(), u"Please select row for change quantity"_s);
        QCOMPARE(info->windowTitle(), u"Stagelight"_s);
        QCOMPARE(items(page->ListBox_Jius2), QStringList({u" 6"_s, u" 6"_s}));
        info->accept();

        // Del removes the line selected in the display list, whatever the quantities select.
        page->ListBox_Jius2->setCurrentRow(1);
        QTest::mouseClick(page->Button_Jius_Add, Qt::LeftButton);
        page->ListBox_Jius1->setCurrentRow(0);
        page->ListBox_Jius2->setCurrentRow(1);
        QTest::mouseClick(page->Button_JiusYC, Qt::LeftButton);
        QCOMPARE(items(page->ListBox_Jius2), QStringList({u" 7"_s}));
        QCOMPARE(window->roomServices()->lineCount(), 1);
    }

    void failingLineStoresNothingAndIsNamed()
    {
        ServicesVenue venue;
        rejectBrokenOrderLines(Database(DatabaseConfig::library(venue.folder())));
        auto window = openServices(venue);
        ServicesPage *page = window->roomServices()->page();
        choose(page->ComboBox_JIUS, u"Beer"_s);
        choose(page->ComboBox_JIUS, u"Broken"_s);
        choose(page->ComboBox_JIUS, u"Lemon tea"_s);
        QTest::mouseClick(page->Button_JSsend, Qt::LeftButton);
        QMessageBox *error = box(*window, u"ErrorBox"_s);
        QVERIFY(error);
        QVERIFY2(error->text().contains(u"Broken"_s), qPrintable(error->text()));
        QCOMPARE(rowCount(venue.folder(), u"buymenu"_s), 0);
        QCOMPARE(page->ListBox_Jius1->count(), 3);
        QCOMPARE(page->ListBox_Jius1->currentRow(), 1);
        QVERIFY(page->Label_Jius->text().isEmpty());
        error->accept();

        // Without the bad line the rest goes, once.
        QTest::mouseClick(page->Button_JiusYC, Qt::LeftButton);
        QTest::mouseClick(page->Button_JSsend, Qt::LeftButton);
        QCOMPARE(storedOrder(venue.folder()).size(), 2);
    }

    void messageToTheDesk()
    {
        ServicesVenue venue;
        setConfigValue(venue.folder(), ServicesConfig::CallMessagesSection, u"Message1"_s, u"More ice, please"_s);
        auto window = openServices(venue);
        ServicesPage *page = window->roomServices()->page();
        page->PageControl_Jius->setCurrentIndex(1);

        // Blanks only: nothing stored, nothing said.
        page->Edit_QT_HJ->setText(u"   "_s);
        QTest::mouseClick(page->Button_HJ_zt, Qt::LeftButton);
        QCOMPARE(rowCount(venue.folder(), u"usercall"_s), 0);
        QVERIFY(page->Label_QT_HJts->text().isEmpty());

        // A ready-made message fills the field and goes as it stands.
        choose(page->ComboBox_QT_HJ, u"More ice, please"_s);
        QCOMPARE(page->Edit_QT_HJ->text(), u"More ice, please"_s);
        QTest::mouseClick(page->Button_HJ_zt, Qt::LeftButton);
        QCOMPARE(page->Label_QT_HJts->text(), u"Succeed send information"_s);
        QVERIFY(page->Edit_QT_HJ->text().isEmpty());
        Database db(DatabaseConfig::library(venue.folder()));
        QSqlQuery q = db.exec(u"select roomno, information from usercall"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), Room);
        QCOMPARE(q.value(1).toString(), u"More ice, please"_s);
        // Typing empties the status line.
        QTest::keyClicks(page->Edit_QT_HJ, u"x"_s);
        QVERIFY(page->Label_QT_HJts->text().isEmpty());
    }

    void deskMessagesReachThisRoomOnly()
    {
        ServicesVenue venue;
        auto window = venue.player.openWindow();
        RoomServicesController *services = window->roomServices();
        QCOMPARE(services->timerFireAlarm().interval(), DeskPoll::PollInterval);
        QVERIFY(services->timerFireAlarm().isActive()); // the poll runs once the library is open
        services->setIntervals(150, DeskPoll::ShutDownInterval);
        QSignalSpy polled(services, &RoomServicesController::polled);

        const QString mine = u"Your <b>pizza</b> & drinks are on the way"_s;
        const QString other = u"Not for you"_s;
        QCOMPARE(runDesk(venue.folder(), {u"message"_s, u"Room 9"_s, other}).exitCode, 0);
        QCOMPARE(runDesk(venue.folder(), {u"message"_s, Room, mine}).exitCode, 0);
        // The poll under way may have read before the desk wrote; the next one finds it.
        const qsizetype before = polled.size();
        QTRY_VERIFY(polled.size() >= before + 2);
        TFormReceiveInfor *messages = services->messageWindow();
        QVERIFY(messages->isVisible());
        QCOMPARE(messages->windowTitle(), u"Service desk call information display"_s);
        QCOMPARE(messages->size(), QSize(589, 239));
        QVERIFY(!messages->isModal());
        QVERIFY(messages->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(messages->Memo1->toPlainText(), mine); // markup shown as it was written
        QCOMPARE(messages->ListBox1->count(), 1);
        QCOMPARE(messageFlags(venue.folder(), mine).pickedUp, true);
        QCOMPARE(messageFlags(venue.folder(), mine).viewed, false);

        // More polls: the other room's message never shows, nor does ours twice.
        const qsizetype now = polled.size();
        QTRY_VERIFY(polled.size() >= now + 3);
        QCOMPARE(messages->Memo1->toPlainText(), mine);
        QCOMPARE(messageFlags(venue.folder(), other).pickedUp, false);

        // The close box only hides the window: a later message joins the earlier one.
        messages->reject();
        QVERIFY(!messages->isVisible());
        const QString later = u"Ten minutes left"_s;
        QCOMPARE(runDesk(venue.folder(), {u"message"_s, Room, later}).exitCode, 0);
        QTRY_VERIFY(messages->isVisible());
        QCOMPARE(messages->Memo1->toPlainText(), mine + u"\n"_s + later);
        QCOMPARE(messageFlags(venue.folder(), mine).viewed, false);

        QSignalSpy acknowledged(services, &RoomServicesController::acknowledged);
        QTest::mouseClick(messages->Button_OK, Qt::LeftButton);
        QVERIFY(!messages->isVisible());
        QVERIFY(acknowledged.wait(5000));
        QCOMPARE(acknowledged.first().first().toBool(), true);
        QCOMPARE(messageFlags(venue.folder(), mine).viewed, true);
        QCOMPARE(messageFlags(venue.folder(), later).viewed, true);
        QVERIFY(messages->Memo1->toPlainText().isEmpty());
        QCOMPARE(messageFlags(venue.folder(), other).viewed, false);
    }

    // A message the room picked up but nobody acknowledged (the player
    // ended with it on screen) is on screen again at the room's next start.
    void anUnacknowledgedMessageComesBackAtTheNextStart()
    {
        ServicesVenue venue;
        const QString text = u"Your taxi is waiting outside"_s;
        {
            auto window = venue.player.openWindow();
            window->roomServices()->setIntervals(150, DeskPoll::ShutDownInterval);
            QCOMPARE(runDesk(venue.folder(), {u"message"_s, Room, text}).exitCode, 0);
            QTRY_VERIFY(window->roomServices()->messageWindow()->isVisible());
            QCOMPARE(messageFlags(venue.folder(), text).pickedUp, true);
            window->close();
        }
        QCOMPARE(messageFlags(venue.folder(), text).viewed, false);

        auto window = venue.player.openWindow();
        RoomServicesController *services = window->roomServices();
        services->setIntervals(150, DeskPoll::ShutDownInterval);
        TFormReceiveInfor *messages = services->messageWindow();
        QTRY_VERIFY(messages->isVisible());
        QCOMPARE(messages->Memo1->toPlainText(), text);
        QSignalSpy acknowledged(services, &RoomServicesController::acknowledged);
        QTest::mouseClick(messages->Button_OK, Qt::LeftButton);
        QVERIFY(acknowledged.wait(5000));
        QCOMPARE(messageFlags(venue.folder(), text).viewed, true);
    }

    void aLibraryThatIsGoneGivesOneNotice()
    {
        ServicesVenue venue;
        auto window = venue.player.openWindow();
        RoomServicesController *services = window->roomServices();
        services->setIntervals(100, DeskPoll::ShutDownInterval);
        QSignalSpy polled(services, &RoomServicesController::polled);
        QLabel *notice = services->noticeLabel();
        QTRY_VERIFY(polled.size() >= 1);
        QVERIFY(!notice->isVisible());

        // The file moved away, or the database renamed on the server (its sessions ended).
        const DatabaseConfig config = DatabaseConfig::library(venue.folder());
        const auto rename = [&](const QString &from, const QString &to) {
            if (sqlite()) {
                QVERIFY(QFile::rename(config.sqliteFile + from, config.sqliteFile + to));
                return;
            }
            Database admin(testServer());
            admin.exec(u"select pg_terminate_backend(pid) from pg_stat_activity where datname = ?"_s,
                       {config.name + from});
            admin.exec(u"alter database %1 rename to %2"_s.arg(config.name + from, config.name + to));
        };
        rename(QString(), u"_away"_s);
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(!notice->text().isEmpty());
        // Polling goes on, and says it in the title bar only: no box at all.
        const qsizetype gone = polled.size();
        QTRY_VERIFY(polled.size() >= gone + 3);
        QVERIFY(!box(*window, u"ErrorBox"_s));
        QVERIFY(notice->isVisible());

        rename(u"_away"_s, QString());
        QTRY_VERIFY(!notice->isVisible());
        QCOMPARE(runDesk(venue.folder(), {u"message"_s, Room, u"Back again"_s}).exitCode, 0);
        QTRY_COMPARE(services->messageWindow()->Memo1->toPlainText(), u"Back again"_s);
    }

    void fireAlarmStopsTheSongAndPowersOff()
    {
        ServicesVenue venue(testMedia(u"video.mp4"_s));
        QVERIFY(QFile::copy(testMedia(u"stereo.mpg"_s), venue.folder() + u"Fire Alarm.mpg"_s));
        auto window = venue.player.openWindow();
        RoomServicesController *services = window->roomServices();
        QCOMPARE(services->timerShutDown().interval(), DeskPoll::ShutDownInterval);
        MediaEngine *engine = window->mediaEngine();
        window->ButtonMain1Click();
        Remote::type(*window, u"00008"_s);
        Remote::enter(*window);
        QTRY_COMPARE(engine->state(), MediaEngine::State::Playing);
        QTRY_VERIFY(engine->durationMs() > 6000); // the song: eight seconds

        const int shutDownMs = 1500;
        services->setIntervals(150, shutDownMs);
        const QString text = u"Fire! <i>Leave</i> by the stairs"_s;
        QCOMPARE(runDesk(venue.folder(), {u"alarm"_s, u"on"_s, u"--yes"_s, text}).exitCode, 0);
        QTRY_VERIFY(services->alarmRaised());
        QElapsedTimer sinceAlarm;
        sinceAlarm.start();
        TFormReceiveInfor *alarm = services->messageWindow();
        QVERIFY(alarm->isVisible());
        QVERIFY(alarm->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(alarm->windowModality(), Qt::ApplicationModal);
        QVERIFY(!alarm->Button_OK->isEnabled());
        QCOMPARE(alarm->Memo1->toPlainText(), text);
        // The alarm video (three seconds) replaces the song.
        QTRY_VERIFY(engine->durationMs() > 0 && engine->durationMs() < 5000);
        QTRY_COMPARE(engine->state(), MediaEngine::State::Playing); // it runs once it is ready
        // Nobody dismisses it.
        QTest::keyClick(alarm, Qt::Key_Escape);
        QVERIFY(alarm->isVisible());

        // The power-off waits for its timer, then runs the venue's command.
        QVERIFY(!QFile::exists(venue.poweredOffMark()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(venue.poweredOffMark()), 10000);
        QVERIFY(sinceAlarm.elapsed() >= shutDownMs - 200);
        // Polls stop: a message now is not picked up.
        QCOMPARE(runDesk(venue.folder(), {u"message"_s, Room, u"later"_s}).exitCode, 0);
        QTest::qWait(600);
        QCOMPARE(messageFlags(venue.folder(), u"later"_s).pickedUp, false);
    }
};

QTEST_MAIN(TestPlayerServices)
#include "tst_playerservices.moc"
