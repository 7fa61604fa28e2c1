/*
 * Turns what is typed or picked for an intake question into the text its answer stores, and reads
 * dates and priorities back from that text. The writers fill just the answer's value; the number
 * and date writers give the empty answer for no input, and the readers give none for text they
 * can't place. Other functions pick a question's control from its system kind and field type.
 */
#include "service/service_order_intake/rules/service_intake_answer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

#include "core/enums/service_enums.h"
#include "data/models/service/service_form.h"
#include "tallyra_api/gen/PriorityENUM.h"

namespace tallyra {

ServiceIntakeAnswer serviceIntakeNumberAnswer(const QString& typed)
{
    QString text;
    text.reserve(typed.size());
    for (QChar c : typed)
        if (!c.isSpace())
            text.append(c);
    if (text.isEmpty())
        return {};
    text.replace(u',', u'.');
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!decimal.match(text).hasMatch() || !ok || !std::isfinite(value))
        return {QStringLiteral("not-a-number")};
    return {text};
}

ServiceIntakeAnswer serviceIntakeDateAnswer(const std::optional<QDate>& day)
{
    if (!day || !day->isValid())
        return {};
    return {QString::asprintf("%04d-%02d-%02d", day->year(), day->month(), day->day())};
}

std::optional<QDate> serviceIntakeDayOf(const ServiceIntakeAnswer& answer)
{
    const QString text = answer.value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A text with a zone names an instant, so its day depends on the local zone:
    // "2024-03-07T23:30:00Z" is 8 March at UTC+2. Text without a zone keeps the day as written.
    if (moment.isValid())
        return moment.timeSpec() == Qt::LocalTime ? moment.date() : moment.toLocalTime().date();
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid())
        return day;
    return std::nullopt;
}

ServiceIntakeControlENUM serviceIntakeControlOf(const ServiceFormPlacement& placement)
{
    using Kind = ServiceFormFieldSystemKindENUM;
    using Type = ServiceFormFieldTypeENUM;
    using Control = ServiceIntakeControlENUM;
    // The system kind wins: a product question gets the product control whatever its field type
    // is.
    switch (placement.systemKind) {
    case Kind::passcode:
        return Control::secret;
    case Kind::product:
        return Control::product;
    case Kind::priority:
        return Control::priority;
    default:
        break;
    }
    switch (placement.fieldType) {
    case Type::textarea:
        return Control::textarea;
    case Type::number:
        return Control::number;
    case Type::boolean:
        return Control::boolean;
    case Type::date:
        return Control::date;
    case Type::select:
        return Control::select;
    case Type::multiSelect:
        return Control::multiSelect;
    case Type::secret:
        return Control::secret;
    case Type::accounts:
        return Control::accounts;
    case Type::text:
    case Type::unknown:
        break;
    }
    return Control::text;
}

bool serviceIntakeOffersSuggestedPassword(const ServiceFormPlacement& placement)
{
    return placement.fieldType == ServiceFormFieldTypeENUM::secret
        && placement.systemKind != ServiceFormFieldSystemKindENUM::passcode;
}

std::optional<PriorityENUM> serviceIntakeOfferedPriorityOf(const ServiceIntakeAnswer& answer)
{
    // A priority without a wire value is written as the empty text, so an empty answer leaves
    // before the loop, where it could match one.
    if (answer.value.isEmpty())
        return std::nullopt;
    for (PriorityENUM p : PriorityENUMX::offeredValues())
        if (serviceIntakePriorityAnswer(p).value == answer.value)
            return p;
    return std::nullopt;
}

ServiceIntakeAnswer serviceIntakePriorityAnswer(PriorityENUM priority)
{
    return {api::value(toTallyraCoreEnum(priority)).value_or(QString())};
}

} // namespace tallyra
