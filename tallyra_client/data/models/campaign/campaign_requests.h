#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "core/state/wrapped.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct CampaignCreateRequestSchema;
struct CampaignProductSelectionRequestSchema;
struct CampaignProductSelectionSchema;
struct CampaignSearchRequestSchema;
struct CampaignSelectionRequestSchema;
struct CampaignUpdateRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// Absent fields are not searched for.
struct CampaignSearch {
    std::optional<QString> query;
    std::optional<CampaignDiscountTypeENUM> discountType;
    std::optional<CampaignTypeENUM> type;
    std::optional<api::DateTime> validFrom;
    std::optional<api::DateTime> validTo;
    std::optional<QList<CampaignStatusENUM>> statuses;

    api::CampaignSearchRequestSchema toTallyraCore() const;
    bool operator==(const CampaignSearch&) const = default;
};

struct CampaignCreate {
    QString name;
    QString displayName;
    api::DateTime validFrom;
    api::DateTime validTo;
    CampaignTypeENUM type = CampaignTypeENUM::unknown;
    CampaignDiscountTypeENUM discountType = CampaignDiscountTypeENUM::unknown;
    QList<QString> storeUids;
    std::optional<qint64> quantityThreshold;
    std::optional<qint64> amountThreshold;
    std::optional<QString> pricelistUid;
    std::optional<QString> campaignCode;
    std::optional<QString> customerGroupUid;
    // The client-made uid of the new campaign, kept across every try of the same form.
    std::optional<QString> campaignUid{};

    api::CampaignCreateRequestSchema toTallyraCore() const;
    bool operator==(const CampaignCreate&) const = default;
};

// A partial change: only the fields given are sent.
struct CampaignUpdate {
    std::optional<QString> name;
    std::optional<QString> displayName;
    std::optional<CampaignStatusENUM> status;
    std::optional<api::DateTime> validFrom;
    std::optional<api::DateTime> validTo;
    std::optional<QList<QString>> storeUids;
    std::optional<qint64> quantityThreshold;
    std::optional<qint64> amountThreshold;
    std::optional<qint64> discountAmount;
    std::optional<qint64> discountPercent;
    std::optional<qint64> maxUsage;
    std::optional<qint64> priority;
    std::optional<QString> campaignCode;
    std::optional<QString> customerGroupUid;
    std::optional<CampaignDiscountTypeENUM> discountType;
    std::optional<bool> preventCombinations;

    api::CampaignUpdateRequestSchema toTallyraCore() const;
    bool operator==(const CampaignUpdate&) const = default;
};

struct CampaignProductSelectionRequest {
    std::optional<QList<QString>> productGroupUids;
    std::optional<QList<QString>> brandUids;
    std::optional<QList<QString>> productUids;

    api::CampaignProductSelectionSchema toTallyraCore() const;
    bool operator==(const CampaignProductSelectionRequest&) const = default;
};

struct CampaignSelectionRequest {
    std::optional<CampaignProductSelectionRequest> include;
    std::optional<CampaignProductSelectionRequest> exclude;

    api::CampaignProductSelectionRequestSchema toTallyraCore() const;
    bool operator==(const CampaignSelectionRequest&) const = default;
};

// The selections to add to a campaign and to remove from it.
struct CampaignSetSelectionRequest {
    std::optional<CampaignSelectionRequest> create;
    std::optional<CampaignSelectionRequest> delete_;

    api::CampaignSelectionRequestSchema toTallyraCore() const;
    bool operator==(const CampaignSetSelectionRequest&) const = default;
};

// The values of the campaign create dialog.
struct CampaignCreateFormData {
    QString name;
    QString displayName;
    std::optional<api::DateTime> validFromDate;
    std::optional<api::DateTime> validToDate;
    std::optional<CampaignTypeENUM> campaignType;
    std::optional<CampaignDiscountTypeENUM> discountType;
    std::optional<QString> pricelistUid;
    std::optional<QString> campaignCode;
    std::optional<QString> customerGroupUid;
    QList<QString> storeUids;

    // A given value replaces the field; the code and the customer group can also be cleared.
    struct Changes {
        std::optional<QString> name;
        std::optional<QString> displayName;
        std::optional<api::DateTime> validFromDate;
        std::optional<api::DateTime> validToDate;
        std::optional<CampaignTypeENUM> campaignType;
        std::optional<CampaignDiscountTypeENUM> discountType;
        std::optional<QString> pricelistUid;
        std::optional<Wrapped<QString>> campaignCode;
        std::optional<Wrapped<QString>> customerGroupUid;
        std::optional<QList<QString>> storeUids;
    };
    CampaignCreateFormData copyWith(const Changes& changes) const;

    // Each date keeps its wall-clock reading and is flagged UTC; no discount type gives
    // qualifiedProduct. Throws std::invalid_argument without both dates and a type.
    CampaignCreate toCampaignCreate() const;

    bool operator==(const CampaignCreateFormData&) const = default;
};

} // namespace tallyra
