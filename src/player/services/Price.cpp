/*
 * Reads and writes money amounts as exact counts of ten-thousandths. parse accepts plain digits
 * with an optional point and yields units. toText and toStorageText turn units back into text.
 * times and plus refuse any result beyond ±MaxUnits.
 */
#include "player/services/Price.h"

#include <QtNumeric>

std::optional<Price> Price::parse(const QString &text, Problem *problem)
{
    const auto refuse = [problem](Problem why) -> std::optional<Price> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (problem)
        *problem = Problem::None;
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? t : t.left(point);
    QString fraction = point < 0 ? QString() : t.mid(point + 1);
    // Rejects "" and "." alone. A second point stays in the fraction and fails the digit check
    // below.
    if (whole.isEmpty() && fraction.isEmpty())
        return refuse(Problem::NotANumber);
    const auto digitsOnly = [](const QString &s) {
        for (QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        return true;
    };
    if (!digitsOnly(whole) || !digitsOnly(fraction))
        return refuse(Problem::NotANumber);
    // Places beyond the fourth are allowed only as zeros ("12.50000").
    while (fraction.size() > Scale && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > Scale)
        return refuse(Problem::TooManyPlaces);
    QString wholeDigits = whole;
    // Leading zeros are dropped before the 14-digit limit is applied, so "00012" counts as two
    // digits.
    while (wholeDigits.size() > 1 && wholeDigits.startsWith(QLatin1Char('0')))
        wholeDigits.remove(0, 1);
    if (wholeDigits.size() > MaxWholeDigits)
        return refuse(Problem::TooLarge);
    const qint64 wholeUnits = wholeDigits.isEmpty() ? 0 : wholeDigits.toLongLong();
    // For " 012.50000 ", the fraction is chopped to "5000", the whole is 12, and the result is 12
    // × 10000 + 5000 = 125000 units. For ".5", the fraction pads to "5000", giving 5000 units.
    const qint64 fractionUnits = (fraction + QString(Scale - fraction.size(), QLatin1Char('0'))).toLongLong();
    return Price(wholeUnits * UnitsPerWhole + fractionUnits);
}

QString Price::columnAsText(const QString &column)
{
    return QStringLiteral("cast(%1 as text)").arg(column);
}

QString Price::toText() const
{
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    QString text = QString::number(magnitude / UnitsPerWhole);
    // For 125000 units, the fraction "5000" is trimmed to "5", giving "12.5"; 500 units give
    // "0.05".
    QString fraction = QStringLiteral("%1").arg(magnitude % UnitsPerWhole, Scale, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return m_units < 0 ? QLatin1Char('-') + text : text;
}

QString Price::toStorageText() const
{
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    const QString text = QStringLiteral("%1.%2")
                             .arg(magnitude / UnitsPerWhole)
                             .arg(magnitude % UnitsPerWhole, Scale, 10, QLatin1Char('0'));
    return m_units < 0 ? QLatin1Char('-') + text : text;
}

std::optional<Price> Price::times(qint64 quantity) const
{
    qint64 result = 0;
    // A 64-bit overflow and a result beyond ±MaxUnits both give nothing.
    if (qMulOverflow(m_units, quantity, &result) || result > MaxUnits || result < -MaxUnits)
        return std::nullopt;
    return Price(result);
}

std::optional<Price> Price::plus(const Price &other) const
{
    qint64 result = 0;
    if (qAddOverflow(m_units, other.m_units, &result) || result > MaxUnits || result < -MaxUnits)
        return std::nullopt;
    return Price(result);
}
