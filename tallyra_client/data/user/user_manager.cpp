/*
 * Keeps the one signed-in user and a timer beside it; setting or clearing the user changes both
 * together.
 */
#include "data/user/user_manager.h"

#include "core/root/app_root.h"

namespace tallyra {

UserManager& UserManager::instance() { return AppRoot::self().part<UserManager>(); }

UserManager& UserManager::rootDefault()
{
    static UserManager process;
    return process;
}

SignInCredentials UserManager::signInCredentials() const
{
    // Without a tenant user the uid is an empty text.
    return {m_user.username, m_user.password, m_user.tenantUser ? m_user.tenantUser->tenantUserUid : QString()};
}

void UserManager::setUser(TallyraUser user)
{
    m_user = std::move(user);
    // The callback is empty because only whether the timer still runs matters, which
    // isPasswordJustEntered() reads.
    m_justEntered = appClock().singleShot(passwordJustEnteredMs, [] {});
}

void UserManager::clearUser()
{
    m_user = TallyraUser::empty();
    m_justEntered.cancel();
}

void UserManager::updateLanguageCode(const QString& code)
{
    m_user = m_user.copyWith(std::nullopt, std::nullopt, code);
}

} // namespace tallyra
