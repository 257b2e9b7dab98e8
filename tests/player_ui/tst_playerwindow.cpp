// Stagebox's window driven with the remote's keys, on a library of the test
// run's engine. The window is built without the single-instance socket, so
// players running elsewhere on the machine do not matter.
#include "PlayerFixture.h"
#include "player/controls/DsFramedImage.h"
#include "player/core/ArtistBrowser.h"
#include "player/core/QueueModel.h"
#include "player/core/SongListModel.h"
#include "player/ui/ArtistPanel.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/HomePage.h"
#include "player/ui/NamePadPanel.h"
#include "player/ui/PlayListPage.h"
#include "player/ui/QuitForm.h"
#include "player/ui/SongListPage.h"
#include "shared/SystemLanguage.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Returns the song names in the play queue's order; this helper dereferences playQueue() directly.
QStringList queuedNames(const TFormMain &window)
{
    QStringList names;
    for (const QueueEntry &entry : window.playQueue()->entries())
        names.append(entry.songName);
    return names;
}

// Returns the song names of the song list page's model, in row order.
QStringList listedNames(const TFormMain &window)
{
    QStringList names;
    const SongListModel *model = window.songListModel();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->row(row)->songName);
    return names;
}
} // namespace

class TestPlayerWindow : public QObject
{
    Q_OBJECT

private slots:
    // Each row types digits on the code pad and gives the code and song it shows and the queue
    // after Enter. "000089" shows "9" because a sixth digit starts a new code.
    void codePad_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("shownCode");
        QTest::addColumn<QString>("shownSong");
        QTest::addColumn<QStringList>("queuedAfterEnter");
        QTest::newRow("00008 queues song 8")
            << u"00008"_s << u"00008"_s << u"Danny Boy"_s << QStringList{u"Danny Boy"_s};
        QTest::newRow("a sixth digit restarts") << u"000089"_s << u"9"_s << QString() << QStringList();
        // A full five-digit code with no song shows "No Song", and Enter then queues nothing.
        QTest::newRow("no such code") << u"99999"_s << u"99999"_s << u"No Song"_s << QStringList();
        QTest::newRow("four digits: Enter does nothing") << u"0001"_s << u"0001"_s << QString() << QStringList();
        QTest::newRow("Chinese title") << u"00012"_s << u"00012"_s << u"我爱你"_s << QStringList{u"我爱你"_s};
    }

    // Each run builds its own venue and window, so no queue or page carries over between rows.
    void codePad()
    {
        QFETCH(QString, digits);
        QFETCH(QString, shownCode);
        QFETCH(QString, shownSong);
        QFETCH(QStringList, queuedAfterEnter);
        PlayerFixture venue;
        auto window = venue.openWindow();
        CodePadPanel *pad = window->codePadPanel();

        // On the home page, "1" opens the code pad and gives focus to its edit box.
        Remote::type(*window, u"1"_s);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePads));
        QCOMPARE(window->visiblePad(), pad);
        QCOMPARE(window->focusWidget(), pad->Edit_bh);
        Remote::type(*window, digits);
        QCOMPARE(pad->Lab_bh1->text(), shownCode);
        QCOMPARE(pad->Lab_bh2->text(), shownSong);
        // Typed digits move into the labels, so the edit box is left empty after each key.
        QVERIFY(pad->Edit_bh->text().isEmpty());

        // Enter queues only a full code that names a song; the queue check covers all four cases.
        Remote::enter(*window);
        QCOMPARE(queuedNames(*window), queuedAfterEnter);
        if (!queuedAfterEnter.isEmpty()) {
            // After a queue succeeds, the pad clears both labels.
            QVERIFY(pad->Lab_bh1->text().isEmpty());
            QVERIFY(pad->Lab_bh2->text().isEmpty());
            // A second Enter on the emptied pad queues nothing more.
            Remote::enter(*window);
            QCOMPARE(queuedNames(*window), queuedAfterEnter);
        }
    }

    void namePadSearch_data()
    {
        // The system language picks how the name pad matches: by Chinese initials or by the start
        // of the name.
        QTest::addColumn<quint16>("languageId");
        QTest::addColumn<QStringList>("listed");
        // 2052: Chinese as used in mainland China; initials WAN..., by initials key.
        QTest::newRow("Chinese system: initials") << quint16(2052) << QStringList{u"我爱你"_s, u"晚安你好"_s};
        QTest::newRow("English system: names")
            << quint16(SystemLanguage::EnglishUnitedStates) << QStringList{u"Wandering Star"_s, u"Wanted"_s};
    }

    // Runs the same remote keys under each language; only the songs listed may differ.
    void namePadSearch()
    {
        QFETCH(quint16, languageId);
        QFETCH(QStringList, listed);
        PlayerFixture venue;
        venue.setLanguage(languageId);
        auto window = venue.openWindow();
        NamePadPanel *pad = window->namePadPanel();

        Remote::type(*window, u"2"_s);
        QCOMPARE(window->visiblePad(), pad);
        // The shipped settings row has UseRemote on: the digit box takes the keys.
        QCOMPARE(window->focusWidget(), pad->Edit_PY1);
        // The first digit goes into the digit box Edit_PY1 and not yet into the letter box.
        Remote::type(*window, u"2"_s);
        QCOMPARE(pad->Edit_PY1->text(), u"2"_s);
        QVERIFY(pad->Edit_PY->text().isEmpty());
        // Following on from "2", the digits accumulate in Edit_PY1 until they make a letter. The
        // whole sequence "230114" yields "WAN".
        Remote::type(*window, u"30114"_s);
        QCOMPARE(pad->Edit_PY->text(), u"WAN"_s);
        Remote::type(*window, u"27"_s); // no letter
        QCOMPARE(pad->Edit_PY->text(), u"WAN"_s);

        Remote::enter(*window);
        QCOMPARE(window->currentPage(), int(TFormMain::PageSongList));
        // The song list's caption shows the search text with a trailing "*".
        QCOMPARE(window->songListPage()->LABMC->text(), u"WAN*"_s);
        QCOMPARE(listedNames(*window), listed);
        // The search empties the digit box, so a half-typed key code does not survive it.
        QVERIFY(pad->Edit_PY1->text().isEmpty());

        // Enter on the song grid queues the current song; BACK shows the pad with its text.
        QCOMPARE(window->focusWidget(), window->songListPage()->cD8B1G1r2id1);
        Remote::enter(*window);
        // Only the first listed song is queued, because the grid's cursor starts on the first row.
        QCOMPARE(queuedNames(*window), QStringList{listed.front()});
        Remote::key(*window, Qt::Key_Escape);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePads));
        QCOMPARE(window->visiblePad(), pad);
        // BACK keeps the letters typed, so the search can be refined.
        QCOMPARE(pad->Edit_PY->text(), u"WAN"_s);
    }

    void chineseTextSearchesNames()
    {
        PlayerFixture venue;
        venue.setLanguage(2052);
        auto window = venue.openWindow();
        // Opens the name pad without the remote and puts focus on the letter box, so text goes in
        // directly and not through the digit box.
        window->ButtonMain2Click();
        window->namePadPanel()->Edit_PY->setFocus();
        Remote::type(*window, u"我爱"_s);
        QCOMPARE(window->namePadPanel()->Edit_PY->text(), u"我爱"_s);
        Remote::enter(*window);
        QCOMPARE(window->songListPage()->LABMC->text(), u"我爱*"_s);
        // Chinese text is matched against names, not initials, and only the song whose name starts
        // with it is listed.
        QCOMPARE(listedNames(*window), QStringList{u"我爱你"_s});
    }

    // The remote's "Delete" key (the key map's binding) on each page's field.
    void deleteKey()
    {
        PlayerFixture venue;
        venue.setLanguage(SystemLanguage::EnglishUnitedStates);
        auto window = venue.openWindow();

        // "1" opens the code pad; the three zeros that follow show as "000".
        Remote::type(*window, u"1000"_s);
        QCOMPARE(window->codePadPanel()->Lab_bh1->text(), u"000"_s);
        // Delete clears the pad's code, and not just one character of it.
        Remote::key(*window, Qt::Key_Delete);
        QVERIFY(window->codePadPanel()->Lab_bh1->text().isEmpty());

        window->ButtonMain2Click();
        // Here the pad is already open, so "2301" is taken as key digits and yields "WA".
        Remote::type(*window, u"2301"_s);
        QCOMPARE(window->namePadPanel()->Edit_PY->text(), u"WA"_s);
        Remote::key(*window, Qt::Key_Delete);
        QVERIFY(window->namePadPanel()->Edit_PY->text().isEmpty());

        // Song grid: Enter queues, Delete goes to the queue grid, Delete there removes.
        Remote::type(*window, u"2301"_s);
        // The first Enter runs the search; the second queues the first song listed.
        Remote::enter(*window);
        Remote::enter(*window);
        QCOMPARE(window->playQueue()->count(), 1);
        SongListPage *page = window->songListPage();
        // Delete on the song grid removes nothing; it moves focus to the queue grid.
        Remote::key(*window, Qt::Key_Delete);
        QCOMPARE(window->focusWidget(), page->DBGrid2);
        // Left and Right switch focus between the song grid and the queue grid.
        Remote::key(*window, Qt::Key_Left);
        QCOMPARE(window->focusWidget(), page->cD8B1G1r2id1);
        Remote::key(*window, Qt::Key_Right);
        QCOMPARE(window->focusWidget(), page->DBGrid2);
        // Delete on the queue grid removes the entry under the cursor.
        Remote::key(*window, Qt::Key_Delete);
        QCOMPARE(window->playQueue()->count(), 0);
        Remote::enter(*window); // Enter on the queue grid: back to the songs
        QCOMPARE(window->focusWidget(), page->cD8B1G1r2id1);
    }

    // An apostrophe in search text must be matched as a character, both for song names and for
    // artists.
    void quoteIsOnlyText()
    {
        PlayerFixture venue;
        venue.setLanguage(SystemLanguage::EnglishUnitedStates);
        auto window = venue.openWindow();

        // Song names: O' finds the song whose name begins with it, and no error.
        window->ButtonMain2Click();
        window->namePadPanel()->Edit_PY->setFocus();
        Remote::type(*window, u"O'"_s);
        Remote::enter(*window);
        // Only the song whose name starts with "O'" is listed; "Oak Tree" is not.
        QCOMPARE(listedNames(*window), QStringList{u"O'Brien's Lament"_s});

        // Artists: O' finds O'Brien, and "1" lists O'Brien's songs.
        Remote::key(*window, Qt::Key_F11);
        // On the home page, "3" opens the artist pad with focus in its search box.
        Remote::type(*window, u"3"_s);
        QCOMPARE(window->focusWidget(), window->artistPanel()->Edit_gxpy);
        Remote::type(*window, u"O'"_s);
        QCOMPARE(window->artistPanel()->Lab_mz[0]->text(), u"O'Brien"_s);
        // Only one artist matches, so the second slot stays empty.
        QVERIFY(window->artistPanel()->Lab_mz[1]->text().isEmpty());
        // Typing a slot number picks the artist in that slot and lists all of that artist's songs.
        Remote::type(*window, u"1"_s);
        QCOMPARE(window->currentPage(), int(TFormMain::PageSongList));
        QCOMPARE(listedNames(*window), (QStringList{u"O'Brien's Lament"_s, u"Oak Tree"_s}));
        // The caption starts with the artist's name followed by a space.
        QVERIFY(window->songListPage()->LABMC->text().startsWith(u"O'Brien "_s));
        // BACK returns to the artist page with the same artists.
        Remote::key(*window, Qt::Key_Escape);
        QCOMPARE(window->visiblePad(), window->artistPanel());
        QCOMPARE(window->artistPanel()->Lab_mz[0]->text(), u"O'Brien"_s);
    }

    // Nine artists fill two pages of eight slots, so the second page holds one artist.
    void artistPaging()
    {
        PlayerFixture venue;
        venue.setLanguage(SystemLanguage::EnglishUnitedStates);
        auto window = venue.openWindow();
        ArtistPanel *panel = window->artistPanel();

        // Opening the artist pad shows page 1 of the fixture's artists in their order.
        Remote::type(*window, u"3"_s);
        QCOMPARE(window->artistBrowser()->pageCount(), 2);
        QCOMPARE(panel->Lab_gxno->text(), u"1"_s);
        for (int slot = 0; slot < 8; ++slot) {
            const PlayerFixture::Artist &artist = PlayerFixture::artists()[slot];
            const QString name = QString::fromUtf16(artist.name);
            QCOMPARE(panel->Lab_mz[slot]->text(), name);
            // An artist without a photo shows the fallback picture, and every slot shows a loaded
            // picture.
            QCOMPARE(panel->Image_s[slot]->pictureFile(), artist.photo ? venue.photoOf(name) : venue.fallbackPhoto());
            QVERIFY(!panel->Image_s[slot]->picture().isNull());
        }
        // Paging stops at both ends instead of wrapping around.
        Remote::key(*window, Qt::Key_PageUp); // the first page: nothing
        QCOMPARE(panel->Lab_gxno->text(), u"1"_s);

        Remote::key(*window, Qt::Key_PageDown);
        QCOMPARE(panel->Lab_gxno->text(), u"2"_s);
        QCOMPARE(panel->Lab_mz[0]->text(), u"周杰伦"_s);
        QCOMPARE(panel->Image_s[0]->pictureFile(), venue.photoOf(u"周杰伦"_s));
        // Empty slots show no name and the fallback picture.
        for (int slot = 1; slot < 8; ++slot) {
            QVERIFY(panel->Lab_mz[slot]->text().isEmpty());
            QCOMPARE(panel->Image_s[slot]->pictureFile(), venue.fallbackPhoto());
        }
        Remote::key(*window, Qt::Key_PageDown); // the last page: nothing
        QCOMPARE(panel->Lab_gxno->text(), u"2"_s);

        // An empty slot does nothing; slot 1 lists the ninth artist's songs.
        Remote::type(*window, u"2"_s);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePads));
        // A click on a picture acts like typing its slot number, so an empty slot does nothing.
        QTest::mouseClick(panel->Image_s[4], Qt::LeftButton);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePads));
        QTest::mouseClick(panel->Image_s[0], Qt::LeftButton);
        QCOMPARE(window->currentPage(), int(TFormMain::PageSongList));
        QCOMPARE(listedNames(*window), QStringList{u"晴天"_s});

        // BACK shows the artist page at the same page; Alt+U pages up again.
        Remote::key(*window, Qt::Key_Escape);
        QCOMPARE(window->visiblePad(), panel);
        QCOMPARE(panel->Lab_gxno->text(), u"2"_s);
        QCOMPARE(panel->Lab_mz[0]->text(), u"周杰伦"_s);
        // Alt+U is a second page-up key besides PageUp.
        Remote::key(*window, Qt::Key_U, Qt::AltModifier);
        QCOMPARE(panel->Lab_gxno->text(), u"1"_s);
        QCOMPARE(panel->Lab_mz[0]->text(), u"Star"_s);
    }

    // Remote keys of the key map's defaults: Esc BACK, F11 HOME, F12 PLAY LIST.
    void navigation_data()
    {
        // Steps are separated by spaces: back, home and list press keys, search types "2301" and
        // Enter, and any other word is typed.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("pad");
        QTest::addColumn<bool>("quitDialog");
        // Page numbers are compared as ints; the rows with a pad name expect 2, the pads page.
        QTest::newRow("BACK on a pad goes home") << u"1 back"_s << 0 << QString() << false;
        // The play list remembers the page it was opened from, and BACK returns to it with the
        // same pad.
        QTest::newRow("play list, BACK: the page before") << u"1 list back"_s << 2 << u"Panel_BH"_s << false;
        // A second press of the play list key does not overwrite the remembered page with the play
        // list itself.
        QTest::newRow("play list twice keeps the first page") << u"1 list list back"_s << 2 << u"Panel_BH"_s << false;
        // HOME clears the remembered page, so BACK from a play list opened afterwards goes home.
        QTest::newRow("HOME from the play list forgets the page")
            << u"3 list home list back"_s << 0 << QString() << false;
        // The first BACK leaves the play list for the song list; the second goes from the song
        // list back to the name pad.
        QTest::newRow("list from the name pad, play list, BACK, BACK")
            << u"2 search list back back"_s << 2 << u"Panel_PY"_s << false;
        QTest::newRow("play list from the song list, BACK") << u"2 search list back"_s << 1 << QString() << false;
        // BACK pressed three times in a row on the home page opens the quit dialog.
        QTest::newRow("three BACKs on home open the quit dialog") << u"back back back"_s << 0 << QString() << true;
        // The count must run unbroken: HOME or opening a pad resets it.
        QTest::newRow("HOME between BACKs starts the count again")
            << u"back back home back back"_s << 0 << QString() << false;
        QTest::newRow("a pad between BACKs starts the count again")
            << u"back back 1 back back back"_s << 0 << QString() << false;
    }

    void navigation()
    {
        QFETCH(QString, steps);
        QFETCH(int, page);
        QFETCH(QString, pad);
        QFETCH(bool, quitDialog);
        PlayerFixture venue;
        venue.setLanguage(SystemLanguage::EnglishUnitedStates);
        auto window = venue.openWindow();

        for (const QString &step : steps.split(u' ')) {
            if (step == u"back")
                Remote::key(*window, Qt::Key_Escape);
            else if (step == u"home")
                Remote::key(*window, Qt::Key_F11);
            else if (step == u"list")
                Remote::key(*window, Qt::Key_F12);
            else if (step == u"search")
                Remote::type(*window, u"2301"_s), Remote::enter(*window); // "WA"
            else
                Remote::type(*window, step);
        }
        QCOMPARE(window->currentPage(), page);
        // The pad is checked only when the pads page is shown.
        if (page == TFormMain::PagePads)
            QCOMPARE(window->visiblePad()->objectName(), pad);
        // The dialog may not exist at all, so a null pointer counts as not shown.
        QCOMPARE(window->quitDialog() != nullptr && window->quitDialog()->isVisible(), quitDialog);
        // Rejected here so an open dialog does not outlive the run.
        if (window->quitDialog())
            window->quitDialog()->reject();
        // Keys reach the page's catcher after every change of page.
        if (page == TFormMain::PageDefault)
            QCOMPARE(window->focusWidget(), window->homePage()->Edit_main);
    }

    void quitDialogAsksThePassword()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        for (int i = 0; i < 3; ++i)
            Remote::key(*window, Qt::Key_Escape);
        // Three BACK presses on the home page open the quit dialog.
        TFormQuit *dialog = window->quitDialog();
        QVERIFY(dialog && dialog->isVisible());
        // The venue has set no quit password: only an empty entry matches.
        dialog->Edit_PW1->setText(u"862"_s);
        dialog->Button_QuitClick();
        QVERIFY(dialog->isVisible());
        QVERIFY(window->isVisible());
        QVERIFY(dialog->Edit_PW1->text().isEmpty());
        // Now the field is empty, which matches, so the window closes.
        dialog->Button_QuitClick();
        QVERIFY(!window->isVisible());
    }

    void layoutFollowsTheWindow()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        // Button sizes follow the window's size. 153×113 grows to 207×153 at 1920×1080, both sides
        // by about 1.35.
        QCOMPARE(window->homePage()->ButtonMain[1]->size(), QSize(153, 113));
        window->resize(1920, 1080);
        QCOMPARE(window->homePage()->ButtonMain[1]->size(), QSize(207, 153));
        // At 1920 pixels wide, the song grid takes half the width.
        QCOMPARE(window->songListPage()->cD8B1G1r2id1->width(), 960);
    }

    void playListKeys()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        // Queues Danny Boy, O'Brien's Lament and Oak Tree in that order; the code pad is reopened
        // for each code.
        for (const QString &code : {u"00008"_s, u"00003"_s, u"00004"_s}) {
            window->ButtonMain1Click();
            Remote::type(*window, code);
            Remote::enter(*window);
        }
        Remote::key(*window, Qt::Key_F12);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePlayList));
        QTableView *grid = window->playListPage()->epGrid_List;
        // Opening the play list gives focus to its grid, so the keys below reach the grid.
        QCOMPARE(window->focusWidget(), grid);
        QCOMPARE(window->playListModel()->rowCount(), 3);

        // The cursor on the last entry; "t" (the key map's default) moves it to the top.
        grid->setCurrentIndex(window->playListModel()->index(2, 0));
        Remote::type(*window, u"t"_s);
        // The cursor follows the moved entry to row 0.
        QCOMPARE(queuedNames(*window), (QStringList{u"Oak Tree"_s, u"Danny Boy"_s, u"O'Brien's Lament"_s}));
        QCOMPARE(grid->currentIndex().row(), 0);
        // Alt+D to the bottom, "n" one place down from the top.
        Remote::key(*window, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(queuedNames(*window), (QStringList{u"Danny Boy"_s, u"O'Brien's Lament"_s, u"Oak Tree"_s}));
        grid->setCurrentIndex(window->playListModel()->index(0, 0));
        Remote::type(*window, u"n"_s);
        // "n" swaps the current entry with the one below it.
        QCOMPARE(queuedNames(*window), (QStringList{u"O'Brien's Lament"_s, u"Danny Boy"_s, u"Oak Tree"_s}));

        // Alt+S opens the code panel; a code of four characters is refused.
        Remote::key(*window, Qt::Key_S, Qt::AltModifier);
        PlayListPage *page = window->playListPage();
        QVERIFY(page->FlatPanel_Save_Load->isVisible());
        // A four-character code is refused, and the panel stays open.
        page->Edit_Tel->setText(u"1234"_s);
        window->playListPage()->Button_OKClick();
        QVERIFY(page->FlatPanel_Save_Load->isVisible());
        // The spaces are trimmed, leaving a five-digit code, which is accepted.
        page->Edit_Tel->setText(u" 12345 "_s);
        window->playListPage()->Button_OKClick();
        QCOMPARE(page->Label_Infor->text(), u"OK"_s);
        // The panel closes only after "OK" has been shown, so the check polls until it is hidden.
        QTRY_VERIFY(!page->FlatPanel_Save_Load->isVisible());
    }

    void volumeKeys()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        // The shipped settings show the volume bar, at 25000.
        QCOMPARE(window->volumePosition(), 25000);
        // The volume runs from 0 to 65535 and each step is clamped at both ends. From 64520, "+"
        // reaches 65535, while Up's own step gives 65520.
        window->setVolumePosition(64520);
        Remote::type(*window, u"+"_s);
        QCOMPARE(window->volumePosition(), 65535);
        window->setVolumePosition(64520);
        Remote::key(*window, Qt::Key_Up); // the home page's own step
        QCOMPARE(window->volumePosition(), 65520);
        window->setVolumePosition(700);
        // Ctrl+D from 700 stops at 0 and does not go below it.
        Remote::key(*window, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(window->volumePosition(), 0);
        // "+" typed on the name pad steps the volume instead of typing.
        window->ButtonMain2Click();
        window->namePadPanel()->Edit_PY->setFocus();
        Remote::type(*window, u"+"_s);
        // From 0, "+" adds 1000 even while the letter box has focus, and types nothing.
        QCOMPARE(window->volumePosition(), 1000);
        QVERIFY(window->namePadPanel()->Edit_PY->text().isEmpty());
    }

    void closeEmptiesQueueAndKeepsSkin()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        window->ButtonMain1Click();
        Remote::type(*window, u"00008"_s);
        Remote::enter(*window);
        QCOMPARE(window->playQueue()->count(), 1);
        // Picks the menu entry with tag 2, which stores Winter2003 with hue 130.
        window->MenuWoodClick(2); // Red Crystal
        window->close();

        // Closing the window empties the queue table but keeps the queue file.
        Database queue(DatabaseConfig::queue(venue.folder()));
        QCOMPARE(queue.scalar(u"select count(*) from tmp_musiclist"_s).toInt(), 0);
        QVERIFY(QFileInfo::exists(venue.folder() + u"NewMusictempdata.dat"_s));
        // The skin chosen is saved on close and read back from the venue folder.
        const PlayerStartup::SkinChoice skin = PlayerStartup::readSkin(venue.folder());
        QCOMPARE(skin.skinName, u"Winter2003 (internal)"_s);
        QCOMPARE(skin.hue, 130);

        // The next start ticks "Red Crystal" and finds an empty queue.
        window = venue.openWindow();
        QCOMPARE(window->tickedSkinEntry(), u"MenuWinter2003b"_s);
        // With the queue empty, its numbering starts again at 1.
        QCOMPARE(window->playQueue()->nextXH(), 1);
    }

    void missingQueueFileIsReported()
    {
        PlayerFixture venue;
        // Removing the queue file before start-up makes opening the queue fail.
        QFile::remove(DatabaseConfig::queue(venue.folder()).sqliteFile);
        auto window = venue.openWindow();
        // The failure is shown; start-up goes on without a queue: the pads
        // work, nothing is queued.
        auto *box = window->findChild<QMessageBox *>(u"ErrorBox"_s);
        QVERIFY(box);
        QVERIFY(box->text().contains(u"Musictempdata.dat"_s));
        box->close();
        // With no queue, playQueue() is null; the pads still look up songs.
        QVERIFY(!window->playQueue());
        Remote::type(*window, u"1"_s);
        Remote::type(*window, u"00008"_s);
        QCOMPARE(window->codePadPanel()->Lab_bh2->text(), u"Danny Boy"_s);
        // Enter queues nothing and leaves the pads shown.
        Remote::enter(*window);
        QCOMPARE(window->currentPage(), int(TFormMain::PagePads));
        window->close();
        // Closing does not create the queue file anew.
        QVERIFY(!QFileInfo::exists(DatabaseConfig::queue(venue.folder()).sqliteFile));
    }
};

QTEST_MAIN(TestPlayerWindow)
#include "tst_playerwindow.moc"
