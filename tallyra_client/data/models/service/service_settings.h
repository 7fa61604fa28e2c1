#pragma once

// The workshop's smaller configuration records: the tenant's and a store's service settings, the
// stores of the service network, closed days, template variables, insurers, external workshops and
// the staff that cases can be assigned to.

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ExternalWorkshopResponseSchema;
struct InsuranceCompanyListResponse;
struct InsuranceCompanyResponseSchema;
struct ServiceAssigneeListResponse;
struct ServiceAssigneeResponseSchema;
struct ServiceHolidayResponseSchema;
struct ServiceSettingsResponseSchema;
struct ServiceStoreListResponse;
struct ServiceStoreResponseSchema;
struct ServiceStoreSettingsResponseSchema;
struct ServiceTemplateVariableListResponse;
struct ServiceTemplateVariableSchema;
} // namespace tallyra::api

namespace tallyra {

// The tenant's service settings. The shipment statuses name the status a case gets at each step of
// a shipment between stores and workshops.
struct ServiceSettings {
    bool requirePinCodeForService = false;
    // Days that a customer portal link stays valid.
    qint64 servicePortalTokenExpiryDays = 0;
    // Messages to customers are held back.
    bool serviceMessagesPaused = false;
    // The status of a new case.
    QString serviceDefaultStartStatusUid;
    // The tenant's notice to staff.
    QString serviceBannerText;
    QString termsText;
    QString termsUrl;
    bool termsAcceptanceRequired = false;
    QString shipmentSentToWorkshopStatusUid;
    QString shipmentReceivedAtWorkshopStatusUid;
    QString shipmentSentToStoreStatusUid;
    QString shipmentReceivedAtStoreStatusUid;
    QString shipmentSentToExternalWorkshopStatusUid;
    QString shipmentReceivedFromExternalWorkshopStatusUid;

    static ServiceSettings fromTallyraCore(const api::ServiceSettingsResponseSchema& wire);

    bool operator==(const ServiceSettings&) const = default;
    std::size_t hash() const;
};

// One store's service settings.
struct ServiceStoreSettings {
    QString storeUid;
    bool serviceWarnOnFinish = false;
    std::optional<qint64> serviceDueDayWarningCount;
    // The store's default warehouse for service.
    QString serviceDefaultWarehouseUid;
    // The store's notice to staff.
    QString serviceBannerText;

    static ServiceStoreSettings fromTallyraCore(const api::ServiceStoreSettingsResponseSchema& wire);

    bool operator==(const ServiceStoreSettings&) const = default;
    std::size_t hash() const;
};

// A store of the service network.
struct ServiceStore {
    QString storeUid;
    QString name;
    QString organizationUid;
    bool isActive = false;

    static ServiceStore fromTallyraCore(const api::ServiceStoreResponseSchema& wire);

    bool operator==(const ServiceStore&) const = default;
    std::size_t hash() const;
};

// The stores of the service network; not a page.
struct ServiceStoreListResponse {
    QList<ServiceStore> items;

    static ServiceStoreListResponse fromTallyraCore(const api::ServiceStoreListResponse& wire);

    bool operator==(const ServiceStoreListResponse&) const = default;
};

// A closed day.
struct ServiceHoliday {
    api::DateTime date;
    QString countryCode;
    bool active = false;

    static ServiceHoliday fromTallyraCore(const api::ServiceHolidayResponseSchema& wire);

    bool operator==(const ServiceHoliday&) const = default;
    std::size_t hash() const;
};

// A placeholder that service message templates may use.
struct ServiceTemplateVariable {
    QString key;
    QString description;
    QString example;

    static ServiceTemplateVariable fromTallyraCore(const api::ServiceTemplateVariableSchema& wire);

    bool operator==(const ServiceTemplateVariable&) const = default;
    std::size_t hash() const;
};

struct InsuranceCompany {
    QString insuranceCompanyUid;
    QString name;
    // The tenant's customer that stands for the insurer.
    QString customerUid;
    QString customerName;
    bool deprecated = false;

    static InsuranceCompany fromTallyraCore(const api::InsuranceCompanyResponseSchema& wire);

    bool operator==(const InsuranceCompany&) const = default;
    std::size_t hash() const;
};

struct ServiceExternalWorkshop {
    QString externalWorkshopUid;
    // The workshop's name.
    QString companyName;
    bool active = false;

    static ServiceExternalWorkshop fromTallyraCore(const api::ExternalWorkshopResponseSchema& wire);
    // A workshop chosen earlier that is no longer offered: kept among the choices, inactive.
    static ServiceExternalWorkshop inactive(const QString& externalWorkshopUid, const QString& companyName);

    bool operator==(const ServiceExternalWorkshop&) const = default;
    std::size_t hash() const;
};

// A user that cases can be assigned to.
struct ServiceAssignee {
    QString tenantUserUid;
    QString displayName;

    static ServiceAssignee fromTallyraCore(const api::ServiceAssigneeResponseSchema& wire);

    bool operator==(const ServiceAssignee&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceSettings& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceStoreSettings& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceStore& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceHoliday& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceTemplateVariable& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const InsuranceCompany& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceExternalWorkshop& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceAssignee& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ServiceTemplateVariableListResponse : BaseListResponse<ServiceTemplateVariable> {
    static ServiceTemplateVariableListResponse fromTallyraCore(const api::ServiceTemplateVariableListResponse& wire);
};

struct InsuranceCompanyListResponse : BaseListResponse<InsuranceCompany> {
    static InsuranceCompanyListResponse fromTallyraCore(const api::InsuranceCompanyListResponse& wire);
};

struct ServiceAssigneeListResponse : BaseListResponse<ServiceAssignee> {
    static ServiceAssigneeListResponse fromTallyraCore(const api::ServiceAssigneeListResponse& wire);
};

} // namespace tallyra
