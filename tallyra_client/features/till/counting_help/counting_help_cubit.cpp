/*
 * Keeps the running count of a cash drawer: a quantity per coin and note, plus one amount per
 * foreign currency. create fills the starting state from an earlier count or from the device's
 * denominations; after that the change handlers copy the state, alter one entry and emit the copy,
 * so listeners see whole states. Total and details are worked out from the state on request and
 * cannot drift from the quantities. Foreign amounts stay in their own hundredths and are converted
 * only in localValue.
 */
#include "features/till/counting_help/counting_help_cubit.h"

#include <algorithm>

namespace tallyra {

// Hundredths times a rate in hundredths gives ten-thousandths, so one division by 100 brings the
// product back to hundredths: 1250 at a rate of 108 is 135000, which gives 1350.
qint64 CountingForeignCash::localValue() const
{
    // Rounded to the nearest hundredth, as the payment was booked.
    const qint64 scaled = amount * exchangeRate;
    // Integer division truncates toward zero, so adding 50 first rounds halves away from zero: 50
    // at a rate of 93 is 4650, then 4700 / 100 = 47. A negative product is rounded on its absolute
    // value, so -4650 gives -47.
    return scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100);
}

qint64 CountingHelpState::totalValueOfCounted() const
{
    qint64 total = 0;
    for (const auto& [value, quantity] : coins)
        total += value * quantity;
    for (const auto& [value, quantity] : notes)
        total += value * quantity;
    // Each currency is rounded on its own before it is added, so the total agrees with the worths
    // the dialog shows row by row.
    for (const CountingForeignCash& f : foreign)
        total += f.localValue();
    return total;
}

QList<CashDetail> CountingHelpState::cashDetails(const QString& currencyCode) const
{
    QList<CashDetail> out;
    auto add = [&](const Quantities& list, CurrencyDenominationMaterialENUM material) {
        for (const auto& [value, quantity] : list)
            out.append(CashDetail{currencyCode, value, material, quantity, value * quantity});
    };
    add(coins, CurrencyDenominationMaterialENUM::coin);
    add(notes, CurrencyDenominationMaterialENUM::note);
    // Denomination 1 with the amount as quantity keeps quantity times denomination equal to the
    // amount: 12.50 becomes 1250 pieces of 1. The amount stays in the foreign currency here, while
    // totalValueOfCounted converts it.
    for (const CountingForeignCash& f : foreign)
        if (f.amount != 0)
            out.append(CashDetail{f.currencyCode, 1, CurrencyDenominationMaterialENUM::note, f.amount, f.amount});
    return out;
}

std::shared_ptr<CountingHelpCubit> CountingHelpCubit::create(QList<CashDetail> cashDetails,
                                                             QList<CountingDenomination> deviceDenominations,
                                                             QList<CountingForeignCash> foreignCurrencies)
{
    // The constructor is private and out of reach for std::make_shared, hence the plain new.
    std::shared_ptr<CountingHelpCubit> cubit(
        new CountingHelpCubit(std::move(cashDetails), std::move(deviceDenominations), std::move(foreignCurrencies)));
    cubit->onInit();
    return cubit;
}

CountingHelpCubit::CountingHelpCubit(QList<CashDetail> cashDetails, QList<CountingDenomination> deviceDenominations,
                                     QList<CountingForeignCash> foreignCurrencies)
    : Cubit<CountingHelpState>({}), m_cashDetails(std::move(cashDetails)),
      m_deviceDenominations(std::move(deviceDenominations)), m_foreignCurrencies(std::move(foreignCurrencies))
{}

bool CountingHelpCubit::isForeign(const QString& currencyCode) const
{
    for (const CountingForeignCash& f : m_foreignCurrencies)
        if (f.currencyCode.compare(currencyCode, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CountingHelpCubit::onInit()
{
    using M = CurrencyDenominationMaterialENUM;
    CountingHelpState next;
    // Foreign details alone do not make an earlier count: the coin and note lists would come out
    // empty, so they are taken from the device at zero instead.
    const bool earlierCount = std::any_of(m_cashDetails.begin(), m_cashDetails.end(),
                                          [this](const CashDetail& d) { return !isForeign(d.currencyCode); });
    if (earlierCount) {
        next.coins = getInitialDemoninationsFromCashDetailsByType(M::coin);
        next.notes = getInitialDemoninationsFromCashDetailsByType(M::note);
    } else {
        next.coins = getInitialDemoninationsFromDeviceByType(M::coin);
        next.notes = getInitialDemoninationsFromDeviceByType(M::note);
    }
    // An earlier count of a foreign currency comes back into its row.
    for (CountingForeignCash f : m_foreignCurrencies) {
        // The amount passed in by the caller is discarded; several details of one currency add up
        // in its single row.
        f.amount = 0;
        for (const CashDetail& d : m_cashDetails)
            if (d.currencyCode.compare(f.currencyCode, Qt::CaseInsensitive) == 0)
                f.amount += d.amount;
        next.foreign.append(f);
    }
    emit(std::move(next));
}

CountingHelpState::Quantities
CountingHelpCubit::getInitialDemoninationsFromDeviceByType(CurrencyDenominationMaterialENUM material) const
{
    CountingHelpState::Quantities out;
    for (const CountingDenomination& d : m_deviceDenominations)
        if (d.material == material)
            out.append({d.value, 0});
    return out;
}

CountingHelpState::Quantities
CountingHelpCubit::getInitialDemoninationsFromCashDetailsByType(CurrencyDenominationMaterialENUM material) const
{
    CountingHelpState::Quantities out;
    for (const CashDetail& d : m_cashDetails)
        if (d.material == material && !isForeign(d.currencyCode))
            out.append({d.denomination, d.quantityCounted});
    return out;
}

void CountingHelpCubit::onQuantityCountedChanged(CurrencyDenominationMaterialENUM material, qint64 denomination,
                                                 qint64 quantity)
{
    if (quantity < 0)
        return;
    CountingHelpState next = state();
    // Any material other than coin lands in the notes.
    CountingHelpState::Quantities& list = material == CurrencyDenominationMaterialENUM::coin ? next.coins : next.notes;
    for (auto& entry : list) {
        if (entry.first == denomination) {
            entry.second = quantity;
            emit(std::move(next));
            return;
        }
    }
    list.append({denomination, quantity});
    emit(std::move(next));
}

void CountingHelpCubit::onForeignAmountChanged(const QString& currencyCode, qint64 amount)
{
    if (amount < 0)
        return;
    CountingHelpState next = state();
    for (CountingForeignCash& f : next.foreign)
        if (f.currencyCode == currencyCode) {
            f.amount = amount;
            emit(std::move(next));
            return;
        }
}

qint64 parseCountedQuantity(const QString& text)
{
    QString digits;
    for (const QChar ch : text)
        if (!ch.isSpace())
            digits.append(ch);
    // Empty, mixed or too large text fails to parse and gives 0: "1 250" is 1250, "12a" is 0. A
    // minus sign does parse, and onQuantityCountedChanged then drops the negative value.
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace tallyra
