#pragma once
// The fake turnover reads of the report tests: each records its call and answers as the test
// says, at once or when the test opens its gate.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

#include "core/state/completer.h"
#include "data/models/order/order.h"
#include "data/models/reports/product_group_turnover_response.h"
#include "data/models/reports/store_turnover_response.h"
#include "data/models/reports/tenant_user_report_turnover.h"
#include "data/models/reports/turnover_response.h"
#include "data/models/tallyra_user.h"
#include "features/report/turnover/shared/turnover_backend.h"

namespace tallyra::test {

inline StoreReportTurnover reportStore(const QString& uid, const QString& name, qint64 turnover, qint64 count = 1)
{
    StoreReportTurnover s;
    s.storeUid = uid;
    s.name = name;
    s.turnoverAmount = turnover;
    s.revenueAmount = turnover / 4;
    s.revenuePercent = 2500;
    s.costAmount = turnover / 2;
    s.count = count;
    return s;
}

inline ProductGroupReportTurnover reportGroup(const QString& uid, const QString& text, qint64 turnover,
                                              bool hasChildren = false)
{
    ProductGroupReportTurnover g;
    g.productGroupUid = uid;
    g.text = text;
    g.turnoverAmount = turnover;
    g.revenueAmount = turnover / 4;
    g.hasChildren = hasChildren;
    g.count = 1;
    return g;
}

inline TurnoverResponseItem reportItem(const QString& id, const QString& text, qint64 turnover)
{
    TurnoverResponseItem i;
    i.id = id;
    i.text = text;
    i.turnoverAmount = turnover;
    i.revenueAmount = turnover / 4;
    i.count = 1;
    return i;
}

inline TenantUserReportTurnover reportSeller(const QString& uid, const QString& name, qint64 turnover, qint64 vat,
                                             qint64 revenue, qint64 orderCount)
{
    TenantUserReportTurnover u;
    u.tenantUserUid = uid;
    u.displayName = name;
    u.turnoverAmount = turnover;
    u.vatAmount = vat;
    u.revenueAmount = revenue;
    u.orderCount = orderCount;
    return u;
}

inline ReportTurnoverTotal reportTotal(qint64 turnover, qint64 orderCount)
{
    ReportTurnoverTotal t;
    t.turnoverAmount = turnover;
    t.orderCount = orderCount;
    return t;
}

inline TallyraUser reportSignedInUser()
{
    TallyraUser u;
    u.username = QStringLiteral("kari");
    u.tenantUid = QStringLiteral("tenant-r");
    u.storeUid = QStringLiteral("store-a");
    return u;
}

// Answers by kind of read ("stores", "users", "roots", "groups", "products", "orders", "order");
// a kind without an answer fails.
class FakeTurnoverReads {
public:
    template <class T>
    struct Answer {
        std::optional<T> value;
        bool fails = false;
        // When set, the answer waits for it.
        std::optional<Completer<bool>> gate{};
    };

    QStringList calls;
    QList<std::optional<QString>> sellersSent;
    QList<Answer<StoreTurnoverResponse>> stores;
    QList<Answer<TenantUserReportTurnoverResponse>> users;
    QList<Answer<ProductGroupTurnoverResponse>> groups;
    QList<Answer<TurnoverResponse>> items;
    QList<Answer<Order>> orders;

    template <class T>
    static QCoro::Task<T> answer(QList<Answer<T>>& queue)
    {
        if (queue.isEmpty())
            throw std::runtime_error("no answer scripted");
        Answer<T> a = queue.takeFirst();
        if (a.gate)
            co_await *a.gate;
        if (a.fails || !a.value)
            throw std::runtime_error("refused");
        co_return *a.value;
    }

    TurnoverBackend backend()
    {
        TurnoverBackend b;
        b.getTurnoverReportForStores = [this](api::DateTime, QString, api::DateTime, TurnoverReportBasisENUM) {
            calls << QStringLiteral("stores");
            return answer(stores);
        };
        b.getTurnoverReportForUsers = [this](api::DateTime, QString store, QString, api::DateTime,
                                             TurnoverReportBasisENUM) {
            calls << QStringLiteral("users:") + store;
            return answer(users);
        };
        b.getTurnoverReportForRootProductGroups = [this](api::DateTime, TurnoverReportBasisENUM, QString store, QString,
                                                         api::DateTime, std::optional<QString> seller) {
            calls << QStringLiteral("roots:") + store;
            sellersSent << seller;
            return answer(groups);
        };
        b.getTurnoverReportForProductGroups = [this](api::DateTime, QString group, TurnoverReportBasisENUM,
                                                     QString store, QString, std::optional<QString> seller,
                                                     api::DateTime) {
            calls << QStringLiteral("groups:%1:%2").arg(store, group);
            sellersSent << seller;
            return answer(groups);
        };
        b.getTurnoverReportForProducts = [this](api::DateTime, QString group, TurnoverReportBasisENUM, QString store,
                                                QString, std::optional<QString> seller, api::DateTime) {
            calls << QStringLiteral("products:%1:%2").arg(store, group);
            sellersSent << seller;
            return answer(items);
        };
        b.getTurnoverReportForOrders = [this](api::DateTime, QString group, QString product, TurnoverReportBasisENUM,
                                              QString store, QString, std::optional<QString> seller, api::DateTime) {
            calls << QStringLiteral("orders:%1:%2:%3").arg(store, group, product);
            sellersSent << seller;
            return answer(items);
        };
        b.getOrder = [this](QString order, QString store, QString) {
            calls << QStringLiteral("order:%1:%2").arg(store, order);
            return answer(orders);
        };
        return b;
    }
};

inline StoreTurnoverResponse storesAnswer(QList<StoreReportTurnover> rows, qint64 turnover, qint64 orders)
{
    StoreTurnoverResponse r;
    r.stores = std::move(rows);
    r.total = reportTotal(turnover, orders);
    return r;
}

inline ProductGroupTurnoverResponse groupsAnswer(QList<ProductGroupReportTurnover> rows, qint64 turnover, qint64 orders)
{
    ProductGroupTurnoverResponse r;
    r.items = std::move(rows);
    r.total = reportTotal(turnover, orders);
    return r;
}

inline TurnoverResponse itemsAnswer(QList<TurnoverResponseItem> rows, qint64 turnover, qint64 orders)
{
    TurnoverResponse r;
    r.items = std::move(rows);
    r.total = reportTotal(turnover, orders);
    return r;
}

} // namespace tallyra::test
