#include "data/models/tenant.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "data/models/wire_enum_table.h"

namespace tallyra {

namespace {

template <class W, class C>
using Pair = WireEnumPair<W, C>;
using WCode = api::ExtensionCodeENUM;
using CCode = ExtensionCodeENUM;
using WParam = api::GeneralParameterTypeENUM;
using CParam = GeneralParameterTypeENUM;
using WData = api::ExtensionParameterDataTypeENUM;
using CData = ExtensionParameterDataTypeENUM;

// The extensions the client tells apart.
constexpr Pair<WCode, CCode> kExtensionCodes[] = {
    {WCode::tallyragiftcard, CCode::tallyragiftcard},
    {WCode::payexGiftcard, CCode::payexGiftcard},
    {WCode::adyenPos, CCode::adyenPos},
    {WCode::payexPos, CCode::payexPos},
    {WCode::vipps, CCode::vipps},
    {WCode::externalCustomerSearch, CCode::externalCustomerSearch},
    {WCode::storeCredit, CCode::storeCredit},
    {WCode::sms, CCode::sms},
    {WCode::stripe, CCode::stripe},
    {WCode::nets, CCode::nets},
    {WCode::serviceWorkshop, CCode::serviceWorkshop},
    {WCode::twoInvoice, CCode::twoInvoice},
    {WCode::omnium, CCode::omnium},
    {WCode::campaign, CCode::campaign},
    {WCode::b2b, CCode::b2b},
    {WCode::ehf, CCode::ehf},
    {WCode::britannia, CCode::britannia},
    {WCode::centralWarehouse, CCode::centralWarehouse},
    {WCode::loyaltyPoints, CCode::loyaltyPoints},
    {WCode::brannexDirect, CCode::brannexDirect},
    {WCode::companyRegistry, CCode::companyRegistry},
    {WCode::interStoreTrade, CCode::interStoreTrade},
    {WCode::externalOrderSearch, CCode::externalOrderSearch},
    {WCode::orderDeviation, CCode::orderDeviation},
};

constexpr Pair<WParam, CParam> kParameterTypes[] = {
    {WParam::string, CParam::string}, {WParam::integer, CParam::integer}, {WParam::decimal, CParam::decimal},
    {WParam::bool_, CParam::bool_},   {WParam::enum_, CParam::enum_},
};

constexpr Pair<WData, CData> kExtensionParameterTypes[] = {
    {WData::string, CData::string}, {WData::integer, CData::integer}, {WData::decimal, CData::decimal}};

GeneralParameterTypeENUM parameterType(api::GeneralParameterTypeENUM type)
{
    return fromWire(kParameterTypes, type, CParam::unknown);
}

ExtensionParameterDataTypeENUM extensionParameterType(api::ExtensionParameterDataTypeENUM type)
{
    return fromWire(kExtensionParameterTypes, type, CData::unknown);
}

} // namespace

ExtensionCodeENUM extensionCodeFromTallyraCore(api::ExtensionCodeENUM code)
{
    return fromWire(kExtensionCodes, code, CCode::unknowm);
}

GeneralParameterResponse GeneralParameterResponse::fromTallyraCore(const api::GeneralParameterResponseSchema& wire)
{
    return {wire.key,  wire.value,   parameterType(wire.type), wire.allowedValues, wire.validationRegex,
            wire.name, wire.required};
}

std::size_t GeneralParameterResponse::hash() const
{
    return model_hash::fields("GeneralParameterResponse", key, value, type, allowedValues, validationRegex, name,
                              required);
}

AssetUrl AssetUrl::fromTallyraCore(const api::AssetUrlSchema& wire) { return {wire.assetUid, wire.url}; }

TenantAsset TenantAsset::fromTallyraCore(const api::TenantAssetSchema& wire)
{
    return {AssetUrl::fromTallyraCore(wire.logo), AssetUrl::fromTallyraCore(wire.splash)};
}

TenantSettings TenantSettings::fromTallyraCore(const api::TenantSettingsResponseSchema& wire)
{
    TenantSettings model;
    TALLYRA_FIELDS_FROM_WIRE(allowExternalCashDrawer, autoLogout, autoPrintReceipt, numericSkuCounter,
                             printCardPaymentDetails, sendInvoicesExternally, duplicateCheckCustomerPhoneNumber,
                             duplicateCheckCustomerVatNumber, useOriginalSellerOnCreditLine,
                             customerContactsRequiresEmail, customerContactsEmailDuplicateCheck, requiredCompanyFields,
                             requiredCompanyDepartmentFields, requiredContactFields);
    // A member without a wire text is dropped.
    for (const auto field : wire.requiredCustomerFields) {
        if (const auto text = api::value(field))
            model.requiredCustomerFields.append(*text);
    }
    return model;
}

CustomerRequiredFields TenantSettings::requiredFieldsForContact() const
{
    return {requiredContactFields.value_or(requiredCustomerFields), customerContactsRequiresEmail};
}

CustomerRequiredFields TenantSettings::requiredFieldsForCustomer(CustomerTypeENUM customerType, bool isDepartment) const
{
    if (isDepartment)
        return {requiredCompanyDepartmentFields.value_or(requiredCustomerFields), false};
    if (isCompanyOrB2B(customerType))
        return {requiredCompanyFields.value_or(requiredCustomerFields), false};
    return {requiredCustomerFields, false};
}

TenantAppSettings TenantAppSettings::fromTallyraCore(const api::TenantAppSettingsResponseSchema& wire)
{
    TenantAppSettings model;
    TALLYRA_FIELDS_FROM_WIRE(showOutOfStockWarning, defaultParkedOrderLifespanDays, requirePinCodeForSale,
                             requirePinCodeForCredit, autoSendWelcomeSms, autoSendWelcomeMail, defaultCustomerGroupUid,
                             helpUrl);
    return model;
}

TenantExtension TenantExtension::fromTallyraCore(const api::TenantExtensionSchema& wire)
{
    return {wire.name, wire.active, extensionCodeFromTallyraCore(wire.extensionCode), wire.tenantExtensionUid};
}

AvailableExtensionParameter
AvailableExtensionParameter::fromTallyraCore(const api::AvailableExtensionParameterSchema& wire)
{
    return {wire.key, extensionParameterType(wire.type), wire.required};
}

TenantExtensionResponse TenantExtensionResponse::fromTallyraCore(const api::TenantExtensionResponseSchema& wire)
{
    TenantExtensionResponse model;
    TALLYRA_FIELDS_FROM_WIRE(tenantExtensionUid, name, active, hasStoreExtensionSettings, tenantParameters,
                             statusMessages, availableTenantParameters, availableStoreParameters);
    model.extensionCode = extensionCodeFromTallyraCore(wire.extensionCode);
    return model;
}

AvailableExtension AvailableExtension::fromTallyraCore(const api::AvailableExtensionSchema& wire)
{
    return {extensionCodeFromTallyraCore(wire.extensionCode), wire.name};
}

Tenant Tenant::fromTallyraCore(const api::TenantResponseSchema& wire)
{
    Tenant model;
    TALLYRA_FIELDS_FROM_WIRE(tenantUid, name, pricelistUid, countryCode, languageCode, extensions, assets, settings,
                             appSettings, timezone);
    model.autoLogout = wire.settings.autoLogout;
    model.currency = wire.currency.code;
    return model;
}

bool Tenant::hasActiveExtension(ExtensionCodeENUM code) const
{
    for (const auto& e : extensions) {
        if (e.extensionCode == code && e.active)
            return true;
    }
    return false;
}

} // namespace tallyra
