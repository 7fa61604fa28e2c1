/*
 * Keeps one secrets box alive across redraws of the case view and puts it into one of two lists of
 * pieces. The box reports through a callback into a flag it shares with the placement. A changed
 * report queues a rebuild, and the next place() reads the flag to pick the list.
 */
#include "service/service_order_case/secrets/service_order_case_secrets_placement.h"

#include <QCoreApplication>

#include "data/repository/tenant_repository.h"
#include "service/service_order_case/secrets/service_order_case_secrets_box.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/state/service_order_case_state.h"

namespace tallyra {

ServiceOrderCaseSecretsPlacement::ServiceOrderCaseSecretsPlacement(std::function<void()> rebuild)
    : m_rebuild(std::move(rebuild))
{}

ServiceOrderCaseSecretsBoxWidget* ServiceOrderCaseSecretsPlacement::box() const { return m_box.data(); }

void ServiceOrderCaseSecretsPlacement::place(const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                             const ServiceOrderCaseState& s, bool editable,
                                             ServiceOrderCaseViewPieces& pieces)
{
    if (!editable) {
        // The view takes the box out; a box built again reports afresh.
        m_box = nullptr;
        m_holdsSecret = false;
        *m_holds = false;
        return;
    }
    // Required while the settings are not read.
    const bool pinRequired =
        !(s.serviceSettings.isComplete() && s.serviceSettings.data) || s.serviceSettings.data->requirePinCodeForService;
    // The pointer is a QPointer, so a box destroyed elsewhere also reads as null here and is built
    // again.
    if (!m_box) {
        // A new box gets its own flag, so a late report from a dropped box can't alter the flag of
        // its successor. The callback holds copies of the flag and of rebuild, not this object.
        auto holds = std::make_shared<bool>(false);
        m_holds = holds;
        const auto rebuild = m_rebuild;
        m_box = new ServiceOrderCaseSecretsBoxWidget(cubit, TenantRepository(cubit->serviceRepository().api()),
                                                     pinRequired, s.accountsFields(), [holds, rebuild](bool now) {
                                                         // A repeated report ends here; otherwise a rebuild
                                                         // that makes the box report the same value would
                                                         // queue the next rebuild.
                                                         if (*holds == now)
                                                             return;
                                                         *holds = now;
                                                         // Not while the box is drawing the state that told it.
                                                         if (rebuild)
                                                             QMetaObject::invokeMethod(QCoreApplication::instance(),
                                                                                       rebuild, Qt::QueuedConnection);
                                                     });
        m_box->setObjectName(QStringLiteral("ServiceOrderCaseSecretsBox"));
    }
    m_box->setCaseInputs(pinRequired, s.accountsFields(), s.hasCaseCustomer(), s.caseCustomerEmail());
    // Read after setCaseInputs, so a report made during that call already counts in this pass.
    m_holdsSecret = *m_holds;
    if (m_holdsSecret)
        pieces.partsSections.append(m_box);
    else
        pieces.railBottom.append(m_box);
}

} // namespace tallyra
