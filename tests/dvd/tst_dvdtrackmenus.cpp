// The DVD audio-language and subtitle submenus as data: captions from the
// disc's stream attributes, which items show, the ticks after a chapter
// start, and what choosing an item asks of the navigator.
#include "playback/ScriptedMediaEngine.h"
#include "player/playback/DvdNavigator.h"
#include "player/playback/DvdTrackMenus.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A disc as the navigator describes it, and what it was asked.
class DescribedDisc : public DvdNavigator
{
public:
    void playDvd(const QString &) override {}
    void resumeDvd() override {}
    // Each choice is appended rather than kept as a single value, so a test sees both how often
    // and in what order the menus asked; audioItemPausesAndRuns, for example, expects exactly {1}.
    void selectDvdAudioStream(int index) override { audioChosen.append(index); }
    // Returns the control field; withoutControl sets it false to check that the menus then fill no
    // items and pass no choice on.
    bool hasControl() const override { return control; }
    void selectSubpictureStream(int index) override { subpictureChosen.append(index); }
    void setSubpicturesShown(bool shown) override { shownAsked.append(shown); }
    std::optional<DvdAudioAttributes> audioAttributes(int index) const override
    {
        // An index outside the list yields no value, so a disc given two audio entries answers
        // only indices 0 and 1.
        if (index < 0 || index >= audio.size())
            return std::nullopt;
        return audio.at(index);
    }
    std::optional<QString> subpictureLanguage(int index) const override
    {
        if (index < 0 || index >= subpictures.size())
            return std::nullopt;
        return subpictures.at(index);
    }
    // The current streams are set by each test before a chapter start; they decide which item the
    // menus tick.
    int currentAudioStream() const override { return currentAudio; }
    int currentSubpictureStream() const override { return currentSubpicture; }
    // With disabled set, disabledSubpicturesStayOff expects "Subtitle Off" ticked and
    // setSubpicturesShown(false) recorded on every chapter start.
    bool subpicturesDisabled() const override { return disabled; }

    // Control defaults to true, so only withoutControl has to change it.
    bool control = true;
    QList<DvdAudioAttributes> audio;
    QStringList subpictures;
    int currentAudio = 0;
    int currentSubpicture = 0;
    bool disabled = false;
    QList<int> audioChosen;
    QList<int> subpictureChosen;
    QList<bool> shownAsked;
};

// Collects the visibility of every audio slot in order; the tests compare it with an eight-entry
// list, so hidden items are checked as well as shown ones.
QList<bool> visibleAudio(const DvdTrackMenus &menus)
{
    QList<bool> visible;
    for (int i = 0; i < DvdTrackMenus::AudioItems; ++i)
        visible.append(menus.audioItem(i).visible);
    return visible;
}

// Gives the index of the first ticked audio item, or -1 when none is ticked.
int checkedAudio(const DvdTrackMenus &menus)
{
    for (int i = 0; i < DvdTrackMenus::AudioItems; ++i)
        if (menus.audioItem(i).checked)
            return i;
    return -1;
}

// "Subtitle Off" is not one of these items; it is read through subtitleOffChecked, so -1 here
// alongside that tick means subtitles are off.
int checkedSubtitle(const DvdTrackMenus &menus)
{
    for (int j = 0; j < DvdTrackMenus::SubtitleItems; ++j)
        if (menus.subtitleItem(j).checked)
            return j;
    return -1;
}

} // namespace

class DvdTrackMenusTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a language code, a format code, a sample rate, a channel count and the
    // expected caption, which takes the form "<Language (Country)>, <format> <rate>Hz <n>
    // Channels".
    void captions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("caption");
        QTest::newRow("English AC-3 5.1")
            << u"en"_s << int(DvdAc3) << 48000 << 6 << u"English (United States), AC3 48000Hz 6 Channels"_s;
        QTest::newRow("German MPEG-2 DRC")
            << u"de"_s << int(DvdMpeg2Drc) << 48000 << 2 << u"German (Germany), MPEG2_DRC 48000Hz 2 Channels"_s;
        QTest::newRow("LPCM 96 kHz") << u"ja"_s << int(DvdLpcm) << 96000 << 2
                                     << u"Japanese (Japan), LPCM 96000Hz 2 Channels"_s;
        // Code 9 lies past the name table and falls back to "Other"; an empty language becomes
        // "Unknown" in the last row.
        QTest::newRow("format past the table")
            << u"fr"_s << 9 << 48000 << 2 << u"French (France), Other 48000Hz 2 Channels"_s;
        QTest::newRow("no language") << QString() << int(DvdDts) << 48000 << 6 << u"Unknown, DTS 48000Hz 6 Channels"_s;
    }
    void captions()
    {
        QFETCH(QString, language);
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QString, caption);
        // The attributes are brace-initialised in the order language, format, rate, channels; for
        // example "en", AC3, 48000, 6 gives "English (United States), AC3 48000Hz 6 Channels".
        QCOMPARE(DvdTrackMenus::audioCaption({language, format, rate, channels}), caption);
    }

    void formatNames()
    {
        const QStringList names{u"AC3"_s,  u"MPEG1"_s, u"MPEG1_DRC"_s, u"MPEG2"_s, u"MPEG2_DRC"_s,
                                u"LPCM"_s, u"DTS"_s,   u"SDDS"_s,      u"Other"_s};
        // Codes 0 to 8 map to the names in this order, with 8 itself being "Other"; -1 falls back
        // to "Other" too.
        for (int code = 0; code < names.size(); ++code)
            QCOMPARE(DvdTrackMenus::formatName(code), names.at(code));
        QCOMPARE(DvdTrackMenus::formatName(-1), u"Other"_s);
    }

    // Two audio streams show exactly two items, the current one ticked; the
    // subpicture playing is ticked and "Subtitle Off" not.
    void chapterStartFillsTheItems()
    {
        DescribedDisc disc;
        disc.audio = {{u"en"_s, DvdAc3, 48000, 6}, {u"de"_s, DvdAc3, 48000, 2}};
        disc.subpictures = {u"en"_s, u"de"_s, u"fr"_s};
        disc.currentAudio = 1;
        disc.currentSubpicture = 2;
        DvdTrackMenus menus(nullptr, &disc);
        QSignalSpy changed(&menus, &DvdTrackMenus::changed);
        menus.MsPlayer1DVDChapterStart();
        QCOMPARE(visibleAudio(menus), (QList<bool>{true, true, false, false, false, false, false, false}));
        QCOMPARE(menus.audioItem(0).caption, u"English (United States), AC3 48000Hz 6 Channels"_s);
        QCOMPARE(checkedAudio(menus), 1);
        for (int j = 0; j < DvdTrackMenus::SubtitleItems; ++j)
            QCOMPARE(menus.subtitleItem(j).visible, j < 3);
        QCOMPARE(menus.subtitleItem(2).caption, u"French (France)"_s);
        QCOMPARE(checkedSubtitle(menus), 2);
        QVERIFY(!menus.subtitleOffChecked());
        // The subpictures are not disabled here, so the chapter start must not call
        // setSubpicturesShown.
        QVERIFY(disc.shownAsked.isEmpty());
        // Compared with at least one, because a single chapter start may emit changed more than
        // once.
        QVERIFY(changed.count() >= 1);

        // The next disc has one stream less: its item goes again.
        disc.audio.removeLast();
        // Reset to 0 because stream 1 no longer exists once the second entry is removed.
        disc.currentAudio = 0;
        menus.MsPlayer1DVDChapterStart();
        QCOMPARE(visibleAudio(menus), (QList<bool>{true, false, false, false, false, false, false, false}));
        QCOMPARE(checkedAudio(menus), 0);
    }

    // A disc whose subpictures are disabled: "Subtitle Off" ticked after
    // every chapter start, and the navigator told to keep them off.
    void disabledSubpicturesStayOff()
    {
        DescribedDisc disc;
        disc.subpictures = {u"en"_s};
        disc.currentSubpicture = 0;
        disc.disabled = true;
        DvdTrackMenus menus(nullptr, &disc);
        // Runs two chapter starts, so the off tick and the request must repeat each time.
        for (int start = 1; start <= 2; ++start) {
            menus.MsPlayer1DVDChapterStart();
            QVERIFY(menus.subtitleOffChecked());
            QCOMPARE(checkedSubtitle(menus), -1);
            // QList<bool>(start, false) holds start copies of false: {false} after the first
            // start, {false, false} after the second.
            QCOMPARE(disc.shownAsked, QList<bool>(start, false));
        }
    }

    // Subtitle item 3 switches subpicture stream 2 on; "Subtitle Off" off.
    void subtitleItems()
    {
        DescribedDisc disc;
        disc.subpictures = {u"en"_s, u"de"_s, u"fr"_s};
        DvdTrackMenus menus(nullptr, &disc);
        menus.MsPlayer1DVDChapterStart();
        // The argument is a zero-based item index: 2 is the third item, French, which selects
        // stream 2 and asks for subpictures to be shown.
        menus.Menu_Subtitle_Track1Click(2);
        QCOMPARE(disc.subpictureChosen, QList<int>{2});
        QCOMPARE(disc.shownAsked, QList<bool>{true});
        QCOMPARE(checkedSubtitle(menus), 2);
        QVERIFY(!menus.subtitleOffChecked());
        // This is the "Subtitle Off" item: it asks for subpictures to be hidden and clears the
        // stream tick.
        menus.Menu_Subtitle_Track32Click();
        QCOMPARE(disc.shownAsked, (QList<bool>{true, false}));
        QCOMPARE(checkedSubtitle(menus), -1);
        QVERIFY(menus.subtitleOffChecked());
    }

    // An audio item pauses, switches the stream, runs again, and ticks.
    void audioItemPausesAndRuns()
    {
        ScriptedMediaEngine engine;
        engine.activate();
        engine.renderFileAsync(u"disc"_s);
        // The engine must finish rendering and be running, so that pausing and resuming register
        // as two state changes.
        QVERIFY(QTest::qWaitFor([&] { return !engine.isRendering(); }, 2000));
        engine.run();
        DescribedDisc disc;
        disc.audio = {{u"en"_s, DvdAc3, 48000, 2}, {u"de"_s, DvdAc3, 48000, 2}};
        DvdTrackMenus menus(&engine, &disc);
        menus.MsPlayer1DVDChapterStart();
        // The spy is created after run and the chapter start, so it counts only the state changes
        // caused by the item itself.
        QSignalSpy states(&engine, &MediaEngine::stateChanged);
        menus.Menu_Audio_Track1Click(1);
        QCOMPARE(disc.audioChosen, QList<int>{1});
        // Exactly two changes, Paused then Playing, around the stream switch.
        QCOMPARE(states.count(), 2);
        QCOMPARE(states.at(0).at(0).value<MediaEngine::State>(), MediaEngine::State::Paused);
        QCOMPARE(states.at(1).at(0).value<MediaEngine::State>(), MediaEngine::State::Playing);
        QCOMPARE(checkedAudio(menus), 1);
    }

    // Without a disc under control nothing is filled and no item asks the
    // navigator anything; "Subtitle Off" still takes the tick.
    void withoutControl()
    {
        DescribedDisc disc;
        disc.control = false;
        disc.audio = {{u"en"_s, DvdAc3, 48000, 2}};
        disc.subpictures = {u"en"_s};
        DvdTrackMenus menus(nullptr, &disc);
        menus.MsPlayer1DVDChapterStart();
        QVERIFY(!visibleAudio(menus).contains(true));
        QVERIFY(!menus.subtitleItem(0).visible);
        // Without control, neither click reaches the navigator, and no subtitle item takes a tick.
        menus.Menu_Audio_Track1Click(0);
        menus.Menu_Subtitle_Track1Click(0);
        QVERIFY(disc.audioChosen.isEmpty());
        QVERIFY(disc.subpictureChosen.isEmpty());
        QCOMPARE(checkedSubtitle(menus), -1);
        // "Subtitle Off" still ticks without control, but it asks the navigator nothing.
        menus.Menu_Subtitle_Track32Click();
        QVERIFY(menus.subtitleOffChecked());
        QVERIFY(disc.shownAsked.isEmpty());
    }

    // Where a point of the video window falls on the frame, letter-boxed.
    void framePoints_data()
    {
        // Columns: the window size, the picture's display aspect, a point in the window, and the
        // expected point in the 720x576 frame.
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("frame");
        QTest::newRow("4:3 window, 4:3 PAL") << QSizeF(800, 600) << 4.0 / 3 << QPointF(400, 300) << QPointF(360, 288);
        // A 1000x600 window at 4:3 holds an 800x600 picture with 100-pixel bars at each side, so
        // window point (100,0) is the frame's top-left corner.
        QTest::newRow("wide window: bars left and right")
            << QSizeF(1000, 600) << 4.0 / 3 << QPointF(100, 0) << QPointF(0, 0);
        // 800x800 at 4:3 gives an 800x600 picture with 100-pixel bars above and below, so
        // (800,700) is the frame's bottom-right corner, (720,576).
        QTest::newRow("tall window: bars above and below")
            << QSizeF(800, 800) << 4.0 / 3 << QPointF(800, 700) << QPointF(720, 576);
        // 16:9 in 800x600 gives an 800x450 picture with 75-pixel bars; (400,75) maps to x =
        // 400×720/800 = 360 and y = 0.
        QTest::newRow("16:9 in 4:3") << QSizeF(800, 600) << 16.0 / 9 << QPointF(400, 75) << QPointF(360, 0);
    }
    void framePoints()
    {
        QFETCH(QSizeF, window);
        QFETCH(double, aspect);
        QFETCH(QPointF, point);
        QFETCH(QPointF, frame);
        const QPointF at = DvdNavigator::toFramePoint(point, window, QSizeF(720, 576), aspect);
        // A tolerance of 0.01 allows for floating-point rounding; on failure, the message prints
        // the point actually computed.
        QVERIFY2(qAbs(at.x() - frame.x()) < 0.01 && qAbs(at.y() - frame.y()) < 0.01,
                 qPrintable(u"%1,%2"_s.arg(at.x()).arg(at.y())));
    }
};

QTEST_MAIN(DvdTrackMenusTest)
#include "tst_dvdtrackmenus.moc"
