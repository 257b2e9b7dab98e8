/*
 * Keeps one remembered key and its deadline; use returns the key and clears it, so a second use
 * gets nothing.
 */
#include "player/playback/KeyOffer.h"

void KeyOffer::songStarted(int key, qint64 now)
{
    m_key = key;
    m_until = now + OfferMs;
}

std::optional<int> KeyOffer::standing(qint64 now) const
{
    if (m_key == 0 || now >= m_until)
        return std::nullopt;
    return m_key;
}

std::optional<int> KeyOffer::use(qint64 now)
{
    const std::optional<int> key = standing(now);
    m_key = 0;
    return key;
}
