#include "features/rma_orders/rma_order_openers.h"

#include <QDebug>

namespace tallyra {

RMAOrderOpeners& RMAOrderOpeners::instance()
{
    static RMAOrderOpeners openers;
    return openers;
}

QCoro::Task<void> onOpenRMAOrderDialog(QWidget* context, QString rmaOrderUid)
{
    const auto& open = RMAOrderOpeners::instance().openRMAOrderDialog;
    if (!open) {
        qWarning() << "No return-to-supplier order dialog is registered";
        co_return;
    }
    auto opening = open(context, std::move(rmaOrderUid));
    co_await std::move(opening);
}

} // namespace tallyra
