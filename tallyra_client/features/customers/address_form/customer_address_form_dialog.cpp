#include "features/customers/address_form/customer_address_form_dialog.h"

#include <QPointer>
#include <QVariant>
#include <nlohmann/json.hpp>

#include "app/device/device_manager.h"
#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/models/customer/customer_address_requests.h"
#include "data/models/device_info.h"
#include "features/address_form/address_form_widget.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

const QString kCustomerAddressFormLogName = QStringLiteral("CustomerAddressFormDialog");

QString addressFormTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

struct CustomerAddressFormOpening {
    CustomerContactsBackend backend;
    const CountryRepository* countries = nullptr;
    QString customerUid;
    AddressFormData formData;
    bool company = false;
    CustomerAddressTypeENUM type = CustomerAddressTypeENUM::unknown;
    std::optional<QString> customerAddressUid;
};

QCoro::Task<std::optional<CustomerAddress>> openCustomerAddressForm(QWidget* context, CustomerAddressFormOpening o)
{
    const bool creating = !o.customerAddressUid.has_value();
    auto cubit = std::make_shared<CustomerAddressFormCubit>(o.backend, o.customerUid, o.type, o.customerAddressUid);
    AddressFormWidgetOptions form;
    form.formData = o.formData;
    form.initializeAsCompanyAddress = o.company;
    form.countries = o.countries;
    form.onSubmitted = [cubit](const AddressFormData& value) {
        spawn(cubit->onFormSubmitted(value), kCustomerAddressFormLogName);
    };
    auto* widget = new AddressFormWidget(std::move(form));
    widget->setObjectName(QStringLiteral("customerAddressForm"));

    WriteDialogOptions write;
    write.frame.dialogTitle = CustomerAddressFormDialog::title(o.type, creating);
    write.frame.width = 650;
    write.objectName = QStringLiteral("customerAddressFormDialog");
    write.successText =
        creating ? &AppLocalizations::customerAddressCreatedBanner : &AppLocalizations::customerAddressUpdatedBanner;
    write.initialFocus = widget->initialFocus();
    auto saving = openWriteDialog(context, cubit, widget, &CustomerAddressFormState::address, std::move(write));
    const std::optional<CustomerAddress> saved = co_await std::move(saving);
    co_return saved;
}

} // namespace

CustomerAddressFormCubit::CustomerAddressFormCubit(CustomerContactsBackend backend, QString customerUid,
                                                   CustomerAddressTypeENUM type,
                                                   std::optional<QString> customerAddressUid)
    : Cubit<CustomerAddressFormState>({}), m_backend(std::move(backend)), m_customerUid(std::move(customerUid)),
      m_type(type), m_customerAddressUid(std::move(customerAddressUid))
{}

QCoro::Task<void> CustomerAddressFormCubit::onFormSubmitted(AddressFormData formData)
{
    if (state().address.isInProgress())
        co_return;
    auto self = selfPtr(this);
    const AppLocalizations& l = AppLocalizations::current();
    emit({AsyncData<CustomerAddress>::inProgress(), m_customerAddressUid ? l.updatingContact() : l.creatingContact()});
    const QString tenantUid = addressFormTenantUid();
    std::optional<CustomerAddress> saved;
    std::exception_ptr failure;
    QString createdUid;
    try {
        if (m_customerAddressUid) {
            auto updating = m_backend.updateCustomerAddress(formData.toCustomerAddressUpdate(), *m_customerAddressUid,
                                                            m_customerUid, tenantUid);
            saved = co_await std::move(updating);
        } else {
            // The same form sent again carries the same uid: a try that landed is read back.
            CustomerAddressCreate create = formData.toCustomerAddressCreate(m_type);
            createdUid = m_createUids.uidFor(inputOf(create));
            create.customerAddressUid = createdUid;
            auto creating = m_backend.createCustomerAddress(std::move(create), m_customerUid, tenantUid);
            saved = co_await std::move(creating);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = exceptionMessage(failure);
        emit({AsyncData<CustomerAddress>::failed(text), text});
        co_return;
    }
    if (!createdUid.isEmpty())
        m_createUids.forget(createdUid);
    emit({AsyncData<CustomerAddress>::complete(*saved), QString()});
}

QString CustomerAddressFormDialog::title(CustomerAddressTypeENUM type, bool creating)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case CustomerAddressTypeENUM::deliveryAddress:
        return creating ? l.createCustomerDeliveryAddressDialogTitle() : l.editCustomerDeliveryAddressDialogTitle();
    case CustomerAddressTypeENUM::invoiceAddress:
        return creating ? l.createCustomerInvoiceAddressDialogTitle() : l.editCustomerInvoiceAddressDialogTitle();
    default:
        return l.address();
    }
}

QCoro::Task<std::optional<CustomerAddress>>
CustomerAddressFormDialog::openCreate(QWidget* context, CustomerContactsBackend backend,
                                      const CountryRepository* countries, QString customerUid,
                                      std::optional<AddressFormData> initialFormData,
                                      std::optional<bool> initializeAsCompanyAddress, CustomerAddressTypeENUM type)
{
    CustomerAddressFormOpening o;
    o.backend = std::move(backend);
    o.countries = countries;
    o.customerUid = std::move(customerUid);
    if (initialFormData) {
        o.formData = *initialFormData;
    } else {
        o.formData = AddressFormData{};
        o.formData.type = AddressType::customerAddress;
        o.formData.countryCode = DeviceManager::instance().deviceInfo().tenantInfo.countryCode;
    }
    o.company = initializeAsCompanyAddress.value_or(false);
    o.type = type;
    return openCustomerAddressForm(context, std::move(o));
}

QCoro::Task<std::optional<CustomerAddress>>
CustomerAddressFormDialog::openEdit(QWidget* context, CustomerContactsBackend backend,
                                    const CountryRepository* countries, CustomerAddress address, QString customerUid)
{
    CustomerAddressFormOpening o;
    o.backend = std::move(backend);
    o.countries = countries;
    o.customerUid = std::move(customerUid);
    o.formData = AddressFormData::fromCustomerAddress(address, AddressType::customerAddress);
    o.type = address.type;
    o.customerAddressUid = address.customerAddressUid;
    return openCustomerAddressForm(context, std::move(o));
}

} // namespace tallyra
