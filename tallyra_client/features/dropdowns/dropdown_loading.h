#pragma once

#include <QString>

#include "data/repository/repository_frame.h"

namespace tallyra {

// The loading dropdowns and filter entries read every page of their list, this many a page, at
// most this many pages.
inline constexpr qint64 kChoiceListPageSize = 50;
inline constexpr qint64 kChoiceListPagesBound = 50;

// The tenant of the device context, and that of the signed-in user.
QString choiceListDeviceTenantUid();
QString choiceListUserTenantUid();
QString choiceListDeviceStoreUid();

} // namespace tallyra
