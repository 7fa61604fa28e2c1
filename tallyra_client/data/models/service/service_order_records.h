#pragma once

// What hangs on a case besides its lines and its log: the cases linked to a sales order, attached
// files, checklist answers, quotes and the customer's decision, stored credentials, the customer's
// acceptances of the service terms and the remote signing session.
//
// A stored secret never holds the credential. Only ServiceOrderSecretCreate::value and
// ServiceOrderSecretReveal::value do; neither is written to a log, a debug text or a crash report.

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ServiceOrderAssetResponse;
struct ServiceOrderChecklistAnswerRequestSchema;
struct ServiceOrderChecklistAnswerSchema;
struct ServiceOrderLinkListResponse;
struct ServiceOrderLinkSchema;
struct ServiceOrderQuoteDecisionRequestSchema;
struct ServiceOrderQuoteRequestSchema;
struct ServiceOrderSecretCreateRequestSchema;
struct ServiceOrderSecretListResponse;
struct ServiceOrderSecretResponseSchema;
struct ServiceOrderSecretRevealResponseSchema;
struct ServiceOrderSigningSessionResponseSchema;
struct ServiceTermsAcceptanceCreateRequestSchema;
struct ServiceTermsAcceptanceListResponse;
struct ServiceTermsAcceptanceResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A case linked to a sales order.
struct ServiceOrderLink {
    QString serviceOrderUid;
    QString storeUid;
    QString createdFromStoreUid;
    QString serviceNumber;
    QString title;
    ServiceStateENUM serviceState = ServiceStateENUM::unknown;
    QString serviceStatusUid;
    QString serviceStatusName;
    QString serviceStatusColor;
    ServiceOrderLinkRelationENUM relation = ServiceOrderLinkRelationENUM::unknown;

    static ServiceOrderLink fromTallyraCore(const api::ServiceOrderLinkSchema& wire);

    bool operator==(const ServiceOrderLink&) const = default;
    std::size_t hash() const;
};

// An image or document attached to a case.
struct ServiceOrderAsset {
    QString assetUid;
    QString name;
    QString description;
    bool isPublic = false;
    bool customerVisible = false;
    QString publicUrl;
    QString mimeType;
    // As the backend writes it.
    QString size;
    api::DateTime createdAt;
    QString createdBy;
    QString tenantUserUid;
    QString tenantUserDisplayName;

    static ServiceOrderAsset fromTallyraCore(const api::ServiceOrderAssetResponse& wire);

    bool operator==(const ServiceOrderAsset&) const = default;
    std::size_t hash() const;
};

// The asset is a picture (its MIME type is an image type).
bool serviceOrderAssetIsImage(const ServiceOrderAsset& asset);

// One answer of a work checklist and who gave it.
struct ServiceOrderChecklistAnswer {
    QString serviceJobTypeUid;
    QString item;
    bool checked = false;
    QString tenantUserUid;
    QString tenantUserDisplayName;
    QString screenAccountTenantUserUid;
    api::DateTime answeredAt;

    static ServiceOrderChecklistAnswer fromTallyraCore(const api::ServiceOrderChecklistAnswerSchema& wire);

    bool operator==(const ServiceOrderChecklistAnswer&) const = default;
    std::size_t hash() const;
};

// A stored credential of the customer's device: its label and user name, never the credential.
struct ServiceOrderSecret {
    QString secretUid;
    QString serviceOrderUid;
    QString label;
    QString username;
    // The form field it answers.
    QString serviceFormFieldUid;
    api::DateTime createdAt;
    QString createdBy;

    static ServiceOrderSecret fromTallyraCore(const api::ServiceOrderSecretResponseSchema& wire);

    bool operator==(const ServiceOrderSecret&) const = default;
    std::size_t hash() const;
};

// What a successful reveal returns.
struct ServiceOrderSecretReveal {
    QString label;
    // The credential.
    QString value;

    static ServiceOrderSecretReveal fromTallyraCore(const api::ServiceOrderSecretRevealResponseSchema& wire);

    bool operator==(const ServiceOrderSecretReveal&) const = default;
    std::size_t hash() const;
};

struct ServiceTermsAcceptance {
    QString acceptanceUid;
    QString serviceOrderUid;
    ServiceTermsAcceptanceMethodENUM method = ServiceTermsAcceptanceMethodENUM::unknown;
    // The customer's drawn signature.
    QString signature;
    QString termsText;
    QString termsUrl;
    api::DateTime acceptedAt;
    // Empty unless the acceptance was voided.
    QString voidReason;

    static ServiceTermsAcceptance fromTallyraCore(const api::ServiceTermsAcceptanceResponseSchema& wire);

    bool operator==(const ServiceTermsAcceptance&) const = default;
    std::size_t hash() const;
};

// The address the customer opens to sign the terms, and until when it works.
struct ServiceOrderSigningSession {
    QString signingUrl;
    api::DateTime expiresAt;

    static ServiceOrderSigningSession fromTallyraCore(const api::ServiceOrderSigningSessionResponseSchema& wire);

    bool operator==(const ServiceOrderSigningSession&) const = default;
    std::size_t hash() const;
};

// Sets one checklist answer; an absent `checked` clears it.
struct ServiceOrderChecklistAnswerRequest {
    QString serviceJobTypeUid;
    QString item;
    std::optional<bool> checked;

    api::ServiceOrderChecklistAnswerRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderChecklistAnswerRequest&) const = default;
    std::size_t hash() const;
};

// A quote, sent to the customer on the given channels.
struct ServiceOrderQuoteRequest {
    qint64 quotedPrice = 0;
    QList<MessageTypeENUM> notifications;

    api::ServiceOrderQuoteRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderQuoteRequest&) const = default;
    std::size_t hash() const;
};

// The customer's answer to a quote and how it came.
struct ServiceOrderQuoteDecisionRequest {
    ServiceQuoteDecisionENUM decision = ServiceQuoteDecisionENUM::unknown;
    // Only inPerson, phone and written go by name; the others go as the unknown way.
    ServiceQuoteDecisionViaENUM via = ServiceQuoteDecisionViaENUM::unknown;

    api::ServiceOrderQuoteDecisionRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderQuoteDecisionRequest&) const = default;
    std::size_t hash() const;
};

// Stores a credential of the customer's device. The uid is made once by the caller and kept, so a
// retried write sends the same one.
struct ServiceOrderSecretCreate {
    QString secretUid;
    // Sent as absent when empty.
    QString label;
    // Sent as absent when empty.
    QString username;
    // The credential.
    QString value;
    std::optional<QString> serviceFormFieldUid;

    api::ServiceOrderSecretCreateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderSecretCreate&) const = default;
    std::size_t hash() const;
};

// Records the customer's acceptance of the terms; the uid is made once by the caller and kept.
struct ServiceTermsAcceptanceCreate {
    QString acceptanceUid;
    // Only counterDevice and inStore go by name.
    ServiceTermsAcceptanceMethodENUM method = ServiceTermsAcceptanceMethodENUM::unknown;
    // Absent when recorded in store without one.
    std::optional<QString> signature;

    api::ServiceTermsAcceptanceCreateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceTermsAcceptanceCreate&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceOrderLink& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderAsset& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderChecklistAnswer& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderSecret& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderSecretReveal& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceTermsAcceptance& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderSigningSession& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderChecklistAnswerRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderQuoteRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderQuoteDecisionRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderSecretCreate& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceTermsAcceptanceCreate& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ServiceOrderLinkListResponse : BaseListResponse<ServiceOrderLink> {
    static ServiceOrderLinkListResponse fromTallyraCore(const api::ServiceOrderLinkListResponse& wire);
};

struct ServiceOrderSecretListResponse : BaseListResponse<ServiceOrderSecret> {
    static ServiceOrderSecretListResponse fromTallyraCore(const api::ServiceOrderSecretListResponse& wire);
};

struct ServiceTermsAcceptanceListResponse : BaseListResponse<ServiceTermsAcceptance> {
    static ServiceTermsAcceptanceListResponse fromTallyraCore(const api::ServiceTermsAcceptanceListResponse& wire);
};

} // namespace tallyra
