/*
 * Turns what a user may do with a case into live key bindings in two steps. The table pairs each
 * shortcut with its keys and a condition, and the binding step then joins the rows that hold with
 * the actions supplied. Nothing is stored here, so a change of reach, assignee or actions takes
 * effect only once the steps run again.
 */
#include "service/service_order_case/dialog/service_order_case_shortcuts.h"

#include "data/models/service/service_order.h"

namespace tallyra {

// Rows whose condition fails stay in the list with bound false. For a store of kind other that is
// not the owner and cannot assign, only the papers row is bound.
QList<ServiceOrderCaseShortcutRow> serviceOrderCaseShortcutTable(const ServiceOrderCaseReach& reach, bool canAssignToMe)
{
    const bool takesPart = reach.caseStore != ServiceOrderCaseStoreENUM::other;
    return {
        {ServiceOrderCaseShortcutENUM::papers, ShortcutConfig(Qt::Key_P, true), true},
        {ServiceOrderCaseShortcutENUM::status, ShortcutConfig(Qt::Key_U, true), takesPart},
        {ServiceOrderCaseShortcutENUM::assignToMe, ShortcutConfig(Qt::Key_A, true, true), canAssignToMe},
        {ServiceOrderCaseShortcutENUM::note, ShortcutConfig(Qt::Key_N, true), takesPart},
        {ServiceOrderCaseShortcutENUM::message, ShortcutConfig(Qt::Key_M, true, true), takesPart},
        {ServiceOrderCaseShortcutENUM::addPart, ShortcutConfig(Qt::Key_P, true, true), reach.isOwner()},
    };
}

// A case without an assignee passes the last test, because the user's uid is known to be non-empty
// by then. A case held by u1 gives false for u1 and, if editable, true for u2.
bool serviceOrderCaseCanAssignToMe(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach,
                                   const QString& tenantUserUid)
{
    return !tenantUserUid.isEmpty() && reach.canEditOrder() && serviceOrder.assignedUserUid != tenantUserUid;
}

ShortcutBindings serviceOrderCaseShortcutBindings(const QList<ServiceOrderCaseShortcutRow>& table,
                                                  const ServiceOrderCaseShortcutActions& actions)
{
    ShortcutBindings out;
    for (const ServiceOrderCaseShortcutRow& row : table) {
        if (!row.bound)
            continue;
        std::function<void()> action;
        switch (row.shortcut) {
        case ServiceOrderCaseShortcutENUM::papers:
            action = actions.papers;
            break;
        case ServiceOrderCaseShortcutENUM::status:
            action = actions.status;
            break;
        case ServiceOrderCaseShortcutENUM::assignToMe:
            action = actions.assignToMe;
            break;
        case ServiceOrderCaseShortcutENUM::note:
            action = actions.note;
            break;
        case ServiceOrderCaseShortcutENUM::message:
            action = actions.message;
            break;
        case ServiceOrderCaseShortcutENUM::addPart:
            action = actions.addPart;
            break;
        }
        // A row needs both its condition and an action: with papers and status bound but only
        // actions.papers set, one binding comes out.
        if (action)
            out.append(row.keys.bind(std::move(action)));
    }
    return out;
}

} // namespace tallyra
