/*
 * Binds each function of the turnover backend to the repository method that answers it. The report
 * reads go to the reports repository and the single order to the order repository. Each lambda
 * passes its arguments on and returns the repository's task, without awaiting it or handling
 * errors, so failures are left to the caller.
 */
#include "features/report/turnover/shared/turnover_backend.h"

#include "data/models/order/order.h"
#include "data/models/reports/product_group_turnover_response.h"
#include "data/models/reports/store_turnover_response.h"
#include "data/models/reports/tenant_user_report_turnover.h"
#include "data/models/reports/turnover_response.h"
#include "data/repository/order_repository.h"
#include "data/repository/reports_repository.h"

namespace tallyra {

TurnoverBackend TurnoverBackend::of(const ReportsRepository& reports, const OrderRepository& orders)
{
    // The lambdas copy these pointers and not the repositories, so copies of the backend all read
    // through the same two objects.
    const ReportsRepository* r = &reports;
    const OrderRepository* o = &orders;
    TurnoverBackend b;
    b.getTurnoverReportForStores = [r](api::DateTime from, QString tenantUid, api::DateTime to,
                                       TurnoverReportBasisENUM basis) {
        // Only the basis is set; the other options keep their defaults, so this read carries no
        // further choice from the caller.
        StoreTurnoverOptions options;
        options.reportBasis = basis;
        return r->getTurnoverReportForStores(from, std::move(tenantUid), to, options);
    };
    b.getTurnoverReportForUsers = [r](api::DateTime from, QString storeUid, QString tenantUid, api::DateTime to,
                                      TurnoverReportBasisENUM basis) {
        return r->getTurnoverReportForUsers(from, std::move(storeUid), std::move(tenantUid), to, basis);
    };
    // Here the seller comes last, after the end of the period. In the three reads below it comes
    // before the end, so the parameter lists are not interchangeable.
    b.getTurnoverReportForRootProductGroups = [r](api::DateTime from, TurnoverReportBasisENUM basis, QString storeUid,
                                                  QString tenantUid, api::DateTime to,
                                                  std::optional<QString> tenantUserUid) {
        return r->getTurnoverReportForRootProductGroups(from, basis, std::move(storeUid), std::move(tenantUid), to,
                                                        std::move(tenantUserUid));
    };
    // The group, store and tenant are all plain strings. The compiler does not notice if two of
    // them are swapped, so their order must follow the repository method exactly.
    b.getTurnoverReportForProductGroups = [r](api::DateTime from, QString group, TurnoverReportBasisENUM basis,
                                              QString storeUid, QString tenantUid, std::optional<QString> seller,
                                              api::DateTime to) {
        return r->getTurnoverReportForProductGroups(from, std::move(group), basis, std::move(storeUid),
                                                    std::move(tenantUid), std::move(seller), to);
    };
    b.getTurnoverReportForProducts = [r](api::DateTime from, QString group, TurnoverReportBasisENUM basis,
                                         QString storeUid, QString tenantUid, std::optional<QString> seller,
                                         api::DateTime to) {
        return r->getTurnoverReportForProducts(from, std::move(group), basis, std::move(storeUid), std::move(tenantUid),
                                               std::move(seller), to);
    };
    // The narrowest of the reports: it takes a product as well as its group, both as strings, with
    // the group first.
    b.getTurnoverReportForOrders = [r](api::DateTime from, QString group, QString product,
                                       TurnoverReportBasisENUM basis, QString storeUid, QString tenantUid,
                                       std::optional<QString> seller, api::DateTime to) {
        return r->getTurnoverReportForOrders(from, std::move(group), std::move(product), basis, std::move(storeUid),
                                             std::move(tenantUid), std::move(seller), to);
    };
    // The one read that uses the order repository. It takes no period, basis or seller, as the
    // order is named by its uid.
    b.getOrder = [o](QString orderUid, QString storeUid, QString tenantUid) {
        return o->getOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    // No lambda refers to the local b, so the returned backend can be copied and stored freely.
    return b;
}

} // namespace tallyra
