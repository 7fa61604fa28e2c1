#include "features/orders/order_item_change_quantity/order_item_quantity_step.h"

#include <QRegularExpression>
#include <cstdlib>
#include <stdexcept>

#include "tallyra_api/api_helper.h"

namespace tallyra {

namespace {

// The most pieces a quantity may have, in hundredths: as many as an amount field takes.
constexpr qint64 kMostQuantityHundredths = 999'999'999'999'900;

// Hundredths of a number written with "," or "." as the decimal separator; none otherwise, and
// none for more decimals or pieces than a quantity may have.
std::optional<qint64> quantityHundredthsOf(const QString& text)
{
    // At most two decimals: a third would be dropped unseen.
    static const QRegularExpression number(QStringLiteral("^\\s*-?(\\d+([.,]\\d{0,2})?|[.,]\\d{1,2})\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    qint64 hundredths = 0;
    try {
        hundredths = api::parseStringToApiDecimalValue(text);
    } catch (const std::invalid_argument&) {
        return std::nullopt; // beyond 64 bits
    }
    if (std::llabs(hundredths) > kMostQuantityHundredths)
        return std::nullopt;
    return hundredths;
}

QString tenthsText(qint64 tenths)
{
    const qint64 whole = std::llabs(tenths) / 10;
    const qint64 fraction = std::llabs(tenths) % 10;
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    if (fraction == 0)
        return sign + QString::number(whole);
    return sign + QString::number(whole) + QLatin1Char(',') + QString::number(fraction);
}

} // namespace

QString quantityStepText(const QString& input, QuantityOperation operation)
{
    const qint64 hundredths = quantityHundredthsOf(input).value_or(0);
    const bool hasFraction = hundredths % 100 != 0;
    const qint64 step = hasFraction ? 10 : 100;
    const qint64 result = operation == QuantityOperation::increase ? hundredths + step : hundredths - step;
    // To one decimal, halves away from zero.
    const qint64 tenths = result >= 0 ? (result + 5) / 10 : -((-result + 5) / 10);
    return tenthsText(tenths);
}

// an input: a field starts with the text it reads back
QString quantityFieldStartText(qint64 quantityOrdered) { return api::intFromApiDecimalValueToString(quantityOrdered); }

bool isQuantityTextValid(const QString& text, std::optional<double> minimum, std::optional<double> maximum)
{
    const std::optional<qint64> hundredths = quantityHundredthsOf(text);
    if (!hundredths)
        return false;
    if (minimum && *hundredths < qint64(*minimum * 100.0 - 0.5))
        return false;
    if (maximum && *hundredths > qint64(*maximum * 100.0 + 0.5))
        return false;
    return true;
}

} // namespace tallyra
