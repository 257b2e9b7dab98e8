/*
 * Carries out the audio track choice. selectTrack() and cycle() store it as a hint letter; apply()
 * then routes it by the FileKind set beforehand: to the DVD navigator, to the engine's stream
 * selection, or to the channel filter. It ends by emitting the track to show. reapply() repeats
 * apply() from the stored hint, so it uses whatever FileKind was set before it.
 */
#include "player/playback/AudioTracks.h"

#include "player/media/Balancer.h"
#include "player/media/MediaEngine.h"
#include "player/playback/DvdNavigator.h"
#include "player/playback/PlaybackLog.h"
#include "player/playback/PlaybackTexts.h"
#include "shared/VenueError.h"

AudioTracks::AudioTracks(MediaEngine &engine, Balancer *channelFilter, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_channelFilter(channelFilter)
{}

QString AudioTracks::caption() const
{
    if (m_captionTrack == VocalCutTrack)
        return PlaybackTexts::VocalCutCaption;
    // Tracks 1 to 3 map to caption entries 0 to 2.
    return PlaybackTexts::TrackCaptions.at(m_captionTrack - 1);
}

AudioChannel AudioTracks::channelModeFor(int track, const QString &songChannel)
{
    // Channel "2" swaps the sides: track 2 normally wants Right, and Left once swapped.
    const bool swapped = songChannel == QLatin1String("2");
    switch (track) {
    case 2:
        return swapped ? AudioChannel::Left : AudioChannel::Right;
    case 3:
        return swapped ? AudioChannel::Right : AudioChannel::Left;
    default:
        return AudioChannel::Stereo;
    }
}

QString AudioTracks::hintFor(int track)
{
    switch (track) {
    case 2:
        return QStringLiteral("L");
    case 3:
        return QStringLiteral("R");
    case VocalCutTrack:
        return QStringLiteral("V");
    default:
        return QStringLiteral("S");
    }
}

int AudioTracks::trackForHint(const QString &hint)
{
    if (hint == QLatin1String("S"))
        return 1;
    if (hint == QLatin1String("L"))
        return 2;
    if (hint == QLatin1String("R"))
        return 3;
    if (hint == QLatin1String("V"))
        return VocalCutTrack;
    return 0;
}

bool AudioTracks::offersVocalCut() const
{
    return m_file.oneStereoTrack && !m_file.dvd && !m_file.multiStream && !m_file.programStream
           && m_file.songChannel.isEmpty();
}

void AudioTracks::selectTrack(int track)
{
    // Tracks outside 1..4, and the vocal cut where the song does not offer it, are ignored. The
    // hint is stored before apply(), so reapply() repeats the same choice.
    if (track < 1 || track > VocalCutTrack || (track == VocalCutTrack && !offersVocalCut()))
        return;
    m_hint = hintFor(track);
    apply(track);
}

void AudioTracks::apply(int track)
{
    m_engine.setVocalCut(track == VocalCutTrack && offersVocalCut());
    // Without the vocal cut the song plays its karaoke track.
    const int played = track == VocalCutTrack ? (offersVocalCut() ? 1 : 2) : track;
    if (m_file.dvd) {
        // Both the navigator and the engine count streams from 0, so track 2 is stream 1.
        if (m_dvd && m_engine.isActive())
            m_dvd->selectDvdAudioStream(played - 1);
    } else if (m_file.multiStream || m_file.programStream) {
        // The demuxer offers the file's audio streams by index; one that
        // does not exist is ignored and the stream playing stays.
        if (m_engine.isActive())
            m_engine.enableAudioStream(played - 1);
    } else if (m_channelFilter) {
        m_channelFilter->setAudioChannel(channelModeFor(played, m_file.songChannel));
    }
    // When the vocal cut cannot be done, the track actually played is ticked and captioned, for
    // example 2 rather than 4.
    const int shown = track == VocalCutTrack && !offersVocalCut() ? played : track;
    m_ticked = shown;
    m_captionTrack = shown;
    qCDebug(lcPlayback) << "audio track" << shown;
    emit trackChanged(shown, caption(), m_hint);
}

void AudioTracks::cycle()
{
    const int current = trackForHint(m_hint);
    if (current == 0)
        return;
    // The order is 1, 2, 3, then the vocal cut when offered, then back to 1; from 4, current >= 3
    // gives 1.
    if (current == 3 && offersVocalCut())
        selectTrack(VocalCutTrack);
    else
        selectTrack(current >= 3 ? 1 : current + 1);
}

void AudioTracks::reapply()
{
    // A VenueError thrown anywhere inside apply() is only logged, which keeps reapply() from
    // throwing.
    try {
        if (const int track = trackForHint(m_hint))
            apply(track);
    } catch (const VenueError &error) {
        qCInfo(lcPlayback) << "audio track not re-applied:" << error.logText();
    }
}
