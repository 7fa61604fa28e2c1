/*
 * Links a paper type to its printer field on the form, and turns the reason an answer was refused
 * into the text shown for it.
 */
#include "service/service_order_intake/rules/service_intake_problems.h"

#include "core/enums/service_enums.h"
#include "l10n/app_localizations.h"

namespace tallyra {

ServiceIntakeFieldENUM serviceIntakePrinterField(ServiceOrderPrintTypeENUM type)
{
    return type == ServiceOrderPrintTypeENUM::label ? ServiceIntakeFieldENUM::labelPrinter
                                                    : ServiceIntakeFieldENUM::slipPrinter;
}

QString serviceIntakeProblemText(ServiceIntakeProblemENUM problem, const QString& ruleSentence)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (problem) {
    case ServiceIntakeProblemENUM::required:
        return l.serviceIntakeAnswerRequired();
    case ServiceIntakeProblemENUM::notANumber:
        return l.serviceIntakeAnswerNumber();
    case ServiceIntakeProblemENUM::email:
        return l.serviceIntakeAnswerEmail();
    case ServiceIntakeProblemENUM::phone:
        return l.serviceIntakeAnswerPhone();
    case ServiceIntakeProblemENUM::pattern:
        // Trimming only decides whether there is a sentence at all; a sentence that is used is
        // returned with its spaces as they are. A blank one gives the general format text.
        return ruleSentence.trimmed().isEmpty() ? l.serviceIntakeAnswerFormat() : ruleSentence;
    case ServiceIntakeProblemENUM::imei:
        return l.serviceIntakeAnswerImei();
    }
    // Reached only by a value outside the enum, since each named case returns.
    return {};
}

} // namespace tallyra
