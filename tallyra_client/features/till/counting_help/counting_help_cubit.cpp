#include "features/till/counting_help/counting_help_cubit.h"

namespace tallyra {

qint64 CountingHelpState::totalValueOfCounted() const
{
    qint64 total = 0;
    for (const auto& [value, quantity] : coins)
        total += value * quantity;
    for (const auto& [value, quantity] : notes)
        total += value * quantity;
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
    return out;
}

std::shared_ptr<CountingHelpCubit> CountingHelpCubit::create(QList<CashDetail> cashDetails,
                                                             QList<CountingDenomination> deviceDenominations)
{
    std::shared_ptr<CountingHelpCubit> cubit(
        new CountingHelpCubit(std::move(cashDetails), std::move(deviceDenominations)));
    cubit->onInit();
    return cubit;
}

CountingHelpCubit::CountingHelpCubit(QList<CashDetail> cashDetails, QList<CountingDenomination> deviceDenominations)
    : Cubit<CountingHelpState>({}), m_cashDetails(std::move(cashDetails)),
      m_deviceDenominations(std::move(deviceDenominations))
{}

void CountingHelpCubit::onInit()
{
    using M = CurrencyDenominationMaterialENUM;
    CountingHelpState next;
    if (!m_cashDetails.isEmpty()) {
        next.coins = getInitialDemoninationsFromCashDetailsByType(M::coin);
        next.notes = getInitialDemoninationsFromCashDetailsByType(M::note);
    } else {
        next.coins = getInitialDemoninationsFromDeviceByType(M::coin);
        next.notes = getInitialDemoninationsFromDeviceByType(M::note);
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
        if (d.material == material)
            out.append({d.denomination, d.quantityCounted});
    return out;
}

void CountingHelpCubit::onQuantityCountedChanged(CurrencyDenominationMaterialENUM material, qint64 denomination,
                                                 qint64 quantity)
{
    if (quantity < 0)
        return;
    CountingHelpState next = state();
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

qint64 parseCountedQuantity(const QString& text)
{
    QString digits;
    for (const QChar ch : text)
        if (!ch.isSpace())
            digits.append(ch);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace tallyra
