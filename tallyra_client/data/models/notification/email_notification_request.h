#pragma once

#include <QList>
#include <QString>

#include "core/files/base64_encoded_file.h"

namespace tallyra::api {
struct EmailNotificationRequestSchema;
}

namespace tallyra {

// An e-mail that carries a document: the backend's own PDF when asked, and files the user added.
struct EmailNotificationRequest {
    // The addresses; the wire spells the key "recepients".
    QList<QString> recepients;
    QString subject;
    QString body;
    bool includePDF = false;
    QList<Base64EncodedFile> attachments;

    api::EmailNotificationRequestSchema toTallyraCore() const;
    bool operator==(const EmailNotificationRequest&) const = default;
};

} // namespace tallyra
