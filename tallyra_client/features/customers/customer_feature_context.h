#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

#include "features/customers/contacts/customer_contacts_backend.h"
#include "features/customers/edit/customer_edit_dialog.h"
#include "features/customers/groups/customer_group_backend.h"
#include "features/customers/info/customer_info_backend.h"
#include "features/customers/search/customer_search_cubits.h"
#include "features/notifications/search/notification_search_context.h"
#include "features/notifications/sms/create_sms_notification_cubit.h"

class QWidget;

namespace tallyra {

// What the customer search, the customer information dialog and their dialogs reach: the
// backends of each and the open sale (in dialogs.sale).
struct CustomerFeatureContext {
    CustomerDialogsContext dialogs;
    CustomerSearchBackend search;
    CustomerInfoBackend info;
    // The customer groups page, the group dialog and the customer's groups tab.
    CustomerGroupBackend groups;
    // A customer's saved addresses and the contact register.
    CustomerContactsBackend contacts;
    SendNotificationFn sendSms;
    // The customer's messages tab.
    NotificationSearchContext messages;
    // Chooses a store printer for the membership card and completes with its uid, or none when
    // nothing was chosen; without it the card cannot be printed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> chooseMembershipCardPrinter;
};

} // namespace tallyra
