#pragma once

#include <QString>

#include "data/models/tallyra_user.h"

namespace tallyra {

// The result of a sign-in: the user's access token and the signed-in user.
struct LoginResponse {
    QString accessToken;
    TallyraUser user;

    bool operator==(const LoginResponse&) const = default;
};

} // namespace tallyra
