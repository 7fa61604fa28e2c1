#pragma once

#include "tallyra_api/gen/TenantUserResponseSchema.h"

namespace tallyra::standin {

struct Call;
struct StandinUser;

// The tenant user record of a user, with the PIN lock as it stands now.
api::TenantUserResponseSchema tenantUserRecord(Call& call, const StandinUser& user);

} // namespace tallyra::standin
