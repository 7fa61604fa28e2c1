#pragma once

// One case of the repair workshop, as the backend holds it; a write answers with the whole case
// again, which replaces the held value.

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/base_list_response.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order_item.h"
#include "data/models/service/service_order_records.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ServiceOrderListResponse;
struct ServiceOrderResponseSchema;
struct ServiceOrderTotalsSchema;
} // namespace tallyra::api

namespace tallyra {

// The case's money totals, in minor units.
struct ServiceOrderTotals {
    qint64 goodsTotal = 0;
    qint64 otherTotal = 0;
    qint64 grandTotal = 0;

    static ServiceOrderTotals fromTallyraCore(const api::ServiceOrderTotalsSchema& wire);

    bool operator==(const ServiceOrderTotals&) const = default;
    std::size_t hash() const;
};

// Texts are never absent: the backend sends the empty text for no value. Money in minor units.
// Equality covers every field in order, so lines in another order make another case.
struct ServiceOrder {
    QString serviceOrderUid;
    // The store that owns the case.
    QString storeUid;
    // The store whose workshop does the work; empty when none is set.
    QString workshopStoreUid;
    // The store where the unit is now.
    QString locationStoreUid;
    // The external workshop that holds the unit; both empty when none does.
    QString locationExternalWorkshopUid;
    QString locationExternalWorkshopName;
    QString createdFromStoreUid;
    // The sales order line the unit is linked to, and its order.
    QString orderProductLineUid;
    QString orderUid;
    QString customerUid;
    QString customerName;
    QString assignedUserUid;
    QString assignedUserDisplayName;
    QString serviceTypeUid;
    QString serviceTypeName;
    // The tenant's own status and the fixed state behind it.
    QString serviceStatusUid;
    QString serviceStatusName;
    ServiceStateENUM serviceState = ServiceStateENUM::unknown;
    QString title;
    QString serviceNumber;
    QString externalServiceNumber;
    // The number of a sale made outside this system.
    QString externalSalesOrderNumber;
    QString description;
    PriorityENUM priority = PriorityENUM::unknown;
    qint64 estimatedPrice = 0;
    qint64 maxPrice = 0;
    std::optional<api::DateTime> readyAtEstimate;
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    ServiceOrderTotals totals;
    // The parts and labour lines.
    QList<ServiceOrderItem> items;
    QList<ServiceOrderAsset> assets;
    // The return-to-supplier line and order made for the unit.
    QString rmaOrderItemUid;
    QString rmaOrderUid;
    // The answers of the intake form.
    QList<ServiceOrderFormValue> formValues;
    QString intakeFormUid;
    QList<ServiceJobTypeRef> serviceJobTypes;
    QList<ServiceOrderChecklistAnswer> checklistAnswers;
    QList<QString> intakeChecklistItems;
    // None while no quote is given.
    std::optional<qint64> quotedPrice;
    ServiceOrderQuoteStateENUM quoteState = ServiceOrderQuoteStateENUM::unknown;
    ServiceOrderPaymentStateENUM paymentState = ServiceOrderPaymentStateENUM::unknown;
    std::optional<qint64> amountDue;
    qint64 prepaidAmount = 0;
    QString termsText;
    QString termsUrl;
    bool termsAccepted = false;
    // Who pays.
    ServiceOrderCoverageENUM coverage = ServiceOrderCoverageENUM::unknown;
    QString productUid;
    // The insurer, a customer of the tenant.
    QString insuranceCompanyCustomerUid;
    // The customer's own share of an insurance claim.
    qint64 deductible = 0;
    QString claimNumber;

    static ServiceOrder fromTallyraCore(const api::ServiceOrderResponseSchema& wire);

    // The ready-at estimate lies before now (as instants) while the case is not yet ready,
    // complete or cancelled.
    bool isOverdue() const;
    // The unit is held by an external workshop that has a name.
    bool isAtExternalWorkshop() const { return !locationExternalWorkshopName.isEmpty(); }

    bool operator==(const ServiceOrder&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceOrderTotals& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrder& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ServiceOrderListResponse : BaseListResponse<ServiceOrder> {
    static ServiceOrderListResponse fromTallyraCore(const api::ServiceOrderListResponse& wire);
};

} // namespace tallyra
