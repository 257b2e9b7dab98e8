#pragma once
#include <QHash>
#include <QHostAddress>

// Requests per client address, as a token bucket each: a bucket holds at
// most `burst` tokens, gains `perSecond` tokens a second, and every request
// takes one. A client with an empty bucket is refused until it refills, so
// a phone that floods the room slows only itself. Times are milliseconds of
// a monotonic clock, given by the caller; tokens are counted in thousandths,
// so the arithmetic is exact.
class RateLimiter
{
public:
    RateLimiter(int perSecond, int burst, int maxClients = 1024);

    // Takes a token of `client` at `nowMs`. False when its bucket is empty;
    // `retryAfterMs` then says when the next token comes.
    bool admit(const QHostAddress &client, qint64 nowMs, qint64 *retryAfterMs = nullptr);

    int trackedClients() const { return int(m_buckets.size()); }

private:
    struct Bucket {
        qint64 milliTokens = 0;
        qint64 lastMs = 0;
    };
    qint64 refilled(const Bucket &bucket, qint64 nowMs) const;
    void forget(qint64 nowMs);

    qint64 m_perSecond;
    qint64 m_fullMilli;
    int m_maxClients;
    QHash<QHostAddress, Bucket> m_buckets;
};
