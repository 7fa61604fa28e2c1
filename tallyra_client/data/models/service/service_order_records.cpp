#include "data/models/service/service_order_records.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceOrderAssetResponse.h"
#include "tallyra_api/gen/ServiceOrderChecklistAnswerRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistAnswerSchema.h"
#include "tallyra_api/gen/ServiceOrderLinkListResponse.h"
#include "tallyra_api/gen/ServiceOrderQuoteDecisionRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretListResponse.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSigningSessionResponseSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ServiceOrderLink, api::ServiceOrderLinkSchema, serviceOrderUid, storeUid, createdFromStoreUid,
                        serviceNumber, title, serviceState, serviceStatusUid, serviceStatusName, serviceStatusColor,
                        relation)

TALLYRA_MODEL_FROM_WIRE(ServiceOrderAsset, api::ServiceOrderAssetResponse, assetUid, name, description, isPublic,
                        customerVisible, publicUrl, mimeType, size, createdAt, createdBy, tenantUserUid,
                        tenantUserDisplayName)

bool serviceOrderAssetIsImage(const ServiceOrderAsset& asset) { return asset.mimeType.startsWith(u"image/"); }

ServiceOrderChecklistAnswer
ServiceOrderChecklistAnswer::fromTallyraCore(const api::ServiceOrderChecklistAnswerSchema& wire)
{
    return {
        wire.serviceJobTypeUid,          wire.item,      wire.checked, wire.tenantUserUid, wire.tenantUserDisplayName,
        wire.screenAccountTenantUserUid, wire.answeredAt};
}

std::size_t ServiceOrderChecklistAnswer::hash() const
{
    return model_hash::fields("ServiceOrderChecklistAnswer", serviceJobTypeUid, item, checked, tenantUserUid,
                              tenantUserDisplayName, screenAccountTenantUserUid, answeredAt);
}

TALLYRA_MODEL_FROM_WIRE(ServiceOrderSecret, api::ServiceOrderSecretResponseSchema, secretUid, serviceOrderUid, label,
                        username, serviceFormFieldUid, createdAt, createdBy)

ServiceOrderSecretReveal
ServiceOrderSecretReveal::fromTallyraCore(const api::ServiceOrderSecretRevealResponseSchema& wire)
{
    return {wire.label, wire.value};
}

std::size_t ServiceOrderSecretReveal::hash() const
{
    return model_hash::fields("ServiceOrderSecretReveal", label, value);
}

TALLYRA_MODEL_FROM_WIRE(ServiceTermsAcceptance, api::ServiceTermsAcceptanceResponseSchema, acceptanceUid,
                        serviceOrderUid, method, signature, termsText, termsUrl, acceptedAt, voidReason)

ServiceOrderSigningSession
ServiceOrderSigningSession::fromTallyraCore(const api::ServiceOrderSigningSessionResponseSchema& wire)
{
    return {wire.signingUrl, wire.expiresAt};
}

std::size_t ServiceOrderSigningSession::hash() const
{
    return model_hash::fields("ServiceOrderSigningSession", signingUrl, expiresAt);
}

TALLYRA_MODEL_TO_WIRE(ServiceOrderChecklistAnswerRequest, api::ServiceOrderChecklistAnswerRequestSchema,
                      serviceJobTypeUid, item, checked)

std::size_t ServiceOrderChecklistAnswerRequest::hash() const
{
    return model_hash::fields("ServiceOrderChecklistAnswerRequest", serviceJobTypeUid, item, checked);
}

api::ServiceOrderQuoteRequestSchema ServiceOrderQuoteRequest::toTallyraCore() const
{
    api::ServiceOrderQuoteRequestSchema wire;
    wire.quotedPrice = quotedPrice;
    QList<api::MessageTypeENUM> channels;
    for (MessageTypeENUM channel : notifications) {
        if (channel != MessageTypeENUM::unknown)
            channels.append(toTallyraCoreEnum(channel));
    }
    wire.notifications = channels;
    return wire;
}

std::size_t ServiceOrderQuoteRequest::hash() const
{
    return model_hash::fields("ServiceOrderQuoteRequest", quotedPrice, notifications);
}

TALLYRA_MODEL_TO_WIRE(ServiceOrderQuoteDecisionRequest, api::ServiceOrderQuoteDecisionRequestSchema, decision, via)

std::size_t ServiceOrderQuoteDecisionRequest::hash() const
{
    return model_hash::fields("ServiceOrderQuoteDecisionRequest", decision, via);
}

api::ServiceOrderSecretCreateRequestSchema ServiceOrderSecretCreate::toTallyraCore() const
{
    const ServiceOrderSecretCreate& model = *this;
    api::ServiceOrderSecretCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(secretUid, value, serviceFormFieldUid);
    if (!label.isEmpty())
        wire.label = label;
    if (!username.isEmpty())
        wire.username = username;
    return wire;
}

std::size_t ServiceOrderSecretCreate::hash() const
{
    return model_hash::fields("ServiceOrderSecretCreate", secretUid, label, username, value, serviceFormFieldUid);
}

api::ServiceTermsAcceptanceCreateRequestSchema ServiceTermsAcceptanceCreate::toTallyraCore() const
{
    const ServiceTermsAcceptanceCreate& model = *this;
    api::ServiceTermsAcceptanceCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(acceptanceUid, signature);
    switch (method) {
    case ServiceTermsAcceptanceMethodENUM::counterDevice:
        wire.method = api::ServiceTermsRecordedViaENUM::counterDevice;
        break;
    case ServiceTermsAcceptanceMethodENUM::inStore:
        wire.method = api::ServiceTermsRecordedViaENUM::inStore;
        break;
    case ServiceTermsAcceptanceMethodENUM::portalLink:
    case ServiceTermsAcceptanceMethodENUM::unknown:
        wire.method = api::ServiceTermsRecordedViaENUM::swaggerGeneratedUnknown;
        break;
    }
    return wire;
}

std::size_t ServiceTermsAcceptanceCreate::hash() const
{
    return model_hash::fields("ServiceTermsAcceptanceCreate", acceptanceUid, method, signature);
}

ServiceOrderLinkListResponse
ServiceOrderLinkListResponse::fromTallyraCore(const api::ServiceOrderLinkListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceOrderLink::fromTallyraCore)};
}

ServiceOrderSecretListResponse
ServiceOrderSecretListResponse::fromTallyraCore(const api::ServiceOrderSecretListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceOrderSecret::fromTallyraCore)};
}

ServiceTermsAcceptanceListResponse
ServiceTermsAcceptanceListResponse::fromTallyraCore(const api::ServiceTermsAcceptanceListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceTermsAcceptance::fromTallyraCore)};
}

} // namespace tallyra
