#pragma once

// The create request of one intake unit and the signature that tells two requests of equal content.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "data/models/service/service_form.h"
#include "data/models/service/service_order_requests.h"
#include "service/service_order_intake/rules/service_intake_accounts.h"
#include "service/service_order_intake/rules/service_intake_answers.h"
#include "service/service_order_intake/rules/service_intake_sale_link.h"

namespace tallyra {

// What one unit's request is built from; the amounts are already read as hundredths.
struct ServiceIntakeCreateInputs {
    ServiceIntakeAccounts accounts{};
    // The unit's own answers.
    ServiceIntakeAnswers answers{};
    QString claimNumber{};
    ServiceOrderCoverageENUM coverage = ServiceOrderCoverageENUM::unknown;
    QString customerUid{};
    qint64 deductible = 0;
    QString description{};
    qint64 estimatedPrice = 0;
    QString externalSalesOrderNumber{};
    std::optional<QString> insurerCustomerUid{};
    qint64 maxPrice = 0;
    QList<ServiceFormPlacement> placements{};
    std::optional<QDateTime> readyAtEstimate{};
    ServiceIntakeSaleCreateFields saleFields{};
    QList<QString> serviceJobTypeUids{};
    QString serviceTypeUid{};
    QString title{};
};

// The request without its uid: prices only for payable work and a service agreement, the insurer,
// claim number and deductible only for an insurance claim (the deductible 0 otherwise).
ServiceOrderCreate serviceIntakeCreate(const ServiceIntakeCreateInputs& in);

// One value per placement in form order, hidden ones too, but none for secret and accounts fields
// and none for an unanswered product or priority; a multiple choice sends its values as given.
QList<ServiceOrderFormValueRequest> serviceIntakeFormValues(const QList<ServiceFormPlacement>& placements,
                                                            const ServiceIntakeAnswers& answers);
// The trimmed claim number of an insurance claim; none when blank or another coverage.
std::optional<QString> serviceIntakeClaimNumber(ServiceOrderCoverageENUM coverage, const QString& text);
// The insurer of an insurance claim; none when empty or another coverage.
std::optional<QString> serviceIntakeInsurerCustomerUid(ServiceOrderCoverageENUM coverage,
                                                       const std::optional<QString>& uid);
// The trimmed text when the form asks for it, else empty.
QString serviceIntakeSentText(const QString& text, bool asks);

// The request's content with the unit's row id as one JSON text: equal for equal content, apart
// for two units, and blind to the request's uid and its secrets' uids. It holds the secrets'
// values, so it is kept only as a digest.
QString serviceIntakeCreateSignature(const ServiceOrderCreate& body, const QString& rowId);

} // namespace tallyra
