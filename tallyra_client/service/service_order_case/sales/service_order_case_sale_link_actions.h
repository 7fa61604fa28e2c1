#pragma once

// Linking an open case to the sale its unit was bought in (picked in the sale lookup), or taking
// that link away; a case whose returned item holds the sale asks first.

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;

QCoro::Task<void> onFindServiceOrderCaseSale(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit);
QCoro::Task<void> onRemoveServiceOrderCaseSale(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit);
// True at once unless the case's return holds its sale; then true only when confirmed.
QCoro::Task<bool> onConfirmServiceOrderCaseReturnHoldsSale(QWidget* context,
                                                           std::shared_ptr<ServiceOrderCaseCubit> cubit, QString title);

} // namespace tallyra
