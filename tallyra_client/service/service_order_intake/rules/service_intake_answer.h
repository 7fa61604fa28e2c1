#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "service/service_order_intake/rules/service_intake_answers.h"

namespace tallyra {

struct ServiceFormPlacement;
enum class PriorityENUM;

// The answer control a question gets.
enum class ServiceIntakeControlENUM {
    text,
    textarea,
    number,
    boolean,
    date,
    select,
    multiSelect,
    secret,
    accounts,
    product,
    priority,
};

// By the system kind first (passcode, product, priority), then by the field type.
ServiceIntakeControlENUM serviceIntakeControlOf(const ServiceFormPlacement& placement);
// A secret field that is not the unit's passcode offers a generated password.
bool serviceIntakeOffersSuggestedPassword(const ServiceFormPlacement& placement);
// The offered priority whose wire value is the answer's text; none otherwise.
std::optional<PriorityENUM> serviceIntakeOfferedPriorityOf(const ServiceIntakeAnswer& answer);
// The answer a priority question stores: the priority's wire value ("HIGH").
ServiceIntakeAnswer serviceIntakePriorityAnswer(PriorityENUM priority);

// The answer a number question stores: white space dropped, "," read as "."; "not-a-number" when
// what is left is not a decimal number; the empty answer for nothing typed.
ServiceIntakeAnswer serviceIntakeNumberAnswer(const QString& typed);
// "2024-03-07"; the empty answer for no date.
ServiceIntakeAnswer serviceIntakeDateAnswer(const std::optional<QDate>& day);
// The local calendar day of a stored answer; none when its text is not a date.
std::optional<QDate> serviceIntakeDayOf(const ServiceIntakeAnswer& answer);

} // namespace tallyra
