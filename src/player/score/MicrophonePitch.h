#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

typedef struct _GstElement GstElement;

// The singer's pitch, heard from the room's sound input on a pipeline of its
// own: the source, then conversion to mono at the tracker's rate, then the
// pitch tracker. Nothing heard goes to an output: the room hears its singer
// through the venue's mixer, not through the computer.
//
// The source is a GStreamer description: the settings' input (empty for the
// desktop's default input), or in tests a file ("filesrc location=... !
// wavparse"); everything after it is the same.
// Threading: user-interface thread; the tracker runs on the streaming thread
// and its frames arrive as queued signals.
class MicrophonePitch : public QObject
{
    Q_OBJECT
public:
    explicit MicrophonePitch(QObject *parent = nullptr);
    ~MicrophonePitch() override;

    // Starts listening. Throws VenueError when the source cannot be made or
    // started.
    void start(const QString &source);
    // Stops listening; frames not yet delivered are dropped.
    void stop();
    bool isListening() const { return m_pipeline != nullptr; }

    // The pipeline's text for a source description (for the log and tests).
    static QString pipelineFor(const QString &source);

    // The streaming thread's part: the tracker and where its frames go.
    struct Listener;

signals:
    // Frames of PitchContour's grid, the first at `firstMs` of the source's
    // own time (0 where it started).
    void heard(qint64 firstMs, const QList<float> &midi);
    // A source that ends (a file) ended; a live input never does.
    void ended();
    void failed(const QString &text);

private:
    GstElement *m_pipeline = nullptr;
    std::unique_ptr<Listener> m_listener;
};
