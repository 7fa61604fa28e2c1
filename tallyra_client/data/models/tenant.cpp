#include "data/models/tenant.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"

namespace tallyra {

ExtensionCodeENUM extensionCodeFromTallyraCore(api::ExtensionCodeENUM code)
{
    using W = api::ExtensionCodeENUM;
    using C = ExtensionCodeENUM;
    switch (code) {
    case W::tallyragiftcard:
        return C::tallyragiftcard;
    case W::payexGiftcard:
        return C::payexGiftcard;
    case W::adyenPos:
        return C::adyenPos;
    case W::payexPos:
        return C::payexPos;
    case W::vipps:
        return C::vipps;
    case W::externalCustomerSearch:
        return C::externalCustomerSearch;
    case W::storeCredit:
        return C::storeCredit;
    case W::sms:
        return C::sms;
    case W::stripe:
        return C::stripe;
    case W::nets:
        return C::nets;
    case W::serviceWorkshop:
        return C::serviceWorkshop;
    case W::twoInvoice:
        return C::twoInvoice;
    case W::omnium:
        return C::omnium;
    case W::campaign:
        return C::campaign;
    case W::b2b:
        return C::b2b;
    case W::ehf:
        return C::ehf;
    case W::britannia:
        return C::britannia;
    case W::centralWarehouse:
        return C::centralWarehouse;
    case W::loyaltyPoints:
        return C::loyaltyPoints;
    case W::brannexDirect:
        return C::brannexDirect;
    case W::companyRegistry:
        return C::companyRegistry;
    case W::interStoreTrade:
        return C::interStoreTrade;
    case W::externalOrderSearch:
        return C::externalOrderSearch;
    case W::orderDeviation:
        return C::orderDeviation;
    default:
        return C::unknowm;
    }
}

namespace {

GeneralParameterTypeENUM parameterType(api::GeneralParameterTypeENUM type)
{
    using W = api::GeneralParameterTypeENUM;
    switch (type) {
    case W::string:
        return GeneralParameterTypeENUM::string;
    case W::integer:
        return GeneralParameterTypeENUM::integer;
    case W::decimal:
        return GeneralParameterTypeENUM::decimal;
    case W::bool_:
        return GeneralParameterTypeENUM::bool_;
    case W::enum_:
        return GeneralParameterTypeENUM::enum_;
    default:
        return GeneralParameterTypeENUM::unknown;
    }
}

ExtensionParameterDataTypeENUM extensionParameterType(api::ExtensionParameterDataTypeENUM type)
{
    using W = api::ExtensionParameterDataTypeENUM;
    switch (type) {
    case W::string:
        return ExtensionParameterDataTypeENUM::string;
    case W::integer:
        return ExtensionParameterDataTypeENUM::integer;
    case W::decimal:
        return ExtensionParameterDataTypeENUM::decimal;
    default:
        return ExtensionParameterDataTypeENUM::unknown;
    }
}

} // namespace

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
