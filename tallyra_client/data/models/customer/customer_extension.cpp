/*
 * Turns the two wire answers about extensions into client values that can be compared and hashed,
 * keeping the customer's and the contact's extension as separate types with the same two fields.
 */
#include "data/models/customer/customer_extension.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CustomerContactExtensionResponseSchema.h"
#include "tallyra_api/gen/CustomerExtensionResponseSchema.h"

namespace tallyra {

CustomerExtension CustomerExtension::fromTallyraCore(const api::CustomerExtensionResponseSchema& wire)
{
    return {toClientEnum(wire.extensionCode), wire.organizationUid};
}

std::size_t CustomerExtension::hash() const
{
    // Hashes both fields that the defaulted equality compares, so equal extensions hash alike.
    return model_hash::fields("CustomerExtension", extensionCode, organizationUid);
}

CustomerContactExtension
CustomerContactExtension::fromTallyraCore(const api::CustomerContactExtensionResponseSchema& wire)
{
    return {toClientEnum(wire.extensionCode), wire.organizationUid};
}

std::size_t CustomerContactExtension::hash() const
{
    return model_hash::fields("CustomerContactExtension", extensionCode, organizationUid);
}

} // namespace tallyra
