// What the display over the picture says and when: a script of what happened
// (songs, pauses, the track, the volume, each at its time) and the frame
// shown at a later moment.
#include "player/playback/KeyOffer.h"
#include "player/playback/NowPlayingDisplay.h"
#include "player/playback/PlaybackTexts.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using Script = std::function<void(NowPlayingDisplay &)>;
// Registers the std::function alias so a script can be stored as a QTest data column and fetched
// with QFETCH.
Q_DECLARE_METATYPE(Script)

namespace {
// The number of milliseconds a display event stays visible; rows test both Show - 1 (still shown)
// and Show (gone).
constexpr qint64 Show = NowPlayingDisplay::ShowMs;

void sunny(NowPlayingDisplay &d, qint64 at = 0)
{
    // Track 2 is what the frames show as "Accompaniment", so a later trackChanged(2) counts as no
    // change.
    d.songStarted(u"晴天"_s, u"周杰伦"_s, 2, at);
}
} // namespace

class TestNowPlayingDisplay : public QObject
{
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("details");

        // Time left is the duration minus the position, rounded up to whole seconds; from 30000 ms
        // it is 185000 ms, shown as 3:05.
        const qint64 len = 215000; // 3:35
        const QString Pause = NowPlayingDisplay::PauseSign;
        // Before any song the frame stays invisible and defaults everywhere, with unknown position
        // and duration given as -1.
        QTest::newRow("nothing played yet") << Script([](auto &) {}) << 0LL << -1LL << -1LL << false << QString();
        QTest::newRow("a song starts") << Script([](auto &d) { sunny(d); }) << 1000LL << 30000LL << len << true
                                       << u"3:05 left   Accompaniment"_s;
        // 215000 - 30001 = 184999 ms, rounded up to 185 s, still 3:05.
        QTest::newRow("seconds rounded up")
            << Script([](auto &d) { sunny(d); }) << 1000LL << 30001LL << len << true << u"3:05 left   Accompaniment"_s;
        // At Show - 1 the song's start is still displayed; 215000 - 4999 = 210001 ms rounds up to
        // 3:31.
        QTest::newRow("still shown at the last moment")
            << Script([](auto &d) { sunny(d); }) << Show - 1 << 4999LL << len << true << u"3:31 left   Accompaniment"_s;
        QTest::newRow("gone after a few seconds")
            << Script([](auto &d) { sunny(d); }) << Show << 5000LL << len << false << QString();
        // While paused the frame stays up however late it is asked for (here 600000 ms), prefixed
        // by the pause sign; 215000 - 20000 gives 3:15.
        QTest::newRow("paused: shown as long as it lasts, with the sign") << Script([](auto &d) {
            sunny(d);
            d.setPaused(true, 20000);
        }) << 600000LL << 20000LL << len << true << Pause + u"   3:15 left   Accompaniment"_s;
        // Resuming at 60000 opens a new Show window from that moment: visible up to 60000 + Show -
        // 1, gone at 60000 + Show.
        QTest::newRow("play goes on: a few seconds more") << Script([](auto &d) {
            sunny(d);
            d.setPaused(true, 20000);
            d.setPaused(false, 60000);
        }) << 60000 + Show - 1 << 20000LL + Show - 1 << len
                                                          << true << u"3:11 left   Accompaniment"_s;
        QTest::newRow("and then gone") << Script([](auto &d) {
            sunny(d);
            d.setPaused(true, 20000);
            d.setPaused(false, 60000);
        }) << 60000 + Show << 25000LL << len
                                       << false << QString();
        // The volume is shown as a percentage of 65535: 40000 is 61.03, shown as 61; time left is
        // 215000 - 31000 = 184000 ms, 3:04.
        QTest::newRow("the volume changes: its number") << Script([](auto &d) {
            sunny(d);
            d.volumeChanged(40000, 30000);
        }) << 31000LL << 31000LL << len << true << u"3:04 left   Accompaniment   Volume 61"_s;
        // The latest change is shown: 0 then 65535 reads "Volume 100".
        QTest::newRow("the volume at its ends") << Script([](auto &d) {
            sunny(d);
            d.volumeChanged(0, 100);
            d.volumeChanged(65535, 200);
        }) << 300LL << 0LL << len << true << u"3:35 left   Accompaniment   Volume 100"_s;
        // The volume figure lasts Show ms from its change, while the pause sign stays as long as
        // the pause.
        QTest::newRow("the volume's number goes, the pause stays") << Script([](auto &d) {
            sunny(d);
            d.setPaused(true, 1000);
            d.volumeChanged(1000, 2000);
        }) << 2000 + Show << 1000LL << len << true << Pause + u"   3:34 left   Accompaniment"_s;
        // 1000 of 65535 is 1.53%, shown as 2, so the figure is rounded to the nearest whole
        // number.
        QTest::newRow("the volume's number while paused") << Script([](auto &d) {
            sunny(d);
            d.setPaused(true, 1000);
            d.volumeChanged(1000, 2000);
        }) << 2000 + Show - 1 << 1000LL << len << true << Pause + u"   3:34 left   Accompaniment   Volume 2"_s;
        // A volume change with no song produces no frame.
        QTest::newRow("the volume before any song: nothing")
            << Script([](auto &d) { d.volumeChanged(30000, 0); }) << 100LL << -1LL << -1LL << false << QString();
        // A volume set before the song started is not reported with that song.
        QTest::newRow("the volume set before the song is not news") << Script([](auto &d) {
            d.volumeChanged(30000, 0);
            sunny(d, 100);
        }) << 200LL << 0LL << len << true << u"3:35 left   Accompaniment"_s;
        // Track 1 is displayed as "Vocal"; a track change reopens the display for its own Show ms.
        QTest::newRow("the track: Vocal") << Script([](auto &d) {
            sunny(d);
            d.trackChanged(1, 40000);
        }) << 41000LL << 41000LL << len << true
                                          << u"2:54 left   Vocal"_s;
        // Tracks other than 1 and 2 are shown by number.
        QTest::newRow("the track: Track 3") << Script([](auto &d) {
            sunny(d);
            d.trackChanged(3, 40000);
        }) << 40000 + Show - 1 << 41000LL << len
                                            << true << u"2:54 left   Track 3"_s;
        // Setting the track already playing does not reopen the display, so 41000 ms in, it stays
        // hidden.
        QTest::newRow("the same track again is no change") << Script([](auto &d) {
            sunny(d);
            d.trackChanged(2, 40000);
        }) << 41000LL << 41000LL << len << false << QString();
        // With an unknown duration (-1) the time left is left out, and no artist means nothing
        // extra is shown for it.
        QTest::newRow("no length known, no artist")
            << Script([](auto &d) { d.songStarted(u"Birthday song"_s, QString(), 1, 0); }) << 10LL << 0LL << -1LL
            << true << u"Vocal"_s;
        // Past one hour the time gains an hours field: 3725000 ms reads 1:02:05.
        QTest::newRow("an hour-long disc") << Script([](auto &d) { d.songStarted(u"Concert"_s, u"Various"_s, 3, 0); })
                                           << 10LL << 0LL << 3725000LL << true << u"1:02:05 left   Track 3"_s;
        // A position beyond the known length gives 0:00 rather than a negative time.
        QTest::newRow("past its known length")
            << Script([](auto &d) { sunny(d); }) << 10LL << len + 500 << len << true << u"0:00 left   Accompaniment"_s;
        // After songStopped the frame is hidden even inside the Show window.
        QTest::newRow("the queue ended") << Script([](auto &d) {
            sunny(d);
            d.songStopped();
        }) << 1000LL << -1LL << -1LL << false
                                         << QString();
        // A pause after the queue ended shows nothing, as no song is current.
        QTest::newRow("a pause after the queue ended (the end logo)") << Script([](auto &d) {
            sunny(d);
            d.songStopped();
            d.setPaused(true, 2000);
        }) << 3000LL << -1LL << -1LL << false << QString();
        // The new song's start opens its own Show window from 90000, and the earlier pause no
        // longer prefixes the details.
        QTest::newRow("the next song: its own few seconds") << Script([](auto &d) {
            sunny(d);
            d.setPaused(true, 1000);
            d.songStopped();
            d.songStarted(u"Hello"_s, u"Adele"_s, 2, 90000);
        }) << 90000 + Show - 1 << 1000LL << len << true << u"3:34 left   Accompaniment"_s;
        // Turned off before anything happened, the display shows nothing even while paused.
        QTest::newRow("turned off") << Script([](auto &d) {
            d.setEnabled(false);
            sunny(d);
            d.setPaused(true, 100);
        }) << 200LL << 0LL << len << false
                                    << QString();
    }

    void frames()
    {
        QFETCH(Script, script);
        QFETCH(qint64, at);
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(bool, visible);
        QFETCH(QString, details);
        NowPlayingDisplay display;
        // Runs the row's script on a fresh display, then asks for one frame at the row's time.
        script(display);
        const NowPlayingDisplay::Frame frame = display.frame(at, position, duration);
        QCOMPARE(frame.visible, visible);
        QCOMPARE(frame.details, details);
        if (!visible) {
            // A hidden frame must equal a default-built Frame, so no name, artist or offer is left
            // over.
            QCOMPARE(frame, NowPlayingDisplay::Frame{});
            return;
        }
        // The name and artist of the song playing, whatever else happened.
        QVERIFY(frame.name == u"晴天"_s || frame.name == u"Hello"_s || frame.name == u"Birthday song"_s
                || frame.name == u"Concert"_s);
        // The artist is checked per song, so a frame cannot pair one song's name with another's
        // artist.
        if (frame.name == u"晴天"_s)
            QCOMPARE(frame.artist, u"周杰伦"_s);
        if (frame.name == u"Hello"_s)
            QCOMPARE(frame.artist, u"Adele"_s);
        if (frame.name == u"Birthday song"_s)
            QVERIFY(frame.artist.isEmpty());
    }

    // A guest's earlier key offered for the song: its line shows, and keeps
    // the display up, for the offer's time; used, it goes at once.
    void keyOffer_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QString>("offer"); // empty: not visible
        // The offered line is built by the same function keyOfferLine() checks, so the row
        // compares the exact text.
        const QString line = PlaybackTexts::keyOffer(2, u"9"_s);
        const Script offered = [line](NowPlayingDisplay &d) {
            sunny(d);
            d.keyOffered(line, KeyOffer::OfferMs);
        };
        // The offer keeps the display up past the song's own Show window.
        QTest::newRow("past the song's few seconds") << offered << Show + 1 << line;
        // The offer stays until OfferMs - 1 and is gone at OfferMs, both measured from time 0,
        // where the script made it.
        QTest::newRow("the offer's last moment") << offered << KeyOffer::OfferMs - 1 << line;
        QTest::newRow("the offer's time is up") << offered << KeyOffer::OfferMs << QString();
        // offerEnded removes the offer at once, so after Show + 1 the frame is hidden again.
        QTest::newRow("used: the display's own time only") << Script([offered](NowPlayingDisplay &d) {
            offered(d);
            d.offerEnded();
        }) << Show + 1 << QString();
        // An offer with no song playing is not displayed.
        QTest::newRow("no song: no offer shown")
            << Script([line](NowPlayingDisplay &d) { d.keyOffered(line, KeyOffer::OfferMs); }) << 1000LL << QString();
    }

    void keyOffer()
    {
        QFETCH(Script, script);
        QFETCH(qint64, at);
        QFETCH(QString, offer);
        NowPlayingDisplay display;
        script(display);
        // Position and duration are fixed because only the offer line and visibility are compared.
        const NowPlayingDisplay::Frame frame = display.frame(at, 1000, 215000);
        QCOMPARE(frame.visible, !offer.isEmpty());
        QCOMPARE(frame.offer, offer);
    }

    void keyOfferLine()
    {
        // A positive key gets a plus sign and the key to press in parentheses.
        QCOMPARE(PlaybackTexts::keyOffer(2, u"9"_s), u"Your key for this song: +2 (press 9)"_s);
        // A negative key uses the minus sign U+2212, not a hyphen.
        QCOMPARE(PlaybackTexts::keyOffer(-3, u"F9"_s), u"Your key for this song: \u22123 (press F9)"_s);
        // With no key name the parenthesised hint is left out entirely.
        QCOMPARE(PlaybackTexts::keyOffer(1, QString()), u"Your key for this song: +1"_s);
    }
};

// A full QApplication main.
QTEST_MAIN(TestNowPlayingDisplay)
#include "tst_nowplayingdisplay.moc"
