/*
 * Switches the label off in its own copy of the arguments before the base class constructor
 * receives them, then names the field and keeps the reset counter it was made for.
 */
#include "service/service_order_case/details/service_order_case_ready_date_field.h"

namespace tallyra {

namespace {

ServiceOrderReadyDateInputArgs withoutLabel(ServiceOrderReadyDateInputArgs args)
{
    args.showsLabel = false;
    return args;
}

} // namespace

ServiceOrderCaseReadyDateFieldWidget::ServiceOrderCaseReadyDateFieldWidget(ServiceOrderReadyDateInputArgs args,
                                                                           int resetCounter, QWidget* parent)
    : ServiceOrderReadyDateInputWidget(withoutLabel(std::move(args)), parent), m_resetCounter(resetCounter)
{
    setObjectName(QStringLiteral("ServiceOrderCaseReadyDateField"));
}

} // namespace tallyra
