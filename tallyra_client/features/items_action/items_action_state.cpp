#include "features/items_action/items_action_state.h"

#include "data/models/order/order_item.h"
#include "features/gtin_check/gtin_check_service.h"
#include "features/serialnumber/serialnumber_input_service.h"

namespace tallyra::items_action {

QCoro::Task<SerialnumberInputResult> requestSerialnumber(SerialnumberItem item)
{
    auto task = SerialnumberInputService::instance().requestInput(std::move(item));
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<bool>> requestGtinCheck(OrderItem line)
{
    auto task = GtinCheckService::instance().requestCheck(std::move(line));
    co_return co_await std::move(task);
}

} // namespace tallyra::items_action
