#pragma once

// What the play queue needs of the sequencer. The sequencer implements it;
// until it exists, the main window does (starting the first entry).
// Called on the user-interface thread only.
class PlaybackControl
{
public:
    virtual ~PlaybackControl() = default;

    // PLAY: an idle player starts at the queue entry PlayXH, a paused one resumes.
    virtual void play() = 0;

    // True while the media pipeline reports that it is playing; a paused or
    // stopped song is not running.
    virtual bool isRunning() const = 0;
};
