#pragma once

#include "core/time/clock.h"
#include "data/models/tallyra_user.h"
#include "http/auth_contexts.h"

namespace tallyra {

// Holds the signed-in user for the whole run (the empty user while nobody is signed in).
class UserManager : public SignedInUser {
public:
    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<UserManager>, nullptr gives the process's own back.
    static UserManager& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static UserManager& rootDefault();

public:
    // How long a password counts as just entered after setUser.
    static constexpr int passwordJustEnteredMs = 10000;

    const TallyraUser& user() const { return m_user; }
    bool hasUser() const { return !m_user.username.isEmpty(); }
    // The user name, the password and the tenant user's uid of the held user.
    SignInCredentials signInCredentials() const override;

    // Replaces the user and starts the just-entered-password time again.
    void setUser(TallyraUser user);
    // The empty user; the just-entered-password time ends.
    void clearUser();
    void updateLanguageCode(const QString& code);

    // True within 10 seconds of the last setUser.
    bool isPasswordJustEntered() const { return m_justEntered.isActive(); }

private:
    TallyraUser m_user;
    TimerHandle m_justEntered;
};

} // namespace tallyra
