#include "features/orders/utils/get_grouped_order_settlements.h"

#include <QHash>
#include <algorithm>

namespace tallyra {

QList<GroupedOrderSettlement> getGroupedOrderSettlements(const QList<Settlement>& settlements)
{
    QList<QString> keys;
    QHash<QString, QList<Settlement>> buckets;
    for (const Settlement& s : settlements) {
        const QString key = s.orderReceiptUid.isEmpty() ? s.settlementUid : s.orderReceiptUid;
        if (!buckets.contains(key))
            keys.append(key);
        buckets[key].append(s);
    }

    QList<GroupedOrderSettlement> rows;
    for (const QString& key : keys) {
        const QList<Settlement>& bucket = buckets[key];
        if (bucket.size() == 1) {
            rows.append({bucket.first(), std::nullopt});
            continue;
        }
        QList<Settlement> prePayments;
        QList<Settlement> others;
        for (const Settlement& s : bucket)
            (s.settlementCode == SettlementCodeENUM::prePayment ? prePayments : others).append(s);
        if (!prePayments.isEmpty() && !others.isEmpty()) {
            const QList<Settlement> uses = prePayments;
            for (const Settlement& use : uses) {
                if (use.amount >= 0)
                    continue;
                const auto match = std::find_if(others.begin(), others.end(), [&](const Settlement& o) {
                    return o.amount + use.amount == 0 && o.state == SettlementStateENUM::complete;
                });
                if (match == others.end())
                    continue;
                rows.append({*match, use});
                others.erase(match);
                prePayments.removeOne(use);
            }
        }
        for (const Settlement& o : others)
            rows.append({o, std::nullopt});
        for (const Settlement& p : prePayments)
            rows.append({p, std::nullopt});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const GroupedOrderSettlement& a, const GroupedOrderSettlement& b) {
        return a.settlement.createdAt < b.settlement.createdAt;
    });
    return rows;
}

} // namespace tallyra
