#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/customer_enums.h"
#include "data/models/customer/customer_required_fields.h"
#include "tallyra_api/gen/AvailableExtensionParameterSchema.h"
#include "tallyra_api/gen/AvailableExtensionSchema.h"
#include "tallyra_api/gen/GeneralParameterResponseSchema.h"
#include "tallyra_api/gen/TenantAppSettingsResponseSchema.h"
#include "tallyra_api/gen/TenantAssetSchema.h"
#include "tallyra_api/gen/TenantExtensionResponseSchema.h"
#include "tallyra_api/gen/TenantExtensionSchema.h"
#include "tallyra_api/gen/TenantResponseSchema.h"
#include "tallyra_api/gen/TenantSettingsResponseSchema.h"

namespace tallyra {

// The extensions the client tells apart; every other wire code is unknowm.
enum class ExtensionCodeENUM {
    unknowm,
    tallyragiftcard,
    payexGiftcard,
    adyenPos,
    payexPos,
    vipps,
    externalCustomerSearch,
    storeCredit,
    sms,
    stripe,
    nets,
    serviceWorkshop,
    twoInvoice,
    omnium,
    campaign,
    b2b,
    ehf,
    britannia,
    centralWarehouse,
    loyaltyPoints,
    brannexDirect,
    companyRegistry,
    interStoreTrade,
    externalOrderSearch,
    orderDeviation,
};
ExtensionCodeENUM extensionCodeFromTallyraCore(api::ExtensionCodeENUM code);

enum class GeneralParameterTypeENUM { unknown, string, integer, decimal, bool_, enum_ };
enum class ExtensionParameterDataTypeENUM { unknown, string, integer, decimal };

// One configurable parameter: a device setting, a printer setting or an extension parameter.
struct GeneralParameterResponse {
    QString key;
    std::optional<QString> value;
    GeneralParameterTypeENUM type = GeneralParameterTypeENUM::unknown;
    QList<QString> allowedValues{};
    QString validationRegex{};
    QString name{};
    bool required = false;

    static GeneralParameterResponse fromTallyraCore(const api::GeneralParameterResponseSchema& wire);
    bool operator==(const GeneralParameterResponse&) const = default;
    std::size_t hash() const;
};

struct AssetUrl {
    QString assetUid;
    QString url;

    static AssetUrl fromTallyraCore(const api::AssetUrlSchema& wire);
    bool operator==(const AssetUrl&) const = default;
};

struct TenantAsset {
    AssetUrl logo;
    AssetUrl splash;

    static TenantAsset fromTallyraCore(const api::TenantAssetSchema& wire);
    bool operator==(const TenantAsset&) const = default;
};

struct TenantSettings {
    bool allowExternalCashDrawer = false;
    qint64 autoLogout = 0;
    bool autoPrintReceipt = false;
    qint64 numericSkuCounter = 0;
    bool printCardPaymentDetails = false;
    bool sendInvoicesExternally = false;
    bool duplicateCheckCustomerPhoneNumber = false;
    bool duplicateCheckCustomerVatNumber = false;
    bool useOriginalSellerOnCreditLine = false;
    bool customerContactsRequiresEmail = false;
    bool customerContactsEmailDuplicateCheck = false;
    QList<QString> requiredCustomerFields;
    std::optional<QList<QString>> requiredCompanyFields;
    std::optional<QList<QString>> requiredCompanyDepartmentFields;
    std::optional<QList<QString>> requiredContactFields;

    static TenantSettings fromTallyraCore(const api::TenantSettingsResponseSchema& wire);

    // The contact list when the tenant has one, else the customer list; e-mail as the tenant's
    // contact rule says.
    CustomerRequiredFields requiredFieldsForContact() const;
    // A department's list, else a company's or business customer's, else the customer list, each
    // falling back to the customer list when absent (an empty list is not absent).
    CustomerRequiredFields requiredFieldsForCustomer(CustomerTypeENUM customerType, bool isDepartment) const;

    bool operator==(const TenantSettings&) const = default;
};

struct TenantAppSettings {
    bool showOutOfStockWarning = false;
    qint64 defaultParkedOrderLifespanDays = 0;
    bool requirePinCodeForSale = false;
    bool requirePinCodeForCredit = false;
    bool autoSendWelcomeSms = false;
    bool autoSendWelcomeMail = false;
    QString defaultCustomerGroupUid;
    QString helpUrl;

    static TenantAppSettings fromTallyraCore(const api::TenantAppSettingsResponseSchema& wire);
    bool operator==(const TenantAppSettings&) const = default;
};

// An extension as the tenant lists it.
struct TenantExtension {
    QString name;
    bool active = false;
    ExtensionCodeENUM extensionCode = ExtensionCodeENUM::unknowm;
    QString tenantExtensionUid;

    static TenantExtension fromTallyraCore(const api::TenantExtensionSchema& wire);
    bool operator==(const TenantExtension&) const = default;
};

struct AvailableExtensionParameter {
    QString key;
    ExtensionParameterDataTypeENUM type = ExtensionParameterDataTypeENUM::unknown;
    bool required = false;

    static AvailableExtensionParameter fromTallyraCore(const api::AvailableExtensionParameterSchema& wire);
    bool operator==(const AvailableExtensionParameter&) const = default;
};

// The details of one tenant extension.
struct TenantExtensionResponse {
    QString tenantExtensionUid;
    QString name;
    bool active = false;
    ExtensionCodeENUM extensionCode = ExtensionCodeENUM::unknowm;
    bool hasStoreExtensionSettings = false;
    QList<GeneralParameterResponse> tenantParameters;
    QList<QString> statusMessages;
    QList<AvailableExtensionParameter> availableTenantParameters;
    QList<GeneralParameterResponse> availableStoreParameters;

    static TenantExtensionResponse fromTallyraCore(const api::TenantExtensionResponseSchema& wire);
    bool operator==(const TenantExtensionResponse&) const = default;
};

// An extension available in a store (no active flag).
struct AvailableExtension {
    ExtensionCodeENUM extensionCode = ExtensionCodeENUM::unknowm;
    QString name;

    static AvailableExtension fromTallyraCore(const api::AvailableExtensionSchema& wire);
    bool operator==(const AvailableExtension&) const = default;
};

// The company that owns the registration.
struct Tenant {
    QString tenantUid;
    QString name;
    QString pricelistUid;
    QString countryCode;
    QString languageCode;
    QList<TenantExtension> extensions;
    qint64 autoLogout = 0;
    TenantAsset assets;
    TenantSettings settings;
    TenantAppSettings appSettings;
    QString timezone;
    QString currency;

    static Tenant fromTallyraCore(const api::TenantResponseSchema& wire);
    bool hasAssetSplash() const { return !assets.splash.url.isEmpty(); }
    // Active with the code.
    bool hasActiveExtension(ExtensionCodeENUM code) const;
    bool operator==(const Tenant&) const = default;
};

} // namespace tallyra
