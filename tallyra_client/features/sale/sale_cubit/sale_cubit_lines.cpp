/*
 * Carries out the changes to an open order's lines: adding products, add-ons and insurance,
 * changing quantity, note, serial number, price and position, deleting and selecting. A write
 * waits for its order turn, publishes an in-progress state, gets its order from orderForWrite,
 * calls the backend and publishes the result as one SaleState::Change. Workers such as
 * addProductToOrder, changeOrderItemPrice and deleteOrderItem take no turn themselves and rely on
 * the calling method to hold it. After a failed write, orderAfterFailedWrite may supply a reread
 * order, which is published beside the error text. Adds also keep a uid per add in m_lineUids, a
 * record in m_unsettledAdd and a timed look through m_landingAdd, so that an add whose answer was
 * lost does not end in a second line.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/order/order_requests.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "features/sale/sale_cubit/order_item_price_change.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/gen/OrderItemCreateSchema.h"

namespace tallyra {

namespace {

// Works only while an exception is being handled, since std::current_exception() is null
// elsewhere. Callers that must co_await afterwards store the text inside their catch block first.
QString saleLineFailureText() { return exceptionMessage(std::current_exception()); }

// The last line of the order made for the product; the step fails when there is none.
OrderItem saleLastAddedOrderItemByProductUid(const Order& order, const QString& productUid)
{
    // Searches from the back because the product may already be on an earlier line: with lines A,
    // B, A the third one is returned.
    for (auto it = order.items.crbegin(); it != order.items.crend(); ++it) {
        if (it->productUid == productUid)
            return *it;
    }
    // The add methods call this inside their try blocks, so an answer without the product takes
    // the same failure path as a refused call.
    throw std::runtime_error("The order came back without the added line");
}

// The line of the uid in the order, else none.
std::optional<OrderItem> saleLineOfUid(const Order& order, const QString& lineUid)
{
    // An empty uid matches nothing; without this check it would match a line whose own uid is
    // empty.
    if (!lineUid.isEmpty())
        for (const OrderItem& item : order.items)
            if (item.orderItemUid == lineUid)
                return item;
    // Callers treat this as "not found by uid" and either search by product or give up.
    return std::nullopt;
}

// The line an add made: the one of its uid, else the last line of the product in the order that
// is not one of the lines before (a backend that chose its own uid).
std::optional<OrderItem> saleNewLineOfProduct(const Order& order, const QList<QString>& itemUidsBefore,
                                              const QString& productUid, const QString& lineUid = QString())
{
    // A uid match wins outright and is not checked against itemUidsBefore, so a line made by an
    // earlier try with the same uid still counts as this add's line.
    if (std::optional<OrderItem> own = saleLineOfUid(order, lineUid))
        return own;
    // With lines a and b before and a, b, c now, only c can be returned, even when b is of the
    // same product.
    for (auto it = order.items.crbegin(); it != order.items.crend(); ++it) {
        if (it->productUid == productUid && !itemUidsBefore.contains(it->orderItemUid))
            return *it;
    }
    return std::nullopt;
}

// Turns the two option flags into one reservation type. The purchase order request wins when both
// are set; with neither, the request carries no reservation type.
std::optional<SalesReservationTypeENUM> saleReservationTypeOf(bool requestPurchaseOrder, bool reserveStock)
{
    if (requestPurchaseOrder)
        return SalesReservationTypeENUM::requestPurchaseorder;
    if (reserveStock)
        return SalesReservationTypeENUM::warehouse;
    return std::nullopt;
}

// The order's discount on the line: a price reduction first, else any.
std::optional<OrderDiscount> saleDiscountOnLine(const Order& order, const QString& orderItemUid)
{
    // Two passes are needed so that list order does not decide: a price reduction in second place
    // still beats another kind of discount in first place on the same line.
    for (const OrderDiscount& d : order.discounts) {
        if (d.origin == DiscountOriginENUM::priceReduction && d.orderItemUids.contains(orderItemUid))
            return d;
    }
    // Reached only when the line has no price reduction; here the first discount in list order
    // wins.
    for (const OrderDiscount& d : order.discounts) {
        if (d.orderItemUids.contains(orderItemUid))
            return d;
    }
    return std::nullopt;
}

// The line's serial number, none when it has none.
std::optional<QString> saleOwnSerialnumber(const OrderItem& item)
{
    // An empty text becomes no value, so the quantity update leaves its optional serial number
    // unset instead of setting it to an empty text.
    if (item.serialnumber.isEmpty())
        return std::nullopt;
    return item.serialnumber;
}

} // namespace

// ---- Adding lines

QCoro::Task<void> SaleCubit::onProductAdded(StoreProduct product, QList<OrderProductLineProperty> properties,
                                            qint64 quantity, ProductAddOptions options)
{
    // The shared pointer sits in the coroutine frame and keeps the cubit alive across the
    // suspensions below, even if its other owners let go meanwhile.
    auto self = selfPtr(this);
    // The turn is a local of this coroutine and so also covers addProductToOrder, which takes
    // none. The state is read only after the wait, so the add works on the order as it stands when
    // its turn comes.
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    Order order;
    if (state().hasOpenOrder()) {
        order = *state().order.data;
    } else {
        // Without an open order one is created first. If that fails, the error is put on the order
        // state and productAddState is not touched, because the add itself has not begun.
        try {
            auto createTask = internalCreateOrder();
            order = co_await std::move(createTask);
        } catch (...) {
            SaleState::Change failed;
            failed.order = AsyncData<Order>::failed(saleLineFailureText());
            publish(failed);
            co_return;
        }
        // Published before the line is added, so the new order is already in the state even when
        // the add that follows fails.
        SaleState::Change created;
        created.order = AsyncData<Order>::complete(order);
        publish(created);
    }
    // Copied out because the call below moves product, and C++ does not fix the order in which
    // arguments are evaluated.
    const QString productUid = product.productUid;
    auto task = addProductToOrder(std::move(order), std::nullopt, productUid, std::move(properties), quantity,
                                  std::nullopt, std::move(product), std::move(options));
    co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onProductAddonAdded(OrderItemAddon addon, std::optional<OrderItemLink> link,
                                                 std::optional<QList<OrderProductLineProperty>> properties,
                                                 qint64 quantity, bool reserveStock,
                                                 std::optional<QString> serialnumber)
{
    // Differs from onProductAdded in that no order is created: without an open one the call ends
    // with no state change.
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    if (!state().hasOpenOrder())
        co_return;
    ProductAddOptions options;
    options.reserveStock = reserveStock;
    options.serialnumber = std::move(serialnumber);
    const QString productUid = addon.productUid;
    auto task = addProductToOrder(*state().order.data, std::move(link), productUid, std::move(properties), quantity,
                                  std::move(addon), std::nullopt, std::move(options));
    co_await std::move(task);
}

// Runs one add under the turn of its caller. The product or add-on is not sent; it is only passed
// on for the result shown. The try block ends the add when the backend answers, and the code after
// it sorts a failure into three cases: the line exists after all, it may still appear, or the add
// was refused.
QCoro::Task<void> SaleCubit::addProductToOrder(Order order, std::optional<OrderItemLink> link, QString productUid,
                                               std::optional<QList<OrderProductLineProperty>> properties,
                                               qint64 quantity, std::optional<OrderItemAddon> addon,
                                               std::optional<StoreProduct> product, ProductAddOptions options)
{
    auto self = selfPtr(this);
    SaleState::Change start;
    start.productAddState = AsyncState<ProductAddResultData, ProductAddResultError>::inProgress();
    publish(start);
    // Taking the record out of the member means that it is gone unless a failure path below puts
    // one back.
    std::optional<UnsettledAdd> unsettled = std::exchange(m_unsettledAdd, std::nullopt);
    // C++ forbids co_await inside a catch handler, so the exception and its text are kept here and
    // the recovery runs after the block.
    std::exception_ptr failure;
    QString failureText;
    bool sent = false;
    QDateTime sentAt;
    // A repeat is recognised by product, quantity and serial number. The order uid is compared
    // further down, once the order to write on is known.
    const bool repeatsUnsettled = unsettled && unsettled->productUid == productUid && unsettled->quantity == quantity
        && unsettled->serialnumber == options.serialnumber;
    QString lineUid;
    // The key that ties repeated sends to one uid. Order o1, product p7, quantity 2 and no serial
    // number give "o1|p7|2|".
    const QString addKey = order.orderUid + u'|' + productUid + u'|' + QString::number(quantity) + u'|'
        + options.serialnumber.value_or(QString());
    try {
        // The same add again after a lost answer: the order is read first, so a line that landed
        // meanwhile is found and not made twice.
        if (repeatsUnsettled)
            m_orderNeedsReload = true;
        auto orderTask = orderForWrite();
        // Replaces the order passed in, which may be older. The lines of this one later serve as
        // the "before" list when a failed add is searched for; if the call throws, the parameter's
        // lines do.
        order = co_await std::move(orderTask);
        // The same add tried again after its answer was lost: when the order holds its line now,
        // that line is this add's, and nothing is sent twice.
        if (unsettled && unsettled->orderUid == order.orderUid && unsettled->productUid == productUid
            && unsettled->quantity == quantity && unsettled->serialnumber == options.serialnumber) {
            // Compares against the lines recorded by the earlier try, not the current ones: the
            // line looked for may already be in the order just read.
            if (auto made = saleNewLineOfProduct(order, unsettled->itemUidsBefore, productUid, unsettled->lineUid)) {
                m_lineUids.forget(unsettled->lineUid);
                auto doneTask = completeAdd(std::move(order), std::move(*made), std::move(link), std::move(product),
                                            std::move(addon));
                co_await std::move(doneTask);
                co_return;
            }
        }
        // From here the earlier add counts as settled. If orderForWrite had thrown, the record
        // would still be set and the failure code could put it back for the next try.
        unsettled.reset();
        OrderItemCreate create;
        create.productUid = productUid;
        create.itemPrice = options.itemPrice;
        create.orderItemLink = link;
        create.properties = std::move(properties);
        // The request counts in hundredths: a quantity of 3 is sent as 300.
        create.quantityOrdered = quantity * 100;
        create.serialnumber = options.serialnumber;
        create.warehouseUid = options.warehouseUid;
        create.reservationType = saleReservationTypeOf(options.requestPurchaseOrder, options.reserveStock);
        // The same add sent again carries the same uid: a try that landed is read back, never made twice.
        lineUid = m_lineUids.uidFor(addKey);
        create.orderItemUid = lineUid;
        // Set only once the order has been obtained and the request filled, so a failure in
        // orderForWrite is not mistaken for a lost answer.
        sent = true;
        // Taken before the call, so that the later look for the line counts its time from the send
        // and not from the failure.
        sentAt = appClock().nowUtc();
        auto createTask = m_backend.createOrderItem(std::move(create), order.orderUid, order.storeUid, tenantUid());
        Order returned = co_await std::move(createTask);
        // The answer has arrived, so the uid is spent. Left in place, a second, intended add of
        // the same product and quantity would build the same key and be given the same uid.
        m_lineUids.forget(lineUid);
        // The line is looked up by the uid sent; if the backend gave the line another uid, the
        // last line of the product stands in for it.
        const std::optional<OrderItem> own = saleLineOfUid(returned, lineUid);
        const OrderItem created = own ? *own : saleLastAddedOrderItemByProductUid(returned, productUid);
        auto doneTask =
            completeAdd(std::move(returned), created, std::move(link), std::move(product), std::move(addon));
        co_await std::move(doneTask);
        co_return;
    } catch (...) {
        failure = std::current_exception();
        failureText = saleLineFailureText();
    }
    // A lost answer: the order shown is the backend's. When it holds a new line of the product,
    // the line was made: the add ends as done, so nothing invites adding it again. The add has its
    // own look for the line.
    const bool mayHaveLanded = sent && (isWriteOutcomeUnknown(failure) || isDuplicateUidError(failure));
    // For a lost answer or a duplicate refusal the line may exist although the call failed. The
    // reread order, when there is one, settles that below.
    auto rereadTask = orderAfterFailedWrite(failure, order, false);
    std::optional<Order> reread = co_await std::move(rereadTask);
    // Built from the order the write was based on, so a line of the product that is missing here
    // but present in the reread order is taken as made by this add.
    QList<QString> uidsBefore;
    for (const OrderItem& item : order.items)
        uidsBefore.append(item.orderItemUid);
    if (reread) {
        // Runs for whatever failure gave a reread order. If the failure came before a uid was
        // drawn, lineUid is empty and only the search by product applies.
        if (auto made = saleNewLineOfProduct(*reread, uidsBefore, productUid, lineUid)) {
            m_lineUids.forget(lineUid);
            auto doneTask = completeAdd(std::move(*reread), std::move(*made), std::move(link), std::move(product),
                                        std::move(addon));
            co_await std::move(doneTask);
            co_return;
        }
    } else if (m_orderNeedsReload) {
        // The order could not be read: this add, when it went out, or else the one before it stays
        // unsettled for the next try.
        if (!mayHaveLanded)
            m_unsettledAdd = std::move(unsettled);
    }
    SaleState::Change failed;
    // Refused before booking: the next add is one of its own. A lost answer or a repeat refused as
    // a duplicate keeps the uid for the next try of the same add.
    if (sent && !mayHaveLanded)
        m_lineUids.forget(lineUid);
    if (mayHaveLanded) {
        // The backend may still make the line: the next try of the same add reads the order
        // first, and the order is read again for a while to show the line if it lands.
        UnsettledAdd add{order.orderUid, productUid, quantity, options.serialnumber, uidsBefore, lineUid};
        // Stored as a copy because the record has two uses: the member lets addProductToOrder
        // recognise a repeat, while the one moved into the next call drives the timed look.
        m_unsettledAdd = add;
        startLookingForLandingAdd(std::move(add), sentAt);
        // Replaces the exception's text, since the outcome is unknown and the add was not refused.
        failureText = lostAnswerText(WriteWay::guard);
        // Tells the state which product's line may still appear. The timed look publishes an empty
        // value here once it finds the line or gives up.
        failed.lineMayStillLandProductUid = productUid;
    }
    failed.productAddState = AsyncState<ProductAddResultData, ProductAddResultError>::failed(
        ProductAddResultError{failureText, product, options.serialnumber});
    // The order is published as complete although the add failed: the reread one if there is one,
    // else the last one known, so the failure does not take the order off the screen.
    failed.order = AsyncData<Order>::complete(reread.value_or(order));
    publish(failed);
}

// Replaces the add being looked for and starts a repeated look with two callbacks: one performs a
// single look, the other cleans up when the time is over without a find.
void SaleCubit::startLookingForLandingAdd(UnsettledAdd add, QDateTime sentAt)
{
    m_landingAdd = LandingAdd{std::move(add), false};
    // The callbacks hold a weak pointer, so a running look does not keep the cubit alive.
    std::weak_ptr<SaleCubit> weak = selfPtr(this);
    m_landingLook.start(
        std::move(sentAt),
        [weak]() -> QCoro::Task<LandingSeen> {
            auto c = weak.lock();
            if (!c || c->isClosed()) {
                // A closed cubit can still be told to stop its look; a destroyed one cannot,
                // because m_landingLook is its member and is gone with it.
                if (c)
                    c->m_landingLook.stop();
                co_return LandingSeen::unread;
            }
            // The local c holds the cubit during the await. The capture belongs to the lambda
            // object rather than the coroutine frame, and it is not used after this point.
            auto looking = c->lookForLandingAdd();
            co_return co_await std::move(looking);
        },
        [weak](bool landed) {
            // Nothing is left to do after a find, because lookForLandingAdd has already cleared
            // the records and published the result.
            auto c = weak.lock();
            if (c && !c->isClosed() && !landed)
                c->endLookingForLandingAdd();
        });
}

// Performs one look and answers landed, notYet or unread. It waits for an order turn as the writes
// do, so that it does not replace the shown order in the middle of another line change.
QCoro::Task<LandingSeen> SaleCubit::lookForLandingAdd()
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    // Checked after the wait because the look may have been ended while this coroutine stood in
    // line.
    if (!m_landingAdd) {
        m_landingLook.stop();
        co_return LandingSeen::unread;
    }
    // Copied because the member may be reset during the read below, while the uids are still
    // needed afterwards.
    const LandingAdd landing = *m_landingAdd;
    // Points into the current state, so it is not used after the await, by which time a publish
    // may have replaced that state.
    const Order* open = state().openOrder();
    if (!open || open->orderUid != landing.add.orderUid) {
        // Another order is open: the add is not looked for there.
        m_landingLook.stop();
        // Only the look ends here. m_unsettledAdd stays, so repeating the add on its own order is
        // still recognised.
        m_landingAdd.reset();
        SaleState::Change cleared;
        cleared.lineMayStillLandProductUid = QString();
        publish(cleared);
        co_return LandingSeen::unread;
    }
    std::optional<Order> read;
    try {
        auto task = internalGetOrder(open->orderUid, open->storeUid);
        Order got = co_await std::move(task);
        read = std::move(got);
    } catch (...) {
        // Looked for again until its time has passed.
    }
    // Closing the cubit or the end of the look can come in during the read; going on would then
    // dereference an empty m_landingAdd.
    if (isClosed() || !m_landingAdd)
        co_return LandingSeen::unread;
    // Records whether this latest look could read the order. endLookingForLandingAdd relies on it,
    // and a failed look overwrites the success of an earlier one.
    m_landingAdd->read = read.has_value();
    const std::optional<OrderItem> made = read
        ? saleNewLineOfProduct(*read, landing.add.itemUidsBefore, landing.add.productUid, landing.add.lineUid)
        : std::nullopt;
    SaleState::Change shown;
    if (read) {
        // The order just read is about to be published, which settles a reload still owed from a
        // failed write.
        m_orderNeedsReload = false;
        shown.order = AsyncData<Order>::complete(*read);
    }
    if (made) {
        // Landed: the add ends as done with the line it made, so nothing invites scanning it again.
        m_lineUids.forget(landing.add.lineUid);
        m_landingAdd.reset();
        // Cleared together with the look, so that scanning the product again counts as a new add
        // and is not matched to this line.
        m_unsettledAdd.reset();
        shown.lineMayStillLandProductUid = QString();
        // Product and add-on are left empty because the stored UnsettledAdd does not carry them;
        // the result rests on the line alone.
        shown.productAddState = AsyncState<ProductAddResultData, ProductAddResultError>::complete(
            ProductAddResultData{std::nullopt, std::nullopt, *made, state().getMissingCustomerInfo({*made})});
    }
    publish(shown);
    co_return made ? LandingSeen::landed : (read ? LandingSeen::notYet : LandingSeen::unread);
}

void SaleCubit::endLookingForLandingAdd()
{
    // Its time has passed: a read after it shows it never will land, and the next scan is an add of its own.
    if (!m_landingAdd)
        return;
    // Only when the last look could read the order is the line known to be absent, and only then
    // are the uid and the record dropped. Otherwise both stay, and the next try of the same add
    // still reads the order first and sends the same uid.
    if (m_landingAdd->read) {
        m_lineUids.forget(m_landingAdd->add.lineUid);
        m_unsettledAdd.reset();
    }
    m_landingAdd.reset();
    SaleState::Change cleared;
    cleared.lineMayStillLandProductUid = QString();
    publish(cleared);
}

// The shared ending of an add whose line is known, whether from the answer itself, a reread or a
// repeated try. Line, order, linked orders and result go out in one change, so that observers do
// not see one without the others.
QCoro::Task<void> SaleCubit::completeAdd(Order order, OrderItem made, std::optional<OrderItemLink> link,
                                         std::optional<StoreProduct> product, std::optional<OrderItemAddon> addon)
{
    auto self = selfPtr(this);
    SaleState::Change done;
    if (link) {
        // Needed only for a line linked to another. A failure is swallowed because the line
        // already exists and the add should not be shown as failed; linkedOrders then stays unset
        // in the change.
        try {
            auto linkedTask = internalGetLinkedOrders(order, state().linkedOrders);
            done.linkedOrders = co_await std::move(linkedTask);
        } catch (...) {
            // The linked orders are read again with the next change of the order.
        }
    }
    ProductAddResultData result{std::move(product), std::move(addon), made, state().getMissingCustomerInfo({made})};
    done.initState = AsyncState<>::complete();
    done.order = AsyncData<Order>::complete(std::move(order));
    done.productAddState = AsyncState<ProductAddResultData, ProductAddResultError>::complete(std::move(result));
    publish(done);
    // Sent after the publish, so a receiver that reads the state finds the new line there. The
    // check is needed because the cubit may have closed during the await above.
    if (!self->isClosed())
        Q_EMIT self->productAddCompleted();
}

// Adds an insurance line linked to the insured one. Unlike addProductToOrder it keeps no record in
// m_unsettledAdd and starts no timed look of its own; a repeat is recognised by its uid alone.
QCoro::Task<void> SaleCubit::onProductInsuranceAdded(OrderItemAddon addon, QString insuredOrderItemUid,
                                                     std::optional<QList<OrderProductLineProperty>> properties,
                                                     qint64 quantity)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    if (!state().hasOpenOrder())
        co_return;
    Order order = *state().order.data;
    SaleState::Change start;
    start.productAddState = AsyncState<ProductAddResultData, ProductAddResultError>::inProgress();
    publish(start);
    std::exception_ptr failure;
    QString failureText;
    QString lineUid;
    try {
        auto orderTask = orderForWrite();
        order = co_await std::move(orderTask);
        OrderItemCreate create;
        create.productUid = addon.productUid;
        create.orderItemLink = OrderItemLink{OrderLinkTypeRequestENUM::insurance, insuredOrderItemUid};
        create.properties = std::move(properties);
        // In hundredths as for products: a quantity of 1 is sent as 100.
        create.quantityOrdered = quantity * 100;
        // The same insurance sent again carries the same uid, so a try that landed is never made twice.
        lineUid = m_lineUids.uidFor(QStringLiteral("insurance|") + order.orderUid + u'|' + inputOf(create));
        // Filled in only after the key has been built from the request, so the uid is not part of
        // the input that decides it.
        create.orderItemUid = lineUid;
        auto createTask = m_backend.createOrderItem(std::move(create), order.orderUid, order.storeUid, tenantUid());
        Order returned = co_await std::move(createTask);
        m_lineUids.forget(lineUid);
        const std::optional<OrderItem> own = saleLineOfUid(returned, lineUid);
        const OrderItem created = own ? *own : saleLastAddedOrderItemByProductUid(returned, addon.productUid);
        // An error here also lands in the catch below although the line was made. The search by
        // uid in the reread order can then still end the add as done.
        auto linkedTask = internalGetLinkedOrders(returned, state().linkedOrders);
        QList<Order> linked = co_await std::move(linkedTask);
        ProductAddResultData result{std::nullopt, addon, created, state().getMissingCustomerInfo({created})};
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(returned));
        done.linkedOrders = std::move(linked);
        done.productAddState = AsyncState<ProductAddResultData, ProductAddResultError>::complete(std::move(result));
        publish(done);
        if (!self->isClosed())
            Q_EMIT self->productAddCompleted();
        co_return;
    } catch (...) {
        failure = std::current_exception();
        failureText = saleLineFailureText();
    }
    auto rereadTask = orderAfterFailedWrite(failure, order, false);
    std::optional<Order> reread = co_await std::move(rereadTask);
    // A plain refusal frees the uid. After a lost answer or a duplicate refusal it is kept, so
    // that the next try sends the same one. It is empty when the failure came before it was drawn.
    if (!lineUid.isEmpty() && !isWriteOutcomeUnknown(failure) && !isDuplicateUidError(failure))
        m_lineUids.forget(lineUid);
    if (reread) {
        // Only the uid counts here, with no search by product, so another line of the same
        // insurance product is not taken for this one.
        if (std::optional<OrderItem> made = saleLineOfUid(*reread, lineUid)) {
            // The insurance landed: the add ends as done.
            m_lineUids.forget(lineUid);
            auto doneTask = completeAdd(std::move(*reread), std::move(*made),
                                        OrderItemLink{OrderLinkTypeRequestENUM::insurance, insuredOrderItemUid},
                                        std::nullopt, addon);
            co_await std::move(doneTask);
            co_return;
        }
    }
    SaleState::Change failed;
    failed.productAddState = AsyncState<ProductAddResultData, ProductAddResultError>::failed(
        ProductAddResultError{failureText, std::nullopt, std::nullopt});
    // Picks the newest order at hand: the reread one, else the one in the state, else the local
    // copy.
    failed.order = AsyncData<Order>::complete(reread ? *reread : state().order.data.value_or(order));
    publish(failed);
}

// Errors do not reach the caller: a failure gives an empty list, and only
// orderItemAddonsFetchState tells it apart from a line that has no add-ons.
QCoro::Task<QList<OrderItemAddon>> SaleCubit::onFetchAddons(QString orderItemUid)
{
    auto self = selfPtr(this);
    SaleState::Change start;
    start.orderItemAddonsFetchState = AsyncState<>::inProgress();
    publish(start);
    try {
        // Stands inside the try so that an exception from it is shown as a failed fetch as well.
        const Order order = requireOpenOrder();
        auto task =
            m_backend.listOrderItemAddOns(orderItemUid, order.orderUid, order.storeUid, tenantUid(), std::nullopt);
        QList<OrderItemAddon> addons = co_await std::move(task);
        SaleState::Change done;
        done.orderItemAddonsFetchState = AsyncState<>::complete();
        publish(done);
        co_return addons;
    } catch (...) {
        SaleState::Change failed;
        failed.orderItemAddonsFetchState = AsyncState<>::failed(saleLineFailureText());
        publish(failed);
    }
    co_return QList<OrderItemAddon>{};
}

// Publishes no state and lets errors through to the caller. An empty result means that the list
// was loaded but the product is not in it.
QCoro::Task<std::optional<OrderItemAddon>> SaleCubit::onFetchAddonByProductUid(ProductLinkTypeENUM productLinkType,
                                                                               QString orderItemUid, QString productUid)
{
    auto self = selfPtr(this);
    const Order order = requireOpenOrder();
    // The link type is handed to the backend to narrow the list, whereas onFetchAddons asks
    // without one.
    auto task =
        m_backend.listOrderItemAddOns(orderItemUid, order.orderUid, order.storeUid, tenantUid(), productLinkType);
    const QList<OrderItemAddon> addons = co_await std::move(task);
    for (const OrderItemAddon& addon : addons) {
        if (addon.productUid == productUid)
            co_return addon;
    }
    co_return std::nullopt;
}

QCoro::Task<StoreProduct> SaleCubit::onFetchProductByUid(QString productUid)
{
    // The cubit's members are used only before the suspension, so no shared pointer is held here.
    auto task = m_backend.getProductForStore(std::move(productUid), myStoreUid(), tenantUid());
    co_return co_await std::move(task);
}

// Takes over only the customer, contact, address and VAT setting, not the lines. The new order is
// returned without being published, so the open order in the state stays as it is.
QCoro::Task<Order> SaleCubit::onCreateOrderForAddons(Order order)
{
    OrderCreate create;
    create.customerUid = order.customerUid;
    create.customerContactUid = order.customerContact.customerContactUid;
    create.customerAddress = OrderAddressCreate::fromOrderAddress(order.customerAddress);
    create.type = OrderTypeENUM::order;
    create.vatFree = order.vatFree;
    auto task = m_backend.createOrder(std::move(create), myStoreUid(), tenantUid());
    co_return co_await std::move(task);
}

QString SaleCubit::missingCustomerInfoText(bool customerPresent, bool severalLines,
                                           const QList<MissingCustomerInfo>& missing)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The short question applies only when there is no customer and the list is exactly the single
    // value all. In the other cases the text names the missing fields one by one.
    if (!customerPresent && missing == QList<MissingCustomerInfo>{MissingCustomerInfo::all}) {
        const QString first =
            severalLines ? l.orderItemsCustomerRequiredDialogText() : l.orderItemCustomerRequiredDialogText();
        return first + QLatin1Char(' ') + l.orderItemCustomerRequiredDoYouWantToAddCustomerNow();
    }
    QString text = severalLines ? l.orderItemsCustomerRequiredWithInfoDialogText()
                                : l.orderItemCustomerRequiredWithInfoDialogText();
    for (const MissingCustomerInfo info : missing) {
        QString label;
        switch (info) {
        // This value has no label. The continue belongs to the for loop, not the switch, so
        // neither text nor comma is added.
        case MissingCustomerInfo::all:
            continue;
        case MissingCustomerInfo::email:
            label = l.email();
            break;
        case MissingCustomerInfo::phone:
            label = l.mobile();
            break;
        case MissingCustomerInfo::address:
            label = l.deliveryAddress();
            break;
        }
        // Each label brings its own leading space: for email and phone the intro is followed by a
        // space, the email label, a comma, a space and the mobile label.
        text += QLatin1Char(' ') + label;
        // The comma follows the value's first place unless that is the list's last place.
        if (missing.indexOf(info) != missing.size() - 1)
            text += QLatin1Char(',');
    }
    text += QStringLiteral("\n\n");
    // With a customer on the order the question is about editing, without one about adding.
    text += customerPresent ? l.orderItemCustomerRequiredDoYouWantToEditCustomerNow()
                            : l.orderItemCustomerRequiredDoYouWantToAddCustomerNow();
    return text;
}

// ---- Simple line updates

QCoro::Task<void> SaleCubit::updateOrderItem(OrderItem item, OrderItemUpdate update,
                                             std::optional<OrderLineUpdateResultData> result)
{
    // The common path of the simple line updates below: one backend call under its own turn. The
    // result passed in is handed back unchanged on success; without one the state completes with
    // no data.
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    SaleState::Change start;
    start.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::inProgress();
    publish(start);
    Order order;
    std::exception_ptr failure;
    QString failureText;
    try {
        // Asked for inside the turn, so the update goes out against the order as earlier changes
        // left it and not as the caller last saw it.
        auto orderTask = orderForWrite();
        order = co_await std::move(orderTask);
        auto task = m_backend.updateOrderItem(std::move(update), item.orderItemUid, order.orderUid, order.storeUid,
                                              tenantUid());
        Order changed = co_await std::move(task);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(changed));
        done.orderItemUpdateState = result ? AsyncState<OrderLineUpdateResultData>::complete(*result)
                                           : AsyncState<OrderLineUpdateResultData>::complete();
        publish(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
        failureText = saleLineFailureText();
    }
    auto rereadTask = orderAfterFailedWrite(failure, order);
    std::optional<Order> reread = co_await std::move(rereadTask);
    SaleState::Change failed;
    failed.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::failed(failureText);
    // Without a reread the change leaves the order out and reports only the failed update.
    if (reread)
        failed.order = AsyncData<Order>::complete(std::move(*reread));
    publish(failed);
}

QCoro::Task<void> SaleCubit::onOrderItemQuantityChanged(OrderItem item, qint64 quantity,
                                                        std::optional<QString> serialnumber)
{
    OrderItemUpdate update;
    // The quantity is already in hundredths here and is sent as it is, unlike in the adds, which
    // multiply by 100.
    update.quantityOrdered = quantity;
    update.serialnumber = std::move(serialnumber);
    auto task = updateOrderItem(item, std::move(update), OrderLineUpdateResultData{item, false, false});
    co_await std::move(task);
}

void SaleCubit::onOrderItemQuantityIncreased(const OrderItem& item)
{
    // Steps by one whole piece and skips zero: 200 becomes 300, -200 becomes -100, and -100 goes
    // straight to 100.
    const qint64 quantity = item.quantityOrdered == -100 ? 100 : item.quantityOrdered + 100;
    // Started without being waited for; success or failure shows up in orderItemUpdateState.
    spawn(onOrderItemQuantityChanged(item, quantity, saleOwnSerialnumber(item)),
          QStringLiteral("SaleCubit.quantityPlus"));
}

void SaleCubit::onOrderItemQuantityDecreased(const OrderItem& item)
{
    // The mirror image of the increase: 300 becomes 200, 100 goes straight to -100, and -100
    // becomes -200.
    const qint64 quantity = item.quantityOrdered == 100 ? -100 : item.quantityOrdered - 100;
    spawn(onOrderItemQuantityChanged(item, quantity, saleOwnSerialnumber(item)),
          QStringLiteral("SaleCubit.quantityMinus"));
}

QCoro::Task<void> SaleCubit::onOrderItemNoteUpdated(QString note, OrderItem item)
{
    OrderItemUpdate update;
    update.note = std::move(note);
    auto task = updateOrderItem(item, std::move(update), OrderLineUpdateResultData{item, false, false});
    co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onOrderItemNoteDeleted(OrderItem item)
{
    // Deleting a note means writing an empty one, so it shares the path and result of a note
    // update.
    auto task = onOrderItemNoteUpdated(QString(), std::move(item));
    co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onOrderItemSerialNumberChanged(OrderItem item,
                                                            std::optional<SalesReservationTypeENUM> reservationType,
                                                            QString serialnumber, std::optional<QString> warehouseUid)
{
    OrderItemUpdate update;
    // The line's present quantity goes along unchanged, so the request sets it to the value the
    // caller's copy of the line holds.
    update.quantityOrdered = item.quantityOrdered;
    update.serialnumber = std::move(serialnumber);
    update.warehouseUid = std::move(warehouseUid);
    update.reservationType = reservationType;
    auto task = updateOrderItem(item, std::move(update), OrderLineUpdateResultData{item, false, false});
    co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onUpdateDigitalProductActivationCode(QString code, OrderItem item)
{
    OrderItemUpdate update;
    // The properties list in this request holds just the activation code entry. No result is
    // passed, so the update completes without data.
    update.properties = QList<OrderProductLineProperty>{{QStringLiteral("DIGITAL_ACTIVATION_CODE"), std::move(code)}};
    auto task = updateOrderItem(std::move(item), std::move(update), std::nullopt);
    co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onOrderItemReservationChanged(OrderItem item)
{
    OrderItemUpdate update;
    update.reservationType = SalesReservationTypeENUM::requestPurchaseorder;
    // Tells the receiver whether the line had another reservation type before. It is worked out
    // from the item passed in; the update is sent in either case.
    const bool changed = item.reservationType != SalesReservationTypeENUM::requestPurchaseorder;
    auto task = updateOrderItem(item, std::move(update), OrderLineUpdateResultData{item, changed, false});
    co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onBatchUpdateReservationTypeOnItemsToRequestPurchase()
{
    auto self = selfPtr(this);
    SaleState::Change start;
    start.batchUpdateReservationTypeOnItemsToRequestPurchaseState = AsyncState<>::inProgress();
    publish(start);
    // Copied before the loop because every update publishes a new state, from which this list
    // would come out different.
    const QList<OrderItem> items = state().deliverableItemsNotRequestedPurchaseOrder();
    for (const OrderItem& item : items) {
        // Each item takes its own turn inside updateOrderItem and none is held around the loop, so
        // other order changes may run between two items.
        auto task = onOrderItemReservationChanged(item);
        co_await std::move(task);
    }
    SaleState::Change done;
    // Complete means that the loop has run through. A failed item does not stop it, since
    // updateOrderItem catches the error and shows it in orderItemUpdateState.
    done.batchUpdateReservationTypeOnItemsToRequestPurchaseState = AsyncState<>::complete();
    publish(done);
}

// ---- Price

std::optional<DeviceReason> SaleCubit::orderItemPriceReductionReason(const OrderItem& item,
                                                                     const QList<DeviceReason>& reasons)
{
    // A line without a code and a code missing from the list give the same answer: no reason.
    if (item.priceReductionReasonCode.isEmpty())
        return std::nullopt;
    for (const DeviceReason& reason : reasons) {
        if (reason.code == item.priceReductionReasonCode)
            return reason;
    }
    return std::nullopt;
}

QCoro::Task<void> SaleCubit::onOrderItemPriceChanged(OrderItem item, qint64 newPrice, PriceChangeOptions options)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    // The worker is called with the turn already held, because its several backend calls belong
    // together and no other line change should come between them.
    auto task = changeOrderItemPrice(std::move(item), newPrice, std::move(options));
    co_await std::move(task);
}

// One price change can take two backend calls, one for the line and one for its discount.
// orderItemPriceChange plans them: the line values, the discount amount, the discount step and
// which call goes first.
QCoro::Task<void> SaleCubit::changeOrderItemPrice(OrderItem item, qint64 newPrice, PriceChangeOptions options)
{
    auto self = selfPtr(this);
    using Step = OrderItemPriceChangeDiscountStep;
    // For failures before the first write. Nothing has been sent then, so no reread is needed and
    // the order is left alone.
    auto failWith = [this](const QString& text) {
        SaleState::Change failed;
        failed.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::failed(text);
        publish(failed);
    };
    SaleState::Change start;
    start.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::inProgress();
    publish(start);

    Order order;
    DeviceInfo device;
    QString tenant;
    try {
        device = m_backend.deviceInfo();
        tenant = device.tenantInfo.tenantUid;
        auto orderTask = orderForWrite();
        order = co_await std::move(orderTask);
    } catch (...) {
        failWith(saleLineFailureText());
        co_return;
    }

    // The item passed in may be older than the order just obtained, so the line is looked up again
    // by uid and the change is worked out from the current values.
    const auto found = std::find_if(order.items.cbegin(), order.items.cend(),
                                    [&](const OrderItem& i) { return i.orderItemUid == item.orderItemUid; });
    if (found == order.items.cend()) {
        failWith(AppLocalizations::current().somethingWentWrong());
        co_return;
    }
    const OrderItem line = *found;
    // The discount already on the line is an input to the plan, which chooses between adding,
    // updating, deleting and leaving alone.
    const std::optional<OrderDiscount> discount = saleDiscountOnLine(order, line.orderItemUid);
    std::optional<DeviceReason> reason;
    for (const DeviceReason& r : device.availableReasons.discount) {
        if (options.discountReasonCode && r.code == *options.discountReasonCode) {
            reason = r;
            break;
        }
    }
    std::optional<QString> reference = options.discountReference;
    // A reference is dropped only when the chosen reason was found and asks for none; if no reason
    // was found, it stays as given.
    if (reason && !reason->requiresReference)
        reference.reset();
    const OrderItemPriceChange change =
        orderItemPriceChange(!device.availableReasons.discount.isEmpty(), options.itemCostPrice, discount, line,
                             newPrice, options.productName, reason, reference);

    // Filled once for both the add and the update step, so the two send the same values.
    OrderDiscountUpdate discountValues;
    discountValues.type = DiscountTypeENUM::amount;
    discountValues.amount = change.discountAmount;
    discountValues.origin = DiscountOriginENUM::priceReduction;
    discountValues.orderItemUid = line.orderItemUid;
    discountValues.discountReasonCode = options.discountReasonCode;
    discountValues.discountReference = reference;

    // Set once the first planned call has been answered. It tells the failure code that the
    // backend has already changed, whatever the second call did.
    bool wrote = false;
    std::optional<Order> shown;
    std::optional<QString> failure;
    std::exception_ptr error;
    try {
        // This lambda and the next capture locals by reference. That holds because their tasks are
        // awaited in this coroutine while those locals still exist.
        auto runItemUpdate = [&]() {
            return m_backend.updateOrderItem(change.itemUpdate, line.orderItemUid, order.orderUid, order.storeUid,
                                             tenant);
        };
        // The discount calls answer no order.
        auto runDiscountStep = [&]() -> QCoro::Task<void> {
            if (change.discountStep == Step::add) {
                OrderDiscountCreate create;
                create.type = discountValues.type;
                create.amount = discountValues.amount;
                create.origin = discountValues.origin;
                create.orderItemUid = discountValues.orderItemUid;
                create.discountReasonCode = discountValues.discountReasonCode;
                create.discountReference = discountValues.discountReference;
                auto t = m_backend.addDiscountToOrder(std::move(create), order.orderUid, order.storeUid, tenant);
                co_await std::move(t);
            } else if (change.discountStep == Step::update) {
                // The update and delete steps dereference discount, so they rely on the plan
                // choosing them only when the line had one.
                auto t = m_backend.updateOrderDiscount(discountValues, discount->orderDiscountUid, order.orderUid,
                                                       order.storeUid, tenant);
                co_await std::move(t);
            } else if (change.discountStep == Step::delete_) {
                auto t =
                    m_backend.deleteOrderDiscount(discount->orderDiscountUid, order.orderUid, order.storeUid, tenant);
                co_await std::move(t);
            }
        };
        // With the line first, the order it returns is outdated as soon as a discount step
        // follows, hence the extra read. With the discount first, the line update comes last and
        // its answer already covers both.
        if (change.updateItemFirst) {
            auto itemTask = runItemUpdate();
            shown = co_await std::move(itemTask);
            wrote = true;
            if (change.discountStep != Step::none) {
                auto discountTask = runDiscountStep();
                co_await std::move(discountTask);
                auto readTask = internalGetOrder(order.orderUid, order.storeUid);
                shown = co_await std::move(readTask);
            }
        } else {
            if (change.discountStep != Step::none) {
                auto discountTask = runDiscountStep();
                co_await std::move(discountTask);
                wrote = true;
            }
            auto itemTask = runItemUpdate();
            shown = co_await std::move(itemTask);
        }
    } catch (...) {
        error = std::current_exception();
        failure = saleLineFailureText();
    }
    if (failure) {
        // After a partial write, or a write whose answer was lost, the order is read once; failing
        // that, the next change reads it first.
        std::optional<Order> reread;
        // Example: the line update succeeds and the discount is refused. The order is then read
        // here, so that the changed line is shown together with the failure.
        if (wrote) {
            try {
                auto readTask = internalGetOrder(order.orderUid, order.storeUid);
                reread = co_await std::move(readTask);
            } catch (...) {
                m_orderNeedsReload = true;
            }
            // The second call may still take effect after the read above, so the order is watched
            // for a while, starting from the newest copy at hand.
            if (isWriteOutcomeUnknown(error))
                startLookingForOrderWrite(reread.value_or(order));
        } else {
            // No call was confirmed, so this is handled like the failure of a single write.
            auto rereadTask = orderAfterFailedWrite(error, order);
            reread = co_await std::move(rereadTask);
        }
        const QString text = *failure;
        SaleState::Change failed;
        failed.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::failed(text);
        if (reread)
            failed.order = AsyncData<Order>::complete(std::move(*reread));
        publish(failed);
        co_return;
    }
    SaleState::Change done;
    // shown is set on every path to this point: both branches end by assigning it, and a failure
    // has already returned.
    done.order = AsyncData<Order>::complete(std::move(*shown));
    done.orderItemUpdateState =
        AsyncState<OrderLineUpdateResultData>::complete(OrderLineUpdateResultData{item, false, false});
    publish(done);
}

// ---- Deleting and moving

QCoro::Task<void> SaleCubit::internalDeleteDelivery(QString deliveryUid)
{
    // A line without a delivery has nothing to delete. Errors from the call below are left to the
    // caller.
    if (deliveryUid.isEmpty())
        co_return;
    const Order order = requireOpenOrder();
    auto task = m_backend.deleteOrderDelivery(deliveryUid, order.orderUid, order.storeUid, tenantUid());
    co_await std::move(task);
}

QCoro::Task<void> SaleCubit::onOrderItemDeleted(OrderItem item)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    auto task = deleteOrderItem(std::move(item));
    co_await std::move(task);
}

// Deletes a line under the turn of its caller and, when it was the last one on its delivery, the
// delivery as well. Order, selection and deliveries are gathered in one change.
QCoro::Task<void> SaleCubit::deleteOrderItem(OrderItem item)
{
    auto self = selfPtr(this);
    SaleState::Change start;
    start.orderItemRemoveState = AsyncState<>::inProgress();
    publish(start);
    Order order;
    std::exception_ptr failure;
    QString failureText;
    try {
        auto orderTask = orderForWrite();
        order = co_await std::move(orderTask);
        // Counted before the deletion, while the state still holds the line: a delivery with two
        // lines stays, one with just this line goes too.
        const bool onlyLineOfDelivery =
            !item.deliveryUid.isEmpty() && state().getOrderItemsOnDelivery(item.deliveryUid).size() == 1;
        // The line goes first: a delivery deleted before a refused line deletion would be lost.
        auto deleteTask = m_backend.deleteOrderItem(item.orderItemUid, order.orderUid, order.storeUid, tenantUid());
        Order changed = co_await std::move(deleteTask);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(changed);
        done.orderItemRemoveState = AsyncState<>::complete();
        // The uid leaves the selection as well; otherwise the selection would go on naming a line
        // that no longer exists.
        QList<QString> selected = state().selectedOrderItemUids;
        selected.removeAll(item.orderItemUid);
        done.selectedOrderItemUids = selected;
        if (item.deliveryUid.isEmpty()) {
            publish(done);
            co_return;
        }
        // Kept apart from the outer failure because the line is already gone: the changed order is
        // still published, and only the remove state reports the error.
        std::optional<QString> deliveryFailure;
        if (onlyLineOfDelivery) {
            try {
                auto deliveryTask = internalDeleteDelivery(item.deliveryUid);
                co_await std::move(deliveryTask);
            } catch (...) {
                deliveryFailure = saleLineFailureText();
            }
        }
        // Read again whether or not the delivery was deleted, since it has lost a line in either
        // case.
        auto deliveriesTask = internalGetDeliveries(order.orderUid, order.storeUid);
        done.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(co_await std::move(deliveriesTask));
        if (deliveryFailure)
            done.orderItemRemoveState = AsyncState<>::failed(*deliveryFailure);
        publish(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
        failureText = saleLineFailureText();
    }
    auto rereadTask = orderAfterFailedWrite(failure, order);
    std::optional<Order> reread = co_await std::move(rereadTask);
    SaleState::Change failed;
    failed.orderItemRemoveState = AsyncState<>::failed(failureText);
    if (reread)
        failed.order = AsyncData<Order>::complete(std::move(*reread));
    publish(failed);
}

QCoro::Task<void> SaleCubit::onDeleteSelectedOrderItems()
{
    auto self = selfPtr(this);
    // Copied up front because each deletion changes the selection this list is built from. A
    // failed deletion is reported by its own call, and the loop goes on with the next item.
    const QList<OrderItem> items = state().selectedDeletableOrderItems();
    for (const OrderItem& item : items) {
        auto task = onOrderItemDeleted(item);
        co_await std::move(task);
    }
}

// Changes only the order in the state and calls no backend. The sort below uses it to show a move
// early and to take it back.
void SaleCubit::updateLocalOrderItems(QList<OrderItem> items)
{
    if (!state().order.data)
        return;
    Order order = *state().order.data;
    order.items = std::move(items);
    SaleState::Change c;
    c.order = AsyncData<Order>::complete(std::move(order));
    publish(c);
}

// Shows the line in its new place first and writes afterwards, so the move is visible without
// waiting for the backend. A failed write ends with either the reread order or the former line
// order.
QCoro::Task<void> SaleCubit::onOrderItemSortOrderChanged(OrderItem item, qint64 sortOrder)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    if (!state().hasOpenOrder())
        co_return;
    Order order;
    try {
        auto orderTask = orderForWrite();
        order = co_await std::move(orderTask);
    } catch (...) {
        SaleState::Change failed;
        failed.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::failed(saleLineFailureText());
        publish(failed);
        co_return;
    }
    // Kept for taking the move back when the write fails and the order cannot be read.
    const QList<OrderItem> before = order.items;
    // The line's own insurance moves with it, one place ahead: a line moved to 5 puts its
    // insurance at 4.
    const std::optional<OrderLine> insurance = state().getOwnInsuranceLine(item);
    QList<OrderItem> moved = before;
    for (OrderItem& line : moved) {
        if (line.orderItemUid == item.orderItemUid)
            line.sortOrder = sortOrder;
        else if (insurance && line.orderItemUid == insurance->orderItem.orderItemUid)
            line.sortOrder = sortOrder - 1;
    }
    // Stable, so lines with the same sort value keep their order among themselves instead of
    // swapping places at random.
    std::stable_sort(moved.begin(), moved.end(),
                     [](const OrderItem& a, const OrderItem& b) { return a.sortOrder < b.sortOrder; });
    updateLocalOrderItems(moved);

    SaleState::Change start;
    start.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::inProgress();
    publish(start);
    std::exception_ptr failure;
    QString failureText;
    try {
        const QString tenant = tenantUid();
        OrderItemUpdate update;
        update.sortOrder = sortOrder;
        auto task = m_backend.updateOrderItem(update, item.orderItemUid, order.orderUid, order.storeUid, tenant);
        // Each update answers with an order. When an insurance line follows, its answer replaces
        // this one, so the order published includes both moves.
        Order last = co_await std::move(task);
        if (insurance) {
            OrderItemUpdate above;
            above.sortOrder = sortOrder - 1;
            auto aboveTask = m_backend.updateOrderItem(above, insurance->orderItem.orderItemUid, order.orderUid,
                                                       order.storeUid, tenant);
            last = co_await std::move(aboveTask);
        }
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(last));
        done.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::complete();
        publish(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
        failureText = saleLineFailureText();
    }
    auto rereadTask = orderAfterFailedWrite(failure, order);
    std::optional<Order> reread = co_await std::move(rereadTask);
    // Only needed without a reread, because a reread order brings its own lines and replaces the
    // early move anyway.
    if (!reread)
        updateLocalOrderItems(before);
    SaleState::Change failed;
    failed.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::failed(failureText);
    if (reread)
        failed.order = AsyncData<Order>::complete(std::move(*reread));
    publish(failed);
}

// ---- Selection

void SaleCubit::publishSelection(QList<QString> uids)
{
    // Sets only the selection in the change; the selection methods below all end here.
    SaleState::Change c;
    c.selectedOrderItemUids = std::move(uids);
    publish(c);
}

void SaleCubit::onOrderItemSelected(const OrderLine& line)
{
    // Lines that cannot be selected are ignored, so a tap on one leaves the selection as it was.
    if (!line.isSelectable())
        return;
    // A copy is changed and published as a whole, so the list inside the state is not altered in
    // place.
    QList<QString> uids = state().selectedOrderItemUids;
    if (state().isOrderLineSelected(line))
        uids.removeAll(line.uniqueId());
    else
        uids.append(line.uniqueId());
    publishSelection(std::move(uids));
}

void SaleCubit::onSelectAllOrderItems() { publishSelection(state().selectableOrderLineUids()); }

void SaleCubit::onUnselectAllOrderItems() { publishSelection({}); }

void SaleCubit::onAllOrderItemsSelectionToggled()
{
    // A partial selection counts as not all selected, so the first toggle completes it and the
    // next one clears it.
    if (state().areAllOrderLinesSelected())
        onUnselectAllOrderItems();
    else
        onSelectAllOrderItems();
}

} // namespace tallyra
