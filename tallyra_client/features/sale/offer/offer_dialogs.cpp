#include "features/sale/offer/offer_dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/hold_shortcut.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/time/date_utils.h"
#include "core/ui/layout_swap.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/sections/order_customer_section.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/sections/order_info_section.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/orders/sections/order_totals.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_dialogs/sale_operation_watch.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

std::optional<QString> offerRecipientRule(const QString& text, bool sending)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return sending ? std::optional<QString>(AppLocalizations::current().fieldIsRequired()) : std::nullopt;
    return FormValidator::ensureValidEmail(t);
}

struct CreateOfferParts : std::enable_shared_from_this<CreateOfferParts> {
    CreateOfferDialogArgs args;
    std::shared_ptr<CreateOfferCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QVBoxLayout* body = nullptr;
    QPointer<QWidget> shownBody;
    QPointer<QWidget> orderPane;
    GlobalFormScope* form = nullptr;
    GlobalDateFieldWidget* date = nullptr;
    GlobalCheckboxWidget* send = nullptr;
    GlobalTextFieldWidget* email = nullptr;
    GlobalButton* confirm = nullptr;
    LoadingOverlayHold overlay;
    std::optional<CreateOfferState> shown;
    bool shownSending = false;

    void build();
    QWidget* buildOrderPane(const CreateOfferState& s);
    QWidget* buildForm(const CreateOfferState& s);
    void render();
    void submit();
};

QWidget* CreateOfferParts::buildOrderPane(const CreateOfferState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    const Order& order = *s.order.data;
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("createOfferOrder"));
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 12, 0);
    rows->setSpacing(16);
    if (!order.deviations.isEmpty())
        rows->addWidget(new GlobalOrderDeviationsSectionWidget(order));
    rows->addWidget(new GlobalOrderInfoSectionWidget(order,
                                                     {GlobalOrderInfoRow::orderNumber, GlobalOrderInfoRow::total,
                                                      GlobalOrderInfoRow::seller, GlobalOrderInfoRow::created}));
    GlobalOrderCustomerSectionArgs customer;
    customer.customerUid = order.customerUid;
    customer.customerAddress = order.customerAddress;
    customer.customerContact = order.customerContact;
    rows->addWidget(new GlobalOrderCustomerSectionWidget(customer));
    GlobalOrderNotesSectionArgs notes;
    notes.note = order.note;
    notes.internalNote = order.internalNote;
    rows->addWidget(new GlobalOrderNotesSectionWidget(notes));
    std::weak_ptr<CreateOfferParts> weak = weak_from_this();
    GlobalOrderTotalsRowArgs totals;
    totals.values = GlobalOrderTotalsValues::fromOrder(order);
    totals.showGrossProfit = s.showGrossProfit;
    totals.onShowGrossProfitChanged = [weak](bool on) {
        if (auto p = weak.lock())
            p->cubit->onSetShowGrossProfit(on);
    };
    totals.onShowSellerNameChanged = [weak](bool on) {
        if (auto p = weak.lock())
            p->cubit->onSetShowSellerName(on);
    };
    auto* totalsRow = new GlobalOrderTotalsRowWidget(totals);
    totalsRow->setObjectName(QStringLiteral("createOfferTotals"));
    rows->addWidget(new GlobalSectionWidget(l.totals(), totalsRow));
    GlobalOrderItemsSectionsArgs lines;
    lines.order = order;
    lines.items = order.items;
    lines.groupingMode = OrderItemGroupingMode::open;
    lines.deliveries = s.deliveries;
    lines.stockInfo = s.stockInfo;
    if (args.sale)
        lines.linkedOrders = args.sale->state().linkedOrders;
    lines.showGrossProfit = s.showGrossProfit;
    lines.showSellerName = s.showSellerName;
    auto* items = new GlobalOrderItemsSectionsWidget(std::move(lines));
    items->setObjectName(QStringLiteral("createOfferLines"));
    rows->addWidget(items);
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    return scroll;
}

QWidget* CreateOfferParts::buildForm(const CreateOfferState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<CreateOfferParts> weak = weak_from_this();
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(12, 0, 0, 0);
    column->setSpacing(16);

    const QDate today = localNow().date();
    GlobalDateFieldOptions d;
    d.label = requiredFieldLabel(l.setExpirationDateForOffer(), true);
    d.initialDate = s.offerExpirationDate.toTimeZone(localTimeZone()).date();
    d.firstDate = today;
    d.isRequired = true;
    d.showCalendarButton = true;
    d.onChanged = [weak](std::optional<QDate> date) {
        auto p = weak.lock();
        if (p && date && date->isValid())
            p->cubit->onExpirationDateChanged(*date);
    };
    date = new GlobalDateFieldWidget(d);
    date->setObjectName(QStringLiteral("createOfferDate"));
    column->addWidget(date);

    column->addWidget(plainLabel(l.doYouWantToShareTheOffer(), true));
    GlobalCheckboxOptions c;
    c.label = l.sendOfferToEmail();
    c.value = s.sendOfferToRecipient;
    c.checkboxFirst = true;
    c.onChanged = [weak](bool) {
        auto p = weak.lock();
        if (!p)
            return;
        p->cubit->onToggleSendOfferToRecipient();
        if (p->cubit->state().sendOfferToRecipient)
            p->email->editor()->setFocus(Qt::TabFocusReason);
    };
    send = new GlobalCheckboxWidget(c);
    send->setObjectName(QStringLiteral("createOfferSend"));
    column->addWidget(send);

    GlobalTextFieldOptions e;
    e.label = l.emailAddress();
    e.initialText = s.recipientEmail;
    e.validator = [weak](const QString& text) {
        auto p = weak.lock();
        return offerRecipientRule(text, p && p->cubit->state().sendOfferToRecipient);
    };
    e.validationMode = FieldValidationMode::onUserInteraction;
    e.onChanged = [weak](const QString& text) {
        if (auto p = weak.lock()) {
            p->email->setErrorText(std::nullopt);
            p->cubit->onRecipientEmailChanged(text);
        }
    };
    e.onSubmitted = [weak](const QString&) {
        if (auto p = weak.lock())
            p->confirm->setFocus(Qt::TabFocusReason);
    };
    email = new GlobalTextFieldWidget(e);
    email->setObjectName(QStringLiteral("createOfferEmail"));
    // Keeps its room while hidden.
    QSizePolicy keep = email->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    email->setSizePolicy(keep);
    column->addWidget(email);
    column->addStretch(1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(12);
    auto* cancel = GlobalButtonSecondary::closeOrDismiss(l.cancel(), [weak] {
        if (auto p = weak.lock(); p && p->dialog)
            p->dialog->pop();
    });
    cancel->setObjectName(QStringLiteral("createOfferCancel"));
    footer->addWidget(cancel, 1);
    confirm = GlobalButtonPrimary::submit([weak] {
        if (auto p = weak.lock())
            p->submit();
    });
    confirm->setObjectName(QStringLiteral("createOfferConfirm"));
    footer->addWidget(confirm, 1);
    column->addLayout(footer);

    // Down from the box goes to the e-mail while sending, else to Confirm; Up from the footer back.
    const auto downFromBox = [weak] {
        auto p = weak.lock();
        if (!p)
            return false;
        if (p->cubit->state().sendOfferToRecipient)
            p->email->editor()->setFocus(Qt::TabFocusReason);
        else
            p->confirm->setFocus(Qt::TabFocusReason);
        return true;
    };
    const auto upFromFooter = [weak] {
        auto p = weak.lock();
        if (!p)
            return false;
        if (p->cubit->state().sendOfferToRecipient)
            p->email->editor()->setFocus(Qt::BacktabFocusReason);
        else
            p->send->setFocus(Qt::BacktabFocusReason);
        return true;
    };
    GlobalCallbackShortcuts::attach(send, {ShortcutConfig(Qt::Key_Down, false).bind([downFromBox] { downFromBox(); })});
    GlobalCallbackShortcuts::attach(confirm,
                                    {ShortcutConfig(Qt::Key_Up, false).bind([upFromFooter] { upFromFooter(); })});
    GlobalCallbackShortcuts::attach(cancel,
                                    {ShortcutConfig(Qt::Key_Up, false).bind([upFromFooter] { upFromFooter(); })});

    form = new GlobalFormScope(pane);
    return form;
}

void CreateOfferParts::build()
{
    const CreateOfferState s = cubit->state();
    if (shownBody) {
        shownBody->hide();
        shownBody->deleteLater();
    }
    QWidget* view = nullptr;
    if (!s.order.isComplete()) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("createOfferLoading"));
        auto* centre = new QVBoxLayout(box);
        centre->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        view = box;
    } else {
        auto* panes = new QWidget;
        panes->setObjectName(QStringLiteral("createOfferPanes"));
        auto* row = new QHBoxLayout(panes);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        orderPane = buildOrderPane(s);
        row->addWidget(orderPane, 3);
        auto* line = new QFrame;
        line->setFrameShape(QFrame::VLine);
        row->addWidget(line);
        row->addWidget(buildForm(s), 2);
        view = panes;
    }
    shownBody = view;
    body->addWidget(view);
    if (s.order.isComplete())
        date->dayPart()->editor()->setFocus(Qt::OtherFocusReason);
}

void CreateOfferParts::render()
{
    const CreateOfferState s = cubit->state();
    const bool rebuild = !shown || shown->order.status != s.order.status;
    // The order pane shows the flags and the reads of deliveries and stock.
    const bool paneChanged = shown
        && (shown->showGrossProfit != s.showGrossProfit || shown->showSellerName != s.showSellerName
            || !(shown->deliveries == s.deliveries) || !(shown->stockInfo == s.stockInfo));
    const AsyncStatus before = shown ? shown->createOfferState.status : AsyncStatus::idle;
    shown = s;
    if (rebuild) {
        build();
    } else if (paneChanged && orderPane && s.order.isComplete()) {
        auto* row = qobject_cast<QHBoxLayout*>(orderPane->parentWidget()->layout());
        QWidget* old = orderPane;
        QWidget* fresh = buildOrderPane(s);
        swapLayoutWidget(row, old, fresh);
        orderPane = fresh;
    }
    if (s.order.isComplete()) {
        if (shownSending != s.sendOfferToRecipient)
            email->setErrorText(std::nullopt);
        shownSending = s.sendOfferToRecipient;
        email->setVisible(s.sendOfferToRecipient);
        send->setValue(s.sendOfferToRecipient);
    }
    const AsyncState<QString>& op = s.createOfferState;
    if (op.status == before)
        return;
    if (op.isInProgress()) {
        if (!overlay.isHeld())
            if (GlobalLoadingOverlayWidget* o = GlobalLoadingOverlayWidget::of(dialog.data()))
                overlay = o->hold();
        return;
    }
    overlay.release();
    if (op.isComplete()) {
        GlobalBanner::showSuccessBanner(op.result.value_or(QString()));
        if (dialog)
            dialog->pop();
    } else if (op.isError()) {
        GlobalBanner::showErrorBanner(
            op.error && !op.error->isEmpty() ? *op.error : AppLocalizations::current().somethingWentWrong());
    }
}

QCoro::Task<void> createOfferSubmit(std::weak_ptr<CreateOfferParts> weak)
{
    auto parts = weak.lock();
    if (!parts)
        co_return;
    std::shared_ptr<CreateOfferCubit> cubit = parts->cubit;
    std::shared_ptr<SaleCubit> sale = parts->args.sale;
    parts.reset();
    auto submitting = cubit->onCreateOfferSubmitted();
    const std::optional<Order> order = co_await std::move(submitting);
    // Also when only the e-mail failed: the order is an offer in the backend by now.
    if (order && sale) {
        auto taking = sale->onUpdateOrder(*order);
        co_await std::move(taking);
    }
}

void CreateOfferParts::submit()
{
    if (!cubit->state().order.isComplete())
        return;
    bool valid = form->validate();
    // The field checks only a text that is there; an empty address counts while sending.
    const std::optional<QString> recipient = offerRecipientRule(email->text(), cubit->state().sendOfferToRecipient);
    email->setErrorText(recipient);
    if (recipient)
        valid = false;
    if (!valid)
        return;
    spawn(createOfferSubmit(weak_from_this()), QStringLiteral("CreateOffer.submit"));
}

// ---- Change of the expiration date

struct ExpirationDateParts {
    std::shared_ptr<SaleCubit> sale;
    QPointer<GlobalDialog> dialog;
    GlobalDateFieldWidget* date = nullptr;
    GlobalButton* confirm = nullptr;
    QDateTime initialDate;
    QDateTime validUntilDate;
    // The day of validUntilDate on the local calendar.
    QDate validUntilDay;
    std::unique_ptr<SaleOperationWatch> watch;

    void refresh() { confirm->setButtonDisabled(validUntilDate == initialDate); }
    void submit()
    {
        if (date->validate())
            return;
        const QDateTime end(validUntilDay, QTime(23, 59, 59), localTimeZone());
        spawn(sale->onOfferValidUntilDateUpdated(end), QStringLiteral("OfferExpiration.save"));
    }
};

} // namespace

QCoro::Task<void> createOfferDialog(QWidget* context, CreateOfferDialogArgs args)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<CreateOfferParts>();
    const QDateTime defaultDate = CreateOfferCubit::defaultExpirationDate(localNow());
    parts->cubit = CreateOfferCubit::create(args.backend, args.orderUid, args.storeUid, args.tenantUid, defaultDate);
    parts->args = std::move(args);
    std::weak_ptr<CreateOfferParts> weak = parts;

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("createOfferContent"));
    parts->body = new QVBoxLayout(content);
    parts->body->setContentsMargins(0, 0, 0, 0);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = [weak] {
                                        if (auto p = weak.lock())
                                            p->submit();
                                    }}));
    auto* held = new GlobalHoldShortcut(
        ShortcutConfig(Qt::Key_M, true, true),
        [weak](bool on) {
            if (auto p = weak.lock())
                p->cubit->onSetShowGrossProfit(on);
        },
        content);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.createOffer();
    QSize room(1280, 720);
    if (context && context->window())
        room = context->window()->size();
    frame.width = int(room.width() * 0.7);
    frame.height = int(room.height() * 0.8);
    auto* dialog = new GlobalDialog(frame, held);
    dialog->setObjectName(QStringLiteral("createOfferDialog"));
    parts->dialog = dialog;
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    parts->render();
    DialogLayer* layer = dialog->makeLayer(false);
    if (parts->date)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(parts->date->dayPart()->editor()));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    parts->cubit->close();
}

QCoro::Task<void> OfferChangeExpirationDateDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ExpirationDateParts>();
    parts->sale = sale;
    std::weak_ptr<ExpirationDateParts> weak = parts;
    const QDateTime now = localNow();
    const QDateTime firstDate = endOfDate(now);
    const std::optional<Order>& order = sale->state().order.data;
    const bool dated = order && order->validUntil;
    parts->initialDate = dated ? order->validUntil->toQDateTime() : firstDate;
    parts->validUntilDate = parts->initialDate;
    // The order's date is an instant; the end of today carries its wall-clock reading as it is.
    parts->validUntilDay = dated ? parts->initialDate.toTimeZone(localTimeZone()).date() : now.date();
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("offerExpirationContent"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    GlobalDateFieldOptions d;
    d.label = requiredFieldLabel(l.date(), true);
    d.initialDate = parts->validUntilDay;
    d.firstDate = now.date();
    d.isRequired = true;
    d.showCalendarButton = true;
    d.onChanged = [weak](std::optional<QDate> date) {
        auto p = weak.lock();
        if (!p || !date || !date->isValid())
            return;
        // A typed date stands for the start of its day.
        p->validUntilDate = QDateTime(*date, QTime(0, 0), localTimeZone());
        p->validUntilDay = *date;
        p->refresh();
    };
    parts->date = new GlobalDateFieldWidget(d);
    parts->date->setObjectName(QStringLiteral("offerExpirationDate"));
    row->addWidget(parts->date, 1);
    parts->confirm = GlobalButtonPrimary::submit(submit);
    parts->confirm->setObjectName(QStringLiteral("offerExpirationConfirm"));
    row->addWidget(parts->confirm, 0, Qt::AlignTop);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));
    parts->refresh();

    GlobalDialogOptions frame;
    frame.dialogTitle = l.setExpirationDateForOffer();
    frame.width = 600;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("offerChangeExpirationDateDialog"));
    parts->dialog = dialog;
    parts->watch = std::make_unique<SaleOperationWatch>(
        sale, dialog,
        [](const SaleState& st) {
            const AsyncState<QString>& op = st.offerValidUntilDateUpdateState;
            return SaleOperationWatch::Outcome{op.status, op.error, op.result};
        },
        [weak](const SaleOperationWatch::Outcome&) {
            if (auto p = weak.lock(); p && p->dialog)
                p->dialog->pop();
        });
    DialogLayer* layer = dialog->makeLayer(false);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(parts->date->dayPart()->editor()));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
}

QCoro::Task<std::optional<Order>> openChangeOfferToOrderDialog(QWidget* context, QString orderUid, QString storeUid,
                                                               QString tenantUid, OfferBackend backend)
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<QWidget> at = context;
    auto cubit = ChangeOfferToOrderCubit::create(std::move(backend), std::move(orderUid), std::move(storeUid),
                                                 std::move(tenantUid));
    // A failed conversion asks again, so that "Yes" can be tried again.
    while (at) {
        GlobalConfirmDialogOptions o;
        o.bodyText = l.offerPaymentConfirmationText();
        o.escapeDismisses = true;
        auto asking = GlobalConfirmDialog::open(at.data(), GlobalConfirmDialogType::yesNo, o);
        const std::optional<bool> yes = co_await std::move(asking);
        if (!yes || !*yes || !at)
            break;
        LoadingOverlayHold overlay;
        if (GlobalLoadingOverlayWidget* shade = GlobalLoadingOverlayWidget::of(at.data()))
            overlay = shade->hold();
        auto converting = cubit->onChangeOfferToOrder();
        co_await std::move(converting);
        overlay.release();
        const AsyncState<Order> s = cubit->state();
        if (s.isComplete() && s.result) {
            cubit->close();
            co_return s.result;
        }
        GlobalBanner::showErrorBanner(s.error && !s.error->isEmpty() ? *s.error : l.somethingWentWrong());
    }
    cubit->close();
    co_return std::nullopt;
}

} // namespace tallyra
