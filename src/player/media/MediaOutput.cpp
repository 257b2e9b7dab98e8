/*
 * Chooses the GStreamer sink descriptions. platformDefault probes which video sink is installed.
 * resolved starts from that default and replaces each sink that has a non-empty setting.
 * discarding gives fakesinks for runs without output.
 */
#include "player/media/MediaOutput.h"

#include "player/media/MediaPlatform.h"

MediaOutputSettings MediaOutputSettings::platformDefault()
{
    MediaOutputSettings s;
    // hasElementFactory initialises GStreamer before it probes.
    s.videoSink = hasElementFactory("glimagesink") ? QStringLiteral("glimagesink") : QStringLiteral("ximagesink");
    s.audioSink = QStringLiteral("autoaudiosink");
    return s;
}

MediaOutputSettings MediaOutputSettings::resolved(const QString &videoSink, const QString &audioSink)
{
    MediaOutputSettings s = platformDefault();
    // A setting of only spaces counts as unset; " pulsesink " becomes "pulsesink".
    if (!videoSink.trimmed().isEmpty())
        s.videoSink = videoSink.trimmed();
    if (!audioSink.trimmed().isEmpty())
        s.audioSink = audioSink.trimmed();
    return s;
}

MediaOutputSettings MediaOutputSettings::discarding()
{
    // sync=true: with sync=false position queries report the duration and
    // files end at once.
    return {QStringLiteral("fakesink sync=true"), QStringLiteral("fakesink sync=true"), {}};
}
