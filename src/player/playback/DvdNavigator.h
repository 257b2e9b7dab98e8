#pragma once
#include <QString>

// What playback needs of DVD navigation: starting a disc from its
// VIDEO_TS.IFO, resuming normal-speed play, and choosing its audio stream.
// The DVD pipeline provides it; without one, DVD entries cannot be played.
// Threading: user-interface thread only.
class DvdNavigator
{
public:
    virtual ~DvdNavigator() = default;

    // Starts the disc whose VIDEO_TS.IFO is `ifoPath`. Throws MediaError when
    // the disc cannot be played at all.
    virtual void playDvd(const QString &ifoPath) = 0;
    // Play forwards at normal speed (after a scan or a pause).
    virtual void resumeDvd() = 0;
    // The disc's audio stream `index` (0-based); errors are not reported.
    virtual void selectDvdAudioStream(int index) = 0;
};
