/*
 * Drives the form that creates a transfer order between two stores: it reads the stores to choose
 * from, keeps the two choices and sends the create request. The factory takes tenant, organisation
 * and creating store from the signed-in user and the device, then starts onInit to fill the store
 * list. The setters write the chosen stores into the state, and onSubmitted reads them from there.
 * Progress, result and failure are all reported by emitting a changed copy of the state. The
 * pending uid is the one thing kept outside the state; it can outlast a submit whose outcome is
 * unknown.
 */
#include "backoffice/internal_purchase_orders/create/internal_purchase_order_create_cubit.h"

#include <QUuid>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/exceptions.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// At most this many pages of stores are read.
constexpr qint64 kIpoCreateStorePages = 20;

} // namespace

// Looks at the receiver's choice, as the sender's list is limited by it; the method below mirrors
// this. With no choice on the other side the list is empty and bars no store.
QList<QString> InternalPurchaseOrderCreateState::unavailableFromStoreUids() const
{
    return toStore ? QList<QString>{toStore->storeUid} : QList<QString>{};
}

QList<QString> InternalPurchaseOrderCreateState::unavailableToStoreUids() const
{
    return fromStore ? QList<QString>{fromStore->storeUid} : QList<QString>{};
}

InternalPurchaseOrderCreateCubit::InternalPurchaseOrderCreateCubit(InternalPurchaseOrderCreateRepositories repositories,
                                                                   QString tenantUid, QString organizationUid,
                                                                   QString creatingStoreUid)
    : Cubit(InternalPurchaseOrderCreateState{}),
      newOrderUid([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }),
      m_repositories(std::move(repositories)), m_tenantUid(std::move(tenantUid)),
      m_organizationUid(std::move(organizationUid)), m_creatingStoreUid(std::move(creatingStoreUid))
{}

std::shared_ptr<InternalPurchaseOrderCreateCubit>
InternalPurchaseOrderCreateCubit::create(InternalPurchaseOrderCreateRepositories r)
{
    const DeviceManager& device = DeviceManager::instance();
    const TallyraUser& user = UserManager::instance().user();
    QString tenant = user.tenantUid;
    // The user's own tenant comes first and the device's only fills a gap. With neither, the uid
    // stays empty and is passed on like that; the creating store below follows the same order.
    if (tenant.isEmpty() && device.hasDeviceInfo())
        tenant = device.deviceInfo().tenantInfo.tenantUid;
    const QString organization = device.hasDeviceInfo() ? device.deviceInfo().storeInfo.organizationUid : QString();
    QString creating = user.storeUid;
    if (creating.isEmpty() && device.hasDeviceInfo())
        creating = device.deviceInfo().storeUid();
    auto cubit = std::make_shared<InternalPurchaseOrderCreateCubit>(std::move(r), tenant, organization, creating);
    // Not awaited: the caller gets the cubit while the store list may still be loading, and sees
    // it arrive through the state.
    spawn(cubit->onInit(), QStringLiteral("InternalPurchaseOrderCreateCubit.onInit"));
    return cubit;
}

QCoro::Task<void> InternalPurchaseOrderCreateCubit::onInit()
{
    auto self = selfPtr(this);
    InternalPurchaseOrderCreateState s = state();
    s.availableStores = AsyncData<QList<Store>>::inProgress();
    emit(s);
    std::exception_ptr failure;
    try {
        QList<Store> all;
        // Pages count from 1. With 120 stores in pages of 50 the list grows to 50, 100 and 120,
        // and the loop ends after page 3. At the page limit the stores read so far are shown as a
        // complete list.
        for (qint64 page = 1; page <= kIpoCreateStorePages; ++page) {
            StoreListOptions options;
            options.storeOrganizationUid = m_organizationUid;
            options.pageNumber = page;
            auto read = m_repositories.stores.listStores(m_tenantUid, options);
            StoreListResponse answer = co_await std::move(read);
            all.append(answer.items);
            // The test for an empty page ends the loop even when totalCount promises more than the
            // pages deliver.
            if (answer.items.isEmpty() || all.size() >= answer.paging.totalCount)
                break;
        }
        // The state is taken afresh after the waits: a store may have been chosen during the read,
        // and emitting the copy from the start would undo that choice.
        s = state();
        s.availableStores = AsyncData<QList<Store>>::complete(std::move(all));
        emit(s);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    s = state();
    s.availableStores = AsyncData<QList<Store>>::failed(exceptionMessage(failure));
    emit(s);
}

void InternalPurchaseOrderCreateCubit::onFromStoreChanged(std::optional<Store> store)
{
    InternalPurchaseOrderCreateState s = state();
    s.fromStore = std::move(store);
    emit(s);
}

void InternalPurchaseOrderCreateCubit::onToStoreChanged(std::optional<Store> store)
{
    InternalPurchaseOrderCreateState s = state();
    s.toStore = std::move(store);
    emit(s);
}

QCoro::Task<void> InternalPurchaseOrderCreateCubit::onSubmitted()
{
    // A second submit while one runs is dropped. Nothing is awaited between this check and the
    // emit of inProgress, so two submits cannot both pass.
    if (state().createInternalPurchaseOrder.isInProgress())
        co_return;
    auto self = selfPtr(this);
    InternalPurchaseOrderCreateState s = state();
    s.createInternalPurchaseOrder = AsyncState<InternalPurchaseOrder>::inProgress();
    emit(s);
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so a missing store ends in the failed state by the same path as a
        // failed request.
        if (!s.fromStore || !s.toStore)
            throw std::runtime_error("a store is not chosen");
        if (!m_pendingUid)
            m_pendingUid = newOrderUid();
        InternalPurchaseOrderCreate create;
        create.receivingStoreUid = s.toStore->storeUid;
        create.sendingStoreUid = s.fromStore->storeUid;
        create.creatingStoreUid = m_creatingStoreUid;
        create.internalPurchaseOrderUid = m_pendingUid;
        std::optional<InternalPurchaseOrder> created;
        // The error is carried out of the handler because co_await is not allowed inside a catch
        // block, and the duplicate case needs another read.
        std::exception_ptr refused;
        try {
            auto call =
                m_repositories.internalPurchases.createInternalPurchaseOrder(create, m_organizationUid, m_tenantUid);
            created = co_await std::move(call);
        } catch (...) {
            refused = std::current_exception();
        }
        // Only a duplicate uid is recovered from; any other error goes on to the outer handler.
        if (refused) {
            if (!isDuplicateUidError(refused))
                std::rethrow_exception(refused);
            // An earlier try was made; its answer was lost.
            auto read = m_repositories.internalPurchases.getInternalPurchaseOrderDetails(
                *m_pendingUid, m_organizationUid, m_tenantUid);
            created = co_await std::move(read);
        }
        // From here the uid belongs to a finished order, so the next submit has to draw a new one.
        m_pendingUid.reset();
        s = state();
        s.createInternalPurchaseOrder = AsyncState<InternalPurchaseOrder>::complete(std::move(*created));
        emit(s);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A refusal stored nothing; only an answer that never came may have made the order.
    if (!isWriteOutcomeUnknown(failure))
        m_pendingUid.reset();
    s = state();
    s.createInternalPurchaseOrder = AsyncState<InternalPurchaseOrder>::failed(exceptionMessage(failure));
    emit(s);
}

} // namespace tallyra
