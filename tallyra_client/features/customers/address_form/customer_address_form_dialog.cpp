/*
 * Opens the form that creates or edits a customer's address and saves what is submitted.
 * openCreate and openEdit fill one CustomerAddressFormOpening for openCustomerAddressForm, which
 * ties form, cubit and write dialog together. Each submit goes to the cubit's onFormSubmitted,
 * whose state moves to in progress and then to saved or failed. When an edit fails, the cubit
 * reads the customer back to see whether the change landed after all, and may go on looking for it
 * after reporting the failure.
 */
#include "features/customers/address_form/customer_address_form_dialog.h"

#include <QPointer>
#include <QVariant>
#include <nlohmann/json.hpp>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/customer/customer.h"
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

// Whether the stored address holds every field the change sends.
bool holdsUpdate(const CustomerAddress& a, const CustomerAddressUpdate& u)
{
    // A field the change leaves unset matches anything: a change of only the city to Oslo is held
    // by an address in Oslo whatever its other fields. Set fields are compared exactly, so a value
    // stored in another form, say trimmed, counts as not landed.
    const auto same = [](const QString& held, const std::optional<QString>& sent) { return !sent || held == *sent; };
    return same(a.address, u.address) && same(a.city, u.city) && same(a.companyName, u.companyName)
        && same(a.firstname, u.firstname) && same(a.lastname, u.lastname) && same(a.countryCode, u.countryCode)
        && same(a.email, u.email) && same(a.phone, u.phone) && same(a.postalCode, u.postalCode);
}

QString addressFormTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

// What both ways of opening hand over. The presence of customerAddressUid decides the mode: none
// creates an address, a value edits that one. countries is only borrowed and has to outlive its
// use by the form.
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
    // The callback shares ownership of the cubit, so it is there for as long as the form can
    // submit. The save runs as a spawned task, and its outcome reaches the dialog through the
    // cubit's state.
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
    // A submit during a running save is dropped, so a double click sends one request.
    if (state().address.isInProgress())
        co_return;
    auto self = selfPtr(this);
    // Ends the look left over from an earlier failed edit, which could otherwise report that older
    // change as the result of this submit.
    m_landingLook.stop();
    const AppLocalizations& l = AppLocalizations::current();
    emit({AsyncData<CustomerAddress>::inProgress(), m_customerAddressUid ? l.updatingContact() : l.creatingContact()});
    const QString tenantUid = addressFormTenantUid();
    std::optional<CustomerAddress> saved;
    std::exception_ptr failure;
    QString createdUid;
    const CustomerAddressUpdate update = formData.toCustomerAddressUpdate();
    try {
        if (m_customerAddressUid) {
            auto updating = m_backend.updateCustomerAddress(update, *m_customerAddressUid, m_customerUid, tenantUid);
            saved = co_await std::move(updating);
        } else {
            // The same form sent again carries the same uid: a try that landed is read back.
            CustomerAddressCreate create = formData.toCustomerAddressCreate(m_type);
            // The uid is looked up before it is written into the request, so the lookup works on
            // the input without the new uid.
            createdUid = m_createUids.uidFor(inputOf(create));
            create.customerAddressUid = createdUid;
            auto creating = m_backend.createCustomerAddress(std::move(create), m_customerUid, tenantUid);
            saved = co_await std::move(creating);
        }
    } catch (...) {
        // Only stored here, because C++ does not allow co_await inside a catch handler and the
        // read-back below has to await.
        failure = std::current_exception();
    }
    if (failure && m_customerAddressUid) {
        // The change may have landed with its answer lost: the customer's address read back tells.
        auto reading = readBackAfter<std::optional<CustomerAddress>>(
            failure, [this, tenantUid] { return readAddress(tenantUid); });
        // The outer optional is empty when the read-back gave no result, the inner one when the
        // customer holds no address with this uid.
        const std::optional<std::optional<CustomerAddress>> held = co_await std::move(reading);
        // The address already has what was sent, so the edit counts as saved and the failure is
        // dropped.
        if (held && *held && holdsUpdate(**held, update)) {
            saved = **held;
            failure = nullptr;
        } else if (held && *held && isWriteOutcomeUnknown(failure)) {
            // The old values were read back, but the request may still take effect later. The look
            // goes on in the background while the failure below is shown, so the user can submit
            // again meanwhile.
            lookForChange(update, tenantUid);
        }
    }
    if (failure) {
        const QString text = exceptionMessage(failure);
        emit({AsyncData<CustomerAddress>::failed(text), text});
        // Leaves before the uid is forgotten, so that sending the same new address again reuses
        // it.
        co_return;
    }
    // Once created, the uid is spent: entering the same data again is to make a second address. It
    // is empty for an edit, which has nothing to forget.
    if (!createdUid.isEmpty())
        m_createUids.forget(createdUid);
    // saved has a value here: either the call returned one, or the read-back set it while clearing
    // the failure.
    emit({AsyncData<CustomerAddress>::complete(*saved), QString()});
}

QCoro::Task<std::optional<CustomerAddress>> CustomerAddressFormCubit::readAddress(QString tenantUid)
{
    auto self = selfPtr(this);
    auto reading = m_backend.getCustomer(m_customerUid, tenantUid);
    const Customer customer = co_await std::move(reading);
    // The address is picked by uid from the freshly read customer, since the read returns the
    // customer with all its addresses.
    co_return elementOfUid(customer.addresses, m_customerAddressUid.value_or(QString()),
                           [](const CustomerAddress& a) { return a.customerAddressUid; });
}

void CustomerAddressFormCubit::lookForChange(CustomerAddressUpdate update, QString tenantUid)
{
    // The callbacks are handed the cubit instead of capturing it, and keep their own copies of the
    // change and the tenant. Returning false means the change is not there yet; true ends the
    // look.
    lookUntilHeldWhileOpen<std::optional<CustomerAddress>>(
        *this, m_landingLook, [tenantUid](CustomerAddressFormCubit& c) { return c.readAddress(tenantUid); },
        [update](CustomerAddressFormCubit& c, std::optional<CustomerAddress> held) {
            if (!held || !holdsUpdate(*held, update))
                return false;
            // Landed: saved as after its answer.
            if (!c.state().address.isInProgress())
                c.emit({AsyncData<CustomerAddress>::complete(*held), QString()});
            return true;
        });
}

void CustomerAddressFormCubit::close()
{
    // Stopped before the base closes, so that no late look emits on a closed cubit.
    m_landingLook.stop();
    Cubit::close();
}

QString CustomerAddressFormDialog::title(CustomerAddressTypeENUM type, bool creating)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case CustomerAddressTypeENUM::deliveryAddress:
        return creating ? l.createCustomerDeliveryAddressDialogTitle() : l.editCustomerDeliveryAddressDialogTitle();
    case CustomerAddressTypeENUM::invoiceAddress:
        return creating ? l.createCustomerInvoiceAddressDialogTitle() : l.editCustomerInvoiceAddressDialogTitle();
    // Other types, unknown among them, share one title for creating and editing.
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
    // Given form data is taken whole, and nothing is filled in even if its country is empty. Only
    // a blank form gets the tenant's country as a start.
    if (initialFormData) {
        o.formData = *initialFormData;
    } else {
        o.formData = AddressFormData{};
        o.formData.type = AddressType::customerAddress;
        o.formData.countryCode = DeviceManager::instance().deviceInfo().tenantInfo.countryCode;
    }
    o.company = initializeAsCompanyAddress.value_or(false);
    o.type = type;
    // Not a coroutine itself: the opening is moved into the frame of the one called, so nothing
    // refers to this local once the task is returned.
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
    // For an edit the type only picks the dialog's title, as the cubit uses it just for creating.
    o.type = address.type;
    // Setting this is what turns the opening into an edit; without it, submitting would create a
    // second address.
    o.customerAddressUid = address.customerAddressUid;
    return openCustomerAddressForm(context, std::move(o));
}

} // namespace tallyra
