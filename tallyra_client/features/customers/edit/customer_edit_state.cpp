/*
 * Works out from the form's state and the tenant's settings which welcome messages have a
 * template, whether saving is allowed, and which fields and languages apply. copyWith() makes the
 * next state from the current one. The queries store nothing, so their answers follow each new
 * state.
 */
#include "features/customers/edit/customer_edit_state.h"

#include "core/state/take_given.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"

namespace tallyra {

namespace {

bool hasTemplateOfType(const AsyncData<QList<TransactionTemplateResponse>>& templates, const char* type)
{
    // Templates that are still loading or failed to load count as not defined.
    if (!templates.isComplete() || !templates.data)
        return false;
    for (const auto& t : *templates.data)
        if (t.type == QLatin1String(type))
            return true;
    return false;
}

} // namespace

CustomerEditState CustomerEditState::copyWith(Change c) const
{
    CustomerEditState out = *this;
    TALLYRA_TAKE_GIVEN(formData, consents, consentUpdateState, pendingConsentChanges, sendNotificationsState,
                       ledgerNumberUpdateState, templates, companyRegistryLookup);
    // A save result and a duplicate finding last for one state: a change that sets only formData
    // turns an error in newCustomer back to idle.
    out.newCustomer = c.newCustomer ? std::move(*c.newCustomer) : AsyncData<Customer>::idle();
    out.existingCustomersFound = c.existingCustomersFound ? std::move(c.existingCustomersFound->value) : std::nullopt;
    return out;
}

bool CustomerEditState::hasDefinedEmailTemplate() const
{
    return hasTemplateOfType(templates, kWelcomeEmailTemplateType);
}

bool CustomerEditState::hasDefinedSmsTemplate() const { return hasTemplateOfType(templates, kWelcomeSmsTemplateType); }

// Consent answers are kept outside the form value, so they are tested separately.
bool CustomerEditState::hasChanges() const { return formData != initialFormData || !pendingConsentChanges.isEmpty(); }

bool CustomerEditState::isMissingCompanyRegistryLookup() const
{
    return formData.isNew() && DeviceManager::instance().deviceInfo().tenantHasCompanyRegistryExtension()
        && formData.isCompanyOrB2B() && !companyRegistryLookup.isComplete() && !formData.isDepartment();
}

bool CustomerEditState::canSave() const
{
    // Tested first, so a missing lookup blocks even an edited or external form.
    if (isMissingCompanyRegistryLookup())
        return false;
    if (hasChanges() || formData.isExternal)
        return true;
    return formData.allowSaveWithoutChanges;
}

CustomerRequiredFields CustomerEditState::requiredFields() const
{
    return DeviceManager::instance().deviceInfo().tenantInfo.settings.requiredFieldsForCustomer(
        formData.customerType, formData.isDepartment());
}

QStringList CustomerEditState::preferredLanguageCodes() const
{
    QStringList codes{QStringLiteral("en"), QStringLiteral("nb"), QStringLiteral("nn"), QStringLiteral("da"),
                      QStringLiteral("sv"), QStringLiteral("fi"), QStringLiteral("de")};
    // A customer stored with "fr" gets it as an eighth code, which stays on offer after another is
    // picked; "nb" adds nothing.
    const QString initial = initialFormData.preferredLanguage.value_or(QString());
    if (!initial.isEmpty() && !codes.contains(initial))
        codes << initial;
    return codes;
}

} // namespace tallyra
