#pragma once
// The disc tools/make_test_dvd.sh authored for this build (see its header for
// what the tests rely on: the menu's buttons, the chapters' colours, the
// tones of the audio streams, where the subpicture shows), and a DVD player
// over the real pipeline whose picture the test can look at.
#include "media/AudioProbe.h"
#include "media/BufferProbe.h"
#include "player/dvd/GstDvdNavigator.h"
#include "player/media/GstMediaEngine.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <mutex>

inline QString testDisc()
{
    return QDir(QStringLiteral(TEST_DVD_DIR)).filePath(QStringLiteral("disc/VIDEO_TS/VIDEO_TS.IFO"));
}

inline constexpr double MenuButtonPlayX = 200, MenuButtonPlayY = 240;       // "Play": title 1
inline constexpr double MenuButtonChapterX = 520, MenuButtonChapterY = 240; // "Chapter 2"
inline constexpr double StreamTone[] = {500, 1100};
inline const QPoint SubpictureSpot(360, 470);
// The video window the tests "click" in: 4:3, so the frame fills it.
inline const QSizeF TestWindow(800, 600);

inline QPointF windowPointFor(double frameX, double frameY)
{
    return {frameX * TestWindow.width() / 720.0, frameY * TestWindow.height() / 576.0};
}

// Keeps the last video frame that reached the sink, as RGB. It may be
// destroyed while the pipeline runs.
class FrameGrabber
{
public:
    explicit FrameGrabber(GstElement *pipeline)
        : m_probe(pipeline, "dvdframes", "sink",
                  [last = m_last](GstPad *pad, GstBuffer *buffer) { keepFrame(pad, buffer, *last); })
    {}
    bool isValid() const { return m_probe.isValid(); }
    QImage frame() const
    {
        std::lock_guard lock(m_last->mutex);
        return m_last->image;
    }
    // The colour at a point of the last frame (invalid before the first).
    QColor pixel(QPoint at) const
    {
        const QImage image = frame();
        return image.valid(at) ? image.pixelColor(at) : QColor();
    }

private:
    // What the streaming thread writes: shared with the probe's handler.
    struct LastFrame {
        std::mutex mutex;
        QImage image;
    };

    static void keepFrame(GstPad *pad, GstBuffer *buffer, LastFrame &last)
    {
        GstCaps *caps = gst_pad_get_current_caps(pad);
        if (!caps)
            return;
        int width = 0;
        int height = 0;
        const GstStructure *s = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(s, "width", &width);
        gst_structure_get_int(s, "height", &height);
        gst_caps_unref(caps);
        GstMapInfo map;
        if (width <= 0 || height <= 0 || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        if (map.size >= gsize(width) * height * 4) {
            QImage image(map.data, width, height, width * 4, QImage::Format_RGBX8888);
            std::lock_guard lock(last.mutex);
            last.image = image.copy();
        }
        gst_buffer_unmap(buffer, &map);
    }

    std::shared_ptr<LastFrame> m_last = std::make_shared<LastFrame>(); // before the probe that writes it
    BufferProbe m_probe;
};

inline MediaOutputSettings dvdTestOutputs()
{
    MediaOutputSettings outputs;
    outputs.videoSink = QStringLiteral("videoconvert ! video/x-raw,format=RGBx ! fakesink name=dvdframes sync=true");
    outputs.audioSink = QStringLiteral("fakesink sync=true");
    return outputs;
}

// A DVD player: engine, navigator, and what the tests watch.
struct DvdRig {
    GstMediaEngine engine{dvdTestOutputs()};
    GstDvdNavigator navigator{engine};
    QSignalSpy chapters{&engine, &MediaEngine::dvdChapterStarted};
    QSignalSpy completed{&engine, &MediaEngine::completed};
    QStringList partly;
    QStringList failures;
    std::unique_ptr<FrameGrabber> frames;
    std::unique_ptr<AudioProbe> audio;

    DvdRig()
    {
        navigator.onPartlyRendered = [this](const QStringList &messages) { partly += messages; };
        navigator.onFailed = [this](const MediaError &error) { failures << error.text(); };
    }

    // Loads `ifo` and waits until the disc plays.
    bool start(const QString &ifo = testDisc())
    {
        navigator.playDvd(ifo);
        if (!QTest::qWaitFor([this] { return navigator.hasControl() || !partly.isEmpty() || !failures.isEmpty(); },
                             10000)
            || !navigator.hasControl())
            return false;
        frames = std::make_unique<FrameGrabber>(engine.pipeline());
        audio = std::make_unique<AudioProbe>(engine.pipeline(), "output-level", "sink");
        if (!frames->isValid() || !audio->isValid())
            return false;
        // The menu is there once its picture shows and its buttons are known
        // (a moment after the picture).
        if (!QTest::qWaitFor([this] { return showsMenu(); }, 5000))
            return false;
        QTest::qWait(300);
        return true;
    }

    // The menu's grey background at the top left.
    bool showsMenu() const
    {
        const QColor c = frames->pixel(QPoint(40, 40));
        return c.isValid() && qAbs(c.red() - c.green()) < 12 && qAbs(c.green() - c.blue()) < 12 && c.red() > 30
               && c.red() < 80;
    }

    // Clicks a menu button until the chapter it leads to starts.
    bool play(double frameX, double frameY, int chapter)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            click(frameX, frameY);
            if (waitForChapter(1, chapter, 1500))
                return true;
        }
        return false;
    }

    bool waitForChapter(int title, int chapter, int timeoutMs = 8000)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QList<QVariant> &args : chapters)
                    if (args.at(0).toInt() == title && args.at(1).toInt() == chapter)
                        return true;
                return false;
            },
            timeoutMs);
    }

    bool waitForPosition(qint64 atLeastMs, int timeoutMs = 8000)
    {
        return QTest::qWaitFor([&] { return engine.positionMs() >= atLeastMs; }, timeoutMs);
    }

    void click(double frameX, double frameY) { navigator.activateButtonAt(windowPointFor(frameX, frameY), TestWindow); }

    // The strongest of the two streams' tones heard for `ms` from now.
    int toneHeard(int ms = 700)
    {
        audio->restart();
        QTest::qWait(ms);
        const std::vector<ProbedBuffer> buffers = audio->buffers();
        if (buffers.empty())
            return -1;
        const int strongest =
            strongestTone(joined(buffers, true), {StreamTone[0], StreamTone[1]}, buffers.front().rate);
        return strongest;
    }
};
