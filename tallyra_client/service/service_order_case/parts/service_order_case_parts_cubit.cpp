/*
 * Writes, changes, deletes and replaces the lines of one service order and reads the products and
 * warehouses that new lines are chosen from. Adds and replacements both go through addPart, which
 * sends a line under a uid settled beforehand; partSent or replaceWith then turns the outcome into
 * state. They share addWrite as a lock, while changes and deletions report through their return
 * value alone. After a write has landed the owner's hook rereads the case, and the task completes
 * after that. The two warehouse lists are cached together and dropped when an add that names a
 * warehouse fails.
 */
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "data/device/device_manager.h"
#include "data/models/product/store_product_search.h"
#include "data/models/service/service_order.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_part_rules.h"

namespace tallyra {

namespace {

// Gives an empty string while the device info is not there yet. The constructor stores this
// function and not its result, so the warehouse is looked up again at each preselection.
QString deviceDefaultWarehouseUid()
{
    DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeInfo.defaultWarehouseUid : QString();
}

// The answer to an add that arrives while another one is running: nothing is sent and the state
// stays as it is.
const ServiceOrderPartAddOutcome kNotAdded{};

// An exception_ptr shows its type only when rethrown and caught, hence the throw inside. The
// pointer must not be null, so callers test for a failure first. A 404 counts when it comes as a
// TallyraCoreApiException; other exceptions give false.
bool isNotFound(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& refusal) {
        return refusal.statusCode() == 404;
    } catch (...) {
        return false;
    }
}

// True for a TallyraCoreApiException of whatever status. addPart uses it to choose between the
// exception's own message and a general text. As with isNotFound, the pointer must not be null.
bool isCoreRefusal(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// The store, the order and the user are fixed here for the cubit's whole life, so another service
// order needs another cubit.
ServiceOrderCasePartsCubit::ServiceOrderCasePartsCubit(std::function<QCoro::Task<void>()> onCaseWritten,
                                                       ProductRepository products, ServiceRepository service,
                                                       WarehouseRepository warehouses, QString storeUid,
                                                       QString serviceOrderUid, TallyraUser user)
    : Cubit(ServiceOrderCasePartsState{}), m_onCaseWritten(std::move(onCaseWritten)), m_products(std::move(products)),
      m_service(std::move(service)), m_warehouses(std::move(warehouses)), m_storeUid(std::move(storeUid)),
      m_serviceOrderUid(std::move(serviceOrderUid)), m_user(std::move(user)),
      m_deviceWarehouse(deviceDefaultWarehouseUid)
{}

ServiceOrderCasePartsCubit::~ServiceOrderCasePartsCubit() = default;

// Copies the state, lets change edit the copy and emits the result as one step. change has run by
// the time this returns, which is why callers can capture their locals by reference.
void ServiceOrderCasePartsCubit::publish(std::function<void(ServiceOrderCasePartsState&)> change)
{
    // Always from the state as it is now, not as it was before an await.
    ServiceOrderCasePartsState next = state();
    change(next);
    emit(std::move(next));
}

// Waits for the owner's hook to finish, so code after it can count on the case having been reread.
// Without a hook it completes at once.
QCoro::Task<void> ServiceOrderCasePartsCubit::caseWritten()
{
    if (m_onCaseWritten) {
        auto written = m_onCaseWritten();
        co_await std::move(written);
    }
}

// Looks the uid up by the draft's signature. A second try of the same draft after a failure
// therefore goes out under the same uid, and addPart can find a line that the first try did write.
QCoro::Task<ServiceOrderPartAddOutcome> ServiceOrderCasePartsCubit::onPartAdded(ServiceOrderPartDraft draft)
{
    // Nothing is awaited between this check and the publish below, so a second call cannot slip in
    // between and send the line twice.
    if (state().addWrite.isInProgress())
        co_return kNotAdded;
    // Keeps the cubit alive until the coroutine ends, even if the dialog lets go of it while the
    // request is running. The other coroutines here do the same.
    auto self = selfPtr(this);
    publish([](auto& s) { s.addWrite = AsyncState<>::inProgress(); });
    // The signature has to be read before the draft is moved into partSent.
    const QString uid = m_keys.keyFor(QString::fromUtf8(draft.signature()));
    auto sent = partSent(std::move(draft), uid);
    co_return co_await std::move(sent);
}

// Second half of an add that ended in priceRequired. The uid comes back from that outcome and is
// used as it stands; m_keys is not asked, so the price put into the draft cannot lead to another
// uid.
QCoro::Task<ServiceOrderPartAddOutcome>
ServiceOrderCasePartsCubit::onPartPriced(ServiceOrderPartDraft draft, qint64 price, QString serviceOrderItemUid)
{
    if (state().addWrite.isInProgress())
        co_return kNotAdded;
    auto self = selfPtr(this);
    publish([](auto& s) { s.addWrite = AsyncState<>::inProgress(); });
    auto sent = partSent(draft.withPrice(price), std::move(serviceOrderItemUid));
    co_return co_await std::move(sent);
}

// Expects the caller to have set addWrite in progress. The three outcomes each take it out again:
// added to complete, notAdded to failed, priceRequired to idle.
QCoro::Task<ServiceOrderPartAddOutcome> ServiceOrderCasePartsCubit::partSent(ServiceOrderPartDraft draft,
                                                                             QString serviceOrderItemUid)
{
    auto self = selfPtr(this);
    // Read now because the draft is moved away in the next step.
    const bool namesWarehouse = !draft.warehouseUid.isEmpty();
    auto adding = addPart(std::move(draft), std::move(serviceOrderItemUid));
    const ServiceOrderPartAddOutcome outcome = co_await std::move(adding);
    switch (outcome.kind) {
    case ServiceOrderPartAddENUM::added: {
        // Retired once the line is in, and not after a failure, which needs the same uid for the
        // next try. Without this, adding the same part again would reuse the uid of the line just
        // written.
        m_keys.retire();
        // The reread comes before complete is published, so addWrite stays in progress until the
        // case has been read with the new line.
        auto written = caseWritten();
        co_await std::move(written);
        publish([](auto& s) { s.addWrite = AsyncState<>::complete(); });
        break;
    }
    case ServiceOrderPartAddENUM::notAdded:
        // The refusal may be due to warehouse lists that are out of date, so the next preselection
        // reads them afresh. A draft without a warehouse says nothing about the lists, and they
        // are kept.
        if (namesWarehouse) {
            m_accesses.reset();
            m_storeWarehouses.reset();
            m_listsRead->forget();
        }
        publish([&](auto& s) { s.addWrite = AsyncState<>::failed(failureText(outcome.message)); });
        break;
    case ServiceOrderPartAddENUM::priceRequired:
        // Idle and not failed, since a missing price is a question to the user. It also frees the
        // lock that onPartPriced checks.
        publish([](auto& s) { s.addWrite = AsyncState<>::idle(); });
        break;
    }
    co_return outcome;
}

// Sends one line and sorts the result into added, notAdded or priceRequired. It leaves the state
// alone, so that partSent and replaceWith can each publish in their own way. Example: the answer
// is lost, the case is read, and the uid is among its lines, so the outcome is added; if the uid
// is not there, it is notAdded with the last field true.
QCoro::Task<ServiceOrderPartAddOutcome> ServiceOrderCasePartsCubit::addPart(ServiceOrderPartDraft draft,
                                                                            QString serviceOrderItemUid)
{
    auto self = selfPtr(this);
    // Kept outside the try because C++ does not allow co_await in a catch handler, and the
    // recovery below has to read the case.
    std::exception_ptr failure;
    try {
        auto call = m_service.addServiceOrderItem(draft.toCreate(serviceOrderItemUid), m_serviceOrderUid, m_storeUid,
                                                  m_user.tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::added};
    const bool unknown = serviceSendWithoutUidOutcomeIsUnknown(failure);
    // Reported before the case is read, so it is recorded even when the line turns out to have
    // landed.
    if (unknown)
        serviceReportUnexpectedError(failure, QString());
    // A duplicate uid can mean that an earlier try did land, so it is looked up just like a lost
    // answer. If the line is not on the case, a duplicate goes on to the checks below as a plain
    // refusal.
    if (unknown || isDuplicateUidError(failure)) {
        auto looking = isPartOnCase(serviceOrderItemUid);
        if (co_await std::move(looking))
            co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::added};
    }
    // Has to come before the price question: priceRequired promises that nothing was written, and
    // that is not known here.
    if (unknown) {
        const QString text = isCoreRefusal(failure) ? exceptionMessage(failure)
                                                    : AppLocalizations::current().serviceIntakeRequestFailed();
        co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::notAdded, QString(), text, true};
    }
    // The uid goes back to the caller so that the priced line is sent under the same one.
    if (serviceOrderPartAsksForPrice(failure, draft))
        co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::priceRequired, serviceOrderItemUid,
                                             exceptionMessage(failure), false};
    co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::notAdded, QString(), exceptionMessage(failure),
                                         false};
}

// Reads the service order and compares uids. True proves that the line was written; false does not
// prove the opposite, since the read itself may have failed.
QCoro::Task<bool> ServiceOrderCasePartsCubit::isPartOnCase(QString serviceOrderItemUid)
{
    auto self = selfPtr(this);
    try {
        auto read = m_service.getServiceOrder(m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        const ServiceOrder serviceOrder = co_await std::move(read);
        for (const ServiceOrderItem& line : serviceOrder.items)
            if (line.serviceOrderItemUid == serviceOrderItemUid)
                co_return true;
    } catch (...) {
        // A failed read counts as not found.
    }
    co_return false;
}

// Neither checks nor sets addWrite, so it can run beside an add. The line must be as it was before
// the change, because a look after a lost answer compares the case with it.
QCoro::Task<AsyncState<>> ServiceOrderCasePartsCubit::onPartChanged(ServiceOrderItem line,
                                                                    ServiceOrderItemUpdate update)
{
    auto self = selfPtr(this);
    std::optional<QString> error;
    try {
        auto call = m_service.updateServiceOrderItem(std::move(update), line.serviceOrderItemUid, m_serviceOrderUid,
                                                     m_storeUid, m_user.tenantUid);
        co_await std::move(call);
    } catch (...) {
        error = exceptionMessage(std::current_exception());
        // Can be called inside the handler because it just starts the look and awaits nothing.
        if (isWriteOutcomeUnknown(std::current_exception()))
            lookForLineWrite(line);
    }
    // Runs after a failure too, so the dialog shows the line as the server holds it and not as the
    // edit wanted it.
    auto written = caseWritten();
    co_await std::move(written);
    co_return error ? AsyncState<>::failed(*error) : AsyncState<>::complete();
}

// Takes the same course as onPartChanged. If the answer is lost, the look ends when the line is
// gone from the case.
QCoro::Task<AsyncState<>> ServiceOrderCasePartsCubit::onPartDeleted(ServiceOrderItem line)
{
    auto self = selfPtr(this);
    std::optional<QString> error;
    try {
        auto call =
            m_service.deleteServiceOrderItem(line.serviceOrderItemUid, m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        co_await std::move(call);
    } catch (...) {
        error = exceptionMessage(std::current_exception());
        if (isWriteOutcomeUnknown(std::current_exception()))
            lookForLineWrite(line);
    }
    auto written = caseWritten();
    co_await std::move(written);
    co_return error ? AsyncState<>::failed(*error) : AsyncState<>::complete();
}

// The look is a member of this cubit, so its callback holds a weak pointer; a shared one would
// make the cubit keep itself alive.
void ServiceOrderCasePartsCubit::lookForLineWrite(ServiceOrderItem before)
{
    std::weak_ptr<ServiceOrderCasePartsCubit> weak = selfPtr(this);
    m_lineWriteLook.start(appClock().nowUtc(), [weak, before] { return lookOnceForLineWrite(weak, before); });
}

// One look at the case. unread means that the cubit is gone or closed or that the read failed,
// which says nothing about the write.
QCoro::Task<LandingSeen>
ServiceOrderCasePartsCubit::lookOnceForLineWrite(std::weak_ptr<ServiceOrderCasePartsCubit> weak,
                                                 ServiceOrderItem before)
{
    // Holds the cubit for this one look, so its repository and uids stay valid during the read.
    auto c = weak.lock();
    if (!c || c->isClosed())
        co_return LandingSeen::unread;
    std::optional<ServiceOrder> read;
    try {
        auto reading = c->m_service.getServiceOrder(c->m_serviceOrderUid, c->m_storeUid, c->m_user.tenantUid);
        read = co_await std::move(reading);
    } catch (...) {
        co_return LandingSeen::unread;
    }
    // The dialog may have closed during the read, so this is checked again before the owner is
    // asked to reread.
    if (c->isClosed())
        co_return LandingSeen::unread;
    // A line still equal to before means that the write has not landed. Example: a line renamed
    // from A to B gives notYet while the case shows A, and landed once it shows B or the line is
    // missing.
    for (const ServiceOrderItem& now : read->items)
        if (now.serviceOrderItemUid == before.serviceOrderItemUid && now == before)
            co_return LandingSeen::notYet;
    auto written = c->caseWritten();
    co_await std::move(written);
    co_return LandingSeen::landed;
}

// Shares the addWrite lock and the uid keys with onPartAdded. When busy it returns the default
// outcome: notAdded, with no uid and no message. replaceWith publishes the progress.
QCoro::Task<ServiceOrderPartReplaceOutcome> ServiceOrderCasePartsCubit::onPartReplaced(ServiceOrderItem line,
                                                                                       ServiceOrderPartDraft draft)
{
    if (state().addWrite.isInProgress())
        co_return ServiceOrderPartReplaceOutcome{};
    auto self = selfPtr(this);
    const QString uid = m_keys.keyFor(QString::fromUtf8(draft.signature()));
    auto replacing = replaceWith(std::move(line), std::move(draft), uid);
    co_return co_await std::move(replacing);
}

// Needs the old line again because the priceRequired round did not delete it.
QCoro::Task<ServiceOrderPartReplaceOutcome>
ServiceOrderCasePartsCubit::onPartReplacedPriced(ServiceOrderItem line, ServiceOrderPartDraft draft, qint64 price,
                                                 QString serviceOrderItemUid)
{
    if (state().addWrite.isInProgress())
        co_return ServiceOrderPartReplaceOutcome{};
    auto self = selfPtr(this);
    auto replacing = replaceWith(std::move(line), draft.withPrice(price), std::move(serviceOrderItemUid));
    co_return co_await std::move(replacing);
}

// Adds first and deletes second, so that a failure halfway leaves both lines on the case and not
// neither. If the add fails the result is notAdded and the old line is untouched; if the deletion
// fails it is oldLineKept with the error text.
QCoro::Task<ServiceOrderPartReplaceOutcome>
ServiceOrderCasePartsCubit::replaceWith(ServiceOrderItem line, ServiceOrderPartDraft draft, QString uid)
{
    auto self = selfPtr(this);
    publish([](auto& s) { s.addWrite = AsyncState<>::inProgress(); });
    const bool namesWarehouse = !draft.warehouseUid.isEmpty();
    auto adding = addPart(draft, uid);
    const ServiceOrderPartAddOutcome outcome = co_await std::move(adding);
    // Nothing written: the old line stays until the priced line lands under the same uid.
    if (outcome.kind == ServiceOrderPartAddENUM::priceRequired) {
        publish([](auto& s) { s.addWrite = AsyncState<>::idle(); });
        co_return ServiceOrderPartReplaceOutcome{ServiceOrderPartReplaceENUM::priceRequired,
                                                 outcome.serviceOrderItemUid, outcome.message};
    }
    if (outcome.kind != ServiceOrderPartAddENUM::added) {
        const QString text = failureText(outcome.message);
        // Drops the cached lists for the same reason as partSent does.
        if (namesWarehouse) {
            m_accesses.reset();
            m_storeWarehouses.reset();
            m_listsRead->forget();
        }
        publish([&](auto& s) { s.addWrite = AsyncState<>::failed(text); });
        co_return ServiceOrderPartReplaceOutcome{ServiceOrderPartReplaceENUM::notAdded, QString(), text};
    }
    // Done before the deletion, because the uid is used up as soon as the new line is in, whatever
    // happens to the old one.
    m_keys.retire();
    std::optional<QString> deleteError;
    try {
        auto call =
            m_service.deleteServiceOrderItem(line.serviceOrderItemUid, m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        co_await std::move(call);
    } catch (...) {
        deleteError = exceptionMessage(std::current_exception());
    }
    // One reread after both writes; an earlier one would show the old and the new line side by
    // side.
    auto written = caseWritten();
    co_await std::move(written);
    // addWrite tells how the new line fared, so it is complete even when the old line stayed. That
    // case is told by the outcome.
    publish([](auto& s) { s.addWrite = AsyncState<>::complete(); });
    if (deleteError)
        co_return ServiceOrderPartReplaceOutcome{ServiceOrderPartReplaceENUM::oldLineKept, uid, deleteError};
    co_return ServiceOrderPartReplaceOutcome{ServiceOrderPartReplaceENUM::replaced, uid, std::nullopt};
}

// Returns idle when an add or another product read is running, meaning that nothing was read. The
// product or the error text goes to the caller alone; the state shows just that a read is under
// way.
QCoro::Task<AsyncData<StoreProduct>> ServiceOrderCasePartsCubit::onPartProductRead(ServiceOrderItem line)
{
    if (state().addWrite.isInProgress() || state().productRead.isInProgress())
        co_return AsyncData<StoreProduct>::idle();
    auto self = selfPtr(this);
    publish([](auto& s) { s.productRead = AsyncState<>::inProgress(); });
    std::exception_ptr failure;
    std::optional<StoreProduct> product;
    try {
        auto read = m_products.getProductForStore(line.productUid, m_storeUid, m_user.tenantUid);
        product = co_await std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    publish([](auto& s) { s.productRead = AsyncState<>::idle(); });
    if (!failure)
        co_return AsyncData<StoreProduct>::complete(*product);
    // A 404 gets a text with the line's name, as the user has to know which part can no longer be
    // read. Other failures keep their own message.
    if (isNotFound(failure))
        co_return AsyncData<StoreProduct>::failed(
            AppLocalizations::current().serviceOrderCasePartsReplaceProductMissing(line.name));
    co_return AsyncData<StoreProduct>::failed(exceptionMessage(failure));
}

// Fills both caches, or throws and leaves them as they were. Calls that overlap go through the
// same flight, so they need not send the requests twice.
QCoro::Task<void> ServiceOrderCasePartsCubit::readWarehouseLists()
{
    if (m_accesses && m_storeWarehouses)
        co_return;
    auto self = selfPtr(this);
    std::weak_ptr<ServiceOrderCasePartsCubit> weak = self;
    auto flight = m_listsRead;
    auto run = flight->runOnce([weak]() -> QCoro::Task<void> {
        auto cubit = weak.lock();
        if (!cubit)
            co_return;
        // Both lists are asked for at once.
        auto accesses = cubit->m_warehouses.listAllWarehouseAccess(cubit->m_storeUid, cubit->m_user.tenantUid);
        auto own = cubit->m_warehouses.listWarehouses(cubit->m_storeUid, cubit->m_user.tenantUid, 1, 100);
        std::exception_ptr failure;
        QList<WarehouseAccess> accessList;
        QList<Warehouse> ownList;
        try {
            accessList = co_await std::move(accesses);
        } catch (...) {
            failure = std::current_exception();
        }
        // Awaited in its own try, so the second request is seen through even if the first one
        // failed. When both fail, the first error is the one passed on.
        try {
            ownList = (co_await std::move(own)).items;
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        if (failure)
            std::rethrow_exception(failure);
        // Stored after both reads have succeeded, so there is no half-filled cache with one list
        // and not the other.
        cubit->m_accesses = accessList;
        cubit->m_storeWarehouses = ownList;
    });
    try {
        co_await std::move(run);
    } catch (...) {
        // The next choice reads afresh.
        if (m_listsRead == flight)
            m_listsRead->forget();
        // Passed on so that the preselection can put the text into its choice.
        throw;
    }
}

// An empty setting differs from no setting. With "" the rules still work out a choice; with none
// the pickable warehouses are returned without a preselected one.
QCoro::Task<ServiceOrderPartWarehouseChoice>
ServiceOrderCasePartsCubit::onPartWarehousePreselected(std::optional<QString> setting)
{
    auto self = selfPtr(this);
    try {
        auto reading = readWarehouseLists();
        co_await std::move(reading);
    } catch (...) {
        ServiceOrderPartWarehouseChoice failed;
        failed.problem = exceptionMessage(std::current_exception());
        co_return failed;
    }
    // A list that is absent counts as empty here, and an unknown setting is passed on as empty
    // text.
    const QList<WarehouseAccess> pickable = serviceOrderPartPickableWarehouses(
        m_accesses.value_or(QList<WarehouseAccess>{}), m_storeWarehouses.value_or(QList<Warehouse>{}), m_storeUid,
        setting.value_or(QString()));
    if (!setting) {
        ServiceOrderPartWarehouseChoice choice;
        choice.warehouses = pickable;
        choice.storeUid = m_storeUid;
        co_return choice;
    }
    co_return serviceOrderPartWarehouseChoice(m_storeUid, *setting, m_deviceWarehouse ? m_deviceWarehouse() : QString(),
                                              pickable);
}

// Asks for a uid once, unless its read failed. Example: A was asked for earlier and the call
// brings A, B, B; wanted becomes just B, and one search goes out for it.
QCoro::Task<void> ServiceOrderCasePartsCubit::onSuggestedProductsNeeded(QList<QString> productUids)
{
    QList<QString> wanted;
    for (const QString& uid : productUids)
        if (!m_suggestionsAsked.contains(uid) && !wanted.contains(uid))
            wanted.append(uid);
    if (wanted.isEmpty())
        co_return;
    auto self = selfPtr(this);
    // Marked before the search is awaited, so a call that comes in meanwhile does not ask for the
    // same products again.
    for (const QString& uid : wanted)
        m_suggestionsAsked.insert(uid);
    // A suggestion may point to a discontinued or hidden product. Without these options it would
    // be missing from the answer and be recorded as not in the catalogue.
    ProductSearchOptions options;
    options.includeDiscontinued = true;
    options.visibility =
        QList<ProductVisibilityENUM>{ProductVisibilityENUM::alwaysVisible, ProductVisibilityENUM::notVisible};
    std::optional<ProductListResponse> found;
    std::optional<QString> error;
    try {
        auto search = m_products.searchProduct(true, 1, wanted.size(), wanted, m_user.tenantUid, options);
        found = co_await std::move(search);
    } catch (...) {
        error = exceptionMessage(std::current_exception());
    }
    if (error) {
        // Unmarked so that a later call can try again. suggestedProducts is left alone, because an
        // empty entry there would claim that the product does not exist.
        for (const QString& uid : wanted)
            m_suggestionsAsked.remove(uid);
        publish([&](auto& s) {
            for (const QString& uid : wanted)
                s.suggestedProductErrors.insert(uid, *error);
        });
        co_return;
    }
    publish([&](auto& s) {
        // Goes through the wanted uids and not the answer, so a uid that the search did not return
        // gets an entry too, an empty one. An error from an earlier try is cleared.
        for (const QString& uid : wanted) {
            std::optional<Product> match;
            for (const Product& p : found->items)
                if (p.productUid == uid) {
                    match = p;
                    break;
                }
            s.suggestedProducts.insert(uid, match);
            s.suggestedProductErrors.remove(uid);
        }
    });
}

// Finds the product by a store search and not by a direct read, so a missing product shows up as
// no match and gets its own text. The uid is set as the subject of productRead, which tells the
// view which suggestion is loading.
QCoro::Task<AsyncData<StoreProduct>> ServiceOrderCasePartsCubit::onSuggestedProductRead(QString productUid)
{
    if (state().addWrite.isInProgress() || state().productRead.isInProgress())
        co_return AsyncData<StoreProduct>::idle();
    auto self = selfPtr(this);
    publish([&](auto& s) { s.productRead = AsyncState<>::inProgress(productUid); });
    StoreProductSearch search;
    search.productUids = QList<QString>{productUid};
    std::optional<QString> error;
    std::optional<StoreProduct> product;
    try {
        auto read = m_products.searchProductsForStore(search, 1, m_storeUid, m_user.tenantUid);
        const StoreProductListResponse page = co_await std::move(read);
        // Matched by uid rather than by taking the first item, so another product in the answer is
        // not mistaken for the suggestion.
        for (const StoreProduct& p : page.items)
            if (p.productUid == productUid) {
                product = p;
                break;
            }
    } catch (...) {
        error = exceptionMessage(std::current_exception());
    }
    publish([](auto& s) { s.productRead = AsyncState<>::idle(); });
    if (error)
        co_return AsyncData<StoreProduct>::failed(*error);
    if (!product)
        co_return AsyncData<StoreProduct>::failed(
            AppLocalizations::current().serviceOrderCaseSuggestedProductMissing());
    co_return AsyncData<StoreProduct>::complete(*product);
}

// Has its own lock, salesOrderWrite, so it does not hold up adds or product reads. A second call
// during the write returns idle and sends nothing.
QCoro::Task<AsyncData<Order>> ServiceOrderCasePartsCubit::onSalesOrderCreated()
{
    if (state().salesOrderWrite.isInProgress())
        co_return AsyncData<Order>::idle();
    auto self = selfPtr(this);
    publish([](auto& s) { s.salesOrderWrite = AsyncState<>::inProgress(); });
    std::optional<QString> error;
    std::optional<Order> order;
    bool unknown = false;
    try {
        auto call = m_service.createSalesOrderForServiceOrder(m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        order = co_await std::move(call);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        error = exceptionMessage(failure);
        unknown = isWriteOutcomeUnknown(failure);
    }
    // After a lost answer the order may still turn up, so the owner's follow-up hook runs in place
    // of the plain reread. Without that hook, or when the outcome is known, the case is reread as
    // usual, also after a refusal.
    if (unknown && m_onCaseAnswerLost) {
        auto following = m_onCaseAnswerLost();
        co_await std::move(following);
    } else {
        auto written = caseWritten();
        co_await std::move(written);
    }
    if (error) {
        publish([&](auto& s) { s.salesOrderWrite = AsyncState<>::failed(*error); });
        co_return AsyncData<Order>::failed(*error);
    }
    // Published after the reread, so the write counts as running until the case is up to date.
    publish([](auto& s) { s.salesOrderWrite = AsyncState<>::complete(); });
    co_return AsyncData<Order>::complete(*order);
}

} // namespace tallyra
