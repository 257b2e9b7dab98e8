// Karaoke files through the real pipeline: CD+G pictures, LRC and KAR lyric
// screens at their times (frames taken from an appsink), the MIDI sound's
// level, how each file ends, and damaged or incomplete files.
#include "karaoke/KaraokeFiles.h"
#include "karaoke/TestVideo.h"
#include "media/AudioProbe.h"
#include "media/TestMedia.h"
#include "player/karaoke/KarLyrics.h"
#include "player/karaoke/KaraokeSource.h"
#include "player/karaoke/LrcLyrics.h"
#include "player/karaoke/LyricsRenderer.h"
#include "player/karaoke/UltraStarRenderer.h"
#include "player/media/GstMediaEngine.h"
#include "shared/SystemLanguage.h"
#include "support/ZipWriter.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gst/app/gstappsink.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// The RGBA frames an appsink receives, the one shown at each of `timesMs`.
QMap<qint64, QImage> pullFrames(GstElement *appsink, QList<qint64> timesMs)
{
    QMap<qint64, QImage> frames;
    std::sort(timesMs.begin(), timesMs.end());
    QImage previous;
    qint64 previousMs = -1;
    while (!timesMs.isEmpty()) {
        GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(appsink), 10 * GST_SECOND);
        if (!sample)
            break;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        const qint64 ms = qint64(GST_BUFFER_PTS(buffer) / GST_MSECOND);
        GstStructure *s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        int width = 0, height = 0;
        gst_structure_get_int(s, "width", &width);
        gst_structure_get_int(s, "height", &height);
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        const QImage image = QImage(map.data, width, height, width * 4, QImage::Format_RGBA8888).copy();
        gst_buffer_unmap(buffer, &map);
        gst_sample_unref(sample);
        // The frame shown at t is the last one that started by t.
        while (!timesMs.isEmpty() && ms > timesMs.first()) {
            if (previousMs >= 0)
                frames.insert(timesMs.first(), previous);
            timesMs.removeFirst();
        }
        previous = image;
        previousMs = ms;
    }
    for (qint64 t : std::as_const(timesMs)) // after the last frame
        if (previousMs >= 0)
            frames.insert(t, previous);
    return frames;
}

// A playbin that plays the file through the karaoke source in real time,
// its pictures into an appsink named "frames".
GstElement *karaokePlaybin(const QString &path)
{
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    GstElement *appsink = gst_element_factory_make("appsink", nullptr);
    GstCaps *caps = gst_caps_from_string("video/x-raw,format=RGBA");
    // In real time: the pictures end with the sound.
    g_object_set(appsink, "caps", caps, "sync", TRUE, nullptr);
    gst_caps_unref(caps);
    const QByteArray uri = KaraokeSource::uriFor(path);
    GstElement *audioSink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(audioSink, "sync", TRUE, nullptr);
    g_object_set(playbin, "uri", uri.constData(), "video-sink", appsink, "audio-sink", audioSink, nullptr);
    return playbin;
}

// The video frames shown at `timesMs`, taken from a karaoke playbin.
QMap<qint64, QImage> framesAt(const QString &path, const QList<qint64> &timesMs)
{
    GstElement *playbin = karaokePlaybin(path);
    GstElement *appsink = nullptr;
    g_object_get(playbin, "video-sink", &appsink, nullptr);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    const QMap<qint64, QImage> frames = pullFrames(appsink, timesMs);
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(appsink);
    gst_object_unref(playbin);
    return frames;
}

// The frames of a file played by the player's engine, taken after its video
// output's input (where a video's subtitles are drawn).
QMap<qint64, QImage> engineFramesAt(const QString &path, const QList<qint64> &timesMs)
{
    GstMediaEngine engine(
        {u"videoconvert ! video/x-raw,format=RGBA ! appsink name=frames sync=true"_s, u"fakesink sync=true"_s});
    engine.activate();
    engine.renderFile(path);
    GstElement *appsink = gst_bin_get_by_name(GST_BIN(engine.pipeline()), "frames");
    if (!appsink)
        return {};
    engine.run();
    const QMap<qint64, QImage> frames = pullFrames(appsink, timesMs);
    gst_object_unref(appsink);
    engine.stop();
    return frames;
}

// Pixels of the band rows [top, bottom) in the left or right half that the
// subtitles changed from the plain frame to about `colour`.
int drawnNear(const QImage &subtitled, const QImage &plain, int top, int bottom, bool left, QRgb colour)
{
    int count = 0;
    const int middle = subtitled.width() / 2;
    for (int y = top; y < bottom; ++y)
        for (int x = left ? 0 : middle; x < (left ? middle : subtitled.width()); ++x) {
            const QRgb p = subtitled.pixel(x, y), q = plain.pixel(x, y);
            const int change =
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            count += change > 90 && std::abs(qRed(p) - qRed(colour)) < 90 && std::abs(qGreen(p) - qGreen(colour)) < 90
                     && std::abs(qBlue(p) - qBlue(colour)) < 90;
        }
    return count;
}

int pixelsOf(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

// What the ASS song shows in one of its three lines (a band of the frame):
// pixels of each colour left and right of the middle, and how far along the
// text the sung colour reaches (0..1).
struct AssBand {
    int sungLeft = 0, sungRight = 0, unsungLeft = 0, unsungRight = 0, outlineLeft = 0, outlineRight = 0;
    double sungReach = 0;
};

AssBand assBand(const QImage &frame, int top, int bottom)
{
    AssBand band;
    const auto near = [](QRgb p, QRgb c) {
        return std::abs(qRed(p) - qRed(c)) < 40 && std::abs(qGreen(p) - qGreen(c)) < 40
               && std::abs(qBlue(p) - qBlue(c)) < 40;
    };
    int textLeft = frame.width(), textRight = -1, sungRight = -1;
    const int middle = frame.width() / 2;
    for (int y = std::max(0, top); y < std::min(frame.height(), bottom); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            const bool left = x < middle;
            if (near(p, KaraokeFiles::AssSung)) {
                ++(left ? band.sungLeft : band.sungRight);
                sungRight = std::max(sungRight, x);
            } else if (near(p, KaraokeFiles::AssUnsung)) {
                ++(left ? band.unsungLeft : band.unsungRight);
            } else if (near(p, KaraokeFiles::AssOutline)) {
                ++(left ? band.outlineLeft : band.outlineRight);
            } else {
                continue;
            }
            textLeft = std::min(textLeft, x);
            textRight = std::max(textRight, x);
        }
    if (sungRight >= 0 && textRight > textLeft)
        band.sungReach = double(sungRight - textLeft) / (textRight - textLeft);
    return band;
}

// The picture's colour at a corner no lane covers: R red, B blue, or ?.
QChar cornerColour(const QImage &frame)
{
    const QRgb p = frame.pixel(4, 4);
    if (qRed(p) > 180 && qGreen(p) < 70 && qBlue(p) < 70)
        return u'R';
    if (qBlue(p) > 180 && qRed(p) < 70 && qGreen(p) < 70)
        return u'B';
    return u'?';
}

struct Played {
    bool ready = false;
    QString failure;
    bool completed = false;
    qint64 durationMs = -1;
    bool sawFilter = false;
};

} // namespace

class KaraokePlaybackTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QMap<QString, QMap<qint64, QImage>> m_cdgFrames; // one playback a file for all its rows
    QMap<qint64, QImage> m_assFrames;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        gst_init(nullptr, nullptr);
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), path(u"Song.WAV"_s)));
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), path(u"Lyric song.wav"_s)));
        writeFile(path(u"Song.cdg"_s), KaraokeFiles::cdgSong());
        writeFile(path(u"Lyric song.lrc"_s), KaraokeFiles::lrcSong());
        writeFile(path(u"Midi song.kar"_s), KaraokeFiles::karSong());
        QFile mp3(testMedia(u"stereo.mp3"_s));
        QVERIFY(mp3.open(QIODevice::ReadOnly));
        ZipWriter zip;
        zip.add("Zipped song.cdg", KaraokeFiles::cdgSong());
        zip.add("Zipped song.mp3", mp3.readAll());
        writeFile(path(u"Zipped song.zip"_s), zip.data());
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), path(u"Subtitled.wav"_s)));
        writeFile(path(u"Subtitled.ass"_s), KaraokeFiles::assSong());
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), path(u"Two Voices.wav"_s)));
        writeFile(path(u"Two Voices.txt"_s), KaraokeFiles::ultraStarDuet());
        // 3 s: red for the first second, blue after.
        const QString video = writeTestVideo(path(u"Colours.mp4"_s),
                                             u"color=c=red:s=320x180:r=25:d=1[r];color=c=blue:s=320x180:r=25:d=2[b];"
                                             "[r][b]concat=n=2:v=1:a=0[v]"_s,
                                             testMedia(u"stereo.wav"_s));
        QVERIFY2(video.isEmpty(), qPrintable(video));
        const QString shortVideo =
            writeTestVideo(path(u"Red.mp4"_s), u"color=c=red:s=320x180:r=25:d=1[v]"_s, testMedia(u"stereo.wav"_s));
        QVERIFY2(shortVideo.isEmpty(), qPrintable(shortVideo));
        writeFile(path(u"Short video.txt"_s),
                  KaraokeFiles::ultraStarFilm("#MP3:Film.wav\n#VIDEO:Red.mp4\n#VIDEOGAP:2\n"));
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), path(u"Film.wav"_s)));
        writeFile(path(u"Ahead.txt"_s),
                  KaraokeFiles::ultraStarFilm("#MP3:Film.wav\n#VIDEO:colours.MP4\n#VIDEOGAP:0.5\n"));
        writeFile(path(u"Behind.txt"_s),
                  KaraokeFiles::ultraStarFilm("#MP3:Film.wav\n#VIDEO:Colours.mp4\n#VIDEOGAP:-0,5\n"));
        writeFile(path(u"Video only.txt"_s), KaraokeFiles::ultraStarFilm("#VIDEO:Colours.mp4\n"));
        writeFile(path(u"Missing video.txt"_s), KaraokeFiles::ultraStarFilm("#MP3:Film.wav\n#VIDEO:Gone.mp4\n"));
        writeFile(path(u"Sound as video.txt"_s), KaraokeFiles::ultraStarFilm("#MP3:Film.wav\n#VIDEO:Film.wav\n"));
        writeFile(path(u"Broken.mp4"_s), QByteArray(40000, char(0x5A)));
        writeFile(path(u"Broken video.txt"_s), KaraokeFiles::ultraStarFilm("#MP3:Film.wav\n#VIDEO:Broken.mp4\n"));
    }

    // The CD+G picture at known times: memory preset, tile, XOR, scroll.
    void cdgPictures_data()
    {
        QTest::addColumn<QString>("file"); // each picture also from the zipped copy of the song
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QRgb>("colour");
        for (const QString &file : {u"Song.cdg"_s, u"Zipped song.zip"_s}) {
            const QString zipped = file.endsWith(u".zip"_s) ? u"zipped, "_s : QString();
            QTest::newRow(qPrintable(zipped + u"0.5 s: red screen"_s))
                << file << qint64(500) << 62 << 65 << qRgb(255, 0, 0);
            QTest::newRow(qPrintable(zipped + u"0.5 s: blue border"_s))
                << file << qint64(500) << 2 << 100 << qRgb(0, 0, 255);
            QTest::newRow(qPrintable(zipped + u"0.96 s: tile not yet"_s))
                << file << qint64(960) << 62 << 65 << qRgb(255, 0, 0);
            QTest::newRow(qPrintable(zipped + u"1.2 s: green tile"_s))
                << file << qint64(1200) << 62 << 65 << qRgb(0, 255, 0);
            QTest::newRow(qPrintable(zipped + u"1.2 s: beside the tile"_s))
                << file << qint64(1200) << 66 << 65 << qRgb(255, 0, 0);
            QTest::newRow(qPrintable(zipped + u"1.7 s: XOR made it blue"_s))
                << file << qint64(1700) << 62 << 65 << qRgb(0, 0, 255);
            QTest::newRow(qPrintable(zipped + u"2.2 s: scrolled left"_s))
                << file << qint64(2200) << 56 << 65 << qRgb(0, 0, 255);
            QTest::newRow(qPrintable(zipped + u"2.2 s: old place red"_s))
                << file << qint64(2200) << 62 << 65 << qRgb(255, 0, 0);
            // The whole memory moved, border columns too: the right border's
            // memory now shows inside, the yellow fill is behind the border.
            QTest::newRow(qPrintable(zipped + u"2.2 s: border memory moved in"_s))
                << file << qint64(2200) << 290 << 100 << qRgb(0, 0, 255);
        }
    }
    void cdgPictures()
    {
        QFETCH(QString, file);
        QFETCH(qint64, ms);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QRgb, colour);
        if (!m_cdgFrames.contains(file))
            m_cdgFrames.insert(file, framesAt(path(file), {500, 960, 1200, 1700, 2200}));
        const QImage frame = m_cdgFrames.value(file).value(ms);
        QCOMPARE(frame.size(), QSize(300, 216));
        QCOMPARE(frame.pixel(x, y) & 0xFFFFFF, colour & 0xFFFFFF);
    }

    // Lyric screens in the video at their times, equal to what the renderer
    // draws for that moment; the sung colour appears only once a line starts.
    void lyricScreens_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<bool>>("singing");
        // LRC lines 0.1 s early (offset): 0.0 intro, 0.5 first, 1.5 second, 2.0 "line", 2.5 last.
        QTest::newRow("LRC") << u"Lyric song.lrc"_s << QList<qint64>{200, 700, 1600, 2200}
                             << QList<bool>{true, true, true, true};
        // KAR: nothing before 0.5 s, "Hel" at 0.5, "world" at 1.0, "again" at 2.0.
        QTest::newRow("KAR") << u"Midi song.kar"_s << QList<qint64>{200, 600, 1200, 2100}
                             << QList<bool>{false, true, true, true};
    }
    void lyricScreens()
    {
        QFETCH(QString, file);
        QFETCH(QList<qint64>, times);
        QFETCH(QList<bool>, singing);
        QFile source(path(file));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray data = source.readAll();
        const LyricsRenderer renderer(file.endsWith(u".lrc"_s) ? LrcLyrics::parse(data, SystemLanguage::current())
                                                               : KarLyrics::parse(data, SystemLanguage::current()));
        const QMap<qint64, QImage> frames = framesAt(path(file), times);
        for (int i = 0; i < times.size(); ++i) {
            const qint64 ms = times.at(i);
            const qint64 frameStart = ms / 40 * 40;
            QVERIFY2(frames.contains(ms), qPrintable(u"no frame at %1 ms"_s.arg(ms)));
            QCOMPARE(frames.value(ms), renderer.render(frameStart));
            QCOMPARE(pixelsOf(frames.value(ms), LyricsRenderer::Sung) > 0, singing.at(i));
        }
    }

    // An audio file's ASS script over the lyric background, at chosen
    // times: \k turns a syllable from the secondary to the primary colour
    // at its start, \kf sweeps the primary colour across it, \ko shows its
    // outline from its start; nothing before or after the lines' times.
    void assKaraoke_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("line"); // 0 \k, 1 \kf, 2 \ko
        QTest::addColumn<QString>("expected");
        // left/right halves: S sung colour only, U unsung only, - nothing; for \ko O outline, - none;
        // for \kf the sung colour's reach along the text in tenths.
        QTest::newRow("0.3 s \\k: not yet shown") << qint64(300) << 0 << u"--"_s;
        QTest::newRow("0.7 s \\k: first syllable sung") << qint64(700) << 0 << u"SU"_s;
        QTest::newRow("1.2 s \\k: both sung") << qint64(1200) << 0 << u"SS"_s;
        QTest::newRow("2.95 s \\k: over") << qint64(2950) << 0 << u"--"_s;
        QTest::newRow("0.7 s \\kf: fifth of the sweep") << qint64(700) << 1 << u"2"_s;
        QTest::newRow("1.2 s \\kf: seven tenths") << qint64(1200) << 1 << u"7"_s;
        QTest::newRow("1.7 s \\kf: all sung") << qint64(1700) << 1 << u"10"_s;
        QTest::newRow("0.7 s \\ko: first outline") << qint64(700) << 2 << u"O-"_s;
        QTest::newRow("1.7 s \\ko: both outlines") << qint64(1700) << 2 << u"OO"_s;
    }
    void assKaraoke()
    {
        QFETCH(qint64, ms);
        QFETCH(int, line);
        QFETCH(QString, expected);
        if (m_assFrames.isEmpty())
            m_assFrames = framesAt(path(u"Subtitled.wav"_s), {300, 700, 1200, 1700, 2950});
        const QImage frame = m_assFrames.value(ms);
        QCOMPARE(frame.size(), QSize(640, 360));
        const int tops[] = {10, 130, 250};
        const AssBand band = assBand(frame, tops[line], tops[line] + 100);
        const int frameStart = int(ms / 40 * 40);
        const QString context = u"at %1 ms: sung %2|%3 unsung %4|%5 outline %6|%7 reach %8"_s.arg(frameStart)
                                    .arg(band.sungLeft)
                                    .arg(band.sungRight)
                                    .arg(band.unsungLeft)
                                    .arg(band.unsungRight)
                                    .arg(band.outlineLeft)
                                    .arg(band.outlineRight)
                                    .arg(band.sungReach);
        if (line == 1) {
            const double reach = expected.toInt() / 10.0;
            QVERIFY2(std::abs(band.sungReach - reach) < 0.08, qPrintable(context));
            return;
        }
        const auto half = [&](QChar code, int sung, int unsung, int outline) {
            switch (code.unicode()) {
            case 'S':
                return sung > 300 && unsung < 20;
            case 'U':
                return unsung > 300 && sung < 20;
            case 'O':
                return outline > 300;
            default:
                return line == 2 ? outline < 20 : sung + unsung < 20;
            }
        };
        QVERIFY2(half(expected.at(0), band.sungLeft, band.unsungLeft, band.outlineLeft), qPrintable(context));
        QVERIFY2(half(expected.at(1), band.sungRight, band.unsungRight, band.outlineRight), qPrintable(context));
    }

    // A video's ASS script drawn on its frames by the engine, at the
    // frames' own times: the \\k line (rows 15..45 of the 160×120 video)
    // against the same frames of the video without a script.
    void assOverVideo()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(testMedia(u"stereo.mp4"_s), dir.filePath(u"Clip.mp4"_s)));
        QVERIFY(QFile::copy(testMedia(u"stereo.mp4"_s), dir.filePath(u"Plain.mp4"_s)));
        writeFile(dir.filePath(u"Clip.ass"_s), KaraokeFiles::assSong(160, 120, 20));
        const QList<qint64> times{300, 700, 1700};
        const QMap<qint64, QImage> subtitled = engineFramesAt(dir.filePath(u"Clip.mp4"_s), times);
        const QMap<qint64, QImage> plain = engineFramesAt(dir.filePath(u"Plain.mp4"_s), times);
        for (qint64 ms : times) {
            QVERIFY2(subtitled.contains(ms) && plain.contains(ms), qPrintable(u"no frame at %1 ms"_s.arg(ms)));
            QCOMPARE(subtitled.value(ms).size(), QSize(160, 120));
        }
        const auto count = [&](qint64 ms, bool left, QRgb colour) {
            return drawnNear(subtitled.value(ms), plain.value(ms), 15, 45, left, colour);
        };
        const QString counts =
            u"sung %1|%2 unsung %3|%4 at 0.7 s; sung %5|%6 at 1.7 s"_s.arg(count(700, true, KaraokeFiles::AssSung))
                .arg(count(700, false, KaraokeFiles::AssSung))
                .arg(count(700, true, KaraokeFiles::AssUnsung))
                .arg(count(700, false, KaraokeFiles::AssUnsung))
                .arg(count(1700, true, KaraokeFiles::AssSung))
                .arg(count(1700, false, KaraokeFiles::AssSung));
        QCOMPARE(subtitled.value(300), plain.value(300)); // before the lines' time
        // The halves meet mid-letter, where colours bleed in the video's
        // half-resolution colour planes: a few sung pixels right of the middle.
        QVERIFY2(count(700, true, KaraokeFiles::AssSung) > 200, qPrintable(counts));
        QVERIFY2(count(700, false, KaraokeFiles::AssUnsung) > 200, qPrintable(counts));
        QVERIFY2(count(700, false, KaraokeFiles::AssSung) * 4 < count(700, false, KaraokeFiles::AssUnsung),
                 qPrintable(counts));
        QVERIFY2(count(1700, false, KaraokeFiles::AssSung) > 200, qPrintable(counts));
    }

    // The UltraStar duet's screen in the video at its times, equal to what
    // the renderer draws for that moment (whose bars and syllables the
    // UltraStar test checks).
    void ultraStarScreens()
    {
        const QList<qint64> times{300, 800, 1000, 1250, 1800, 2200, 2600};
        const std::optional<UltraStarSong> song = KaraokeSource::readUltraStar(path(u"Two Voices.txt"_s));
        QVERIFY(song);
        const UltraStarRenderer renderer(*song);
        const QMap<qint64, QImage> frames = framesAt(path(u"Two Voices.txt"_s), times);
        for (qint64 ms : times) {
            QVERIFY2(frames.contains(ms), qPrintable(u"no frame at %1 ms"_s.arg(ms)));
            QCOMPARE(frames.value(ms), renderer.render(ms / 40 * 40));
        }
        QVERIFY(frames.value(800) != frames.value(1000));
    }

    // An UltraStar song over its video: the picture (red for the video's
    // first second, blue after) at the song's time plus #VIDEOGAP, the sung
    // syllable over it; where there is no picture (before a late video
    // starts, a missing or unreadable one) the song's own background.
    void ultraStarVideo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QString>("pictures"); // per time: R red, B blue, - the song's background
        QTest::addColumn<QString>("sung");     // per time: S a syllable sung, - none yet
        QTest::addColumn<QString>("warning");  // the log line of a video not shown
        QTest::newRow("gap 0.5 s: video ahead")
            << u"Ahead.txt"_s << QList<qint64>{200, 700, 1900} << u"RBB"_s << u"-SS"_s << QString();
        QTest::newRow("gap -0.5 s: video behind")
            << u"Behind.txt"_s << QList<qint64>{200, 700, 1300, 1900} << u"-RRB"_s << u"-SSS"_s << QString();
        QTest::newRow("video only: its own sound")
            << u"Video only.txt"_s << QList<qint64>{200, 700, 1200, 2900} << u"RRBB"_s << u"-SS-"_s << QString();
        // The video's pictures end at 1 s, long before the song.
        QTest::newRow("past the video's end: its last picture")
            << u"Short video.txt"_s << QList<qint64>{200, 2900} << u"RR"_s << u"--"_s << QString();
        QTest::newRow("missing video") << u"Missing video.txt"_s << QList<qint64>{200, 700} << u"--"_s << u"-S"_s
                                       << u"the video .*Gone\\.mp4.* is not there"_s;
        QTest::newRow("a video without pictures") << u"Sound as video.txt"_s << QList<qint64>{200, 700} << u"--"_s
                                                  << u"-S"_s << u"the video .*Film\\.wav.* holds no pictures"_s;
        QTest::newRow("unreadable video") << u"Broken video.txt"_s << QList<qint64>{200, 700} << u"--"_s << u"-S"_s
                                          << u"the video .*Broken\\.mp4.* cannot be"_s;
    }
    void ultraStarVideo()
    {
        QFETCH(QString, file);
        QFETCH(QList<qint64>, times);
        QFETCH(QString, pictures);
        QFETCH(QString, sung);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        const std::optional<UltraStarSong> song = KaraokeSource::readUltraStar(path(file));
        QVERIFY(song);
        const UltraStarRenderer renderer(*song);
        const QMap<qint64, QImage> frames = framesAt(path(file), times);
        for (int i = 0; i < times.size(); ++i) {
            const qint64 ms = times.at(i);
            const QString at = u"at %1 ms"_s.arg(ms);
            QVERIFY2(frames.contains(ms), qPrintable(u"no frame "_s + at));
            const QImage frame = frames.value(ms);
            QCOMPARE(frame.size(), QSize(UltraStarRenderer::Width, UltraStarRenderer::Height));
            if (pictures.at(i) == u'-')
                QCOMPARE(frame, renderer.render(ms / 40 * 40));
            else
                QVERIFY2(cornerColour(frame) == pictures.at(i), qPrintable(at));
            const int sungPixels = pixelsOf(frame.copy(renderer.lyricArea(0)), UltraStarRenderer::SingerColours[0]);
            QVERIFY2((sungPixels > 0) == (sung.at(i) == u'S'), qPrintable(at + u": %1 sung pixels"_s.arg(sungPixels)));
        }
    }

    // Seeking an UltraStar song over its video (#VIDEOGAP 0.5 s): forward,
    // back to the start, and ahead again, the picture and the lines follow.
    void ultraStarVideoSeeks()
    {
        const std::optional<UltraStarSong> song = KaraokeSource::readUltraStar(path(u"Ahead.txt"_s));
        QVERIFY(song);
        const UltraStarRenderer renderer(*song);
        GstElement *playbin = karaokePlaybin(path(u"Ahead.txt"_s));
        GstElement *appsink = nullptr;
        g_object_get(playbin, "video-sink", &appsink, nullptr);
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        QString seen;
        for (const auto &[seekMs, atMs] : {std::pair<qint64, qint64>{-1, 1200}, {200, 300}, {2000, 2100}}) {
            if (seekMs >= 0)
                QVERIFY(gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                                seekMs * GST_MSECOND));
            const QImage frame = pullFrames(appsink, {atMs}).value(atMs);
            const int sung = pixelsOf(frame.copy(renderer.lyricArea(0)), UltraStarRenderer::SingerColours[0]);
            seen += u"%1:%2%3 "_s.arg(atMs)
                        .arg(frame.isNull() ? QChar(u'0') : cornerColour(frame))
                        .arg(QChar(sung > 0 ? u'S' : u'-'));
        }
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(appsink);
        gst_object_unref(playbin);
        QCOMPARE(seen, u"1200:BS 300:R- 2100:BS "_s);
    }

    // Each file plays through the player's engine to its end, with the
    // length of its sound; the channel filter is never in the pipeline.
    void playsToTheEnd_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("durationMs");
        QTest::newRow("CD+G with companion .WAV") << u"Song.cdg"_s << qint64(3000);
        QTest::newRow("zipped CD+G and .MP3") << u"Zipped song.zip"_s << qint64(3000);
        QTest::newRow("LRC") << u"Lyric song.lrc"_s << qint64(3000);
        QTest::newRow("KAR") << u"Midi song.kar"_s << qint64(2250);
        QTest::newRow("audio with an ASS script") << u"Subtitled.wav"_s << qint64(3000);
        QTest::newRow("UltraStar duet") << u"Two Voices.txt"_s << qint64(3000);
        QTest::newRow("UltraStar over its video") << u"Ahead.txt"_s << qint64(3000);
        QTest::newRow("UltraStar with a video only") << u"Video only.txt"_s << qint64(3000);
    }
    void playsToTheEnd()
    {
        QFETCH(QString, file);
        QFETCH(qint64, durationMs);
        GstMediaEngine engine(MediaOutputSettings::discarding());
        QSignalSpy completed(&engine, &MediaEngine::completed);
        QSignalSpy errors(&engine, &MediaEngine::streamErrorStopped);
        engine.activate();
        engine.renderFile(path(file));
        QVERIFY(containsFactory(engine.pipeline(), KaraokeSource::FactoryName));
        QVERIFY(!containsFactory(engine.pipeline(), "channelbalancer"));
        engine.run();
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionMs() > 500, 5000);
        QVERIFY2(std::abs(engine.durationMs() - durationMs) < 300, qPrintable(QString::number(engine.durationMs())));
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 8000);
        QCOMPARE(errors.size(), 0);
    }

    // The MIDI sound at a usable level: a plain melody near the level of
    // recorded songs, a whole arrangement louder but without clipping.
    void midiLoudness_data()
    {
        QTest::addColumn<QByteArray>("song");
        QTest::addColumn<double>("minimumRmsDb");
        QTest::newRow("one-note melody") << KaraokeFiles::karSong() << -24.0;
        QTest::newRow("melody, chords and drums") << KaraokeFiles::karArrangement() << -16.0;
    }
    void midiLoudness()
    {
        QFETCH(QByteArray, song);
        QFETCH(double, minimumRmsDb);
        QTemporaryDir dir;
        writeFile(dir.filePath(u"Level.kar"_s), song);
        GstMediaEngine engine(MediaOutputSettings::discarding());
        engine.activate();
        engine.renderFile(dir.filePath(u"Level.kar"_s));
        AudioProbe probe(engine.pipeline(), "level-input", "src");
        QVERIFY(probe.isValid());
        engine.run();
        QTRY_VERIFY_WITH_TIMEOUT(probe.recordedSeconds() > 1.6, 5000);
        const std::vector<float> left = joined(probe.buffers(), true, 200 * GST_MSECOND);
        double sum = 0;
        float peak = 0;
        for (float s : left) {
            sum += double(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        const double rmsDb = 20 * std::log10(std::sqrt(sum / double(left.size())));
        qInfo() << "MIDI level" << rmsDb << "dBFS RMS, peak" << peak;
        QVERIFY2(rmsDb > minimumRmsDb, qPrintable(QString::number(rmsDb)));
        QVERIFY2(peak < 1.0f, qPrintable(QString::number(peak)));
    }

    // Missing, damaged and incomplete files: a clear failure or playback to
    // the end, never a hang.
    void badFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("failure"); // empty: plays to its end
        QTest::newRow("CD+G without its audio")
            << u"Alone.cdg"_s << KaraokeFiles::cdgSong() << u"There is no audio file beside"_s;
        QTest::newRow("LRC without its audio")
            << u"Alone.lrc"_s << KaraokeFiles::lrcSong() << u"There is no audio file beside"_s;
        QTest::newRow("missing CD+G file") << u"Gone.cdg"_s << QByteArray() << u"Could not open the song file"_s;
        QTest::newRow("zip that is no song") << u"Text.zip"_s << [] {
            ZipWriter zip;
            zip.add("Song.cdg", KaraokeFiles::cdgSong());
            zip.add("Song.txt", "words");
            return zip.data();
        }() << u"is not a zipped CD+G song: it holds Song.txt"_s;
        QTest::newRow("truncated KAR") << u"Short.kar"_s << KaraokeFiles::karSong().left(60) << u"?"_s;
        QTest::newRow("KAR of noise") << u"Noise.kar"_s << QByteArray(500, char(0x9C)) << u"?"_s;
        QByteArray noise = KaraokeFiles::cdgSong();
        for (qsizetype i = 0; i < noise.size(); i += 7)
            noise[i] = char(i * 31);
        QTest::newRow("CD+G of noise beside audio") << u"Noise.cdg"_s << noise << QString();
        QTest::newRow("LRC of binary bytes beside audio") << u"Binary.lrc"_s << noise.left(3000) << QString();
    }
    void badFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        if (!contents.isEmpty())
            writeFile(dir.filePath(file), contents);
        if (failure.isEmpty())
            QVERIFY(
                QFile::copy(testMedia(u"stereo.wav"_s), dir.filePath(QFileInfo(file).completeBaseName() + u".ogg"_s)));
        GstMediaEngine engine(MediaOutputSettings::discarding());
        QSignalSpy ready(&engine, &MediaEngine::renderReady);
        QSignalSpy failed(&engine, &MediaEngine::renderFailed);
        QSignalSpy completed(&engine, &MediaEngine::completed);
        QSignalSpy errors(&engine, &MediaEngine::streamErrorStopped);
        engine.activate();
        engine.renderFileAsync(dir.filePath(file));
        QTRY_COMPARE_WITH_TIMEOUT(ready.size() + failed.size(), 1, 15000);
        if (failure == u"?"_s) { // either answer is right, as long as there is one
            if (ready.size()) {
                engine.run();
                QTRY_COMPARE_WITH_TIMEOUT(completed.size() + errors.size(), 1, 15000);
            }
            return;
        }
        if (!failure.isEmpty()) {
            QCOMPARE(failed.size(), 1);
            QVERIFY2(failed.first().first().toString().contains(failure),
                     qPrintable(failed.first().first().toString()));
            return;
        }
        QCOMPARE(ready.size(), 1);
        engine.run();
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 10000);
        QCOMPARE(errors.size(), 0);
    }
};

QTEST_MAIN(KaraokePlaybackTest)
#include "tst_karaokeplayback.moc"
