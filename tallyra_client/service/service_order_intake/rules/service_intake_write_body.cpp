/*
 * Turns one unit's intake inputs into a create request, and turns a finished request into a JSON
 * text for comparing content. serviceIntakeCreate() trims the texts, then lets the coverage decide
 * which insurance and price fields are filled, with the small helpers here returning nothing where
 * a field does not apply. serviceIntakeCreateSignature() takes such a request plus a row id and
 * writes its fields in a fixed order. The functions share no state, so the same input gives the
 * same result.
 */
#include "service/service_order_intake/rules/service_intake_write_body.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tallyra_api/gen/ServiceOrderCreateRequestSchema.h"

namespace tallyra {

namespace {

using WriteBodyJson = nlohmann::ordered_json;

// An absent text becomes JSON null while a present but empty one becomes "", so the two give
// different signatures.
WriteBodyJson writeBodyText(const std::optional<QString>& text)
{
    return text ? WriteBodyJson(text->toStdString()) : WriteBodyJson(nullptr);
}

WriteBodyJson writeBodyAmount(const std::optional<qint64>& amount)
{
    return amount ? WriteBodyJson(*amount) : WriteBodyJson(nullptr);
}

// Takes the list by value, so the sort leaves the request's own order alone. ["b","a"] and
// ["a","b"] both come out as ["a","b"]; duplicates are kept and still count as a difference.
WriteBodyJson writeBodySortedTexts(QList<QString> texts)
{
    std::sort(texts.begin(), texts.end());
    WriteBodyJson out = WriteBodyJson::array();
    for (const QString& text : texts)
        out.push_back(text.toStdString());
    return out;
}

} // namespace

ServiceOrderCreate serviceIntakeCreate(const ServiceIntakeCreateInputs& in)
{
    using C = ServiceOrderCoverageENUM;
    ServiceOrderCreate body;
    body.customerUid = in.customerUid;
    body.serviceTypeUid = in.serviceTypeUid;
    body.orderProductLineUid = in.saleFields.orderProductLineUid;
    body.productUid = in.saleFields.productUid;
    // A number of blanks alone leaves the optional unset, which the signature writes as null and
    // not as "".
    const QString external = in.externalSalesOrderNumber.trimmed();
    if (!external.isEmpty())
        body.externalSalesOrderNumber = external;
    body.title = in.title.trimmed();
    body.description = in.description.trimmed();
    if (in.readyAtEstimate)
        body.readyAtEstimate = api::DateTime::fromQDateTime(*in.readyAtEstimate);
    body.formValues = serviceIntakeFormValues(in.placements, in.answers);
    body.secrets = serviceIntakeSecrets(in.placements, in.answers, in.accounts);
    body.serviceJobTypeUids = in.serviceJobTypeUids;
    body.coverage = in.coverage;
    body.insuranceCompanyCustomerUid = serviceIntakeInsurerCustomerUid(in.coverage, in.insurerCustomerUid);
    body.claimNumber = serviceIntakeClaimNumber(in.coverage, in.claimNumber);
    // The deductible is a plain number, so it falls back to 0 where the other insurance fields
    // become empty optionals: 50000 entered before switching to payable is sent as 0.
    body.deductible = in.coverage == C::insuranceClaim ? in.deductible : 0;
    // Under another coverage both prices stay unset. Under these two a price of 0 is still set, so
    // 0 and no price remain distinct.
    if (in.coverage == C::payable || in.coverage == C::serviceAgreement) {
        body.estimatedPrice = in.estimatedPrice;
        body.maxPrice = in.maxPrice;
    }
    return body;
}

QList<ServiceOrderFormValueRequest> serviceIntakeFormValues(const QList<ServiceFormPlacement>& placements,
                                                            const ServiceIntakeAnswers& answers)
{
    using Type = ServiceFormFieldTypeENUM;
    using Kind = ServiceFormFieldSystemKindENUM;
    QList<ServiceOrderFormValueRequest> out;
    for (const ServiceFormPlacement& p : placements) {
        // These two kinds are left out here because serviceIntakeCreate() fills body.secrets
        // separately from the same placements and answers.
        if (p.fieldType == Type::secret || p.fieldType == Type::accounts)
            continue;
        const ServiceIntakeAnswer answer = answers.value(p.serviceFormFieldUid);
        if ((p.systemKind == Kind::product || p.systemKind == Kind::priority) && answer.value.isEmpty())
            continue;
        ServiceOrderFormValueRequest value;
        value.serviceFormFieldUid = p.serviceFormFieldUid;
        if (p.fieldType == Type::multiSelect) {
            // Both members are set in either branch: a multiple choice carries an empty text
            // beside its list, another field an empty list beside its text. The signature
            // therefore shows "" for the unused text, not null.
            value.value = QString();
            value.values = answer.values;
        } else {
            value.value = answer.value;
            value.values = QList<QString>{};
        }
        out.append(value);
    }
    return out;
}

std::optional<QString> serviceIntakeClaimNumber(ServiceOrderCoverageENUM coverage, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (coverage != ServiceOrderCoverageENUM::insuranceClaim || trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> serviceIntakeInsurerCustomerUid(ServiceOrderCoverageENUM coverage,
                                                       const std::optional<QString>& uid)
{
    if (coverage != ServiceOrderCoverageENUM::insuranceClaim || !uid || uid->isEmpty())
        return std::nullopt;
    return uid;
}

QString serviceIntakeSentText(const QString& text, bool asks) { return asks ? text.trimmed() : QString(); }

QString serviceIntakeCreateSignature(const ServiceOrderCreate& body, const QString& rowId)
{
    // The coverage and the estimate as the wire writes them.
    const auto wire = body.toTallyraCore().toJson();
    const auto coverage = wire.find("coverage");
    const auto ready = wire.find("readyAtEstimate");
    // The ordered JSON type keeps keys in the order they are assigned, so moving one of these
    // lines changes the text for unchanged content and it no longer matches a signature made
    // before.
    WriteBodyJson signature = WriteBodyJson::object();
    signature["unitId"] = rowId.toStdString();
    signature["serviceTypeUid"] = body.serviceTypeUid.toStdString();
    signature["customerUid"] = body.customerUid.toStdString();
    // Trimmed again because the body is a parameter and need not come from serviceIntakeCreate();
    // outer blanks never make two requests differ.
    signature["title"] = body.title.trimmed().toStdString();
    signature["description"] = body.description.trimmed().toStdString();
    signature["priority"] = nullptr;
    signature["coverage"] = coverage != wire.end() ? WriteBodyJson(*coverage) : WriteBodyJson(nullptr);
    signature["deductible"] = body.deductible;
    signature["claimNumber"] = writeBodyText(body.claimNumber);
    signature["estimatedPrice"] = writeBodyAmount(body.estimatedPrice);
    signature["maxPrice"] = writeBodyAmount(body.maxPrice);
    signature["insuranceCompanyCustomerUid"] = writeBodyText(body.insuranceCompanyCustomerUid);
    signature["externalSalesOrderNumber"] = writeBodyText(body.externalSalesOrderNumber);
    signature["orderProductLineUid"] = writeBodyText(body.orderProductLineUid);
    signature["productUid"] = writeBodyText(body.productUid);
    signature["rmaOrderItemUid"] = nullptr;
    // A missing key and an explicit null both end as null, so the two wire forms of no estimate
    // compare equal.
    signature["readyAtEstimate"] =
        ready != wire.end() && !ready->is_null() ? WriteBodyJson(*ready) : WriteBodyJson(nullptr);
    signature["serviceJobTypeUids"] = writeBodySortedTexts(body.serviceJobTypeUids);
    WriteBodyJson values = WriteBodyJson::array();
    // Entries stay in list order and just the choices inside an entry are sorted, so reordering
    // the fields changes the signature but reordering ticked choices does not. Absent choices
    // count as an empty list.
    for (const ServiceOrderFormValueRequest& v : body.formValues)
        values.push_back(WriteBodyJson{{"serviceFormFieldUid", v.serviceFormFieldUid.toStdString()},
                                       {"value", writeBodyText(v.value)},
                                       {"values", writeBodySortedTexts(v.values.value_or(QList<QString>{}))}});
    signature["formValues"] = std::move(values);
    WriteBodyJson secrets = WriteBodyJson::array();
    for (const ServiceOrderSecretCreate& s : body.secrets)
        secrets.push_back(WriteBodyJson{{"serviceFormFieldUid", writeBodyText(s.serviceFormFieldUid)},
                                        {"label", s.label.toStdString()},
                                        {"username", s.username.toStdString()},
                                        {"value", s.value.toStdString()}});
    signature["secrets"] = std::move(secrets);
    return QString::fromStdString(signature.dump());
}

} // namespace tallyra
