/*
 * Pays from the customer's unused pre-payments and, if more was prepaid than is owed, lets the
 * seller choose how the rest is refunded. Pay leads through the cubit's onSubmitted to book, which
 * sends one settlement and then reads the session back; the view reports the outcome and hands the
 * settlement to the flow. The settlement uid outlives a failed attempt, so that pressing Pay again
 * cannot book twice. A rest to refund replaces the Pay footer with refund method tiles, which
 * check the method's requirements before the flow takes over.
 */
#include "features/payment/use_steps/payment_use_pre_payments.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/device/device_manager.h"
#include "data/repository/exceptions.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "features/payment/order_payment_cubit.h"
#include "features/payment/payment_entry.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_methods_state.h"
#include "features/payment/payment_methods_view.h"
#include "features/payment/payment_panel_footer_focus.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"

namespace tallyra {

// Binds each call to the repositories by reference, so both have to outlive the returned backend
// and every copy of it.
PaymentUseStepsBackend PaymentUseStepsBackend::of(const OrderRepository& orders, const ReceiptRepository& receipts)
{
    PaymentUseStepsBackend b;
    b.listPaymentMethods = [&orders](QString orderUid, QString storeUid, QString tenantUid,
                                     std::optional<QList<QString>> itemUids) {
        return orders.listAvailablePaymentMethodsForOrder(std::move(orderUid), std::move(storeUid),
                                                          std::move(tenantUid), std::move(itemUids));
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
    // Read at each booking and not when the backend is built, so the device data may load later.
    // An empty uid throws before any request goes out, and the text ends up in the failed state.
    b.tenantUid = [] {
        const QString uid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
        if (uid.isEmpty())
            throw std::runtime_error("The device context is not loaded");
        return uid;
    };
    b.deviceStoreUid = [] { return DeviceManager::instance().deviceInfo().storeUid(); };
    b.newSettlementUid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    return b;
}

// With 5000 unused and 3000 to pay the result is 3000, with 2000 unused it is 2000, and a negative
// input gives 0. The title, the booked amount and the choice in submit all use this function, so
// they follow the same rule.
qint64 prePaymentUsedNow(const PrePaymentUsage& usage)
{
    return std::max<qint64>(0, std::min(usage.unusedPrePayment, usage.remainingToPay));
}

PaymentUsePrePaymentsCubit::PaymentUsePrePaymentsCubit(std::shared_ptr<PaymentSessionRepository> session,
                                                       PaymentUseStepsBackend backend)
    : PaymentSessionCubit(std::move(session), {}), m_backend(std::move(backend))
{}

// The constructor is not open to std::make_shared, so the object is created with new and handed
// out only in a shared_ptr.
std::shared_ptr<PaymentUsePrePaymentsCubit>
PaymentUsePrePaymentsCubit::create(std::shared_ptr<PaymentSessionRepository> session, PaymentUseStepsBackend backend)
{
    return std::shared_ptr<PaymentUsePrePaymentsCubit>(
        new PaymentUsePrePaymentsCubit(std::move(session), std::move(backend)));
}

namespace {

// The backend offers the order no pre-payment method.
struct NoPrePaymentMethodOffered {};

// A booking whose answer was lost and which the order read back does not hold.
struct PrePaymentAnswerLost {
    // Already in the seller's language when thrown, so onSubmitted can pass it on as it is.
    QString text;
};

// Lets book recognise its own settlement by the uid it sent, without having received an answer.
std::optional<Settlement> settlementWithUid(const QList<Settlement>& settlements, const QString& uid)
{
    for (const Settlement& s : settlements)
        if (s.settlementUid == uid)
            return s;
    return std::nullopt;
}

} // namespace

// Finds the pre-payment method, sends the booking under a remembered uid, rereads the session and
// returns the settlement. It relies on onSubmitted letting only one booking run at a time, because
// m_settlementUid is shared between attempts.
QCoro::Task<Settlement> PaymentUsePrePaymentsCubit::book()
{
    auto self = selfPtr(this);
    const PaymentData& data = session().paymentData();
    // Both uids are fetched before the first request, so a missing device context stops the
    // booking with nothing sent.
    const QString tenant = m_backend.tenantUid();
    const QString deviceStore = m_backend.deviceStoreUid();
    // Stays unset when no lines were chosen, which is different from an empty list. With two
    // chosen lines it holds their two uids.
    std::optional<QList<QString>> itemUids;
    if (data.options.hasChosenItems()) {
        itemUids = QList<QString>{};
        for (const OrderItem& item : data.options.chosenItems())
            itemUids->append(item.orderItemUid);
    }
    auto list = m_backend.listPaymentMethods(session().orderUid(), session().storeUid(), tenant, itemUids);
    const OrderPaymentMethodListResponse methods = co_await std::move(list);
    // The first pre-payment method in the list is taken. It supplies the method uid for a booking
    // on the order, or the settlement code for one on a receipt.
    std::optional<OrderPaymentMethod> prePayment;
    for (const OrderPaymentMethod& m : methods.items)
        if (m.paymentMethodCode == PaymentMethodCodeENUM::prePayment) {
            prePayment = m;
            break;
        }
    if (!prePayment)
        throw NoPrePaymentMethodOffered{};
    // Read now: the session may have changed while the methods were listed.
    const qint64 amount = prePaymentUsedNow(session().paymentData().prePaymentUsage());
    // A new uid is made only if no earlier one is pending. If a first attempt sends uid A and its
    // answer is lost, the next Pay sends A again and not a new B.
    if (m_settlementUid.isEmpty())
        m_settlementUid = m_backend.newSettlementUid();
    const QString uid = m_settlementUid;
    // Copied before the call, so the choice of endpoint and the later decision to reread the
    // receipt rest on the same value even if the session changes meanwhile.
    const std::optional<ReceiptResponse> receipt = session().orderReceipt();
    std::exception_ptr failure;
    std::optional<Settlement> made;
    try {
        // Without a receipt the settlement is booked on the order itself; with one it has to go
        // onto that receipt.
        if (!receipt) {
            OrderSettlementCreate create;
            create.amount = amount;
            create.storePaymentMethodUid = prePayment->storePaymentMethodUid;
            create.settlementUid = uid;
            auto call = m_backend.createOrderSettlement(create, session().orderUid(), deviceStore, tenant);
            made = co_await std::move(call);
        } else {
            SettlementCreate create;
            create.amount = amount;
            create.settlementCode = prePayment->settlementCode;
            create.settlementUid = uid;
            auto call = m_backend.createSettlementOnReceipt(create, receipt->orderReceiptUid, deviceStore, tenant);
            made = co_await std::move(call);
        }
    } catch (...) {
        // Stored and not handled here, because the rereads that settle the outcome need co_await,
        // which a catch handler does not allow.
        failure = std::current_exception();
    }
    // A duplicate uid: an earlier attempt was booked although its answer was lost. A lost answer:
    // this one may have been booked. The order read back tells which.
    const bool outcomeUnknown = failure && !isDuplicateUidError(failure) && isWriteOutcomeUnknown(failure);
    // Any other failure is taken as final and skips the rereads. The uid is kept here too and
    // serves the next attempt.
    if (failure && !isDuplicateUidError(failure) && !outcomeUnknown)
        std::rethrow_exception(failure);
    // A read that fails leaves the outcome unknown: its failure shows, and the uid is kept.
    if (receipt) {
        auto reread = session().getOrderReceipt();
        [[maybe_unused]] const auto rereadResult = co_await std::move(reread);
    }
    // Also runs after a normal answer, so the session holds the new booking before the flow moves
    // on. If this read throws, the settlement exists but the uid is still set: the next Pay sends
    // it again, gets a duplicate uid and finds the booking below.
    auto order = session().getOrder();
    [[maybe_unused]] const auto orderResult = co_await std::move(order);
    // Empty only after a duplicate uid or a lost answer. The session's settlements are searched
    // first, then those of the order just read.
    if (!made) {
        made = settlementWithUid(session().paymentData().settlements(), uid);
        if (!made && session().paymentData().order)
            made = settlementWithUid(session().paymentData().order->settlements, uid);
    }
    // Not booked: Pay again sends the same uid, which the backend books only once.
    if (!made && outcomeUnknown)
        throw PrePaymentAnswerLost{AppLocalizations::current().settlementAnswerLostNotBooked()};
    // What remains is a duplicate uid whose settlement neither list holds. The exception is
    // certainly set here, since only a failed call leaves the settlement empty.
    if (!made)
        std::rethrow_exception(failure);
    // Forgotten only once the settlement is known, so the next payment gets a uid of its own.
    m_settlementUid.clear();
    co_return *made;
}

// Turns each way book can end into exactly one final state. The session's settling flag is set
// before the in-progress state and cleared before the final one, so listeners to the final state
// see a session that is free again.
QCoro::Task<void> PaymentUsePrePaymentsCubit::onSubmitted()
{
    auto self = selfPtr(this);
    // Also protects the remembered uid: two bookings running together would share it and clear it
    // for each other.
    if (state().submitState.isInProgress())
        co_return;
    session().setSettlementInProgress(true);
    emit({AsyncState<Settlement>::inProgress()});
    PaymentUsePrePaymentsState next;
    std::exception_ptr failure;
    try {
        auto booking = book();
        next.submitState = AsyncState<Settlement>::complete(co_await std::move(booking));
    } catch (const NoPrePaymentMethodOffered&) {
        // An error without a text.
        next.submitState = AsyncState<Settlement>::failed(QString());
    } catch (const PrePaymentAnswerLost& lost) {
        next.submitState = AsyncState<Settlement>::failed(lost.text);
    } catch (...) {
        failure = std::current_exception();
    }
    // Catches the remaining failures, such as a rejected booking or a reread that failed, and
    // shows the exception's own message.
    if (failure)
        next.submitState = AsyncState<Settlement>::failed(exceptionMessage(failure));
    session().setSettlementInProgress(false);
    emit(next);
}

// ---- View

namespace {

QString prePayMoney(qint64 amount) { return Price::fromInt(amount).displayable(); }

QLabel* prePayLabel(const QString& text, const char* name, bool title)
{
    auto* label = styledLabel(
        text, [title](const TextTheme& t, const ColorTheme&) { return title ? t.titleMedium : t.bodyMedium; }, true);
    label->setObjectName(QLatin1String(name));
    // Prevents Qt from reading a text with markup characters as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The readers and callbacks of a method's checks over the dialog's session and order state holder.
PaymentRequirementSources prePayRequirementSources(const std::shared_ptr<PaymentSessionRepository>& session,
                                                   const std::weak_ptr<OrderPaymentCubit>& orderPayment)
{
    // The callbacks may be kept longer than the dialog, so they hold the session weakly and do not
    // extend its life.
    std::weak_ptr<PaymentSessionRepository> weak = session;
    // A snapshot from the moment the method was chosen. It answers once the session is gone, and
    // it also fixes whether this is a pre-payment for the whole check.
    const PaymentData fallback = session->paymentData();
    auto data = [weak, fallback]() -> PaymentData {
        auto s = weak.lock();
        return s ? s->paymentData() : fallback;
    };
    PaymentRequirementSources sources;
    sources.getCustomer = [data] { return data().customer; };
    sources.getCustomerContact = [data] { return data().customerContact; };
    // Without an order the checks get a default one, as the reader has to return a value.
    sources.getOrder = [data] { return data().order.value_or(Order{}); };
    sources.getOrderReceipt = [data] { return data().orderReceipt; };
    sources.isPrePayment = fallback.options.type == PaymentTypeENUM::prePayment;
    // The locked pointer stays in the coroutine until the task ends, so the state holder cannot
    // vanish during the await. If it is already gone, the callback finishes without doing
    // anything.
    sources.onCustomerAdded = [orderPayment](Customer customer) -> QCoro::Task<void> {
        if (auto o = orderPayment.lock()) {
            auto task = o->onCustomerAdded(std::move(customer));
            co_await std::move(task);
        }
    };
    sources.onCustomerContactAdded = [orderPayment](CustomerContact contact) -> QCoro::Task<void> {
        if (auto o = orderPayment.lock()) {
            auto task = o->onCustomerContactAdded(std::move(contact));
            co_await std::move(task);
        }
    };
    sources.onRefreshOrderCustomer = [orderPayment]() -> QCoro::Task<void> {
        if (auto o = orderPayment.lock()) {
            auto task = o->onRefreshOrderCustomer();
            co_await std::move(task);
        }
    };
    return sources;
}

} // namespace

// The cubit is made first from the same session the view listens to. The column and the footer
// slot have to be in place before the closing render call, which fills both.
PaymentUsePrePaymentsView::PaymentUsePrePaymentsView(std::shared_ptr<PaymentSessionRepository> session,
                                                     std::shared_ptr<PaymentFlowCubit> flow,
                                                     PaymentPanelFooterFocus* footerFocus,
                                                     PaymentUseStepsBackend backend, bool continueAfterRestRefund,
                                                     std::shared_ptr<OrderPaymentCubit> orderPayment, QWidget* parent)
    : QWidget(parent), m_cubit(PaymentUsePrePaymentsCubit::create(session, std::move(backend))), m_flow(flow),
      m_orderPayment(orderPayment), m_footerFocus(footerFocus), m_continueAfterRestRefund(continueAfterRestRefund)
{
    setObjectName(QStringLiteral("paymentUsePrePaymentsView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("paymentUsePrePaymentsContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    m_footerSlot = new QVBoxLayout;
    m_footerSlot->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_footerSlot);

    FormShortcutCallbacks keys;
    // No footer means that a rest waits for a refund method. The submit key then does nothing,
    // just as there is no Pay button to press.
    keys.onSubmit = [this] {
        if (m_footer)
            submit();
    };
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor(keys));
    connect(session.get(), &PaymentSessionRepository::published, this, [this] { render(); });
    connect(m_cubit.get(), &CubitBase::changed, this, &PaymentUsePrePaymentsView::onState);
    render();
}

// The coroutine of a running submit may hold the cubit longer than the view does, so closing it is
// not left to the pointer.
PaymentUsePrePaymentsView::~PaymentUsePrePaymentsView() { m_cubit->close(); }

// Books without a press of Pay when the step was opened to continue after a rest refund. In the
// other cases the seller has to press Pay.
void PaymentUsePrePaymentsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_continueAfterRestRefund || m_autoSubmitChecked)
        return;
    // Set before the timer is started, so hiding and showing the step again cannot start a second
    // booking.
    m_autoSubmitChecked = true;
    QPointer<PaymentUsePrePaymentsView> self(this);
    // After the first frame, once, and only while the step is still shown.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible() || self->m_cubit->isClosed())
            return;
        // If a rest is still there, the seller has to choose a refund method first, and nothing is
        // booked.
        if (self->m_cubit->session().paymentData().prePaymentUsage().restToRefund() == 0)
            self->submit();
    });
}

// Common entry for the Pay button, the submit key and the automatic submit. With nothing to use,
// for instance when the amount to pay is already 0, it opens the payment methods instead of
// booking a settlement of 0.
void PaymentUsePrePaymentsView::submit()
{
    if (m_cubit->state().submitState.isInProgress())
        return;
    const PrePaymentUsage usage = m_cubit->session().paymentData().prePaymentUsage();
    if (prePaymentUsedNow(usage) > 0) {
        spawn(m_cubit->onSubmitted(), QStringLiteral("UsePrePayments.submit"));
        return;
    }
    if (auto flow = m_flow.lock())
        spawn(flow->onOpenPaymentMethods(), QStringLiteral("UsePrePayments.methods"));
}

// Divides the rest over the pre-payments it came from, checks the method's requirements and only
// then hands method and parts to the flow. No refund is sent from here.
void PaymentUsePrePaymentsView::onRefundMethodSelected(const OrderPaymentMethod& method)
{
    if (m_selecting)
        return;
    const PaymentData& data = m_cubit->session().paymentData();
    const qint64 rest = data.prePaymentUsage().restToRefund();
    QList<PrePaymentRefundSource> sources;
    // Each completed pre-payment becomes a source with its size, whatever the sign of its amount,
    // and its uid. Without an order the list stays empty, and a rest then ends in the error banner
    // below.
    if (data.order)
        for (const Settlement& s : data.order->completedPrePaymentSettlements())
            sources.append({std::abs(s.amount), s.settlementUid});
    const QList<PrePaymentRefundPart> parts = splitPrePaymentRestRefund(sources, rest);
    // The parts have to add up to the rest exactly. If 2000 is to be refunded but the parts only
    // reach 1500, the selection stops here and the flow hears nothing of it.
    if (parts.isEmpty() || totalAmount(parts) != rest) {
        GlobalBanner::showErrorBanner(AppLocalizations::current().somethingWentWrong());
        return;
    }
    // Blocks further tiles from here until the check has ended, as that check is awaited and the
    // tiles stay on screen.
    m_selecting = true;
    // Captures nothing and takes everything as parameters, since a coroutine copies its parameters
    // into its frame. Captures would belong to the lambda object, which is gone when this method
    // returns.
    auto run = [](QPointer<PaymentUsePrePaymentsView> view, PaymentRequirementSources checks, OrderPaymentMethod m,
                  QList<PrePaymentRefundPart> refund) -> QCoro::Task<void> {
        auto check = onValidatePaymentMethodRequirements(view, std::move(checks), m);
        const bool ok = co_await std::move(check);
        // The view may have been destroyed during the check, so the QPointer is tested before any
        // member is touched.
        if (!view)
            co_return;
        // Released before the result is looked at, so that after a failed check the seller can
        // choose again.
        view->m_selecting = false;
        if (!ok)
            co_return;
        if (auto flow = view->m_flow.lock())
            flow->onPrePaymentRestRefundMethodSelected(std::move(m), std::move(refund));
    };
    spawn(run(this, prePayRequirementSources(m_cubit->sessionPtr(), m_orderPayment), method, parts),
          QStringLiteral("UsePrePayments.refund"));
}

// Runs on every cubit state. Overlay and Pay button are brought in line each time, while the
// banner and the handover to the flow come once per change of status.
void PaymentUsePrePaymentsView::onState()
{
    const AsyncState<Settlement>& s = m_cubit->state().submitState;
    // The overlay comes before Pay is disabled and goes after it is enabled again, so that the
    // focus it took goes back to Pay.
    if (s.isInProgress() && !m_overlay)
        m_overlay = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(this)->hold());
    // There is no footer while a rest is shown.
    if (m_footer)
        if (GlobalButton* pay = m_footer->primaryButton())
            pay->setEnabled(!s.isInProgress());
    if (!s.isInProgress())
        m_overlay.reset();
    // Emitting the same status again must not repeat the banner or hand the settlement to the flow
    // twice. A new attempt resets this by passing through in progress.
    if (m_shownStatus == s.status)
        return;
    m_shownStatus = s.status;
    const AppLocalizations& l = AppLocalizations::current();
    if (s.isError()) {
        GlobalBanner::showErrorBanner(failureText(s.error));
    } else if (s.isComplete() && s.result) {
        GlobalBanner::showSuccessBanner(l.paymentCompleted());
        if (auto flow = m_flow.lock())
            flow->onPrePaymentSettlementCompleted(*s.result);
    }
}

// Rebuilds the content when the usage or the list of payment methods has changed, then adds or
// removes the footer to match. The submit state is not part of the comparison, as onState handles
// it.
void PaymentUsePrePaymentsView::render()
{
    const PaymentData& data = m_cubit->session().paymentData();
    const PrePaymentUsage usage = data.prePaymentUsage();
    const auto shown = qMakePair(usage, data.paymentMethods);
    if (m_shown == shown)
        return;
    m_shown = shown;
    // A tile can be among the widgets removed, possibly while its own press is still being
    // handled, so widgets are hidden now and deleted from the event loop.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The entries point to tiles that are about to be deleted.
    m_refundTiles.clear();
    QWidget* content = m_column->parentWidget();
    const AppLocalizations& l = AppLocalizations::current();
    const qint64 usedNow = prePaymentUsedNow(usage);
    const qint64 rest = usage.restToRefund();

    m_column->addWidget(
        prePayLabel(l.paymentDialogPayWithPrePaymentTitle(prePayMoney(usedNow)), "usePrePaymentsTitle", true));
    m_column->addWidget(prePayLabel(l.paymentDialogPayWithPrePaymentSubtitle(), "usePrePaymentsSubtitle", false));
    // Shown only if part of the pre-payment is left over: with 5000 prepaid and 3000 to pay, 3000
    // is used and the rows explain the difference. With 3000 prepaid and 5000 to pay they are left
    // out.
    if (usedNow < usage.unusedPrePayment) {
        auto* rows = new QWidget(content);
        rows->setObjectName(QStringLiteral("usePrePaymentsRows"));
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(4);
        rowColumn->addWidget(new GlobalKeyValueWidget(l.toPay(), prePayMoney(usage.remainingToPay)));
        rowColumn->addWidget(new GlobalKeyValueWidget(l.prePaid(), prePayMoney(usage.unusedPrePayment)));
        rowColumn->addWidget(new GlobalKeyValueWidget(l.prePaymentUsedNow(), prePayMoney(usedNow)));
        m_column->addWidget(rows);
    }
    if (rest > 0) {
        m_column->addSpacing(8);
        m_column->addWidget(prePayLabel(l.prePaymentRestRefundTitle(prePayMoney(rest)), "prePaymentRestTitle", true));
        m_column->addWidget(prePayLabel(l.prePaymentRestRefundSubtitle(), "prePaymentRestSubtitle", false));
        // Payment methods that are not loaded count as an empty list, so the info box appears.
        // Since they are part of the comparison above, their arrival brings the tiles.
        const QList<OrderPaymentMethod> methods =
            prePaymentRestRefundMethods(data.paymentMethods ? data.paymentMethods->items : QList<OrderPaymentMethod>{});
        if (methods.isEmpty()) {
            m_column->addWidget(new GlobalInfoMessagesBoxWidget({l.prePaymentRestRefundNoMethods()},
                                                                GlobalInfoMessagesBoxTypeENUM::info, content));
        }
        QPointer<PaymentUsePrePaymentsView> self(this);
        for (qsizetype i = 0; i < methods.size(); ++i) {
            const OrderPaymentMethod method = methods.at(i);
            auto* tile = new PaymentMethodListTile(
                method, i == 0,
                [self, method] {
                    if (self)
                        self->onRefundMethodSelected(method);
                },
                content);
            m_refundTiles << tile;
            m_column->addWidget(tile);
        }
    }
    m_column->addStretch(1);

    // The footer only without a rest: with one, the step is left by choosing a refund method.
    const bool wantsFooter = rest == 0;
    // If the footer already matches it is left alone, so a publish that only changes amounts does
    // not take the focus from Pay.
    if (wantsFooter == bool(m_footer))
        return;
    if (m_footer) {
        m_footer->hide();
        m_footer->deleteLater();
        // Reset at once although the widget is deleted later, because onState and the submit key
        // take this pointer as the sign that Pay is available.
        m_footer = nullptr;
    }
    if (!wantsFooter)
        return;
    GlobalDialogFooterButtonArgs pay;
    pay.label = l.pay();
    pay.autofocus = true;
    // The footer can be created while a booking runs, as the rereads in book may publish new
    // amounts. Pay then starts disabled, and onState enables it at the end.
    pay.disabled = m_cubit->state().submitState.isInProgress();
    pay.focusNode = m_footerFocus ? m_footerFocus->primaryBtnFocusNode : nullptr;
    pay.onPressed = [this] { submit(); };
    m_footer = new GlobalDialogFooterWidget(pay);
    m_footer->setObjectName(QStringLiteral("usePrePaymentsFooter"));
    m_footerSlot->addWidget(m_footer);
    // The focus waits for the event loop, since the first render runs in the constructor before
    // the view is shown. By then the button may be hidden or deleted, and both cases are checked.
    QPointer<QWidget> focus = m_footer->primaryButton();
    QMetaObject::invokeMethod(
        this,
        [focus] {
            if (focus && focus->isVisible())
                FocusNodeX::requestFocus(focus);
        },
        Qt::QueuedConnection);
}

} // namespace tallyra
