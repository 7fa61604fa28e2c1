#pragma once

// Adding a line to an open case: the checks that the user may, the product search, the product's
// notices and variant, the warehouse choice (read while the user searches), then either one line
// written at once or the add-part dialog; a price is asked when the store has none.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/product/store_product.h"
#include "service/service_order_case/rules/service_order_case_records.h"

namespace tallyra {

class ServiceOrderCaseCubit;
class ServiceOrderCasePartsCubit;
class SingleFlight;
struct ServiceOrder;

// The warehouse choice of a stock line, read once while the user searches: every waiter shares
// the one run.
class ServiceOrderCasePendingWarehouseChoice {
public:
    // Starts the read now.
    static ServiceOrderCasePendingWarehouseChoice start(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                        std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit);
    // Never fails: a failure is a choice that carries its text.
    QCoro::Task<ServiceOrderPartWarehouseChoice> result() const;
    bool isRunning() const;

private:
    std::shared_ptr<SingleFlight> m_flight;
    std::shared_ptr<std::optional<ServiceOrderPartWarehouseChoice>> m_choice;
    std::function<QCoro::Task<void>()> m_work;
};

// True when at least one line was written.
QCoro::Task<bool> onAddServiceOrderCasePart(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                            std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit);
// The second half of adding: the picked product's checks, then the write or the dialog.
QCoro::Task<bool> onAddPickedServiceOrderCasePart(QPointer<QWidget> context,
                                                  std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit,
                                                  StoreProduct product, QString storeUid, ServiceOrder serviceOrder,
                                                  ServiceOrderCasePendingWarehouseChoice pending);
// A suggested product of the case's job types.
QCoro::Task<bool> onAddSuggestedServiceOrderCasePart(QPointer<QWidget> context,
                                                     std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                     std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit,
                                                     QString productUid);

// The product to put on the case (itself or a chosen variant), none when the user stops or the
// product may not become a line.
QCoro::Task<std::optional<StoreProduct>>
serviceOrderCasePartProductToAdd(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit,
                                 StoreProduct product, QString storeUid);

} // namespace tallyra
