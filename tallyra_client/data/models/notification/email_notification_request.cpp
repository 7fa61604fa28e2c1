#include "data/models/notification/email_notification_request.h"

#include "tallyra_api/gen/EmailNotificationRequestSchema.h"

namespace tallyra {

api::EmailNotificationRequestSchema EmailNotificationRequest::toTallyraCore() const
{
    api::EmailNotificationRequestSchema wire;
    wire.recepients = recepients;
    wire.subject = subject;
    wire.body = body;
    wire.includePDF = includePDF;
    for (const auto& file : attachments)
        wire.attachments.append(file.toTallyraCore());
    return wire;
}

} // namespace tallyra
