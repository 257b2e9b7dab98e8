#pragma once
#include <QString>

#include <memory>

typedef struct _GstElement GstElement;

// Draws a video file's ASS/SSA script (the file of the same base name beside
// it) onto its frames on their way into the video output, in whatever raw
// format they arrive, at the frames' own times. Without a script the frames
// pass untouched.
//
// attach() and load() on one thread (the engine's); the drawing happens on
// the video streaming thread.
class SubtitleOverlay
{
public:
    SubtitleOverlay();
    ~SubtitleOverlay();

    // Watches the frames entering `videoOutput`'s "sink" pad; again for each
    // new output.
    void attach(GstElement *videoOutput);
    // The script beside `mediaPath` for the next file, or none. A script
    // that cannot be read is logged and left out: the video still plays.
    void load(const QString &mediaPath);
    void clear();
    bool hasScript() const;

    struct State; // shared with the streaming thread's probe

private:
    std::shared_ptr<State> m_state;
};
