#pragma once
#include "shared/VenueError.h"

#include <QString>

#include <atomic>
#include <optional>

// A song file that cannot be decoded for measuring.
class LoudnessError : public VenueError
{
public:
    using VenueError::VenueError;
};

// How long measuring one file may take. A damaged file can leave the
// decoders waiting for data that never comes, with neither an end nor an error.
struct LoudnessLimits {
    int stallMs = 15000;  // no sound decoded for this long
    int totalMs = 600000; // the whole file (decoding runs far faster than playing)
};

// Measures one song file: decodes its sound with GStreamer (uridecodebin,
// audioconvert, an appsink taking 32-bit float interleaved samples) and
// feeds it to libebur128 for the integrated loudness (EBU R128) and the
// sample peak. Runs on the calling thread; any thread may use its own meter.
class LoudnessMeter
{
public:
    struct Result {
        std::optional<double> integratedLufs; // none: silence, nothing to measure
        std::optional<double> peakDbfs;       // none: silence
        double seconds = 0;                   // how much sound was measured
    };

    // Throws LoudnessError when the file cannot be decoded or a limit passes.
    // `stop`, when set while decoding, ends the measurement early with
    // LoudnessError (nothing is measured then).
    static Result measure(const QString &path, const std::atomic<bool> *stop = nullptr,
                          const LoudnessLimits &limits = {});
};
