/*
 * Runs the hand-out of cases as coroutines around a status write. A sale's offer goes through the
 * hand-out cubit, which marks the case as running, lets one write or one dialog finish and then
 * records the result. The case header's hand-out works on the case cubit instead and sets no such
 * mark. Small scope objects end marks and close cubits, so an early return or an exception cleans
 * up in the same way as success.
 */
#include "service/service_order_case/hand_out/on_hand_out_service_order.h"

#include <QPointer>
#include <QWidget>

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/user/user_manager.h"
#include "service/service_order_case/hand_out/service_order_hand_out_views.h"
#include "service/service_order_case/rules/service_order_hand_out.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/ui_functions/on_change_service_order_case.h"
#include "service/service_order_case/ui_functions/on_change_service_order_status.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

// Ends the case's hand-out mark whichever way the hand-out ends.
class HandOutRun {
public:
    // Construct this only after onHandOutStarted has accepted the same case uid, since the
    // destructor ends that mark unconditionally.
    HandOutRun(std::shared_ptr<ServiceOrderHandOutCubit> cubit, QString caseUid)
        : m_cubit(std::move(cubit)), m_caseUid(std::move(caseUid))
    {}
    ~HandOutRun() { m_cubit->onHandOutEnded(m_caseUid); }
    HandOutRun(const HandOutRun&) = delete;
    HandOutRun& operator=(const HandOutRun&) = delete;

private:
    std::shared_ptr<ServiceOrderHandOutCubit> m_cubit;
    QString m_caseUid;
};

// Closes the status change cubit when the surrounding coroutine ends, which is after the awaited
// write has finished or thrown.
class StatusChangeClose {
public:
    explicit StatusChangeClose(std::shared_ptr<ServiceOrderStatusChangeCubit> change) : m_change(std::move(change)) {}
    ~StatusChangeClose() { m_change->close(); }
    StatusChangeClose(const StatusChangeClose&) = delete;
    StatusChangeClose& operator=(const StatusChangeClose&) = delete;

private:
    std::shared_ptr<ServiceOrderStatusChangeCubit> m_change;
};

// Writes one known status without a dialog. The status change cubit lives just for this write and
// gets its keys from the hand-out cubit, by case uid.
QCoro::Task<ServiceOrderStatusChangeOutcome> writeHandOutStatus(QWidget* context,
                                                                std::shared_ptr<ServiceOrderHandOutCubit> cubit,
                                                                ServiceOrderHandOutOffer offer, ServiceStatus status)
{
    ServiceOrderStatusChangeFacts facts;
    facts.serviceStatuses = offer.statuses;
    const QString caseUid = offer.link.serviceOrderUid;
    auto change = std::make_shared<ServiceOrderStatusChangeCubit>(cubit->statusChangeKeys(caseUid), caseUid,
                                                                  cubit->repository(), cubit->user(), facts);
    StatusChangeClose closing(change);
    auto writing = onWriteServiceOrderStatus(context, change, std::move(status));
    co_return co_await std::move(writing);
}

QCoro::Task<ServiceOrderStatusChangeOutcome>
chooseHandOutStatus(QWidget* context, std::shared_ptr<ServiceOrderHandOutCubit> cubit, ServiceOrderHandOutOffer offer)
{
    ServiceOrderStatusChangeFacts facts;
    facts.serviceStatuses = offer.statuses;
    ServiceOrderStatusChangeDialog::Options options;
    options.choices = offer.choices();
    // Without ready choices in the offer, the dialog gets a function that filters them out of the
    // statuses once those are read. With ready choices the filter is not set.
    if (!options.choices)
        options.choicesFromReadStatuses = [](const QList<ServiceStatus>& statuses) {
            return serviceOrderHandOutStatuses(statuses);
        };
    options.isOneStateChoice = true;
    const QString caseUid = offer.link.serviceOrderUid;
    auto opening = onChangeServiceOrderStatus(context, std::move(facts), cubit->statusChangeKeys(caseUid), caseUid,
                                              cubit->repository(), cubit->user(), std::move(options));
    co_return co_await std::move(opening);
}

} // namespace

QCoro::Task<bool> onHandOutServiceOrder(QWidget* context, std::shared_ptr<ServiceOrderHandOutCubit> cubit,
                                        ServiceOrderHandOutOffer offer)
{
    const QString caseUid = offer.link.serviceOrderUid;
    // A refused start returns before HandOutRun exists, so this call never ends a mark that it did
    // not set.
    if (!cubit->onHandOutStarted(caseUid))
        co_return false;
    HandOutRun run(cubit, caseUid);
    ServiceOrderStatusChangeOutcome outcome;
    // A target means there is nothing to choose, so the status is written directly; without one
    // the user picks it in the dialog. Both ways give the same outcome type, and the steps below
    // treat them alike.
    if (const std::optional<ServiceStatus> target = offer.target()) {
        auto writing = writeHandOutStatus(context, cubit, offer, *target);
        outcome = co_await std::move(writing);
    } else {
        auto choosing = chooseHandOutStatus(context, cubit, offer);
        outcome = co_await std::move(choosing);
    }
    if (!outcome.written)
        co_return false;
    // The hand-out is recorded only after a confirmed write. The recording is awaited while run is
    // still alive, so the case stays marked as in progress until it is done.
    auto recording = cubit->onHandedOut(offer);
    co_await std::move(recording);
    co_return true;
}

QCoro::Task<void> onOfferServiceOrderHandOut(QWidget* context, Order order, ServiceRepository repository)
{
    const TallyraUser user = UserManager::instance().user();
    if (!serviceOrderSaleOffersHandOut(order, user.storeUid,
                                       DeviceManager::instance().deviceInfo().tenantHasServiceExtension()))
        co_return;
    // The context may be destroyed while the cases are being read, so it is tracked here and
    // tested again before the dialog opens.
    QPointer<QWidget> view(context);
    auto cubit = std::make_shared<ServiceOrderHandOutCubit>(order.orderUid, std::move(repository), user);
    // Declared right after the cubit is made, so that each later exit closes it: no offer, a
    // vanished view, an exception or the end of the dialog.
    struct Closing {
        std::shared_ptr<ServiceOrderHandOutCubit> cubit;
        ~Closing() { cubit->close(); }
    } closing{cubit};
    {
        GlobalLoadingOverlayWidget* overlay = context ? GlobalLoadingOverlayWidget::of(context) : nullptr;
        std::optional<LoadingOverlayHold> hold;
        if (overlay)
            hold.emplace(overlay->hold());
        auto reading = cubit->onInit();
        co_await std::move(reading);
    }
    if (!cubit->state().shortcutOffer() || !view)
        co_return;
    auto showing = ServiceOrderHandOutDialog::open(view, cubit);
    co_await std::move(showing);
}

QCoro::Task<void> onHandOutServiceOrderCase(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    // The case and its reach must be known, and the call does nothing while a status write or its
    // reread is running. All uses of s come before the dialog is awaited, since the state can
    // change during that wait.
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!s.serviceOrder.data || !reach || s.isStatusWriting || s.isStatusRereading)
        co_return;
    const QList<ServiceStatus> statuses =
        serviceOrderCaseHandOutStatuses(*s.serviceOrder.data, reach, s.serviceStatuses.data);
    if (statuses.isEmpty())
        co_return;
    // With one possible status, such as a single entry in the list, it is written at once and no
    // dialog opens; with two or more the user chooses. The empty list has already returned, so
    // first() has an element.
    if (statuses.size() == 1) {
        auto writing = writeServiceOrderCaseStatus(context, caseCubit, statuses.first());
        co_await std::move(writing);
        co_return;
    }
    ServiceOrderStatusChangeDialog::Options options;
    options.choices = statuses;
    // Given in addition to the ready choices, so that statuses read by the dialog are narrowed by
    // the same hand-out rule.
    options.choicesFromReadStatuses = [](const QList<ServiceStatus>& read) {
        return serviceOrderHandOutStatuses(read);
    };
    options.isOneStateChoice = true;
    auto opening = onChangeServiceOrderStatus(context, serviceOrderCaseStatusChangeFacts(s),
                                              caseCubit->statusChangeKeys(), caseCubit->serviceOrderUid(),
                                              caseCubit->serviceRepository(), caseCubit->user(), std::move(options));
    const ServiceOrderStatusChangeOutcome outcome = co_await std::move(opening);
    // An attempted write is enough for a reread, even when it was not confirmed, because the shown
    // case may no longer match the stored one. The cubit may have been closed while the dialog was
    // open, and then no reread starts.
    if (outcome.hasAttemptedWrite && !caseCubit->isClosed())
        spawn(caseCubit->onStatusWritten(), QStringLiteral("service order hand-out reread"));
}

} // namespace tallyra
