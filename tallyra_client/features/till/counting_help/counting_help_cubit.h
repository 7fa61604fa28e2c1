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

// Notes of another currency in the drawer: the amount counted in hundredths of that currency,
// and its rate (hundredths of the device's currency per unit).
struct CountingForeignCash {
    QString currencyCode;
    qint64 exchangeRate = 0;
    qint64 amount = 0;
    // The counted amount in hundredths of the device's currency.
    qint64 localValue() const;
    bool operator==(const CountingForeignCash&) const = default;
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
    QList<CountingForeignCash> foreign;

    // Foreign cash counts at its value in the device's currency.
    qint64 totalValueOfCounted() const;
    // Coins first, then notes, zero quantities included; then each foreign currency counted, as
    // one detail of its hundredths.
    QList<CashDetail> cashDetails(const QString& currencyCode) const;
    bool operator==(const CountingHelpState&) const = default;
};

// The quantities of one count: those of an earlier count when given, else every denomination of
// the device at zero.
class CountingHelpCubit : public Cubit<CountingHelpState> {
    Q_OBJECT
public:
    // Foreign currencies, when given, get a row each (the device's own currency is left out).
    static std::shared_ptr<CountingHelpCubit> create(QList<CashDetail> cashDetails,
                                                     QList<CountingDenomination> deviceDenominations,
                                                     QList<CountingForeignCash> foreignCurrencies = {});

    void onInit();
    // A negative quantity is ignored; a denomination not listed yet is added at the end.
    void onQuantityCountedChanged(CurrencyDenominationMaterialENUM material, qint64 denomination, qint64 quantity);
    // A negative amount is ignored, as is a currency without a row.
    void onForeignAmountChanged(const QString& currencyCode, qint64 amount);

    CountingHelpState::Quantities
    getInitialDemoninationsFromDeviceByType(CurrencyDenominationMaterialENUM material) const;
    CountingHelpState::Quantities
    getInitialDemoninationsFromCashDetailsByType(CurrencyDenominationMaterialENUM material) const;

private:
    CountingHelpCubit(QList<CashDetail> cashDetails, QList<CountingDenomination> deviceDenominations,
                      QList<CountingForeignCash> foreignCurrencies);
    bool isForeign(const QString& currencyCode) const;
    QList<CashDetail> m_cashDetails;
    QList<CountingDenomination> m_deviceDenominations;
    QList<CountingForeignCash> m_foreignCurrencies;
};

// A quantity as typed: blanks dropped, anything but a whole number counts as 0.
qint64 parseCountedQuantity(const QString& text);

} // namespace tallyra
