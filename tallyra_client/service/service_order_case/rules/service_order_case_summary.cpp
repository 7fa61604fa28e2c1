/*
 * Picks the intake answers that identify the unit and renders answers as text;
 * serviceOrderAnswerText supplies the wording for both the emptiness test and the labelled line.
 */
#include "service/service_order_case/rules/service_order_case_summary.h"

#include "data/models/service/service_order.h"

namespace tallyra {

QList<ServiceOrderFormValue> serviceOrderUnitAnswers(const ServiceOrder& serviceOrder)
{
    QList<ServiceOrderFormValue> answers;
    for (const ServiceOrderFormValue& v : serviceOrder.formValues) {
        const bool namesUnit = v.systemKind == ServiceFormFieldSystemKindENUM::serialNumber
            || v.systemKind == ServiceFormFieldSystemKindENUM::imei;
        if (namesUnit && !serviceOrderAnswerText(v).isEmpty())
            answers.append(v);
    }
    return answers;
}

QString serviceOrderAnswerText(const ServiceOrderFormValue& value)
{
    // Chosen values win over the single value: "A" and "B" give "A, B" even when value is filled.
    // They are joined untrimmed.
    if (!value.values.isEmpty())
        return QStringList(value.values).join(QStringLiteral(", "));
    return value.value.trimmed();
}

QString serviceOrderAnswerLine(const ServiceOrderFormValue& value)
{
    return value.label + QStringLiteral(": ") + serviceOrderAnswerText(value);
}

} // namespace tallyra
