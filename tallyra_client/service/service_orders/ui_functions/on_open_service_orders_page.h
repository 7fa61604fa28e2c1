#pragma once

// Opening the service workspace from elsewhere than the main menu: on a list, an open state, or
// with one case opened over it.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/enums/service_enums.h"
#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/service/service_saved_list.h"

class QWidget;

namespace tallyra {

// What the workspace shows first; a page acts on one request object once.
struct ServiceOrdersOpenRequest {
    std::optional<ServiceBuiltInListENUM> builtInList;
    std::optional<ServiceSavedList> savedList;
    std::optional<ServiceStateENUM> openState;
    // A case opened over the page.
    std::optional<QString> serviceOrderUid;
    // The other stores as the caller knows them; used with a built-in list.
    QList<QString> otherStoreUids;

    bool namesList() const { return builtInList || savedList || openState; }
};

using ServiceOrdersOpenRequestPtr = std::shared_ptr<const ServiceOrdersOpenRequest>;

// Builds the workspace page for a request; the app registers it with the page's repositories.
struct ServiceOrdersPageOpeners {
    OpenerSlot<QWidget*(QWidget* context, ServiceOrdersOpenRequestPtr request)> buildPage;
};

// Makes the workspace the active main page, acting on the request. Nothing happens outside a
// window with the main menu, or when the menu holds no workspace.
void onOpenServiceOrdersPage(QWidget* context, ServiceOrdersOpenRequestPtr request);

// Back to the case a sale was made from: the workspace with that case opened over it.
void onReturnToServiceOrder(QWidget* context, const QString& serviceOrderUid);

} // namespace tallyra
