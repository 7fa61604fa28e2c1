#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/supplier/supplier.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

// What the supplier form holds; every field none for a new supplier. Rates in hundredths of a
// percent (1250 is 12,50 %).
struct SupplierFormData {
    std::optional<QString> supplierUid;
    std::optional<QString> name;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> countryCode;
    std::optional<QString> email;
    std::optional<QString> rmaEmail;
    // Not shown in the form; kept as loaded.
    std::optional<QString> externalId;
    std::optional<QString> mobile;
    std::optional<QString> postalCode;
    std::optional<QString> vatNumber;
    std::optional<qint64> fixedDiscountRate;
    std::optional<qint64> freightPercentage;
    std::optional<QString> currencyCode;

    static SupplierFormData fromSupplier(const Supplier& supplier);

    // A value not given keeps the old one.
    struct Changes {
        std::optional<QString> address{};
        std::optional<QString> city{};
        std::optional<QString> countryCode{};
        std::optional<QString> currencyCode{};
        std::optional<QString> email{};
        std::optional<qint64> fixedDiscountRate{};
        std::optional<qint64> freightPercentage{};
        std::optional<QString> mobile{};
        std::optional<QString> name{};
        std::optional<QString> postalCode{};
        std::optional<QString> rmaEmail{};
        std::optional<QString> vatNumber{};
    };
    SupplierFormData copyWith(const Changes& changes) const;

    // Empty texts and zero rates are left out. Throws without a name or a country.
    SupplierCreate toSupplierCreate() const;
    // Texts are sent as they are ("" clears), rates also when 0. Throws without a name or a country.
    SupplierUpdate toSupplierUpdate() const;

    bool operator==(const SupplierFormData&) const = default;
};

struct SupplierFormState {
    SupplierFormData formData;
    AsyncData<Supplier> newSupplier = AsyncData<Supplier>::idle();
    AsyncData<Supplier> updatedSupplier = AsyncData<Supplier>::idle();
    AsyncState<> deleteSupplierState = AsyncState<>::idle();

    // A missing formData, newSupplier or updatedSupplier keeps its value; a missing delete state
    // becomes idle.
    SupplierFormState copyWith(std::optional<SupplierFormData> formData = std::nullopt,
                               std::optional<AsyncData<Supplier>> newSupplier = std::nullopt,
                               std::optional<AsyncData<Supplier>> updatedSupplier = std::nullopt,
                               std::optional<AsyncState<>> deleteSupplierState = std::nullopt) const;

    bool operator==(const SupplierFormState&) const = default;
};

// The supplier form's state: the fields, and the create, update and delete of the supplier.
class SupplierFormCubit : public Cubit<SupplierFormState> {
    Q_OBJECT
public:
    SupplierFormCubit(SupplierFormData formData, SupplierRepository suppliers, QString tenantUid);

    void onNameChanged(const QString& text);
    void onCountryCodeChanged(const QString& text);
    void onVatNumberChanged(const QString& text);
    void onEmailChanged(const QString& text);
    void onRmaEmailChanged(const QString& text);
    void onMobileChanged(const QString& text);
    void onAddressChanged(const QString& text);
    void onPostalCodeChanged(const QString& text);
    void onCityChanged(const QString& text);
    void onFixedDiscountRateChanged(qint64 value);
    void onCurrencyCodeChanged(const QString& text);
    void onFreightPercentageChanged(qint64 value);

    // Create or update; nothing while either runs.
    QCoro::Task<void> onFormSubmitted();
    // Deletes the edited supplier at once; nothing for a new one.
    QCoro::Task<void> onSupplierDeleted();

    // The uid the next create is sent with; made once, kept until a create succeeds.
    const QString& pendingSupplierUid() const { return m_newSupplierUid; }

private:
    void change(const SupplierFormData::Changes& changes);
    QCoro::Task<void> _onCreateSupplier();
    QCoro::Task<void> _onUpdateSupplier();

    SupplierRepository m_suppliers;
    QString m_tenantUid;
    QString m_newSupplierUid;
    // Follows a write whose answer was lost while it may still land.
    LandingLook m_writeLook;
};

// Typed percentage text in hundredths: "12,5" and "12.5" give 1250; what reads as no number gives 0.
qint64 supplierFormPercentageOf(const QString& text);

} // namespace tallyra
