#pragma once

#include "service/widgets/service_order_ready_date_input.h"

namespace tallyra {

// The case details' ready date: the intake's ready-date input without a field label. The dialog
// makes a new one, empty, whenever its reset counter moves ("No date").
class ServiceOrderCaseReadyDateFieldWidget final : public ServiceOrderReadyDateInputWidget {
    Q_OBJECT
public:
    ServiceOrderCaseReadyDateFieldWidget(ServiceOrderReadyDateInputArgs args, int resetCounter,
                                         QWidget* parent = nullptr);

    // The reset counter this field was made for.
    int resetCounter() const { return m_resetCounter; }

private:
    int m_resetCounter;
};

} // namespace tallyra
