#include "player/score/PitchTracker.h"

#include "player/score/PitchContour.h"

#include <algorithm>
#include <aubio/aubio.h>
#include <cstring>

namespace {
// Below this level a frame is silence, whatever YIN says (dB full scale).
constexpr smpl_t SilenceDb = -55;
// YIN's own confidence (1 minus the dip of its difference function).
constexpr smpl_t LeastConfidence = 0.75f;
// A singing voice, from a low bass to a high soprano.
constexpr float LowestHertz = 60;
constexpr float HighestHertz = 1400;
} // namespace

struct PitchTracker::State {
    aubio_pitch_t *pitch = nullptr;
    fvec_t *window = nullptr; // the last Window samples, oldest first
    fvec_t *out = nullptr;
    std::size_t inHop = 0; // samples of the hop under way
    ~State()
    {
        if (pitch)
            del_aubio_pitch(pitch);
        if (window)
            del_fvec(window);
        if (out)
            del_fvec(out);
    }
};

PitchTracker::PitchTracker()
    : m_state(std::make_unique<State>())
{
    m_state->pitch = new_aubio_pitch("yinfast", Window, Hop, SampleRate);
    aubio_pitch_set_unit(m_state->pitch, "Hz");
    aubio_pitch_set_silence(m_state->pitch, SilenceDb);
    // aubio keeps its own window and wants one hop a call.
    m_state->window = new_fvec(Hop);
    m_state->out = new_fvec(1);
}

PitchTracker::~PitchTracker() = default;

void PitchTracker::feed(const float *samples, std::size_t count, QList<float> &out)
{
    State &s = *m_state;
    while (count > 0) {
        const std::size_t take = std::min(count, std::size_t(Hop) - s.inHop);
        std::memcpy(s.window->data + s.inHop, samples, take * sizeof(float));
        s.inHop += take;
        samples += take;
        count -= take;
        if (s.inHop < std::size_t(Hop))
            break;
        s.inHop = 0;
        aubio_pitch_do(s.pitch, s.window, s.out);
        const float hertz = s.out->data[0];
        const bool sung =
            hertz >= LowestHertz && hertz <= HighestHertz && aubio_pitch_get_confidence(s.pitch) >= LeastConfidence;
        out.append(sung ? midiOfHertz(hertz) : 0.0f);
    }
}
