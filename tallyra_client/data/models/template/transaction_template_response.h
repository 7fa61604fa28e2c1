#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/customer_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct TransactionTemplateResponseSchema;
struct TransactionTemplatesResponse;
} // namespace tallyra::api

namespace tallyra {

// A message template of the tenant; placeholders are written "{{.OrderNumber}}" and the like.
struct TransactionTemplateResponse {
    // The template kind.
    QString type;
    QString name;
    QString template_;
    QString subject;
    TemplateMimeType mimeType = TemplateMimeType::unknown;
    QString templateUid;
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    QString language;

    static TransactionTemplateResponse fromTallyraCore(const api::TransactionTemplateResponseSchema& wire);

    bool operator==(const TransactionTemplateResponse&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const TransactionTemplateResponse& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct TransactionTemplateListResponse : BaseListResponse<TransactionTemplateResponse> {
    static TransactionTemplateListResponse fromTallyraCore(const api::TransactionTemplatesResponse& wire);
};

} // namespace tallyra
