#include "data/models/template/transaction_template_response.h"
#include "data/models/model_fields.h"

#include "tallyra_api/gen/TransactionTemplatesResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(TransactionTemplateResponse, api::TransactionTemplateResponseSchema, type, name, template_,
                        subject, mimeType, templateUid, createdAt, createdBy, lastModifiedAt, lastModifiedBy, language)

TransactionTemplateListResponse
TransactionTemplateListResponse::fromTallyraCore(const api::TransactionTemplatesResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &TransactionTemplateResponse::fromTallyraCore)};
}

} // namespace tallyra
