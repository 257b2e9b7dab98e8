#pragma once
#include <QString>
#include <QtGlobal>

#include <optional>

// A money amount as the venue's tables keep it: a decimal number with at most
// four places, held as a whole number of ten-thousandths so that it is
// exact when it is read, stored, multiplied by a quantity and summed. It is
// never a binary floating-point number on its way.
class Price
{
public:
    static constexpr int Scale = 4;
    static constexpr qint64 UnitsPerWhole = 10000;
    // At most fourteen digits before the point (numeric(19, 4) holds fifteen;
    // fourteen fit a 64-bit count of ten-thousandths with room for sums).
    static constexpr qint64 MaxUnits = 99999999999999LL * UnitsPerWhole + (UnitsPerWhole - 1);

    Price() = default;
    static Price fromUnits(qint64 units) { return Price(units); }

    static constexpr int MaxWholeDigits = 14;

    // Why a text was not read as a price.
    enum class Problem { None, NotANumber, TooManyPlaces, TooLarge };

    // Reads "12", "12.5", "0.05", "12.5000" (blanks around it are allowed).
    // Nothing when the text is not such a number: a sign, an exponent, a comma,
    // more than four places (unless the extra ones are zeros), or more than
    // fourteen digits before the point; `problem` then says which.
    static std::optional<Price> parse(const QString &text, Problem *problem = nullptr);

    // A price column as text, so that no engine hands it over as a double:
    // "cast(<column> as text)".
    static QString columnAsText(const QString &column);

    qint64 units() const { return m_units; }

    // The shortest form: "12", "12.5", "0.05".
    QString toText() const;
    // The form a price column keeps: always four places, "12.5000".
    QString toStorageText() const;

    // The amount of `quantity` items; nothing when it would not fit.
    std::optional<Price> times(qint64 quantity) const;
    // The sum; nothing when it would not fit.
    std::optional<Price> plus(const Price &other) const;

    friend bool operator==(const Price &a, const Price &b) { return a.m_units == b.m_units; }
    friend bool operator!=(const Price &a, const Price &b) { return a.m_units != b.m_units; }

private:
    explicit Price(qint64 units)
        : m_units(units)
    {}
    qint64 m_units = 0;
};
