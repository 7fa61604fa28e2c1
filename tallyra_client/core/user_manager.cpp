#include "core/user_manager.h"

namespace tallyra {

namespace {
UserManager*& installed()
{
    static UserManager* m = nullptr;
    return m;
}
} // namespace

UserManager& UserManager::instance()
{
    static UserManager process;
    return installed() ? *installed() : process;
}

void UserManager::setInstance(UserManager* manager) { installed() = manager; }

void UserManager::setUser(TallyraUser user)
{
    m_user = std::move(user);
    m_justEntered = appClock().singleShot(passwordJustEnteredMs, [] {});
}

void UserManager::clearUser()
{
    m_user = TallyraUser::empty();
    m_justEntered.cancel();
}

void UserManager::updateLanguageCode(const QString& code) { m_user = m_user.copyWith(std::nullopt, std::nullopt, code); }

} // namespace tallyra
