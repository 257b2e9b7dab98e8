#pragma once
#include <QByteArray>

// The room's key: 128 random bits from the system's random source, written
// as 32 lower-case hex digits. Only a request carrying the current key
// reaches the room; a new key shuts every phone that knew the old one out.
class RoomKey
{
public:
    static constexpr int Bits = 128;
    static constexpr int TextLength = Bits / 4;

    RoomKey() { renew(); }

    // A new key from QRandomGenerator::system(); the old one stops working.
    void renew();

    QByteArray text() const { return m_text; }

    // Whether `candidate` is the current key; compares in constant time.
    bool matches(QByteArrayView candidate) const;

    // 32 lower-case hex digits of fresh random bits (the room key, a client id).
    static QByteArray randomHex(int bits = Bits);

private:
    QByteArray m_text;
};
