/*
 * Fills the opener set through which order screens reach the linked service cases while holding
 * just a CubitBase pointer. One opener creates the cubit as that holder; the others take the
 * holder back, cast it to the concrete type and do nothing useful with a holder of another type.
 */
#include "service/service_order_case/sales/service_sale_cases_registration.h"

#include "app/user/user_manager.h"
#include "core/state/spawn.h"
#include "features/openers/service_sale_cases_openers.h"
#include "service/service_order_case/sales/service_order_sale_cases_widget.h"

namespace tallyra {

namespace {

std::shared_ptr<ServiceOrderSaleCasesCubit> saleCasesOf(const std::shared_ptr<CubitBase>& holder)
{
    // Gives null for a null holder as well as for a cubit of another type.
    return std::dynamic_pointer_cast<ServiceOrderSaleCasesCubit>(holder);
}

} // namespace

void registerServiceSaleCasesOpeners(ServiceOrderCaseRepositories repositories)
{
    ServiceSaleCasesOpeners& openers = openerSet<ServiceSaleCasesOpeners>();
    // The user is read when a holder is made, not at registration. No relation is passed, so links
    // are kept whatever their relation.
    openers.makeHolder = [service = repositories.service](QString orderUid, bool readOnly,
                                                          std::function<void()> onChanged) {
        return std::static_pointer_cast<CubitBase>(ServiceOrderSaleCasesCubit::create(
            readOnly, std::move(orderUid), service, UserManager::instance().user(), std::move(onChanged)));
    };
    openers.makeList = [repositories](std::shared_ptr<CubitBase> holder) -> QWidget* {
        auto cases = saleCasesOf(holder);
        if (!cases)
            return nullptr;
        ServiceOrderSaleCasesWidgetOptions o;
        o.axis = Qt::Horizontal;
        return new ServiceOrderSaleCasesWidget(std::move(cases), repositories, o);
    };
    openers.knownCaseUids = [](const std::shared_ptr<CubitBase>& holder) -> std::optional<QStringList> {
        auto cases = saleCasesOf(holder);
        if (!cases)
            return std::nullopt;
        // Nullopt means the cases are not known, as during a reread; an empty list means the order
        // is known to have none.
        const std::optional<QList<ServiceOrderSaleCase>> known = cases->state().knownCases();
        if (!known)
            return std::nullopt;
        QStringList uids;
        for (const ServiceOrderSaleCase& c : *known)
            uids << c.link.serviceOrderUid;
        return uids;
    };
    openers.reread = [](const std::shared_ptr<CubitBase>& holder) {
        if (auto cases = saleCasesOf(holder); cases && !cases->isClosed())
            spawn(cases->onReread(), QStringLiteral("OrderDetails.saleCasesReread"));
    };
}

} // namespace tallyra
