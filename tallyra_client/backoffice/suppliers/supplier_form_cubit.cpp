/*
 * Carries the supplier form's input to the backend and turns each outcome into a state the panel
 * can follow. A field change replaces the form data in the state, and a submit creates or updates
 * depending on whether that data has a supplierUid. Before a write it shows the write as in
 * progress; after a failed one it may ask the backend whether the write took effect after all.
 * Update and delete share one look for late landings, which each stops before it starts, while a
 * create relies on a uid kept between attempts.
 */
#include "backoffice/suppliers/supplier_form_cubit.h"

#include <QUuid>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "features/address_form/form_texts.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

namespace {

// A field that was typed in and cleared again holds "", an untouched one none; a create treats
// both as none.
std::optional<QString> supplierTextUnlessEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// 1250 stays 1250, while 0 becomes none, so a create doesn't tell a cleared rate from one never
// entered.
std::optional<qint64> supplierRateUnlessZero(const std::optional<qint64>& rate)
{
    return rate && *rate != 0 ? rate : std::nullopt;
}

// Checks presence only: "" passes, none throws. The result refers into the caller's optional, so
// it must be copied before that changes.
const QString& supplierRequired(const std::optional<QString>& value, const char* what)
{
    if (!value)
        throw std::runtime_error(std::string("The supplier has no ") + what);
    return *value;
}

} // namespace

SupplierFormData SupplierFormData::fromSupplier(const Supplier& s)
{
    SupplierFormData d;
    TALLYRA_FORM_FIELDS(d, s, form_texts::asGiven, supplierUid, name, address, city, countryCode, email, rmaEmail,
                        externalId, postalCode, vatNumber, fixedDiscountRate, freightPercentage);
    // Phone and currency have other names in the form data, so they can't go through the same-name
    // list above; both conversions back to the backend's types pair them by hand too.
    d.mobile = s.phone;
    d.currencyCode = s.currency;
    return d;
}

// A given "" or 0 counts as a change and overwrites; only none keeps the old value. The
// supplierUid and externalId can't be changed this way, so an edited supplier stays an edited one.
SupplierFormData SupplierFormData::copyWith(const Changes& c) const
{
    SupplierFormData d = *this;
    TALLYRA_FORM_TAKE_GIVEN(d, c, address, city, countryCode, currencyCode, email, fixedDiscountRate, freightPercentage,
                            mobile, name, postalCode, rmaEmail, vatNumber);
    return d;
}

SupplierCreate SupplierFormData::toSupplierCreate() const
{
    SupplierCreate c;
    c.name = supplierRequired(name, "name");
    c.countryCode = supplierRequired(countryCode, "country");
    TALLYRA_FORM_FIELDS(c, *this, supplierTextUnlessEmpty, address, city, email, rmaEmail, externalId, postalCode,
                        vatNumber);
    TALLYRA_FORM_FIELDS(c, *this, supplierRateUnlessZero, fixedDiscountRate, freightPercentage);
    c.phone = supplierTextUnlessEmpty(mobile);
    c.currency = supplierTextUnlessEmpty(currencyCode);
    return c;
}

// supplierHolds compares through this conversion as well, so a field added here also decides
// whether a lost update counts as saved.
SupplierUpdate SupplierFormData::toSupplierUpdate() const
{
    SupplierUpdate u;
    u.name = supplierRequired(name, "name");
    u.countryCode = supplierRequired(countryCode, "country");
    // The rates are sent also when 0: the backend keeps what is not sent, so a cleared freight would stay.
    TALLYRA_FORM_FIELDS(u, *this, form_texts::asGiven, address, city, email, rmaEmail, externalId, postalCode,
                        vatNumber, fixedDiscountRate, freightPercentage);
    u.phone = mobile;
    u.currency = currencyCode;
    return u;
}

SupplierFormState SupplierFormState::copyWith(std::optional<SupplierFormData> f, std::optional<AsyncData<Supplier>> n,
                                              std::optional<AsyncData<Supplier>> u, std::optional<AsyncState<>> d) const
{
    SupplierFormState s;
    s.formData = f ? std::move(*f) : formData;
    s.newSupplier = n ? std::move(*n) : newSupplier;
    s.updatedSupplier = u ? std::move(*u) : updatedSupplier;
    // Unlike the other three, this isn't carried over: starting a create or update thereby clears
    // an earlier delete failure.
    s.deleteSupplierState = d ? std::move(*d) : AsyncState<>::idle();
    return s;
}

SupplierFormCubit::SupplierFormCubit(SupplierFormData formData, SupplierRepository suppliers, QString tenantUid)
    : Cubit<SupplierFormState>(SupplierFormState{std::move(formData)}), m_suppliers(std::move(suppliers)),
      m_tenantUid(std::move(tenantUid))
{}

void SupplierFormCubit::change(const SupplierFormData::Changes& changes)
{
    // The delete state is passed on explicitly. Left out, it would become idle, and typing during
    // a delete would let onSupplierDeleted start a second one.
    emit(state().copyWith(state().formData.copyWith(changes), std::nullopt, std::nullopt, state().deleteSupplierState));
}

void SupplierFormCubit::onNameChanged(const QString& text) { change({.name = text}); }
void SupplierFormCubit::onCountryCodeChanged(const QString& text) { change({.countryCode = text}); }
void SupplierFormCubit::onVatNumberChanged(const QString& text) { change({.vatNumber = text}); }
void SupplierFormCubit::onEmailChanged(const QString& text) { change({.email = text}); }
void SupplierFormCubit::onRmaEmailChanged(const QString& text) { change({.rmaEmail = text}); }
void SupplierFormCubit::onMobileChanged(const QString& text) { change({.mobile = text}); }
void SupplierFormCubit::onAddressChanged(const QString& text) { change({.address = text}); }
void SupplierFormCubit::onPostalCodeChanged(const QString& text) { change({.postalCode = text}); }
void SupplierFormCubit::onCityChanged(const QString& text) { change({.city = text}); }
void SupplierFormCubit::onFixedDiscountRateChanged(qint64 value) { change({.fixedDiscountRate = value}); }
void SupplierFormCubit::onCurrencyCodeChanged(const QString& text) { change({.currencyCode = text}); }
void SupplierFormCubit::onFreightPercentageChanged(qint64 value) { change({.freightPercentage = value}); }

QCoro::Task<void> SupplierFormCubit::onFormSubmitted()
{
    // Both write methods emit their in-progress state before they first wait, so a second click
    // already finds it here.
    if (state().newSupplier.isInProgress() || state().updatedSupplier.isInProgress())
        co_return;
    // Keeps the cubit alive across the waits, even if the panel lets go of it meanwhile.
    auto self = selfPtr(this);
    if (!state().formData.supplierUid)
        co_await _onCreateSupplier();
    else
        co_await _onUpdateSupplier();
}

QCoro::Task<void> SupplierFormCubit::_onCreateSupplier()
{
    auto self = selfPtr(this);
    emit(state().copyWith(std::nullopt, AsyncData<Supplier>::inProgress()));
    try {
        SupplierCreate create = state().formData.toSupplierCreate();
        // The uid is reused on a retry. If the first create was saved but its answer lost, the
        // second attempt is refused as a duplicate instead of adding the supplier twice.
        if (m_newSupplierUid.isEmpty())
            m_newSupplierUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        create.supplierUid = m_newSupplierUid;
        std::optional<Supplier> created;
        std::exception_ptr refused;
        try {
            auto creating = m_suppliers.createSupplier(create, m_tenantUid);
            created = co_await std::move(creating);
        } catch (...) {
            // C++ allows no co_await inside a catch block, so the error is stored and the read
            // back happens after it.
            refused = std::current_exception();
        }
        if (refused) {
            // The backend has it already: an earlier answer was lost on the way.
            if (!isDuplicateUidError(refused))
                std::rethrow_exception(refused);
            auto reading = m_suppliers.getSupplier(m_newSupplierUid, m_tenantUid);
            created = co_await std::move(reading);
        }
        // Reached only on success; after a failure, including one of the read back, the uid stays
        // for the next attempt.
        m_newSupplierUid.clear();
        emit(state().copyWith(std::nullopt, AsyncData<Supplier>::complete(*created)));
    } catch (...) {
        emit(state().copyWith(std::nullopt, AsyncData<Supplier>::failed(exceptionMessage(std::current_exception()))));
    }
}

namespace {

// Whether the supplier holds every field of the update.
bool supplierHolds(const Supplier& held, const SupplierUpdate& update)
{
    try {
        return SupplierFormData::fromSupplier(held).toSupplierUpdate() == update;
    } catch (...) {
        // A held supplier without a name or country makes the conversion throw, and then it can't
        // match an update, which has both.
        return false;
    }
}

} // namespace

QCoro::Task<void> SupplierFormCubit::_onUpdateSupplier()
{
    auto self = selfPtr(this);
    // An earlier look compares with older data and could otherwise report that older update as
    // saved after this one has failed.
    m_writeLook.stop();
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncData<Supplier>::inProgress()));
    const QString uid = *state().formData.supplierUid;
    // Stays none if the conversion throws. Nothing was sent then, so the read back is skipped and
    // the form ends as failed.
    std::optional<SupplierUpdate> update;
    std::exception_ptr failure;
    try {
        // The update is fixed here: fields edited during the wait don't affect what the read back
        // is compared with.
        update = state().formData.toSupplierUpdate();
        auto updating = m_suppliers.updateSupplier(uid, *update, m_tenantUid);
        Supplier updated = co_await std::move(updating);
        emit(state().copyWith(std::nullopt, std::nullopt, AsyncData<Supplier>::complete(std::move(updated))));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: the supplier read back holding the update was saved.
    const std::function<QCoro::Task<Supplier>(SupplierFormCubit&)> read = [uid](SupplierFormCubit& c) {
        // The cubit comes in as a parameter and only the uid is captured, so a stored copy of this
        // function holds no pointer to the cubit.
        return c.m_suppliers.getSupplier(uid, c.m_tenantUid);
    };
    std::optional<Supplier> held;
    if (update) {
        auto reading = readBackAfter<Supplier>(failure, [this, read] { return read(*this); });
        held = co_await std::move(reading);
    }
    if (held && supplierHolds(*held, *update)) {
        emit(state().copyWith(std::nullopt, std::nullopt, AsyncData<Supplier>::complete(std::move(*held))));
        co_return;
    }
    // The failure is shown first, and the look below may later replace it with complete.
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncData<Supplier>::failed(exceptionMessage(failure))));
    if (!held)
        co_return;
    // It may still land: the form ends as saved once the supplier holds it.
    lookUntilHeldWhileOpen<Supplier>(*this, m_writeLook, read, [sent = *update](SupplierFormCubit& c, Supplier now) {
        if (!supplierHolds(now, sent))
            return false;
        // A newer update in progress reports its own result, so a late landing leaves the state
        // alone.
        if (!c.state().updatedSupplier.isInProgress())
            c.emit(c.state().copyWith(std::nullopt, std::nullopt, AsyncData<Supplier>::complete(std::move(now))));
        return true;
    });
}

QCoro::Task<void> SupplierFormCubit::onSupplierDeleted()
{
    const std::optional<QString> uid = state().formData.supplierUid;
    if (!uid || state().deleteSupplierState.isInProgress())
        co_return;
    auto self = selfPtr(this);
    // A look left from an update would emit without a delete state when it lands, turning the
    // in-progress below back to idle.
    m_writeLook.stop();
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, AsyncState<>::inProgress()));
    std::exception_ptr failure;
    try {
        auto deleting = m_suppliers.deleteSupplier(*uid, m_tenantUid);
        co_await std::move(deleting);
        emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, AsyncState<>::complete()));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: a supplier the backend no longer holds was deleted.
    std::weak_ptr<SupplierFormCubit> weak = self;
    auto checking = goneAfterLostDelete(
        failure, m_writeLook,
        [suppliers = m_suppliers, uid = *uid, tenant = m_tenantUid]() -> QCoro::Task<void> {
            // Only whether the read throws matters; the supplier itself is dropped.
            auto reading = suppliers.getSupplier(uid, tenant);
            co_await std::move(reading);
        },
        [weak] {
            // This may run long after the method has ended, so it holds the cubit weakly and emits
            // only while it is alive and open.
            if (auto c = weak.lock(); c && !c->isClosed())
                c->emit(c->state().copyWith(std::nullopt, std::nullopt, std::nullopt, AsyncState<>::complete()));
        });
    const bool gone = co_await std::move(checking);
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt,
                          gone ? AsyncState<>::complete() : AsyncState<>::failed(exceptionMessage(failure))));
}

qint64 supplierFormPercentageOf(const QString& text)
{
    // The 0 for unreadable text is left out of a create but sent with an update, where it clears
    // the rate.
    return api::parseStringToApiDecimalValueOrNull(text).value_or(0);
}

} // namespace tallyra
