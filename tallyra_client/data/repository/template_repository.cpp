/*
 * Reads message templates singly, by page or as one complete list. The complete list is built from
 * the paged read, so both share the same filter handling and conversion. The paged read converts
 * the filter's origin to the API's enum before calling CoreApi, which is why it uses its own
 * lambda instead of callApi.
 */
#include "data/repository/template_repository.h"

#include "data/models/template/transaction_template_response.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/TemplateOriginENUM.h"
#include "tallyra_api/gen/TransactionTemplatesResponse.h"

namespace tallyra {

QCoro::Task<TransactionTemplateListResponse>
TemplateRepository::listTransactionTemplates(QString tenantUid, std::optional<qint64> pageNumber,
                                             std::optional<qint64> pageSize, TransactionTemplateFilter filter) const
{
    return guarded<TransactionTemplateListResponse>(
        [coreApi = m_api, tenantUid, pageNumber, pageSize, filter]() -> QCoro::Task<TransactionTemplateListResponse> {
            std::optional<api::TemplateOriginENUM> origin;
            // Dereferencing an empty optional is undefined, so the conversion runs just for a set
            // origin; otherwise origin stays empty. templateType is text and needs no conversion.
            if (filter.templateOrigin)
                origin = toTallyraCoreEnum(*filter.templateOrigin);
            auto call = coreApi->listTransactionTemplates(tenantUid, pageNumber, pageSize, filter.templateType, origin);
            const auto wire = co_await std::move(call);
            co_return TransactionTemplateListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<QList<TransactionTemplateResponse>>
TemplateRepository::listAllTransactionTemplates(QString tenantUid, TransactionTemplateFilter filter) const
{
    // Each page is converted by its own read; the collection adds no conversion of its own.
    return collectAllPages<TransactionTemplateListResponse>([this, tenantUid, filter](qint64 pageNumber) {
        // Page number varies while size and filter stay fixed, so the pages line up: 250 templates
        // make pages of 100, 100 and 50.
        return listTransactionTemplates(tenantUid, pageNumber, kAllTemplatesPageSize, filter);
    });
}

QCoro::Task<TransactionTemplateResponse> TemplateRepository::getTransactionTemplate(QString templateUid,
                                                                                    QString tenantUid) const
{
    return callApi<TransactionTemplateResponse>(&api::CoreApi::getTransactionTemplate, tenantUid, templateUid);
}

} // namespace tallyra
