#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/customer_enums.h"
#include "core/state/wrapped.h"
#include "core/time/date_utils.h"
#include "data/models/customer/customer.h"
#include "features/filter/filter/base_filter.h"

namespace tallyra {

struct NotificationSearchSchema;

// What a message list looks for and which of it the filter dialog offers. Every list starts from
// one of the presets; the order and purchase order are never shown and never change.
class NotificationSearchFilter final : public BaseFilter {
public:
    NullableFilterValue<MessageTypeENUM> messageType;
    NullableFilterValue<DateRange> createdAt;
    NullableFilterValue<Customer> customer;
    NullableFilterValue<QString> storeUid;
    NullableFilterValue<QString> purchaseOrderUid;
    NullableFilterValue<QString> orderUid;

    NotificationSearchFilter() = default;
    NotificationSearchFilter(const NotificationSearchFilter&) = default;
    NotificationSearchFilter& operator=(const NotificationSearchFilter&) = default;

    QList<const FilterValueBase*> filterValues() const override;

    // The store's message history: every filter shown, the device's store chosen.
    static NotificationSearchFilter general();
    static NotificationSearchFilter individualCustomer(const Customer& customer);
    static NotificationSearchFilter order(const QString& orderUid);
    // E-mails only.
    static NotificationSearchFilter purchaseOrder(const QString& purchaseOrderUid);

    // A given value replaces that value (a wrapped none clears it); the show flags stay.
    NotificationSearchFilter copyWith(std::optional<Wrapped<MessageTypeENUM>> messageType,
                                      std::optional<Wrapped<DateRange>> createdAt = std::nullopt,
                                      std::optional<Wrapped<Customer>> customer = std::nullopt,
                                      std::optional<Wrapped<QString>> storeUid = std::nullopt) const;

    // The request of a search: the filter's values and the text; the organisation is the caller's.
    NotificationSearchSchema toSearchSchema(const QString& organizationUid, const std::optional<QString>& query) const;
};

} // namespace tallyra
