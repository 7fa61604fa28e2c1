/*
 * Fills the details form from a case and judges the time text it holds. Amounts are turned into
 * text and the estimate is split into a day and a time, so later checks work on what is typed, not
 * on stored values. Both checks read the form alone and can be true together, as with an
 * unparseable time and no day.
 */
#include "service/service_order_case/rules/service_order_case_details_form.h"

#include "core/time/date_utils.h"
#include "data/models/service/service_order.h"
#include "service/service_order_case/rules/service_order_case_details.h"
#include "service/shared/service_intake_ready_date.h"

namespace tallyra {

ServiceOrderCaseDetailsForm ServiceOrderCaseDetailsForm::of(const ServiceOrder& serviceOrder, const QTimeZone& zone)
{
    ServiceOrderCaseDetailsForm form;
    form.priority = serviceOrder.priority;
    form.coverage = serviceOrder.coverage;
    form.insurerCustomerUid = serviceOrder.insuranceCompanyCustomerUid;
    form.claimNumber = serviceOrder.claimNumber;
    form.deductibleText = serviceOrderCaseAmountText(serviceOrder.deductible);
    form.maxPriceText = serviceOrderCaseAmountText(serviceOrder.maxPrice);
    form.estimatedPriceText = serviceOrderCaseAmountText(serviceOrder.estimatedPrice);
    // Without an estimate the day stays unset and the time empty, so neither time check reports
    // anything.
    if (serviceOrder.readyAtEstimate) {
        // The zone decides the day: 23:30 UTC is 00:30 on the next day in a zone one hour ahead.
        const ServiceIntakeReadyChoice choice =
            serviceIntakeReadyChoiceOf(serviceOrder.readyAtEstimate->toQDateTime(), zone);
        form.readyAtEstimateDay = choice.day;
        form.readyAtEstimateTimeText = choice.time;
    }
    form.serviceJobTypeUids = serviceOrderCaseCarriedJobTypeUids(serviceOrder);
    form.externalServiceNumber = serviceOrder.externalServiceNumber;
    return form;
}

bool ServiceOrderCaseDetailsForm::isReadyAtEstimateTimeUnreadable() const
{
    // Empty text is a valid entry, so it is let through before parsing.
    return !readyAtEstimateTimeText.isEmpty() && !tryParseTimeOfDay(readyAtEstimateTimeText);
}

bool ServiceOrderCaseDetailsForm::isReadyAtEstimateTimeWithoutDay() const
{
    return !readyAtEstimateDay && !readyAtEstimateTimeText.isEmpty();
}

} // namespace tallyra
