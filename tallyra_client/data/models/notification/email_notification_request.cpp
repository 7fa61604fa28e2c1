#include "data/models/notification/email_notification_request.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/EmailNotificationRequestSchema.h"

namespace tallyra {

api::EmailNotificationRequestSchema EmailNotificationRequest::toTallyraCore() const
{
    const EmailNotificationRequest& model = *this;
    api::EmailNotificationRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(recepients, subject, body, includePDF);
    for (const auto& file : attachments)
        wire.attachments.append(file.toTallyraCore());
    return wire;
}

} // namespace tallyra
