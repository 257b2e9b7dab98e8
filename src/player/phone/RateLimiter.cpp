/*
 * Keeps one token bucket per client address in a hash and refills it lazily. admit() first brings
 * the client's bucket up to date from the time since its last request, then takes one token
 * counted in thousandths. When a new client would push the hash past its cap, forget() first drops
 * the buckets that are already full, then the quieter half.
 */
#include "player/phone/RateLimiter.h"

#include <algorithm>

// Rates are clamped to at least 1 and the cap to at least 2; burst is kept in thousandths, so a
// burst of 5 gives a full bucket of 5000.
RateLimiter::RateLimiter(int perSecond, int burst, int maxClients)
    : m_perSecond(qMax(1, perSecond))
    , m_fullMilli(qint64(qMax(1, burst)) * 1000)
    , m_maxClients(qMax(2, maxClients))
{}

qint64 RateLimiter::refilled(const Bucket &bucket, qint64 nowMs) const
{
    // perSecond tokens a second are perSecond thousandths a millisecond.
    const qint64 elapsed = qMax<qint64>(0, nowMs - bucket.lastMs);
    // With perSecond 2, 300 ms adds 600 thousandths, which is 0.6 of a token, and the result never
    // passes a full bucket; a clock reading earlier than lastMs adds nothing.
    return qMin(m_fullMilli, bucket.milliTokens + elapsed * m_perSecond);
}

bool RateLimiter::admit(const QHostAddress &client, qint64 nowMs, qint64 *retryAfterMs)
{
    auto it = m_buckets.find(client);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxClients)
            forget(nowMs);
        it = m_buckets.insert(client, Bucket{m_fullMilli, nowMs});
    }
    Bucket &bucket = it.value();
    bucket.milliTokens = refilled(bucket, nowMs);
    // lastMs only moves forward, so an earlier reading cannot rewind the bucket.
    bucket.lastMs = qMax(bucket.lastMs, nowMs);
    if (bucket.milliTokens >= 1000) {
        bucket.milliTokens -= 1000;
        return true;
    }
    if (retryAfterMs)
        *retryAfterMs = (1000 - bucket.milliTokens + m_perSecond - 1) / m_perSecond;
    return false;
}

void RateLimiter::forget(qint64 nowMs)
{
    // A bucket that has refilled says nothing a new one would not.
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        if (refilled(it.value(), nowMs) >= m_fullMilli)
            it = m_buckets.erase(it);
        else
            ++it;
    }
    if (m_buckets.size() < m_maxClients)
        return;
    // Still full of busy clients: the half that was quiet longest starts afresh.
    QList<qint64> times;
    for (const Bucket &bucket : std::as_const(m_buckets))
        times.append(bucket.lastMs);
    const auto middle = times.begin() + times.size() / 2;
    // cut is the median lastMs; erasing everything at or below it removes at least half, and more
    // when times tie.
    std::nth_element(times.begin(), middle, times.end());
    const qint64 cut = *middle;
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        if (it->lastMs <= cut)
            it = m_buckets.erase(it);
        else
            ++it;
    }
}
