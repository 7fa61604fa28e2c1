#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

#include "core/state/cubit.h"
#include "data/models/till/cash_detail.h"

namespace tallyra {

// A coin or note of the device's currency: its value in minor units.
struct CountingDenomination {
    qint64 value = 0;
    CurrencyDenominationMaterialENUM material = CurrencyDenominationMaterialENUM::unknown;
};

// A count of the drawer with its total in minor units: what the counting help gives back.
struct CashDetailsWithTotalAmount {
    QList<CashDetail> cashDetails;
    qint64 totalAmount = 0;
    bool operator==(const CashDetailsWithTotalAmount&) const = default;
};

// Counted quantities by denomination (minor units), coins and notes apart, in display order.
struct CountingHelpState {
    using Quantities = QList<QPair<qint64, qint64>>;
    Quantities coins;
    Quantities notes;

    qint64 totalValueOfCounted() const;
    // Coins first, then notes, zero quantities included.
    QList<CashDetail> cashDetails(const QString& currencyCode) const;
    bool operator==(const CountingHelpState&) const = default;
};

// The quantities of one count: those of an earlier count when given, else every denomination of
// the device at zero.
class CountingHelpCubit : public Cubit<CountingHelpState> {
    Q_OBJECT
public:
    static std::shared_ptr<CountingHelpCubit> create(QList<CashDetail> cashDetails,
                                                     QList<CountingDenomination> deviceDenominations);

    void onInit();
    // A negative quantity is ignored; a denomination not listed yet is added at the end.
    void onQuantityCountedChanged(CurrencyDenominationMaterialENUM material, qint64 denomination, qint64 quantity);

    CountingHelpState::Quantities
    getInitialDemoninationsFromDeviceByType(CurrencyDenominationMaterialENUM material) const;
    CountingHelpState::Quantities
    getInitialDemoninationsFromCashDetailsByType(CurrencyDenominationMaterialENUM material) const;

private:
    CountingHelpCubit(QList<CashDetail> cashDetails, QList<CountingDenomination> deviceDenominations);
    QList<CashDetail> m_cashDetails;
    QList<CountingDenomination> m_deviceDenominations;
};

// A quantity as typed: blanks dropped, anything but a whole number counts as 0.
qint64 parseCountedQuantity(const QString& text);

} // namespace tallyra
