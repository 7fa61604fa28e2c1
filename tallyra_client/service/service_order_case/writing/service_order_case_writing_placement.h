#pragma once

// What the case dialog shows and binds for writing on the case: the texts box at the top of the
// work column, the title edited in place and the assignee menu in the header, the log's Note
// button, Ctrl+N and Ctrl+Shift+A.

#include <QPointer>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_event.h"

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;
class ServiceOrderCaseLogSectionWidget;
class ServiceOrderCaseTextsWidget;
struct ServiceOrder;
struct ServiceOrderCaseHeaderInputs;
struct ServiceOrderCaseReach;
struct ServiceOrderCaseShortcutActions;
struct ServiceOrderCaseState;
struct ServiceOrderCaseViewPieces;

// Opens an event that is not taken from the log, with the messages it sent in the controller's
// order.
QCoro::Task<void> onOpenServiceOrderCaseEvent(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                              QString tenantUserUid, ServiceEvent event);

class ServiceOrderCaseWritingPlacement {
public:
    // Called before the header is made: fills the header's title and assignee actions, puts the
    // texts box first among the work sections, gives the log its Note button and the keys their
    // actions.
    void place(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& cubit, const ServiceOrderCaseState& s,
               const ServiceOrder& c, const ServiceOrderCaseReach& r, ServiceOrderCaseHeaderInputs& header,
               ServiceOrderCaseViewPieces& pieces, ServiceOrderCaseShortcutActions& actions,
               QPointer<ServiceOrderCaseLogSectionWidget>& log);

    ServiceOrderCaseTextsWidget* texts() const;

private:
    QPointer<ServiceOrderCaseTextsWidget> m_texts;
};

} // namespace tallyra
