/*
 * Looks up one order by its number and reports the outcome as a state: in progress first, then
 * complete with the order or failed with a message. A blank number, no match and a read that
 * throws all end as failed, so a listener needs one path for the three.
 */
#include "features/sale/return_shortcut/return_shortcut_dialog_cubit.h"

#include "data/repository/order_repository.h"
#include "l10n/app_localizations.h"

namespace tallyra {

std::shared_ptr<ReturnShortcutDialogCubit> ReturnShortcutDialogCubit::create(OrderByNumberRead read)
{
    return std::shared_ptr<ReturnShortcutDialogCubit>(new ReturnShortcutDialogCubit(std::move(read)));
}

OrderByNumberRead ReturnShortcutDialogCubit::readOf(const OrderRepository& repository)
{
    return [&repository](QString orderNumber) { return repository.getOrderByOrderNumber(std::move(orderNumber)); };
}

ReturnShortcutDialogCubit::ReturnShortcutDialogCubit(OrderByNumberRead read)
    : Cubit(AsyncData<Order>::idle()), m_read(std::move(read))
{}

QCoro::Task<void> ReturnShortcutDialogCubit::onGetOrderByOrderNumber(QString orderNumber)
{
    // Keeps the cubit alive across the await, as its owner may let go of it before the read
    // returns.
    auto self = selfPtr(this);
    // Sent even for a blank number, so that a repeated failure still shows up as a change of
    // status.
    emit(AsyncData<Order>::inProgress());
    const QString number = orderNumber.trimmed();
    const QString notFound = AppLocalizations::current().getOrderByOrderNumberErrorText(number);
    if (number.isEmpty()) {
        emit(AsyncData<Order>::failed(notFound));
        co_return;
    }
    std::optional<Order> found;
    std::exception_ptr failure;
    try {
        auto read = m_read(number);
        found = co_await std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        emit(AsyncData<Order>::failed(exceptionMessage(failure)));
    else if (!found)
        emit(AsyncData<Order>::failed(notFound));
    else
        emit(AsyncData<Order>::complete(std::move(*found)));
}

} // namespace tallyra
