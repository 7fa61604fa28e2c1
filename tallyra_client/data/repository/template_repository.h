#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/customer_enums.h"
#include "data/repository/core_api_repository.h"

namespace tallyra {

struct TransactionTemplateListResponse;
struct TransactionTemplateResponse;

// Which templates; everything absent is not sent.
struct TransactionTemplateFilter {
    std::optional<TemplateOriginENUM> templateOrigin;
    // A kind such as "EMAIL_SERVICE_DOCUMENT_SENT".
    std::optional<QString> templateType;
};

// The tenant's message templates.
class TemplateRepository : public CoreApiRepository {
public:
    // Templates read per page when all are collected.
    static constexpr qint64 kAllTemplatesPageSize = 100;

    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<TransactionTemplateListResponse>
    listTransactionTemplates(QString tenantUid, std::optional<qint64> pageNumber = std::nullopt,
                             std::optional<qint64> pageSize = std::nullopt,
                             TransactionTemplateFilter filter = {}) const;
    // Every page, 100 at a time; a failing page fails the whole read.
    QCoro::Task<QList<TransactionTemplateResponse>>
    listAllTransactionTemplates(QString tenantUid, TransactionTemplateFilter filter = {}) const;
    QCoro::Task<TransactionTemplateResponse> getTransactionTemplate(QString templateUid, QString tenantUid) const;
};

} // namespace tallyra
