/*
 * Keeps the contact form's values in one state and turns a submit or a delete into backend calls
 * whose outcome is published in busyState. An edit copies the state, changes one text and emits
 * the copy; a submit may first look for another contact with the same e-mail, then creates or
 * updates. When an update or delete throws, the contact is read back, so a write that did land
 * still ends as done. If the outcome stays unknown, a background look shared by submit and delete
 * may complete the state later; a new submit, a delete or close stops it.
 */
#include "features/customers/contacts/customer_contact_form_cubit.h"

#include <exception>

#include "core/diagnostics/exception_message.h"
#include "data/device/device_manager.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/gen/CustomerContactCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsCreateRequestSchema.h"

namespace tallyra {

namespace {

// Asked for at each call and not stored, so a request carries the tenant of the user held at that
// moment.
QString contactFormTenantUid() { return UserManager::instance().user().tenantUid; }

// Whether the contact holds every field of the update as it was sent.
bool holdsUpdate(const CustomerContactWithCustomers& contact, const CustomerContactUpdate& update)
{
    // Both sides go through the same update request and its JSON, so only what an update can carry
    // is compared; the times and the links play no part.
    const auto sent = update.toTallyraCore().toJson();
    const auto held = CustomerContactFormData::fromCustomerContactWithCustomers(contact)
                          .toCustomerContactUpdate()
                          .toTallyraCore()
                          .toJson();
    // A blank text is held as none.
    const auto text = [](const auto& json, const std::string& key) {
        // A missing key and a value that is not a string both read as empty text, so a city sent
        // as "" matches a contact that holds no city.
        const auto it = json.find(key);
        return it != json.end() && it->is_string() ? it->template get<std::string>() : std::string();
    };
    // Only the keys that were sent are walked. With firstname "Ann" and city "" sent, a contact
    // holding just "Ann" matches, while one still holding city "Oslo" does not.
    for (auto field = sent.begin(); field != sent.end(); ++field)
        if (text(held, field.key()) != text(sent, field.key()))
            return false;
    return true;
}

// Lets an empty uid become none, so form data filled from a contact without a uid counts as new.
std::optional<QString> nonEmptyText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Serves the create, the create on a customer and the update, which share these seven field names.
// The uid is not copied: a submit sets it on a create and passes it beside an update.
template <class Request>
Request contactFormRequest(const CustomerContactFormData& d)
{
    Request r;
    r.firstname = d.firstname;
    r.lastname = d.lastname;
    r.email = d.email;
    r.mobile = d.mobile;
    r.address = d.address;
    r.postalCode = d.postalCode;
    r.city = d.city;
    return r;
}

// Takes either contact type. The links stay none here, because only the overload for contacts with
// customers has them to add.
template <class Contact>
CustomerContactFormData contactFormFields(const Contact& c)
{
    CustomerContactFormData d;
    d.customerContactUid = nonEmptyText(c.customerContactUid);
    d.firstname = c.firstname;
    d.lastname = c.lastname;
    d.email = c.email;
    d.mobile = c.mobile;
    d.address = c.address;
    d.postalCode = c.postalCode;
    d.city = c.city;
    d.createdAt = c.createdAt;
    d.lastModifiedAt = c.lastModifiedAt;
    return d;
}

} // namespace

CustomerContactFormData CustomerContactFormData::fromCustomerContact(const CustomerContact& contact)
{
    return contactFormFields(contact);
}

// Sets the links even when the list is empty. The difference counts: an empty list allows a
// delete, none does not.
CustomerContactFormData
CustomerContactFormData::fromCustomerContactWithCustomers(const CustomerContactWithCustomers& contact)
{
    CustomerContactFormData d = contactFormFields(contact);
    d.customers = contact.customers;
    return d;
}

// A given text wins even when it is empty, so clearing a field works: city "" replaces "Oslo",
// while a city left as none keeps it.
CustomerContactFormData CustomerContactFormData::copyWith(const Changes& c) const
{
    CustomerContactFormData next;
    next.customerContactUid = customerContactUid;
    next.firstname = c.firstname ? c.firstname : firstname;
    next.lastname = c.lastname ? c.lastname : lastname;
    next.email = c.email ? c.email : email;
    next.mobile = c.mobile ? c.mobile : mobile;
    next.address = c.address ? c.address : address;
    next.postalCode = c.postalCode ? c.postalCode : postalCode;
    next.city = c.city ? c.city : city;
    return next;
}

CustomerContactCreate CustomerContactFormData::toCustomerContactCreate() const
{
    return contactFormRequest<CustomerContactCreate>(*this);
}

CustomerContactOnCustomerCreate CustomerContactFormData::toCustomerContactOnCustomerCreate() const
{
    return contactFormRequest<CustomerContactOnCustomerCreate>(*this);
}

CustomerContactUpdate CustomerContactFormData::toCustomerContactUpdate() const
{
    return contactFormRequest<CustomerContactUpdate>(*this);
}

// This and the factories below start from an empty action and set one member, so a reader learns
// the outcome by testing which one is set.
CustomerContactAction CustomerContactAction::ofCreated(CustomerContactWithCustomers contact)
{
    CustomerContactAction a;
    a.created = std::move(contact);
    return a;
}

CustomerContactAction CustomerContactAction::ofCreatedAndAdded(CustomerContact contact)
{
    CustomerContactAction a;
    a.createdAndAdded = std::move(contact);
    return a;
}

CustomerContactAction CustomerContactAction::ofSelected(CustomerContactWithCustomers contact)
{
    CustomerContactAction a;
    a.selected = std::move(contact);
    return a;
}

CustomerContactAction CustomerContactAction::ofUpdated(CustomerContactWithCustomers contact)
{
    CustomerContactAction a;
    a.updated = std::move(contact);
    return a;
}

CustomerContactAction CustomerContactAction::ofDeleted()
{
    CustomerContactAction a;
    a.deleted = true;
    return a;
}

// No uid and an empty uid both mean new. Edits carry the uid along, so the mode does not change
// while the user types.
bool CustomerContactFormState::isNew() const { return formData.customerContactUid.value_or(QString()).isEmpty(); }

// A form opened from within a customer offers no delete, even for a stored contact.
bool CustomerContactFormState::showDelete() const { return !customerUid && !isNew(); }

// Needs links that are known and empty: none gives false, one linked customer gives false, an
// empty list gives true.
bool CustomerContactFormState::enableDelete() const
{
    return showDelete() && formData.customers && formData.customers->isEmpty();
}

// The initial values go in twice: formData follows the edits, while initialFormData stays as
// opened and is what the e-mail check and the delete refer back to.
CustomerContactFormCubit::CustomerContactFormCubit(CustomerContactsBackend backend, CustomerContactFormData initial,
                                                   std::optional<QString> customerUid)
    : Cubit<CustomerContactFormState>({initial, initial, std::move(customerUid), {}}), m_backend(std::move(backend))
{}

// Works on a copy of the whole state, so typing during a save leaves its busyState as it is.
void CustomerContactFormCubit::change(const CustomerContactFormData::Changes& changes)
{
    CustomerContactFormState next = state();
    next.formData = next.formData.copyWith(changes);
    emit(std::move(next));
}

// Each handler names one member of Changes; the others stay none and so keep their current text.
void CustomerContactFormCubit::onFirstnameChanged(const QString& text) { change({.firstname = text}); }
void CustomerContactFormCubit::onLastnameChanged(const QString& text) { change({.lastname = text}); }
void CustomerContactFormCubit::onMobileChanged(const QString& text) { change({.mobile = text}); }
void CustomerContactFormCubit::onEmailChanged(const QString& text) { change({.email = text}); }
void CustomerContactFormCubit::onAddressChanged(const QString& text) { change({.address = text}); }
void CustomerContactFormCubit::onPostalCodeChanged(const QString& text) { change({.postalCode = text}); }
void CustomerContactFormCubit::onCityChanged(const QString& text) { change({.city = text}); }

// Gives none without asking the backend when the e-mail is blank or unchanged; otherwise takes the
// first hit that is not this contact.
QCoro::Task<std::optional<CustomerContactWithCustomers>> CustomerContactFormCubit::searchForContactWithSameEmail()
{
    const QString email = state().formData.email.value_or(QString()).trimmed();
    if (email.isEmpty())
        co_return std::nullopt;
    // Compared without case and outer spaces, so a contact that keeps its e-mail, or only changes
    // its capitals, is not searched for.
    if (email.toLower() == state().initialFormData.email.value_or(QString()).trimmed().toLower())
        co_return std::nullopt;
    CustomerContactSearchOptions options;
    options.email = email;
    auto searching = m_backend.searchCustomerContacts(contactFormTenantUid(), options);
    const CustomerContactSearchListResponse found = co_await std::move(searching);
    // Empty for a new contact, so a hit with a uid then counts as another contact. For a stored
    // one its own hit is passed over.
    const QString own = state().formData.customerContactUid.value_or(QString());
    for (const CustomerContactWithCustomers& hit : found.items)
        if (hit.customerContactUid != own)
            co_return hit;
    co_return std::nullopt;
}

// Runs the e-mail check, the write, the read back and the final publish in that order. Past the
// busy test, each return is preceded by a failed or complete state, so the form does not stay in
// progress.
QCoro::Task<void> CustomerContactFormCubit::onFormSubmitted()
{
    if (state().busyState.isInProgress())
        co_return;
    // Held until the coroutine ends, since the code after each co_await still uses the cubit.
    auto self = selfPtr(this);
    // Reads the state anew at each call, so texts typed during an await are not overwritten by an
    // older copy.
    const auto publish = [this](AsyncData<CustomerContactAction> busy) {
        CustomerContactFormState next = state();
        next.busyState = std::move(busy);
        emit(std::move(next));
    };
    // A look left from an earlier try could otherwise complete the form with that try's result
    // after this one has failed.
    m_landingLook.stop();
    publish(AsyncData<CustomerContactAction>::inProgress());
    // Kept outside the handlers because C++ allows no co_await inside a catch block, and the read
    // back has to be awaited.
    std::exception_ptr failure;
    if (DeviceManager::instance().deviceInfo().tenantInfo.settings.customerContactsEmailDuplicateCheck) {
        std::optional<CustomerContactWithCustomers> duplicate;
        try {
            auto checking = searchForContactWithSameEmail();
            duplicate = co_await std::move(checking);
        } catch (...) {
            failure = std::current_exception();
        }
        // When the check itself fails nothing is written; the user sees its error and can submit
        // again.
        if (failure) {
            publish(AsyncData<CustomerContactAction>::failed(exceptionMessage(failure)));
            co_return;
        }
        if (duplicate) {
            publish(AsyncData<CustomerContactAction>::failed(
                AppLocalizations::current().customerContactEmailAlreadyInUseError(duplicate->email,
                                                                                  duplicate->displayName)));
            co_return;
        }
    }
    // Copied once, so the request and the later comparison with the contact read back use the same
    // values even if fields change meanwhile.
    const CustomerContactFormData data = state().formData;
    const std::optional<QString> customerUid = state().customerUid;
    const bool isNew = state().isNew();
    const QString tenantUid = contactFormTenantUid();
    std::optional<CustomerContactAction> done;
    publish(AsyncData<CustomerContactAction>::inProgress());
    // The same form sent again carries the same uid: a try that landed is read back, never made twice.
    QString createdUid;
    try {
        if (isNew && !customerUid) {
            CustomerContactCreate create = data.toCustomerContactCreate();
            // Cleared before the input is taken, so the key for the kept uid depends on the
            // entered values and not on a uid.
            create.customerContactUid.reset();
            createdUid = m_createUids.uidFor(inputOf(create));
            create.customerContactUid = createdUid;
            auto creating = m_backend.createCustomerContact(std::move(create), tenantUid);
            done = CustomerContactAction::ofCreated(co_await std::move(creating));
        } else if (isNew) {
            CustomerContactOnCustomerCreate create = data.toCustomerContactOnCustomerCreate();
            create.customerContactUid.reset();
            // The customer is part of the key: for customer "C1" it is "C1|" followed by the input
            // of the create.
            createdUid = m_createUids.uidFor(*customerUid + u'|' + inputOf(create));
            create.customerContactUid = createdUid;
            auto creating =
                m_backend.createCustomerContactAndAddItToACustomer(std::move(create), *customerUid, tenantUid);
            done = CustomerContactAction::ofCreatedAndAdded(co_await std::move(creating));
        } else {
            // Not new means the uid is present and not empty, so it can be dereferenced here and
            // in the read back below.
            auto updating =
                m_backend.updateCustomerContact(data.toCustomerContactUpdate(), *data.customerContactUid, tenantUid);
            done = CustomerContactAction::ofUpdated(co_await std::move(updating));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Only an update is read back. A failed create is published as failed and keeps its uid for
    // the next submit.
    if (failure && !isNew) {
        // The answer was lost: the contact read back tells whether it holds the change.
        const CustomerContactUpdate update = data.toCustomerContactUpdate();
        const QString uid = *data.customerContactUid;
        // The name as sent, not as opened: if the change landed, the register now finds the
        // contact under the new first name.
        const QString firstname = update.firstname.value_or(QString());
        auto reading = readBackAfter<std::optional<CustomerContactWithCustomers>>(
            failure, [this, uid, firstname] { return readRegisterContact(uid, firstname); });
        // The outer optional tells whether there is a reading to judge, the inner one whether the
        // register holds the contact.
        const std::optional<std::optional<CustomerContactWithCustomers>> held = co_await std::move(reading);
        if (held && *held && holdsUpdate(**held, update)) {
            done = CustomerContactAction::ofUpdated(**held);
            // With the failure cleared, the code below goes on as if the update had answered,
            // using the contact read back.
            failure = nullptr;
        } else if (held && isWriteOutcomeUnknown(failure)) {
            // The register answered but does not hold the change yet. The form shows the failure
            // while the look goes on, and turns to complete if the change appears.
            lookForLanding(uid, firstname, [update](const std::optional<CustomerContactWithCustomers>& now) {
                return now && holdsUpdate(*now, update) ? std::optional(CustomerContactAction::ofUpdated(*now))
                                                        : std::nullopt;
            });
        }
    }
    if (failure) {
        publish(AsyncData<CustomerContactAction>::failed(exceptionMessage(failure)));
        co_return;
    }
    // Empty after an update. Forgotten only after success, so a failed create can be sent again
    // under the same uid.
    if (!createdUid.isEmpty())
        m_createUids.forget(createdUid);
    publish(AsyncData<CustomerContactAction>::complete(*done));
}

// Ignored within a customer, while busy, or for a new contact. Linked customers are not tested
// here: the caller asks enableDelete first.
QCoro::Task<void> CustomerContactFormCubit::onDeleteCustomerContact()
{
    if (state().customerUid || state().busyState.isInProgress() || state().isNew())
        co_return;
    auto self = selfPtr(this);
    const auto publish = [this](AsyncData<CustomerContactAction> busy) {
        CustomerContactFormState next = state();
        next.busyState = std::move(busy);
        emit(std::move(next));
    };
    publish(AsyncData<CustomerContactAction>::inProgress());
    m_landingLook.stop();
    const QString uid = *state().formData.customerContactUid;
    // The name as opened, since a name typed but not saved would not find the contact in the
    // register.
    const QString firstname = state().initialFormData.firstname.value_or(QString());
    std::exception_ptr failure;
    try {
        auto call = m_backend.deleteCustomerContact(uid, contactFormTenantUid());
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The answer was lost: a contact the register no longer holds was deleted.
        auto reading = readBackAfter<std::optional<CustomerContactWithCustomers>>(
            failure, [this, uid, firstname] { return readRegisterContact(uid, firstname); });
        const std::optional<std::optional<CustomerContactWithCustomers>> held = co_await std::move(reading);
        // The reverse of the update: here a missing contact is the success, and a contact still
        // held keeps the failure.
        if (held && !*held) {
            failure = nullptr;
        } else if (held && isWriteOutcomeUnknown(failure)) {
            lookForLanding(uid, firstname, [](const std::optional<CustomerContactWithCustomers>& now) {
                return now ? std::nullopt : std::optional(CustomerContactAction::ofDeleted());
            });
        }
    }
    publish(failure ? AsyncData<CustomerContactAction>::failed(exceptionMessage(failure))
                    : AsyncData<CustomerContactAction>::complete(CustomerContactAction::ofDeleted()));
}

// Searches by first name and then picks by uid, since several contacts can share a name. The texts
// are taken by value because the coroutine can outlive the caller's variables.
QCoro::Task<std::optional<CustomerContactWithCustomers>>
CustomerContactFormCubit::readRegisterContact(QString customerContactUid, QString firstname)
{
    auto self = selfPtr(this);
    CustomerContactSearchOptions options;
    options.query = firstname;
    auto searching = m_backend.searchCustomerContacts(contactFormTenantUid(), options);
    const CustomerContactSearchListResponse found = co_await std::move(searching);
    co_return elementOfUid(found.items, customerContactUid,
                           [](const CustomerContactWithCustomers& c) { return c.customerContactUid; });
}

// Repeats the register read and hands each result to landed, which gives none until the write
// shows.
void CustomerContactFormCubit::lookForLanding(
    QString customerContactUid, QString firstname,
    std::function<std::optional<CustomerContactAction>(const std::optional<CustomerContactWithCustomers>&)> landed)
{
    lookUntilHeldWhileOpen<std::optional<CustomerContactWithCustomers>>(
        *this, m_landingLook,
        [customerContactUid, firstname](CustomerContactFormCubit& c) {
            return c.readRegisterContact(customerContactUid, firstname);
        },
        [landed](CustomerContactFormCubit& c, std::optional<CustomerContactWithCustomers> now) {
            const std::optional<CustomerContactAction> done = landed(now);
            if (!done)
                return false;
            // Landed: done as after its answer.
            if (!c.state().busyState.isInProgress()) {
                CustomerContactFormState next = c.state();
                next.busyState = AsyncData<CustomerContactAction>::complete(*done);
                c.emit(std::move(next));
            }
            return true;
        });
}

// The look is stopped before the base closes, so that it does not emit into a closed cubit.
void CustomerContactFormCubit::close()
{
    m_landingLook.stop();
    Cubit::close();
}

} // namespace tallyra
