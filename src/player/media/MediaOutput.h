#pragma once
#include <QString>

// Which sinks the pipeline ends in, as GStreamer element descriptions (for
// example "glimagesink", "pulsesink device=alsa_output.usb"). Sinks are always
// set explicitly: the automatic video sink crashes on a machine without a
// display.
struct MediaOutputSettings {
    // Settings keys of the player's media section.
    static constexpr const char *VideoSinkKey = "Media/VideoSink";
    static constexpr const char *AudioSinkKey = "Media/AudioSink";

    QString videoSink;
    QString audioSink;
    // Set when the stored sound output is not connected and the default one
    // is used instead: the one message the room's window shows about it.
    QString audioNotice = {};

    // The sinks as set (empty: the platform default for that one).
    static MediaOutputSettings resolved(const QString &videoSink, const QString &audioSink);
    // glimagesink, else ximagesink (xvimagesink fails on virtual displays);
    // the default audio output of the desktop's sound server.
    static MediaOutputSettings platformDefault();
    // Sinks that render in real time and discard: for tests and benchmarks.
    static MediaOutputSettings discarding();
};
