/*
 * Ties a parts cubit to the life of a dialog by holding it in a QObject child, which closes the
 * cubit when the dialog is destroyed. of hands out the dialog's holder and makes it on first use,
 * wiring the cubit's hooks to the case cubit. addAction gives a callback that starts adding a
 * part.
 */
#include "service/service_order_case/parts/service_order_case_parts_holder.h"

#include <QWidget>

#include "core/state/spawn.h"
#include "data/repository/warehouse_repository.h"
#include "service/service_order_case/parts/on_add_service_order_case_part.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/state/service_order_case_cubit.h"

namespace tallyra {

ServiceOrderCasePartsHolder::ServiceOrderCasePartsHolder(QWidget* dialog,
                                                         std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                         std::shared_ptr<ServiceOrderCasePartsCubit> cubit)
    : QObject(dialog), m_dialog(dialog), m_caseCubit(caseCubit), m_cubit(std::move(cubit))
{
    // For telling objects apart when debugging; find goes by type.
    setObjectName(QStringLiteral("ServiceOrderCasePartsHolder"));
}

// A running coroutine may still own the cubit after this. Closing it lets a look for a lost write
// see that it should stop.
ServiceOrderCasePartsHolder::~ServiceOrderCasePartsHolder() { m_cubit->close(); }

// Searches direct children only, so the holder of a nested dialog is not picked up. A null dialog
// gives null.
ServiceOrderCasePartsHolder* ServiceOrderCasePartsHolder::find(const QWidget* dialog)
{
    return dialog ? dialog->findChild<ServiceOrderCasePartsHolder*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// On later calls for the same dialog the existing holder comes back, and the case cubit and user
// passed in are not used.
ServiceOrderCasePartsHolder* ServiceOrderCasePartsHolder::of(QWidget* dialog,
                                                             const std::shared_ptr<ServiceOrderCaseCubit>& caseCubit,
                                                             const TallyraUser& user)
{
    if (ServiceOrderCasePartsHolder* made = find(dialog))
        return made;
    // The hooks hold the case cubit weakly, so the parts cubit does not keep it alive. Once it is
    // gone they complete without doing anything.
    std::weak_ptr<ServiceOrderCaseCubit> weak = caseCubit;
    auto onCaseWritten = [weak]() -> QCoro::Task<void> {
        if (const auto c = weak.lock()) {
            auto reread = c->onCaseWritten();
            co_await std::move(reread);
        }
    };
    const ServiceOrderCaseState& s = caseCubit->state();
    const ServiceRepository& service = caseCubit->serviceRepository();
    auto cubit = std::make_shared<ServiceOrderCasePartsCubit>(onCaseWritten, caseCubit->productRepository(), service,
                                                              WarehouseRepository(service.api()), s.storeUid,
                                                              caseCubit->serviceOrderUid(), user);
    cubit->setOnCaseAnswerLost([weak]() -> QCoro::Task<void> {
        if (const auto c = weak.lock()) {
            // Nothing has read the case since the write: it shows what it showed before.
            auto following = c->onWriteAnswerLost(c->seen());
            co_await std::move(following);
        }
    });
    // Owned by the dialog as its Qt parent, so callers must not delete it.
    return new ServiceOrderCasePartsHolder(dialog, caseCubit, std::move(cubit));
}

// The callback may outlive the dialog, so it holds weak pointers and does nothing once one of the
// three is gone.
std::function<void()> ServiceOrderCasePartsHolder::addAction() const
{
    QPointer<QWidget> dialog = m_dialog;
    std::weak_ptr<ServiceOrderCaseCubit> caseCubit = m_caseCubit;
    std::weak_ptr<ServiceOrderCasePartsCubit> parts = m_cubit;
    return [dialog, caseCubit, parts] {
        auto c = caseCubit.lock();
        auto p = parts.lock();
        if (!dialog || !c || !p)
            return;
        spawn(onAddServiceOrderCasePart(dialog, c, p), QStringLiteral("ServiceOrderCasePartAdd"));
    };
}

} // namespace tallyra
