#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "standin/answer.h"
#include "standin/store.h"

namespace tallyra::standin {

struct Request;

// The service inbox: each user's notifications (table serviceUserNotifications, the user in
// "tenantUserUid"), newest first.
namespace service_inbox {
inline const QString kNotifications = QStringLiteral("serviceUserNotifications");
// Adds a notification of the user made now: the keys of one inbox line, the uid made when none is
// given; answers the stored record.
Json addNotification(StandinStore& store, const QString& tenantUserUid, Json notification, const QDateTime& now);
// The control channel's route, under "/_standin/":
//   POST users/{tenantUserUid}/service-notifications  {"type", "title", "body", "serviceOrderUid", ...}
// None when the path is another; throws a refusal for an unknown user or a bad body.
std::optional<Answer> control(StandinStore& store, const Request& request, const QDateTime& now);
} // namespace service_inbox

} // namespace tallyra::standin
