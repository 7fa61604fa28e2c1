#pragma once

// The keys of an open case, as one table: each key's condition, and the binding that lives once
// its action exists.

#include <QList>
#include <QString>
#include <functional>

#include "core/keyboard/shortcuts.h"
#include "service/service_order_case/rules/service_order_case_reach.h"

namespace tallyra {

struct ServiceOrder;

enum class ServiceOrderCaseShortcutENUM { papers, status, assignToMe, note, message, addPart };

struct ServiceOrderCaseShortcutRow {
    ServiceOrderCaseShortcutENUM shortcut;
    ShortcutConfig keys;
    // The row's condition holds for this case.
    bool bound = false;
};

// The six rows in their order: Ctrl+P always; Ctrl+U, Ctrl+N and Ctrl+Shift+M when the user's
// store takes part; Ctrl+Shift+A when the user may take the case; Ctrl+Shift+P for the case store
// and the workshop.
QList<ServiceOrderCaseShortcutRow> serviceOrderCaseShortcutTable(const ServiceOrderCaseReach& reach,
                                                                 bool canAssignToMe);

// The user has a tenant user uid, may change the case, and does not hold it already.
bool serviceOrderCaseCanAssignToMe(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach,
                                   const QString& tenantUserUid);

// The actions the case has so far; a missing one binds no key.
struct ServiceOrderCaseShortcutActions {
    std::function<void()> papers{};
    std::function<void()> status{};
    std::function<void()> assignToMe{};
    std::function<void()> note{};
    std::function<void()> message{};
    std::function<void()> addPart{};
};

ShortcutBindings serviceOrderCaseShortcutBindings(const QList<ServiceOrderCaseShortcutRow>& table,
                                                  const ServiceOrderCaseShortcutActions& actions);

} // namespace tallyra
