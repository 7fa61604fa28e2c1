/*
 * Carries one payment step from its create to its end. onInit() either follows a given settlement
 * or runs onProcessPayment(), which picks a create path; a settlement in progress is then polled
 * until checkIfSettlementIsCompleteOrCancelled() sees its end and the order is read again.
 * Attempts share m_createUid, so a create whose answer was lost can be found on the order instead
 * of being made twice, and m_landed marks that a result was taken up. Coroutines overlap here:
 * after a wait, the flags and generation counters decide whether an answer still counts.
 */
#include "features/payment/processing/payment_processing_cubit.h"

#include <QSet>
#include <QStringList>
#include <QUuid>
#include <algorithm>

#include "core/diagnostics/crash_message.h"
#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/order/order_search.h"
#include "data/repository/exceptions.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Pages of the newest orders a payment order is looked for in.
constexpr int kFindPaymentOrderPages = 3;

// The seller cancelled before the create went out: it is not sent.
struct CancelledBeforeSending {};

// Goes through the newest orders first and stops at the first that holds the settlement. At 50
// orders a page it sees at most 150, so no result means not found among those, not that no such
// order exists. The arguments are values because they must survive the waits.
QCoro::Task<std::optional<Order>> findStoreOrderWithSettlement(const OrderRepository& orders, QString settlementUid,
                                                               QString storeUid, QDateTime createdFrom,
                                                               QString tenantUid)
{
    OrderTenantSearch search;
    search.storeUids = QList<QString>{storeUid};
    search.createdAtFrom = api::DateTime::fromQDateTime(createdFrom);
    OrderSearchOptions options;
    options.pageSize = 50;
    options.sortBy = QStringLiteral("createdAt");
    options.sortDirection = SortDirectionENUM::desc;
    for (int page = 1; page <= kFindPaymentOrderPages; ++page) {
        auto call = orders.orderSearchInAllStores(search, page, tenantUid, options);
        const OrderListResponse found = co_await std::move(call);
        for (const Order& order : found.items)
            for (const Settlement& s : order.settlements)
                if (s.settlementUid == settlementUid)
                    co_return order;
        // A page that is not full is the last one: 50 orders ask for the next page, 49 end the
        // search.
        if (found.items.size() < options.pageSize)
            break;
    }
    co_return std::nullopt;
}

} // namespace

// The lambdas hold references to both repositories, which must therefore outlive the backend and
// its copies. In the cubit, findOrderWithSettlement and newSettlementUid are tested before use and
// may be left empty; the other functions are called without a test.
PaymentProcessingBackend PaymentProcessingBackend::of(const OrderRepository& orders, const ReceiptRepository& receipts)
{
    PaymentProcessingBackend b;
    b.findOrderWithSettlement = [&orders](QString settlementUid, QString storeUid, QDateTime createdFrom,
                                          QString tenantUid) {
        return findStoreOrderWithSettlement(orders, std::move(settlementUid), std::move(storeUid),
                                            std::move(createdFrom), std::move(tenantUid));
    };
    b.createOrderSettlement = [&orders](OrderSettlementCreate create, QString orderUid, QString storeUid,
                                        QString tenantUid) {
        return orders.createOrderSettlement(std::move(create), std::move(orderUid), std::move(storeUid),
                                            std::move(tenantUid));
    };
    b.createSettlementOnReceipt = [&receipts](SettlementCreate create, QString receiptUid, QString storeUid,
                                              QString tenantUid) {
        return receipts.createSettlementOnReceipt(std::move(create), std::move(receiptUid), std::move(storeUid),
                                                  std::move(tenantUid));
    };
    b.createPaymentForSettlement = [&orders](OrderSettlementCreate create, QString orderUid, QString settlementUid,
                                             QString storeUid, QString tenantUid) {
        return orders.createPaymentForSettlement(std::move(create), std::move(orderUid), std::move(settlementUid),
                                                 std::move(storeUid), std::move(tenantUid));
    };
    b.createOrderPrePaymentSettlement = [&orders](SettlementCreate create, QString orderUid, QString storeUid,
                                                  QString tenantUid) {
        return orders.createOrderPrePaymentSettlement(std::move(create), std::move(orderUid), std::move(storeUid),
                                                      std::move(tenantUid));
    };
    b.createOrderPrePaymentRefundSettlement = [&orders](SettlementRefundCreate refund, QString orderUid,
                                                        QString storeUid, QString tenantUid) {
        return orders.createOrderPrePaymentRefundSettlement(std::move(refund), std::move(orderUid), std::move(storeUid),
                                                            std::move(tenantUid));
    };
    b.getOrderSettlement = [&orders](std::optional<bool> check, QString orderUid, QString settlementUid,
                                     QString storeUid, QString tenantUid) {
        return orders.getOrderSettlement(check, std::move(orderUid), std::move(settlementUid), std::move(storeUid),
                                         std::move(tenantUid));
    };
    b.getSettlementOnReceipt = [&receipts](std::optional<bool> check, QString receiptUid, QString settlementUid,
                                           QString storeUid, QString tenantUid) {
        return receipts.getSettlementOnReceipt(check, std::move(receiptUid), std::move(settlementUid),
                                               std::move(storeUid), std::move(tenantUid));
    };
    b.deleteOrderSettlement = [&orders](QString orderUid, QString settlementUid, QString storeUid, QString tenantUid,
                                        bool force) {
        return orders.deleteOrderSettlement(std::move(orderUid), std::move(settlementUid), std::move(storeUid),
                                            std::move(tenantUid), force);
    };
    b.deleteSettlementOnReceipt = [&receipts](QString receiptUid, QString settlementUid, QString storeUid,
                                              QString tenantUid, bool force) {
        return receipts.deleteSettlementOnReceipt(std::move(receiptUid), std::move(settlementUid), std::move(storeUid),
                                                  std::move(tenantUid), force);
    };
    b.getOrder = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.getOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    // Read anew at each call. It throws instead of returning an empty uid, so no request goes out
    // without a tenant.
    b.tenantUid = [] {
        const QString uid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
        if (uid.isEmpty())
            throw std::runtime_error("The device context is not loaded");
        return uid;
    };
    b.newSettlementUid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    return b;
}

// Judges by the settlement's own state and not by that of the AsyncData around it: as long as no
// settlement is held, the answer is false.
bool PaymentProcessingState::isSettlementInProgress() const
{
    return settlement.data && settlement.data->state == SettlementStateENUM::inProgress;
}

// Drops repeated texts and keeps the first of each in its place: A, B, A becomes A, B. Messages
// are compared by text alone.
QList<PaymentMessage> PaymentProcessingState::paymentDisplayMessages() const
{
    QList<PaymentMessage> out;
    if (!settlement.data)
        return out;
    QSet<QString> seen;
    for (const PaymentMessage& m : settlement.data->textDisplayMessages()) {
        if (seen.contains(m.message))
            continue;
        seen.insert(m.message);
        out.append(m);
    }
    return out;
}

PaymentProcessingInput PaymentProcessingInput::of(const PaymentFlowProcessPaymentState& step)
{
    return {step.paymentMethod, step.inputArgs, step.settlement, step.refundedPrePaymentSettlementUid};
}

namespace {

// Puts a receipt's state into the order's terms, so that a cancel can judge both alike. An
// unlisted state becomes unknown, which the cancel treats as no longer in progress.
OrderSettleStateENUM processingSettleStateOfReceipt(ReceiptStateENUM state)
{
    switch (state) {
    case ReceiptStateENUM::notStarted:
        return OrderSettleStateENUM::notStarted;
    case ReceiptStateENUM::inProgress:
        return OrderSettleStateENUM::inProgress;
    case ReceiptStateENUM::complete:
        return OrderSettleStateENUM::complete;
    default:
        return OrderSettleStateENUM::unknown;
    }
}

} // namespace

// Sets up state and uid but starts nothing; create() does that.
PaymentProcessingCubit::PaymentProcessingCubit(std::shared_ptr<PaymentSessionRepository> session,
                                               PaymentProcessingBackend backend, PaymentProcessingInput input)
    : PaymentSessionCubit(std::move(session), {}), m_backend(std::move(backend)), m_input(std::move(input))
{
    PaymentProcessingState initial;
    // The parameter session hides the method of that name and has already been moved from, so
    // this-> is required.
    initial.isInvoicePayment = this->session().paymentData().options.invoiceSettlement.has_value();
    emit(initial);
    // One uid for every attempt of this step's create.
    m_createUid =
        m_backend.newSettlementUid ? m_backend.newSettlementUid() : QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Construction and start are separate because onInit() takes a shared pointer to the cubit, which
// cannot be had inside the constructor.
std::shared_ptr<PaymentProcessingCubit>
PaymentProcessingCubit::create(std::shared_ptr<PaymentSessionRepository> session, PaymentProcessingBackend backend,
                               PaymentProcessingInput input)
{
    std::shared_ptr<PaymentProcessingCubit> cubit(
        new PaymentProcessingCubit(std::move(session), std::move(backend), std::move(input)));
    spawn(cubit->onInit(), QStringLiteral("PaymentProcessingCubit.onInit"));
    return cubit;
}

// Changes a copy of the state and emits it. The offer to force a delete is withdrawn with each
// publish unless change sets it, which is why the reset comes before change runs.
void PaymentProcessingCubit::publish(const std::function<void(PaymentProcessingState&)>& change)
{
    PaymentProcessingState next = state();
    next.canForceDelete = false;
    change(next);
    emit(std::move(next));
}

// The timers stop before the base class closes, so none of them starts new work on a closed cubit.
void PaymentProcessingCubit::close()
{
    cancelStatusPolling(true);
    m_lookTimer.cancel();
    PaymentSessionCubit::close();
}

// The raised generation makes a look that is still waiting for its reads give up. m_createUid and
// m_createSentAt stay as they are: the new attempt counts as the same create, and the backend can
// recognise it.
void PaymentProcessingCubit::onRetryInit()
{
    m_lookTimer.cancel();
    ++m_lookGeneration;
    spawn(onInit(), QStringLiteral("PaymentProcessingCubit.onRetryInit"));
}

QCoro::Task<void> PaymentProcessingCubit::onInit()
{
    // Holds the cubit until the coroutine ends. Without it the last owner could let go during a
    // wait, and the code after the wait would touch a destroyed object.
    auto self = selfPtr(this);
    m_landed = false;
    // Set before any request, so the session counts the payment as running from the start. The
    // paths that end without a running settlement take it back.
    session().setSettlementInProgress(true);
    publish([](PaymentProcessingState& s) {
        s.settlement = AsyncData<Settlement>::inProgress();
        s.cancelledBeforeLanding = false;
    });
    if (m_input.settlement) {
        onProcessExistingSettlement();
        co_return;
    }
    auto run = onProcessPayment();
    co_await std::move(run);
}

// Polling starts whatever state the given settlement is in; if it has already ended, the first
// successful check finds that out.
void PaymentProcessingCubit::onProcessExistingSettlement()
{
    startStatusPolling();
    const Settlement settlement = *m_input.settlement;
    const std::optional<Order> order = session().paymentData().order;
    publish([&](PaymentProcessingState& s) {
        s.settlement = AsyncData<Settlement>::complete(settlement);
        if (order)
            s.order = AsyncData<Order>::complete(*order);
    });
}

// ---- Uids and amounts

QString PaymentProcessingCubit::orderUid() const
{
    // An invoice payment changes its order midway: until the backend's payment order is in the
    // state this is the session's invoiced order, afterwards it is the payment order. storeUid()
    // switches in the same way, and reads and deletes follow both.
    if (state().isInvoicePayment && state().order.data)
        return state().order.data->orderUid;
    return session().orderUid();
}

QString PaymentProcessingCubit::storeUid() const
{
    if (state().isInvoicePayment && state().order.data)
        return state().order.data->storeUid;
    return session().storeUid();
}

// Having a value is also a switch: settlement reads and deletes then go to the receipt instead of
// the order.
std::optional<QString> PaymentProcessingCubit::receiptUid() const
{
    if (const std::optional<ReceiptResponse>& r = session().orderReceipt())
        return r->orderReceiptUid;
    return std::nullopt;
}

// With keepEmpty false, a field left blank is not sent: of "a" filled and "b" blank just "a" goes
// out, while true sends both. Payments of an open order drop blanks; invoice payments,
// pre-payments and refunds keep them.
QList<SettlementParameterRequest> PaymentProcessingCubit::parameters(bool keepEmpty) const
{
    QList<SettlementParameterRequest> out;
    if (!m_input.inputArgs)
        return out;
    for (const auto& [parameter, text] : m_input.inputArgs->params)
        if (keepEmpty || !text.isEmpty())
            out.append({parameter.key, text});
    return out;
}

std::optional<qint64> PaymentProcessingCubit::amountToSettle() const
{
    // No amount: the rest of what is to pay.
    return m_input.inputArgs ? m_input.inputArgs->amountToSettle : std::nullopt;
}

void PaymentProcessingCubit::logFailure(const std::exception_ptr& failure) const
{
    // Keys only: the entered values may be a card number or a security code.
    QStringList keys;
    if (m_input.inputArgs)
        for (const auto& [parameter, text] : m_input.inputArgs->params)
            keys << parameter.key;
    const std::optional<qint64> amount = amountToSettle();
    const QString agreement =
        m_input.inputArgs ? m_input.inputArgs->tenantPaymentMethodAgreementUid.value_or(QString()) : QString();
    namedLog(lcPayment(), QStringLiteral("PaymentProcessingCubit.onProcessPayment"),
             QStringLiteral("Error while processing payment\nPaymentInputArgs.params: [%1]\n"
                            "PaymentInputArgs.amountToSettle: %2\nPaymentInputArgs.tenantPaymentMethodAgreementUid: %3")
                 .arg(keys.join(QStringLiteral(", ")), amount ? QString::number(*amount) : QStringLiteral("none"),
                      agreement.isEmpty() ? QStringLiteral("none") : agreement),
             failure);
}

// ---- Creating

QCoro::Task<void> PaymentProcessingCubit::onProcessPayment()
{
    auto self = selfPtr(this);
    const PaymentDialogOptions& options = session().paymentData().options;
    // The exception is carried out of the catch block because a handler must not contain co_await,
    // and the handling below has to wait for reads.
    std::exception_ptr failure;
    std::optional<Created> created;
    try {
        // The order of the cases matters. Pre-payment wins first; then a refund, chosen by the
        // dialog's type or by a pre-payment uid given with the step; an invoice settlement is
        // looked at only after those.
        if (options.type == PaymentTypeENUM::prePayment) {
            auto step = processPrePaymentSettlement();
            Created c = co_await std::move(step);
            created = std::move(c);
        } else if (options.type == PaymentTypeENUM::prePaymentRefund || m_input.refundedPrePaymentSettlementUid) {
            auto step = processPrePaymentRefundSettlement();
            Created c = co_await std::move(step);
            created = std::move(c);
        } else if (!options.invoiceSettlement) {
            auto step = processOpenOrderSettlement();
            Created c = co_await std::move(step);
            created = std::move(c);
        } else {
            auto step = processInvoicePaymentSettlement();
            Created c = co_await std::move(step);
            created = std::move(c);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancel took up what the create landed meanwhile: that one is followed.
    if (m_landed)
        co_return;
    if (failure) {
        // Rethrown just to tell the types apart. The seller's early cancel ends here as "nothing
        // paid", since no create left; anything else falls through the empty handler to the code
        // below.
        try {
            std::rethrow_exception(failure);
        } catch (const CancelledBeforeSending&) {
            session().setSettlementInProgress(false);
            const QString text = AppLocalizations::current().paymentCancelledNothingPaid();
            publish([&](PaymentProcessingState& s) {
                s.settlement = AsyncData<Settlement>::failed(text);
                s.cancelRequested = false;
                s.cancelledBeforeLanding = true;
                s.cancelSettlementState = AsyncState<>::idle();
            });
            co_return;
        } catch (...) {}
        logFailure(failure);
        // A create went out and its outcome is unknown, or an earlier one's still is: what the
        // order holds decides what is offered.
        const bool mayHaveLanded = m_createSentAt && (isWriteOutcomeUnknown(failure) || state().createMayStillLand);
        // An invoice payment is excluded because its payment order is unknown until the answer
        // comes, so there is no order to look in. An empty text tells the look that the answer was
        // lost; a definite refusal of a later attempt passes on its own message, as the earlier
        // attempt may still land.
        if (mayHaveLanded && !state().isInvoicePayment) {
            auto look = lookForLandedCreate(isWriteOutcomeUnknown(failure) ? QString() : exceptionMessage(failure));
            co_await std::move(look);
            co_return;
        }
        session().setSettlementInProgress(false);
        const QString text = exceptionMessage(failure);
        // Refused: nothing is left to cancel.
        publish([&](PaymentProcessingState& s) {
            s.settlement = AsyncData<Settlement>::failed(text);
            s.cancelRequested = false;
            s.cancelSettlementState = AsyncState<>::idle();
        });
        co_return;
    }
    // No exception and no settlement has two causes: the order was no longer open, with
    // orderIsNotOpen already published, or an invoice's payment order came back without
    // settlements.
    if (!created->settlement) {
        session().setSettlementInProgress(false);
        const QString text = AppLocalizations::current().somethingWentWrong();
        publish([&](PaymentProcessingState& s) { s.settlement = AsyncData<Settlement>::failed(text); });
        co_return;
    }
    const Settlement settlement = *created->settlement;
    // Set before publishing, so a look still waiting for its reads finds the result taken and
    // leaves it alone.
    m_landed = true;
    // A settlement that is already over when the create answers needs no polling, and the session
    // is released at once.
    if (settlement.state == SettlementStateENUM::inProgress)
        startStatusPolling();
    else
        session().setSettlementInProgress(false);
    const Order order = created->order;
    publish([&](PaymentProcessingState& s) {
        s.settlement = AsyncData<Settlement>::complete(settlement);
        s.order = AsyncData<Order>::complete(order);
    });
    // Comes last because it reads the settlement published just above, to carry out a cancel asked
    // for meanwhile.
    onCreateLanded();
}

// Sends the create, or follows the one sent before. It takes a function and not a started task, so
// that the cancel check runs before any request exists. The body must carry m_createUid, because
// the fallback reads the settlement by that uid.
QCoro::Task<Settlement> PaymentProcessingCubit::createOrFollow(std::function<QCoro::Task<Settlement>()> create)
{
    auto self = selfPtr(this);
    std::exception_ptr failure;
    // The time is set at the first send and kept over retries. From then on a cancel request no
    // longer stops the create here, since an earlier attempt may already have landed.
    if (!m_createSentAt) {
        if (state().cancelRequested)
            throw CancelledBeforeSending{};
        m_createSentAt = appClock().nowUtc();
    }
    try {
        auto call = create();
        Settlement made = co_await std::move(call);
        co_return made;
    } catch (...) {
        failure = std::current_exception();
    }
    // The backend refuses a uid it already holds, so this one error means success earlier on. All
    // others go to the caller.
    if (!isDuplicateUidError(failure))
        std::rethrow_exception(failure);
    // An earlier attempt of this step landed although its answer was lost: follow that one.
    auto read = getSettlement(std::nullopt, m_createUid);
    Settlement earlier = co_await std::move(read);
    co_return earlier;
}

// Reads the order before creating, so that nothing is sent for an order that is closed, and again
// afterwards, because the first copy does not contain the new settlement.
QCoro::Task<PaymentProcessingCubit::Created> PaymentProcessingCubit::processOpenOrderSettlement()
{
    auto self = selfPtr(this);
    auto read = getOrder();
    const Order order = co_await std::move(read);
    // An earlier attempt of this payment landed although its answer was lost, and may have settled
    // the order: it is followed, not made again.
    const bool landed = std::any_of(order.settlements.begin(), order.settlements.end(),
                                    [&](const Settlement& s) { return s.settlementUid == m_createUid; });
    // A closed order is fine if this step's own settlement is on it: that payment may be what
    // closed it.
    if (order.orderState != OrderOrderStateENUM::open && !landed) {
        session().setSettlementInProgress(false);
        publish([](PaymentProcessingState& s) {
            s.settlement = AsyncData<Settlement>::idle();
            s.orderIsNotOpen = true;
        });
        // No exception here: the missing settlement tells onProcessPayment() that nothing was
        // made.
        co_return Created{order, std::nullopt};
    }
    std::optional<Settlement> made;
    if (landed) {
        auto follow = getSettlement(std::nullopt, m_createUid);
        made = co_await std::move(follow);
    } else {
        auto make = createSettlement(order);
        made = co_await std::move(make);
    }
    const Settlement settlement = *made;
    auto noting = noteIfSettled(settlement);
    co_await std::move(noting);
    auto reread = getOrder();
    const Order after = co_await std::move(reread);
    // A failed read of the receipt's tasks does not fail the payment; tryGetOrderReceiptTasks()
    // turns it into state.
    if (settlement.state == SettlementStateENUM::complete && !settlement.orderReceiptUid.isEmpty()) {
        auto tasks = tryGetOrderReceiptTasks(settlement.orderReceiptUid);
        [[maybe_unused]] const auto tasksResult = co_await std::move(tasks);
    }
    // The receipt the session holds predates the payment, so it is fetched again.
    if (session().orderReceipt()) {
        auto receipt = session().getOrderReceipt();
        [[maybe_unused]] const auto receiptResult = co_await std::move(receipt);
    }
    co_return Created{after, settlement};
}

// Pays on the receipt if the session has one, otherwise on the order. The receipt's request names
// the method by settlement code, the order's by the store's payment method uid. Without an entered
// amount the remainder is paid: with 12000 remaining and 5000 entered, 5000 is sent; with nothing
// entered, 12000.
QCoro::Task<Settlement> PaymentProcessingCubit::createSettlement(const Order& order)
{
    auto self = selfPtr(this);
    // Fetched before createOrFollow() notes the sending time. If it throws on the first attempt,
    // the failure counts as nothing sent.
    const QString tenant = m_backend.tenantUid();
    const std::optional<QString> agreement =
        m_input.inputArgs ? m_input.inputArgs->tenantPaymentMethodAgreementUid : std::nullopt;
    const OrderPaymentMethod method = m_input.paymentMethod.value_or(OrderPaymentMethod{});
    if (const std::optional<ReceiptResponse> receipt = session().orderReceipt()) {
        SettlementCreate body;
        body.amount = amountToSettle().value_or(receipt->settlementTotals.remaining);
        body.settlementCode = method.settlementCode;
        body.parameters = parameters(false);
        body.tenantPaymentMethodAgreementUid = agreement;
        body.settlementUid = m_createUid;
        const QString receiptUid = receipt->orderReceiptUid;
        const QString store = storeUid();
        // The lambda copies the values but captures this as a plain pointer; self above keeps the
        // cubit alive until the create has answered.
        auto made = createOrFollow([this, body, receiptUid, store, tenant] {
            return m_backend.createSettlementOnReceipt(body, receiptUid, store, tenant);
        });
        Settlement settlement = co_await std::move(made);
        co_return settlement;
    }
    OrderSettlementCreate body;
    body.amount = amountToSettle().value_or(order.settlementTotals.remaining);
    body.parameters = parameters(false);
    body.storePaymentMethodUid = method.storePaymentMethodUid;
    body.tenantPaymentMethodAgreementUid = agreement;
    body.settlementUid = m_createUid;
    const QString orderUidNow = orderUid();
    const QString store = storeUid();
    auto made = createOrFollow([this, body, orderUidNow, store, tenant] {
        return m_backend.createOrderSettlement(body, orderUidNow, store, tenant);
    });
    Settlement settlement = co_await std::move(made);
    co_return settlement;
}

// The backend answers this create with a new payment order instead of a settlement, so
// createOrFollow() does not fit and its cancel check and sending time are repeated here.
QCoro::Task<PaymentProcessingCubit::Created> PaymentProcessingCubit::processInvoicePaymentSettlement()
{
    auto self = selfPtr(this);
    const Settlement invoice = *session().paymentData().options.invoiceSettlement;
    const OrderPaymentMethod method = m_input.paymentMethod.value_or(OrderPaymentMethod{});
    OrderSettlementCreate body;
    body.amount = amountToSettle().value_or(session().paymentData().invoiceBalanceToPay());
    body.parameters = parameters(true);
    body.storePaymentMethodUid = method.storePaymentMethodUid;
    body.settlementUid = m_createUid;
    if (!m_createSentAt) {
        if (state().cancelRequested)
            throw CancelledBeforeSending{};
        m_createSentAt = appClock().nowUtc();
    }
    std::optional<Order> made;
    std::exception_ptr failure;
    try {
        // Uses the session's uids on purpose. On a retry orderUid() may already name the payment
        // order, whereas the invoice settlement belongs to the invoiced order.
        auto call = m_backend.createPaymentForSettlement(body, session().orderUid(), invoice.settlementUid,
                                                         session().storeUid(), m_backend.tenantUid());
        Order answer = co_await std::move(call);
        made = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Without a search function the duplicate cannot be traced to its order, and the error
        // goes up.
        if (!isDuplicateUidError(failure) || !m_backend.findOrderWithSettlement)
            std::rethrow_exception(failure);
        // An earlier attempt landed: its payment order is the store's order that holds this uid.
        // The search starts a while before the first attempt, as the backend's clock may differ.
        auto find = m_backend.findOrderWithSettlement(m_createUid, session().storeUid(),
                                                      m_createSentAt->addSecs(-kPaymentOrderSearchLeadSeconds),
                                                      m_backend.tenantUid());
        made = co_await std::move(find);
        // If the order is not found either, the error reported is the original refusal.
        if (!made)
            std::rethrow_exception(failure);
    }
    const Order paymentOrder = *made;
    // Later reads go to the payment order the backend made.
    publish([&](PaymentProcessingState& s) { s.order = AsyncData<Order>::complete(paymentOrder); });
    std::optional<Settlement> settlement;
    // This step's uid identifies the settlement; the first one on the payment order serves when
    // none carries it. An order without settlements leaves this empty, which the caller reports as
    // a failure.
    for (const Settlement& s : paymentOrder.settlements)
        if (s.settlementUid == m_createUid)
            settlement = s;
    if (!settlement && !paymentOrder.settlements.isEmpty())
        settlement = paymentOrder.settlements.first();
    // Paid at once: the invoice's paid amount is on the invoiced order, which the session holds.
    if (settlement && settlement->state == SettlementStateENUM::complete) {
        auto invoiced = session().getOrder();
        [[maybe_unused]] const auto invoicedResult = co_await std::move(invoiced);
    }
    co_return Created{paymentOrder, settlement};
}

// Does not look at the order's state first. A retry after a lost answer is caught by the duplicate
// uid in createOrFollow().
QCoro::Task<PaymentProcessingCubit::Created> PaymentProcessingCubit::processPrePaymentSettlement()
{
    auto self = selfPtr(this);
    auto read = getOrder();
    const Order order = co_await std::move(read);
    const OrderPaymentMethod method = m_input.paymentMethod.value_or(OrderPaymentMethod{});
    SettlementCreate body;
    body.amount = amountToSettle().value_or(order.settlementTotals.remaining);
    body.settlementCode = method.settlementCode;
    body.parameters = parameters(true);
    body.settlementUid = m_createUid;
    const QString orderUidNow = orderUid();
    const QString store = storeUid();
    const QString tenant = m_backend.tenantUid();
    auto made = createOrFollow([this, body, orderUidNow, store, tenant] {
        return m_backend.createOrderPrePaymentSettlement(body, orderUidNow, store, tenant);
    });
    const Settlement settlement = co_await std::move(made);
    auto reread = getOrder();
    const Order after = co_await std::move(reread);
    co_return Created{after, settlement};
}

QCoro::Task<PaymentProcessingCubit::Created> PaymentProcessingCubit::processPrePaymentRefundSettlement()
{
    auto self = selfPtr(this);
    auto read = getOrder();
    const Order order = co_await std::move(read);
    const PaymentDialogOptions& options = session().paymentData().options;
    const OrderPaymentMethod method = m_input.paymentMethod.value_or(OrderPaymentMethod{});
    SettlementRefundCreate body;
    // The first amount present wins: the entered one, the dialog's, that of the chosen
    // pre-payment, then what remains of the pre-payments. The dialog's amount alone changes its
    // sign: -5000 there is sent as 5000.
    if (const std::optional<qint64> amount = amountToSettle())
        body.amount = *amount;
    else if (options.amount)
        body.amount = -*options.amount;
    else if (options.prePaymentSettlement)
        body.amount = options.prePaymentSettlement->amount;
    else
        body.amount = order.settlementTotals.remainingPrePayment;
    body.settlementCode = method.settlementCode;
    body.parameters = parameters(true);
    // The pre-payment to refund comes from the step itself, then from the selection in the
    // session, then from the order. If none of them has one, the field is left untouched.
    if (m_input.refundedPrePaymentSettlementUid)
        body.referencingSettlementUid = *m_input.refundedPrePaymentSettlementUid;
    else if (const std::optional<Settlement>& selected = session().selectedPrePaymentSettlement())
        body.referencingSettlementUid = selected->settlementUid;
    else if (const std::optional<Settlement> first = order.prePaymentSettlement())
        body.referencingSettlementUid = first->settlementUid;
    body.settlementUid = m_createUid;
    const QString orderUidNow = orderUid();
    const QString store = storeUid();
    const QString tenant = m_backend.tenantUid();
    auto made = createOrFollow([this, body, orderUidNow, store, tenant] {
        return m_backend.createOrderPrePaymentRefundSettlement(body, orderUidNow, store, tenant);
    });
    const Settlement settlement = co_await std::move(made);
    auto reread = getOrder();
    const Order after = co_await std::move(reread);
    co_return Created{after, settlement};
}

// ---- A create whose outcome is unknown

QCoro::Task<bool> PaymentProcessingCubit::followLandedCreate()
{
    // Searches what the order holds now for this step's uid and takes up what it finds, returning
    // true. False means a good read without a match; a failed read throws, and callers must keep
    // the two apart.
    auto self = selfPtr(this);
    auto readOrder = getOrder();
    Order order = co_await std::move(readOrder);
    QList<Settlement> held = order.settlements;
    // When a receipt is being paid, its settlements replace the order's as the place to search.
    if (session().orderReceipt()) {
        auto readReceipt = session().getOrderReceipt();
        const ReceiptResponse receipt = co_await std::move(readReceipt);
        held = receipt.settlements;
    }
    auto landed =
        std::find_if(held.begin(), held.end(), [&](const Settlement& s) { return s.settlementUid == m_createUid; });
    // Another payment running on the order is shown as well: no second one starts beside it.
    if (landed == held.end())
        landed = std::find_if(held.begin(), held.end(),
                              [](const Settlement& s) { return s.state == SettlementStateENUM::inProgress; });
    if (landed == held.end())
        co_return false;
    auto readSettlement = getSettlement(std::nullopt, landed->settlementUid);
    const Settlement settlement = co_await std::move(readSettlement);
    // Taken up meanwhile by the create's own answer or another look.
    if (m_landed)
        co_return true;
    // There is no wait between the check above and this line, so of several coroutines that found
    // the settlement only one passes.
    m_landed = true;
    if (settlement.state == SettlementStateENUM::inProgress) {
        session().setSettlementInProgress(true);
        startStatusPolling();
    } else {
        // An ended settlement gets the same follow-up as one answered directly: the receipt is
        // noted, its tasks are read and the order is fetched again.
        session().setSettlementInProgress(false);
        auto noting = noteIfSettled(settlement);
        co_await std::move(noting);
        if (settlement.state == SettlementStateENUM::complete && !settlement.orderReceiptUid.isEmpty()) {
            auto tasks = tryGetOrderReceiptTasks(settlement.orderReceiptUid);
            [[maybe_unused]] const auto tasksResult = co_await std::move(tasks);
        }
        auto reread = getOrder();
        order = co_await std::move(reread);
    }
    // The outcome is known now, so both marks of a lost answer are cleared with the result.
    publish([&](PaymentProcessingState& s) {
        s.settlement = AsyncData<Settlement>::complete(settlement);
        s.order = AsyncData<Order>::complete(order);
        s.createAnswerLost = false;
        s.createMayStillLand = false;
    });
    onCreateLanded();
    co_return true;
}

bool PaymentProcessingCubit::canCancelUnanswered() const
{
    // A followed settlement has its own cancel; an invoice payment's order is not known until
    // its answer comes.
    if (m_input.settlement || m_landed || state().isInvoicePayment || state().cancelledBeforeLanding)
        return false;
    const PaymentProcessingState& s = state();
    // Covers two moments: the create is still on its way, or its answer was lost and it may yet
    // land.
    return (s.settlement.isInProgress() && !s.orderIsNotOpen) || (s.settlement.isError() && s.createMayStillLand);
}

// Notes the wish to cancel; there may be no settlement to delete yet. createOrFollow() honours it
// if nothing was sent, onCreateLanded() if the create lands, and lookForLandedCreate() once it can
// no longer land.
QCoro::Task<void> PaymentProcessingCubit::cancelUnanswered()
{
    auto self = selfPtr(this);
    publish([](PaymentProcessingState& s) {
        s.cancelRequested = true;
        s.cancelSettlementState = AsyncState<>::inProgress();
    });
    // Not sent yet: it will not be.
    if (!m_createSentAt)
        co_return;
    try {
        // If the settlement is found, this call already leads to the real cancel through
        // onCreateLanded().
        auto follow = followLandedCreate();
        [[maybe_unused]] const bool found = co_await std::move(follow);
    } catch (...) {
        // Nothing known: the create's answer, or the next look, tells.
    }
}

// Carries out a cancel that was asked for before there was a settlement. If it has already ended
// there is nothing to cancel, and the request is just cleared.
void PaymentProcessingCubit::onCreateLanded()
{
    if (!state().cancelRequested || !state().settlement.data)
        return;
    const Settlement landed = *state().settlement.data;
    // The cancel state must be idle before the spawn below, because onUserCanceledPayment()
    // returns at once while a cancel is marked as in progress.
    publish([](PaymentProcessingState& s) {
        s.cancelRequested = false;
        s.cancelSettlementState = AsyncState<>::idle();
    });
    if (landed.state == SettlementStateENUM::inProgress)
        spawn(onUserCanceledPayment(false, landed.settlementCode != SettlementCodeENUM::dinteroCheckout),
              QStringLiteral("PaymentProcessingCubit.cancelLanded"));
}

QCoro::Task<void> PaymentProcessingCubit::lookForLandedCreate(QString failureText)
{
    // One look for a create without a known outcome. It schedules itself again until the
    // settlement turns up or a successful read after the time limit shows that it did not land.
    auto self = selfPtr(this);
    m_lookTimer.cancel();
    // Remembered before the wait: a retry raises the counter, and this look then drops its result.
    const quint64 generation = m_lookGeneration;
    bool found = false;
    bool readFailed = false;
    try {
        auto follow = followLandedCreate();
        found = co_await std::move(follow);
    } catch (...) {
        readFailed = true;
    }
    if (found || m_landed || isClosed() || generation != m_lookGeneration)
        co_return;
    // Until a read shows it has not landed within its time, the create counts as running.
    const bool mayStillLand = readFailed || appClock().nowUtc() < m_createSentAt->addMSecs(kWriteMayLandWithinMs);
    // A failed read proves nothing, so the payment stays marked as running however late it is. A
    // good read without the settlement releases it only after kWriteMayLandWithinMs since the
    // first send.
    session().setSettlementInProgress(mayStillLand);
    const AppLocalizations& l = AppLocalizations::current();
    // The seller wanted to cancel and the create can no longer land, so the step ends as cancelled
    // with nothing paid.
    if (!mayStillLand && state().cancelRequested) {
        const QString text = l.paymentCancelledNothingPaid();
        publish([&](PaymentProcessingState& s) {
            s.settlement = AsyncData<Settlement>::failed(text);
            s.createAnswerLost = false;
            s.createMayStillLand = false;
            s.cancelRequested = false;
            s.cancelledBeforeLanding = true;
            s.cancelSettlementState = AsyncState<>::idle();
        });
        co_return;
    }
    // A refusal keeps its own message. Otherwise the text depends on whether the create may still
    // land or counts as not booked.
    const QString text = !failureText.isEmpty() ? failureText
        : mayStillLand                          ? l.settlementAnswerLostMayStillRun()
                                                : l.settlementAnswerLostNotBooked();
    publish([&](PaymentProcessingState& s) {
        s.settlement = AsyncData<Settlement>::failed(text);
        s.createAnswerLost = failureText.isEmpty();
        s.createMayStillLand = mayStillLand;
    });
    if (!mayStillLand)
        co_return;
    // The timer holds a weak pointer so that a pending look does not keep an abandoned cubit
    // alive.
    std::weak_ptr<PaymentProcessingCubit> weak = self;
    m_lookTimer = appClock().singleShot(kPollMs, [weak, failureText] {
        if (auto c = weak.lock(); c && !c->isClosed())
            spawn(c->lookForLandedCreate(failureText), QStringLiteral("PaymentProcessingCubit.lookForLanded"));
    });
}

// ---- Reads

QCoro::Task<Order> PaymentProcessingCubit::getOrder()
{
    // An invoice payment reads its payment order straight from the backend, because the session
    // holds the invoiced order. All other payments read through the session.
    auto self = selfPtr(this);
    if (!state().isInvoicePayment) {
        auto read = session().getOrder();
        Order order = co_await std::move(read);
        co_return order;
    }
    const QString uid = orderUid();
    const QString store = storeUid();
    auto read = m_backend.getOrder(uid, store, m_backend.tenantUid());
    Order order = co_await std::move(read);
    co_return order;
}

// Reads from the receipt or the order, depending on what the session holds. checkPaymentStatus is
// passed on as given; the reads outside polling leave it unset.
QCoro::Task<Settlement> PaymentProcessingCubit::getSettlement(std::optional<bool> checkPaymentStatus,
                                                              QString settlementUid)
{
    auto self = selfPtr(this);
    const QString tenant = m_backend.tenantUid();
    if (const std::optional<QString> receipt = receiptUid()) {
        auto read = m_backend.getSettlementOnReceipt(checkPaymentStatus, *receipt, settlementUid, storeUid(), tenant);
        Settlement s = co_await std::move(read);
        co_return s;
    }
    auto read = m_backend.getOrderSettlement(checkPaymentStatus, orderUid(), settlementUid, storeUid(), tenant);
    Settlement s = co_await std::move(read);
    co_return s;
}

// Does nothing unless the settlement is complete and names a receipt, so callers can use it after
// any outcome.
QCoro::Task<void> PaymentProcessingCubit::noteIfSettled(Settlement settlement)
{
    auto self = selfPtr(this);
    if (settlement.state != SettlementStateENUM::complete || settlement.orderReceiptUid.isEmpty())
        co_return;
    auto noting = session().noteSettledReceipt(settlement.orderReceiptUid);
    co_await std::move(noting);
}

// Turns a failed read into the state orderReceiptTasksState and an empty list. The payment is
// already through at this point and must not appear failed because its receipt tasks could not be
// read.
QCoro::Task<QList<BasicOrderReceiptTask>> PaymentProcessingCubit::tryGetOrderReceiptTasks(QString receiptUid)
{
    auto self = selfPtr(this);
    publish([](PaymentProcessingState& s) { s.orderReceiptTasksState = AsyncState<>::inProgress(); });
    std::optional<QList<BasicOrderReceiptTask>> tasks;
    try {
        auto read = session().getOrderReceiptTasks(receiptUid, 5);
        QList<BasicOrderReceiptTask> got = co_await std::move(read);
        tasks = std::move(got);
    } catch (...) {}
    if (!tasks) {
        publish([](PaymentProcessingState& s) { s.orderReceiptTasksState = AsyncState<>::failed({}); });
        co_return QList<BasicOrderReceiptTask>{};
    }
    publish([](PaymentProcessingState& s) { s.orderReceiptTasksState = AsyncState<>::complete(); });
    const QList<BasicOrderReceiptTask> out = *tasks;
    co_return out;
}

// ---- Polling

void PaymentProcessingCubit::startStatusPolling()
{
    // Stopping the old timer first keeps a single poll running, and the count towards the next
    // provider check starts over.
    m_pollTimer.cancel();
    m_tick = 0;
    std::weak_ptr<PaymentProcessingCubit> weak = selfPtr(this);
    m_pollTimer = appClock().periodic(kPollMs, [weak] {
        if (auto c = weak.lock())
            spawn(c->onPollTick(), QStringLiteral("PaymentProcessingCubit.poll"));
    });
}

// The flag decides whether the pending offer of a forced delete goes as well, as it does on close
// and when the settlement has ended.
void PaymentProcessingCubit::cancelStatusPolling(bool cancelForceDeleteTimer)
{
    m_pollTimer.cancel();
    if (cancelForceDeleteTimer)
        m_forceDeleteTimer.cancel();
}

QCoro::Task<void> PaymentProcessingCubit::onPollTick()
{
    auto self = selfPtr(this);
    ++m_tick;
    // Ticks 1 to kProviderCheckEvery - 1 start a plain read without waiting for it. The next tick
    // asks with checkPaymentStatus set, and the count begins again.
    if (m_tick < kProviderCheckEvery) {
        spawn(onCheckForSettlementStatus(), QStringLiteral("PaymentProcessingCubit.check"));
        co_return;
    }
    // The timer rests during this check, so a slow answer does not pile up further ticks.
    m_pollTimer.cancel();
    auto check = onCheckForSettlementStatus(true);
    co_await std::move(check);
    if (!isClosed() && state().isSettlementInProgress()
        && !state().settlementCompleteOrCancelledRefreshOrderState.isError())
        startStatusPolling();
}

QCoro::Task<void> PaymentProcessingCubit::onCheckForSettlementStatus(bool checkPaymentStatus)
{
    auto self = selfPtr(this);
    if (!state().settlement.data)
        co_return;
    // The newest check wins: if check 3 starts while 2 is still waiting, the answer of 2 is
    // dropped below.
    const quint64 generation = ++m_checkGeneration;
    publish([](PaymentProcessingState& s) { s.pollingState = AsyncState<>::inProgress(); });
    std::exception_ptr failure;
    std::optional<Settlement> read;
    try {
        auto call = getSettlement(checkPaymentStatus, state().settlement.data->settlementUid);
        Settlement got = co_await std::move(call);
        read = std::move(got);
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer check, or the end of the settlement, came first.
    if (generation != m_checkGeneration)
        co_return;
    // A failed read marks the polling alone. The settlement stays in the state, and a later tick
    // tries again.
    if (failure) {
        const QString text = exceptionMessage(failure);
        publish([&](PaymentProcessingState& s) { s.pollingState = AsyncState<>::failed(text); });
        co_return;
    }
    const Settlement settlement = *read;
    if (settlement.state != SettlementStateENUM::inProgress)
        session().setSettlementInProgress(false);
    // An ended settlement is not published here: its end is handled separately, after the order
    // has been read.
    if (checkIfSettlementIsCompleteOrCancelled(settlement))
        co_return;
    publish([&](PaymentProcessingState& s) {
        s.settlement = AsyncData<Settlement>::complete(settlement);
        s.pollingState = AsyncState<>::complete();
    });
}

// A cancelled status counts as an end even when the state itself is neither terminated nor
// complete. Returns true after starting the follow-up, and the caller must then leave the
// settlement alone.
bool PaymentProcessingCubit::checkIfSettlementIsCompleteOrCancelled(const Settlement& settlement)
{
    const bool ended = settlement.state == SettlementStateENUM::terminated
        || settlement.state == SettlementStateENUM::complete || isAnyCancelledStatus(settlement.status);
    if (!ended)
        return false;
    cancelStatusPolling(true);
    // Makes checks that are still waiting for an answer outdated, so they cannot overwrite the
    // final state.
    ++m_checkGeneration;
    spawn(onSettlementCompleteOrCancelled(settlement), QStringLiteral("PaymentProcessingCubit.ended"));
    return true;
}

// Reads everything the end has changed before publishing it. Until then the state holds the old
// settlement and shows the refresh as in progress; if a read fails, the error is published in the
// refresh state.
QCoro::Task<void> PaymentProcessingCubit::onSettlementCompleteOrCancelled(Settlement settlement)
{
    auto self = selfPtr(this);
    publish([](PaymentProcessingState& s) {
        s.settlementCompleteOrCancelledRefreshOrderState = AsyncState<>::inProgress();
    });
    std::exception_ptr failure;
    std::optional<Order> order;
    try {
        auto noting = noteIfSettled(settlement);
        co_await std::move(noting);
        auto read = getOrder();
        Order got = co_await std::move(read);
        order = std::move(got);
        // Asks for the receipt's tasks only when the whole order is settled; after a part payment
        // this is skipped.
        if (order->settleState == OrderSettleStateENUM::complete && !settlement.orderReceiptUid.isEmpty()) {
            auto tasks = tryGetOrderReceiptTasks(settlement.orderReceiptUid);
            [[maybe_unused]] const auto tasksResult = co_await std::move(tasks);
        }
        if (session().orderReceipt()) {
            auto receipt = session().getOrderReceipt();
            [[maybe_unused]] const auto receiptResult = co_await std::move(receipt);
        }
        // The invoice's paid amount is on the invoiced order, which the session holds.
        if (state().isInvoicePayment) {
            auto invoiced = session().getOrder();
            [[maybe_unused]] const auto invoicedResult = co_await std::move(invoiced);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = exceptionMessage(failure);
        publish([&](PaymentProcessingState& s) {
            s.settlementCompleteOrCancelledRefreshOrderState = AsyncState<>::failed(text);
        });
        co_return;
    }
    const Order fresh = *order;
    // Settlement and order change in one publish, so listeners do not see an ended settlement
    // beside an outdated order.
    publish([&](PaymentProcessingState& s) {
        s.settlementCompleteOrCancelledRefreshOrderState = AsyncState<>::complete();
        s.settlement = AsyncData<Settlement>::complete(settlement);
        s.order = AsyncData<Order>::complete(fresh);
        s.cancelSettlementState = AsyncState<>::idle();
    });
}

// ---- Cancelling

QCoro::Task<void> PaymentProcessingCubit::onUserCanceledPayment(bool forceDelete, bool escalateToForceDelete)
{
    // Works through the cases in order: a create without an answer, a settlement already over, a
    // cancel already running, and last the real delete. The first case that applies ends the call.
    auto self = selfPtr(this);
    if (canCancelUnanswered()) {
        // The earlier request is still noted and will be honoured, so a second one adds nothing.
        if (state().cancelRequested)
            co_return;
        auto cancel = cancelUnanswered();
        co_await std::move(cancel);
        co_return;
    }
    if (state().settlementCompleteOrCancelledRefreshOrderState.isInProgress() || !state().settlement.data)
        co_return;
    // If the settlement held has already ended there is nothing to delete; its follow-up runs
    // instead.
    if (checkIfSettlementIsCompleteOrCancelled(*state().settlement.data))
        co_return;
    if (state().cancelSettlementState.isInProgress())
        co_return;
    const int attempts = state().settlementCancelAttempts + 1;
    // With escalation allowed, the first attempt is a plain delete and the second is forced.
    // Without it, repeating does not force; only forceDelete does.
    const bool forced = forceDelete || (escalateToForceDelete && attempts > 1);
    publish([&](PaymentProcessingState& s) {
        s.cancelSettlementState = AsyncState<>::inProgress();
        s.settlementCancelAttempts = attempts;
    });
    const Settlement settlement = *state().settlement.data;
    std::exception_ptr failure;
    try {
        const QString tenant = m_backend.tenantUid();
        if (const std::optional<QString> receipt = receiptUid()) {
            auto del =
                m_backend.deleteSettlementOnReceipt(*receipt, settlement.settlementUid, storeUid(), tenant, forced);
            co_await std::move(del);
        } else {
            auto del =
                m_backend.deleteOrderSettlement(orderUid(), settlement.settlementUid, storeUid(), tenant, forced);
            co_await std::move(del);
        }
        auto read = getOrder();
        const Order order = co_await std::move(read);
        std::optional<ReceiptResponse> receipt;
        // The receipt, where there is one, decides below whether something still runs, so it has
        // to be as fresh as the order.
        if (session().orderReceipt()) {
            auto readReceipt = session().getOrderReceipt();
            ReceiptResponse got = co_await std::move(readReceipt);
            receipt = std::move(got);
        }
        const OrderSettleStateENUM settle =
            receipt ? processingSettleStateOfReceipt(receipt->settleState) : order.settleState;
        const bool stillRunning = receipt ? receipt->hasSettlementsInProgress() : order.hasSettlementsInProgress();
        // After a forced delete nothing should still run. The report is skipped while a check is
        // under way.
        if (forced && stillRunning && !state().pollingState.isInProgress()) {
            const QString what = receipt ? QStringLiteral("Receipt with uid ") + receipt->orderReceiptUid
                                         : QStringLiteral("Order with uid ") + order.orderUid;
            reportCrashMessage(what
                               + QStringLiteral(" has settlements in progress after force delete (and we are "
                                                "not polling)"));
        }
        if (settle != OrderSettleStateENUM::inProgress)
            session().setSettlementInProgress(false);
        publish([&](PaymentProcessingState& s) { s.order = AsyncData<Order>::complete(order); });
        m_forceDeleteTimer.cancel();
        if (forced) {
            // A check sent before the delete may answer with the old state; raising the counter
            // discards it. The settlement is then read once more.
            ++m_checkGeneration;
            auto again = getSettlement(std::nullopt, settlement.settlementUid);
            const Settlement after = co_await std::move(again);
            if (after.state == SettlementStateENUM::complete || after.state == SettlementStateENUM::terminated)
                session().setSettlementInProgress(false);
            publish([&](PaymentProcessingState& s) { s.settlement = AsyncData<Settlement>::complete(after); });
        } else {
            std::weak_ptr<PaymentProcessingCubit> weak = self;
            // A plain delete may take effect later, which polling will show. Until this timer
            // fires, the cancel stays marked as in progress and further requests are ignored. The
            // callback checks again, since the cubit may be gone or the settlement over by then.
            m_forceDeleteTimer = appClock().singleShot(kForceDeleteOfferMs, [weak] {
                auto c = weak.lock();
                if (!c || c->isClosed() || !c->state().isSettlementInProgress())
                    return;
                c->publish([](PaymentProcessingState& s) {
                    s.canForceDelete = true;
                    s.cancelSettlementState = AsyncState<>::idle();
                });
            });
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    const bool offer = (forced || escalateToForceDelete) ? false : state().isSettlementInProgress();
    const QString text = exceptionMessage(failure);
    publish([&](PaymentProcessingState& s) {
        s.cancelSettlementState = AsyncState<>::failed(text);
        s.canForceDelete = offer;
    });
    // A plain delete that failed is followed at once by a forced one. This cannot loop, because
    // the second call is forced from the start. It passes the check for a running cancel because
    // the state was set to failed just above.
    if (!forced && escalateToForceDelete)
        spawn(onUserCanceledPayment(true), QStringLiteral("PaymentProcessingCubit.forceDelete"));
    else if (!escalateToForceDelete)
        publish([](PaymentProcessingState& s) { s.cancelSettlementState = AsyncState<>::idle(); });
}

} // namespace tallyra
