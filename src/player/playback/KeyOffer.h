#pragma once
#include <QtGlobal>

#include <optional>

// The key a guest chose for a song before, offered when the song starts
// again: every song starts in its own key, and for the first OfferMs the
// room may take its remembered key with one press ("Use my key"). An offer
// ends when it is used, when the time is up or when the song is left.
//
// Times are the caller's clock in milliseconds, so that the rules need no
// waiting to test. Threading: one thread, any.
class KeyOffer
{
public:
    static constexpr qint64 OfferMs = 15000;

    // A song started at `now`; `key` is the one remembered for it (0: none,
    // nothing is offered).
    void songStarted(int key, qint64 now);
    // The song is left (the next one loads, the queue ended, the alarm).
    void withdraw() { m_key = 0; }

    // The key offered at `now`; nothing when no offer stands.
    std::optional<int> standing(qint64 now) const;
    // Takes the offer: its key, after which it no longer stands; nothing
    // when no offer stands.
    std::optional<int> use(qint64 now);

private:
    int m_key = 0;
    qint64 m_until = 0;
};
