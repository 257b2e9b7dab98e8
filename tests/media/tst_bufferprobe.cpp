// A buffer probe removed while the streaming thread is inside its handler:
// the handler finishes with what it captured still alive, and that is freed
// once GStreamer lets go of the probe (the tests' probes are removed from
// pipelines that are still playing).
#include "media/BufferProbe.h"

#include <QTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class BufferProbeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { gst_init(nullptr, nullptr); }

    void removedWhileHandlingABuffer()
    {
        GstElement *pipeline = gst_parse_launch("audiotestsrc ! fakesink name=out sync=false", nullptr);
        QVERIFY(pipeline);
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false;
        bool released = false;
        std::atomic<int> finished{0};
        auto captured = std::make_shared<int>(0);
        const std::weak_ptr<int> watch = captured;
        auto probe = std::make_unique<BufferProbe>(pipeline, "out", "sink", [&, captured](GstPad *, GstBuffer *) {
            std::unique_lock lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            ++*captured; // what the handler writes after its owner is gone
            ++finished;
        });
        captured.reset();
        QVERIFY(probe->isValid());

        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        {
            std::unique_lock lock(mutex);
            QVERIFY(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }));
        }
        probe.reset();
        QVERIFY(!watch.expired());
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        QVERIFY(QTest::qWaitFor([&] { return finished.load() > 0; }, 5000));

        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        QVERIFY(watch.expired());
        QCOMPARE(finished.load(), 1); // nothing called after the removal
    }

    void noPadWatchesNothing()
    {
        GstElement *pipeline = gst_parse_launch("audiotestsrc ! fakesink name=out", nullptr);
        QVERIFY(pipeline);
        const BufferProbe noElement(pipeline, "missing", "sink", [](GstPad *, GstBuffer *) {});
        QVERIFY(!noElement.isValid());
        const BufferProbe noPad(pipeline, "out", "src", [](GstPad *, GstBuffer *) {});
        QVERIFY(!noPad.isValid());
        gst_object_unref(pipeline);
    }
};

QTEST_GUILESS_MAIN(BufferProbeTest)
#include "tst_bufferprobe.moc"
