#pragma once
#include <QImage>
#include <QString>

typedef struct _GstElement GstElement;

// The pictures of a video file, scaled to one size (black borders keep its
// shape), asked for by time: a song's screen drawn over a video asks for the
// picture of each of its frames in turn. The file is decoded by a small
// pipeline of its own, without a clock, as far ahead as it is asked; a jump
// back or far ahead seeks it. The video's sound is not decoded.
//
// Opened on the first call of pictureAt(). A file that cannot be decoded
// gives no pictures (logged once), never an error: the caller draws its own
// background. One thread at a time.
class VideoPictures
{
public:
    VideoPictures(QString path, int width, int height);
    ~VideoPictures();
    VideoPictures(const VideoPictures &) = delete;
    VideoPictures &operator=(const VideoPictures &) = delete;

    // The picture shown at `ms` of the video's own time: the last one that
    // starts by then (after the end, the last one). Null before the first
    // picture, and when the file gives none.
    QImage pictureAt(qint64 ms);
    // Whether the file turned out unreadable.
    bool failed() const { return m_failed; }

    struct BusNote; // shared with the pipeline's bus handler

private:
    struct Picture {
        qint64 ms = -1;
        QImage image;
    };
    bool open();
    void close();
    bool seek(qint64 ms);
    // The next picture from the decoder; none at the end or on an error.
    Picture pull();
    void fail(const QString &why);

    QString m_path;
    int m_width;
    int m_height;
    GstElement *m_pipeline = nullptr;
    GstElement *m_sink = nullptr;
    BusNote *m_watch = nullptr; // owned by the pipeline's bus
    bool m_opened = false;
    bool m_failed = false;
    bool m_ended = false;
    Picture m_current;
    Picture m_next;
};
