// The score on a real display (run under Xvfb): the live pitch line while a
// singer sings against a song's notes, then the score over the screen when
// the song ends, and the note when a song cannot be scored. Writes the
// pictures to SCORE_SCREENSHOT_DIR (score-pitch-line.png, score-screen.png).
#include "player/score/NoteReference.h"
#include "player/score/ScoreTexts.h"
#include "player/score/SingingScore.h"
#include "player/ui/ScoreOverlay.h"
#include "score/SungMelody.h"

#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What plays under the score: a dark picture with a lyric line.
class FakeVideo : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(30, 60, 110));
        sky.setColorAt(1, QColor(5, 10, 25));
        p.fillRect(rect(), sky);
        QFont font = p.font();
        font.setPixelSize(height() / 16);
        p.setFont(font);
        p.setPen(QColor(230, 230, 255));
        p.drawText(QRect(0, height() * 4 / 5, width(), height() / 8), Qt::AlignCenter, u"la la la, la la la"_s);
    }
};

std::shared_ptr<const ScoreReference> melodyNotes()
{
    QList<NoteReference::Note> notes;
    for (const SungMelody::Note &note : SungMelody::melody())
        notes.append({note.startMs, note.startMs + note.lengthMs, float(note.midi)});
    return std::make_shared<NoteReference>(notes);
}

int countColour(const QImage &picture, QColor colour)
{
    int found = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            const QColor c = picture.pixelColor(x, y);
            found += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                                 + std::abs(c.blue() - colour.blue())
                             < 30
                         ? 1
                         : 0;
        }
    return found;
}

} // namespace

class ScoreScreenTest : public QObject
{
    Q_OBJECT
private slots:
    void scoreOnScreen()
    {
        QTemporaryDir dir;
        // On the note for the first line, flat by most of a semitone for the second.
        std::vector<float> voice = SungMelody::voice();
        const std::vector<float> flat = SungMelody::voice(-0.8);
        std::copy(flat.begin() + 3500 * SungMelody::Rate / 1000, flat.end(),
                  voice.begin() + 3500 * SungMelody::Rate / 1000);
        const QString singer = dir.filePath(u"singer.wav"_s);
        QVERIFY(SungMelody::writeWav(singer, {voice}));

        FakeVideo video;
        video.setGeometry(0, 0, 1280, 800);
        video.show();
        QVERIFY(QTest::qWaitForWindowExposed(&video));

        SingingScore score;
        score.setLivePitch(true);
        // Sung in real time, as a room's input is heard.
        score.setInput(u"filesrc location=\"%1\" ! wavparse ! identity sync=true"_s.arg(singer));
        ScoreOverlay overlay(score, &video);
        overlay.setArea(video.geometry());
        overlay.setPitchLineShown(true);
        QSignalSpy ended(&score, &SingingScore::inputEnded);
        QSignalSpy live(&score, &SingingScore::livePitch);
        score.startSong({dir.filePath(u"song.txt"_s), false, {}, melodyNotes()});
        QVERIFY(score.hasReference());

        // The pitch line shows while the singer sings, the score does not.
        QTRY_VERIFY_WITH_TIMEOUT(live.count() > 200, 10000);
        QTRY_VERIFY(overlay.pitchLine()->isVisible());
        QVERIFY(!overlay.isVisible());
        QTest::qWait(1700); // into the second, flat line
        QScreen *screen = video.screen();
        const QImage whileSinging = screen->grabWindow(0, 0, 0, 1280, 800).toImage();
        const QRect line = overlay.pitchLine()->geometry();
        QVERIFY(countColour(whileSinging.copy(line), QColor(255, 200, 40)) > 20);  // the singer
        QVERIFY(countColour(whileSinging.copy(line), QColor(150, 150, 170)) > 20); // the notes
        const QString folder = qEnvironmentVariable("SCORE_SCREENSHOT_DIR", u"."_s);
        QVERIFY(whileSinging.save(folder + u"/score-pitch-line.png"_s));

        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 15000);
        score.finishSong();
        QVERIFY(overlay.isVisible()); // at once: nothing is decoded at the end
        QVERIFY(!overlay.pitchLine()->isVisible());
        const int total = overlay.headline().toInt();
        QVERIFY2(total > 40 && total < 90, qPrintable(overlay.headline())); // one line right, one flat
        QCOMPARE(overlay.detail(), ScoreTexts::Title);
        QTest::qWait(200);
        const QImage atTheEnd = screen->grabWindow(0, 0, 0, 1280, 800).toImage();
        const QPoint centre = overlay.geometry().center();
        QVERIFY(atTheEnd.pixelColor(centre) != whileSinging.pixelColor(centre));
        QVERIFY(countColour(atTheEnd.copy(overlay.geometry()), QColor(120, 200, 255)) > 50); // the line bars
        QVERIFY(atTheEnd.save(folder + u"/score-screen.png"_s));

        // A song that cannot be scored says so, and goes after a while.
        score.startSong({dir.filePath(u"VIDEO_TS/VIDEO_TS.IFO"_s), true, {}, {}});
        QCOMPARE(overlay.headline(), ScoreTexts::CannotScore);
        QCOMPARE(overlay.detail(), ScoreTexts::DiscNotScored);
        QVERIFY(overlay.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!overlay.isVisible(), ScoreOverlay::ShownMs);
    }
};

QTEST_MAIN(ScoreScreenTest)
#include "tst_scorescreen.moc"
