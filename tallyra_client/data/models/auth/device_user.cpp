/*
 * Maps the users of the login list from the wire and picks the name to show for each.
 */
#include "data/models/auth/device_user.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/DeviceUserListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(DeviceUser, api::DeviceUserResponseSchema, accountType, displayName, firstname, lastAccessed,
                        lastname, tenantUserUid, userCode, languageCode, pinLocked, pinLockedUntil)

QString DeviceUser::name() const
{
    if (!displayName.isEmpty())
        return displayName;
    // Trimming drops the joining space when one part is empty: "" and "Berg" give "Berg", two
    // empty parts give "".
    return (firstname + QLatin1Char(' ') + lastname).trimmed();
}

DeviceUserListResponse DeviceUserListResponse::fromTallyraCore(const api::DeviceUserListResponse& wire)
{
    // The base converts the page, with DeviceUser's own converter for the entries.
    return {BaseListResponse::fromTallyraCore(wire, &DeviceUser::fromTallyraCore)};
}

} // namespace tallyra
