#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/customer_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/customer/customer_address.h"
#include "data/repository/write_ways.h"
#include "features/address_form/address_form_data.h"
#include "features/customers/contacts/customer_contacts_backend.h"

class QWidget;

namespace tallyra {

class CountryRepository;

// The save of one stored address: the saved address, or the error text; the text shown while saving.
struct CustomerAddressFormState {
    AsyncData<CustomerAddress> address;
    QString progressText;
    bool operator==(const CustomerAddressFormState&) const = default;
};

// Creates one stored address of a customer or changes one; a submit while saving is ignored.
class CustomerAddressFormCubit final : public Cubit<CustomerAddressFormState> {
public:
    // An edit is given the address's uid; without one the address is created.
    CustomerAddressFormCubit(CustomerContactsBackend backend, QString customerUid, CustomerAddressTypeENUM type,
                             std::optional<QString> customerAddressUid = std::nullopt);

    QCoro::Task<void> onFormSubmitted(AddressFormData formData);
    void close() override;

private:
    CustomerContactsBackend m_backend;
    QString m_customerUid;
    CustomerAddressTypeENUM m_type;
    std::optional<QString> m_customerAddressUid;
    // The uid of a new address, kept while the same form may be sent again.
    KeptUids m_createUids;
    // Reads the address while a change whose answer was lost may still land.
    LandingLook m_landingLook;

    // The edited address as the customer holds it; none when it is gone.
    QCoro::Task<std::optional<CustomerAddress>> readAddress(QString tenantUid);
    void lookForChange(CustomerAddressUpdate update, QString tenantUid);
};

// The address form of a customer's stored delivery or invoice address, saved at once; completes
// with the saved address, or none when closed first.
class CustomerAddressFormDialog {
public:
    static QCoro::Task<std::optional<CustomerAddress>>
    openCreate(QWidget* context, CustomerContactsBackend backend, const CountryRepository* countries,
               QString customerUid, std::optional<AddressFormData> initialFormData,
               std::optional<bool> initializeAsCompanyAddress, CustomerAddressTypeENUM type);
    static QCoro::Task<std::optional<CustomerAddress>> openEdit(QWidget* context, CustomerContactsBackend backend,
                                                                const CountryRepository* countries,
                                                                CustomerAddress address, QString customerUid);
    // The title for the type and mode; "Address" for a type the client does not know.
    static QString title(CustomerAddressTypeENUM type, bool creating);
};

} // namespace tallyra
