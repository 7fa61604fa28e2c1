#pragma once

// "Create RMA" / "Open RMA order" of an open case: opens the return order the case is linked to,
// or creates one from the case's sold line and links the case to its new line. One opening per
// case at a time.

#include <QList>
#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;
struct GlobalButtonOptionsItem;

// Whether an opening for the case's controller runs now.
bool serviceOrderCaseRmaIsOpening(const ServiceOrderCaseCubit* cubit);

QCoro::Task<void> onOpenServiceOrderCaseRma(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit);

// Adds "Create RMA" or "Open RMA order" to the case's options when the case offers it.
void placeServiceOrderCaseRmaOption(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                    QList<GlobalButtonOptionsItem>& options);

} // namespace tallyra
