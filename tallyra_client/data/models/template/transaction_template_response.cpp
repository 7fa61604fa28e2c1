#include "data/models/template/transaction_template_response.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/TransactionTemplatesResponse.h"

namespace tallyra {

TransactionTemplateResponse
TransactionTemplateResponse::fromTallyraCore(const api::TransactionTemplateResponseSchema& wire)
{
    TransactionTemplateResponse t;
    t.type = wire.type;
    t.name = wire.name;
    t.template_ = wire.template_;
    t.subject = wire.subject;
    t.mimeType = toClientEnum(wire.mimeType);
    t.templateUid = wire.templateUid;
    t.createdAt = wire.createdAt;
    t.createdBy = wire.createdBy;
    t.lastModifiedAt = wire.lastModifiedAt;
    t.lastModifiedBy = wire.lastModifiedBy;
    t.language = wire.language;
    return t;
}

std::size_t TransactionTemplateResponse::hash() const
{
    return model_hash::fields("TransactionTemplateResponse", type, name, template_, subject, mimeType, templateUid,
                              createdAt, createdBy, lastModifiedAt, lastModifiedBy, language);
}

TransactionTemplateListResponse
TransactionTemplateListResponse::fromTallyraCore(const api::TransactionTemplatesResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &TransactionTemplateResponse::fromTallyraCore)};
}

} // namespace tallyra
