/*
 * Finds entries by address, not by uid, so two dialogs open on one case are two items and closing
 * one leaves the other's uid in the list.
 */
#include "service/service_order_case/service_order_case_stack.h"

#include "core/root/app_root.h"

namespace tallyra {

ServiceOrderCaseStack& ServiceOrderCaseStack::instance() { return AppRoot::self().part<ServiceOrderCaseStack>(); }

void ServiceOrderCaseStack::onCaseOpened(const ServiceOrderCaseStackEntry* entry, const QString& serviceOrderUid)
{
    for (auto& [open, uid] : m_entries) {
        if (open == entry) {
            uid = serviceOrderUid;
            return;
        }
    }
    m_entries.append({entry, serviceOrderUid});
}

void ServiceOrderCaseStack::onCaseClosed(const ServiceOrderCaseStackEntry* entry)
{
    m_entries.removeIf([entry](const auto& open) { return open.first == entry; });
}

QSet<QString> ServiceOrderCaseStack::openServiceOrderUids() const
{
    // Duplicates collapse here: two entries with one uid give a single element.
    QSet<QString> uids;
    for (const auto& open : m_entries)
        uids.insert(open.second);
    return uids;
}

} // namespace tallyra
