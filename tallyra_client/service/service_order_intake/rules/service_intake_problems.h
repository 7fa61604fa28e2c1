#pragma once

#include <QString>

namespace tallyra {

enum class ServiceOrderPrintTypeENUM;

// The fixed fields of the intake form that a refusal can name, in the form's order.
enum class ServiceIntakeFieldENUM {
    customer,
    title,
    description,
    readyAtEstimate,
    readyAtEstimateTime,
    coverage,
    deductible,
    estimatedPrice,
    maxPrice,
    slipPrinter,
    labelPrinter,
};

// The printer field of a paper: the label's printer for the label, the slip's for the slip and
// for a type not known.
ServiceIntakeFieldENUM serviceIntakePrinterField(ServiceOrderPrintTypeENUM type);

// Why an answer of the form is refused.
enum class ServiceIntakeProblemENUM {
    required,
    notANumber,
    email,
    phone,
    pattern,
    imei,
};

// The text shown under the refused field. A pattern refusal says the field's own rule sentence
// when it has one.
QString serviceIntakeProblemText(ServiceIntakeProblemENUM problem, const QString& ruleSentence = {});

} // namespace tallyra
