/*
 * Describes the reads behind the turnover report as a struct of replaceable functions, each
 * returning a task that yields one response. The reads narrow step by step, from stores and
 * sellers through product groups and products to orders and a single order. A cubit holds its own
 * copy and calls the members directly. Calling a member that was not set throws
 * std::bad_function_call, so a fake must fill in each one its test reaches.
 */
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// Forward declarations are enough for the signatures below. Code that awaits a result needs the
// full response type and must include its model header.
class OrderRepository;
class ReportsRepository;
// Declared without its values, which a scoped enum allows because its underlying type defaults to
// int. The full definition must keep that type.
enum class TurnoverReportBasisENUM;
struct Order;
struct ProductGroupTurnoverResponse;
struct StoreTurnoverResponse;
struct TenantUserReportTurnoverResponse;
struct TurnoverResponse;

// The reads of the turnover report; the repositories' by default, fakes in tests.
struct TurnoverBackend {
    // Without a store or seller filter, from the repository's cache when it holds the same report.
    std::function<QCoro::Task<StoreTurnoverResponse>(api::DateTime from, QString tenantUid, api::DateTime to,
                                                     TurnoverReportBasisENUM basis)>
        getTurnoverReportForStores;
    // Takes exactly one store, unlike the read above, which covers the tenant without naming a
    // store.
    std::function<QCoro::Task<TenantUserReportTurnoverResponse>(api::DateTime from, QString storeUid, QString tenantUid,
                                                                api::DateTime to, TurnoverReportBasisENUM basis)>
        getTurnoverReportForUsers;
    // The entry to the product groups, so no group uid is passed. An absent tenantUserUid names no
    // seller; the sellers cubit passes the tapped one.
    std::function<QCoro::Task<ProductGroupTurnoverResponse>(api::DateTime from, TurnoverReportBasisENUM basis,
                                                            QString storeUid, QString tenantUid, api::DateTime to,
                                                            std::optional<QString> tenantUserUid)>
        getTurnoverReportForRootProductGroups;
    // Returns the same response type as the root read, so both levels can be turned into rows in
    // the same way.
    std::function<QCoro::Task<ProductGroupTurnoverResponse>(
        api::DateTime from, QString productGroupUid, TurnoverReportBasisENUM basis, QString storeUid, QString tenantUid,
        std::optional<QString> tenantUserUid, api::DateTime to)>
        getTurnoverReportForProductGroups;
    std::function<QCoro::Task<TurnoverResponse>(api::DateTime from, QString productGroupUid,
                                                TurnoverReportBasisENUM basis, QString storeUid, QString tenantUid,
                                                std::optional<QString> tenantUserUid, api::DateTime to)>
        getTurnoverReportForProducts;
    // Needs both the group and the product uid, and shares its response type with the products
    // read.
    std::function<QCoro::Task<TurnoverResponse>(api::DateTime from, QString productGroupUid, QString productUid,
                                                TurnoverReportBasisENUM basis, QString storeUid, QString tenantUid,
                                                std::optional<QString> tenantUserUid, api::DateTime to)>
        getTurnoverReportForOrders;
    std::function<QCoro::Task<Order>(QString orderUid, QString storeUid, QString tenantUid)> getOrder;

    // The repositories outlive the backend (the root context holds them).
    static TurnoverBackend of(const ReportsRepository& reports, const OrderRepository& orders);
};

} // namespace tallyra
