#pragma once

// The summary tiles of a case's rail: the customer, the stores (only when they matter), the unit
// and its sale, the details and the insurance claim. Built from the case and its state on every
// rebuild; they read only, and each option runs one of the actions given.

#include <QList>
#include <QString>
#include <QTimeZone>
#include <functional>

#include "service/service_order_case/widgets/service_order_case_tile.h"

class QWidget;

namespace tallyra {

struct ServiceOrder;
struct ServiceOrderCaseState;

// What the tiles' options and links run. An empty one is not offered (the sale's own actions come
// with the case's sales part).
struct ServiceOrderCaseTileActions {
    std::function<void()> openCustomer{};
    std::function<void()> changeCustomer{};
    std::function<void()> openCustomerCases{};
    std::function<void()> openTrips{};
    std::function<void()> moveCase{};
    std::function<void()> openLinkedSale{};
    std::function<void()> openProduct{};
    std::function<void()> changeProduct{};
    std::function<void()> findSale{};
    std::function<void()> removeSale{};
    std::function<void()> useSaleCustomer{};
    std::function<void()> openDetails{};
    // The return line of the case's return order under the unit's lines.
    std::function<QWidget*(const QString& rmaOrderUid)> returnLine{};
};

// In rail order; zone is the tenant's calendar zone (purchase days, the ready date).
QList<ServiceOrderCaseTile> serviceOrderCaseTiles(const ServiceOrder& serviceOrder, const ServiceOrderCaseState& state,
                                                  const ServiceOrderCaseTileActions& actions, const QTimeZone& zone);

} // namespace tallyra
