/*
 * Shows the loaded rows in a dialog, lets the user tick them, and sends either one editable SMS or
 * a batch. The cubit's state drives what is shown: each change runs render(), which rebuilds the
 * column only when the kind of content changes and otherwise updates the existing rows in place.
 * Input goes the other way: tiles toggle the selection in the cubit, and the submit button or its
 * shortcut leads to onSubmit(), which picks the path by the number selected. open() sets up cubit,
 * content and dialog in that order, waits for the dialog to finish and then closes the cubit.
 */
#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_cubit.h"
#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_template_preview_dialog.h"
#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/keyboard_traversal.h"
#include "data/models/notification/notification.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/scrolling.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

using NotifyCubit = PurchaseOrderReceivementNotifyCustomersCubit;

// The dialog's content: loading, error, no rows, or the rows with the notify and close buttons.
class NotifyCustomersContent : public QWidget {
public:
    NotifyCustomersContent(std::shared_ptr<NotifyCubit> cubit, NotificationRepository notifications)
        : m_cubit(std::move(cubit)), m_notifications(std::move(notifications))
    {
        setObjectName(QStringLiteral("notifyCustomersContent"));
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* inner = new QWidget;
        // The shortcuts wrap the widget that holds the column; both must exist before the first
        // render(), because clear() uses them.
        m_keys = new GlobalCallbackShortcuts({}, inner);
        outer->addWidget(m_keys);
        m_column = new QVBoxLayout(inner);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(12);
        m_send = OrderActionOutcome(
            [] { GlobalBanner::showSuccessBanner(AppLocalizations::current().smsSentSuccessfully()); });
        // Connected with this as context, so the connection ends with the widget. The direct
        // render() after it is needed because the cubit began loading before this widget existed
        // and its first emits have already passed.
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
        render();
    }
    ~NotifyCustomersContent() override { m_send.release(); }

    // Set after construction, since the dialog is itself built around this content; until then the
    // close button does nothing.
    void setDialog(GlobalDialog* dialog) { m_dialog = dialog; }

private:
    void render()
    {
        const auto& s = m_cubit->state();
        m_send.react(s.sendNotificationStatus, this);
        // Error is tested first, and any other status that isn't complete counts as loading. The
        // numbers are 0 loading, 1 error, 2 no rows and 3 rows.
        const int shape = s.initStatus.isError() ? 1
            : !s.initStatus.isComplete()         ? 0
            : s.orderNotificationItems.isEmpty() ? 2
                                                 : 3;
        // Rebuilding on each change would lose focus and scroll position, so a toggle, which keeps
        // shape 3, only reaches update(). m_shape starts at -1, so the first call builds.
        if (shape != m_shape) {
            m_shape = shape;
            build(shape);
        }
        // Also needed right after a build, which makes the boxes unticked and leaves the submit
        // slot empty.
        if (shape == 3)
            update(s);
    }

    void clear()
    {
        // takeAt() hands over the layout item, which is deleted here. Its widget goes through
        // deleteLater(), as this may run from one of its own signals, and is hidden first so that
        // it doesn't linger on screen.
        while (QLayoutItem* item = m_column->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        // These point into the widgets just discarded. The count of -1 makes the next
        // placeSubmit() create a button, and the empty bindings stop the shortcut from submitting
        // while no rows are shown.
        m_rows.clear();
        m_submit = nullptr;
        m_submitSlot = nullptr;
        m_submitCount = -1;
        m_keys->setBindings({});
    }

    // Primary where closing is the only action, as under a message; secondary below the submit
    // button.
    GlobalButton* closeButton(bool primary)
    {
        QPointer<NotifyCustomersContent> self = this;
        auto close = [self] {
            if (self && self->m_dialog)
                self->m_dialog->pop();
        };
        ButtonOptions o;
        o.expandWidth = true;
        const QString text = AppLocalizations::current().close();
        GlobalButton* b = primary ? new GlobalButton(GlobalButtonKind::primary, text, close, o)
                                  : GlobalButtonSecondary::closeOrDismiss(text, close, o);
        b->setObjectName(QStringLiteral("notifyCustomersClose"));
        return b;
    }

    QLabel* plain(const QString& text, const char* name)
    {
        auto* label = new QLabel(text);
        // Names from orders and products are shown as typed, not read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    }

    void build(int shape)
    {
        clear();
        const AppLocalizations& l = AppLocalizations::current();
        const auto& s = m_cubit->state();
        if (shape == 0) {
            auto* spinner = new GlobalWorkingIndicatorWidget(32);
            m_column->addWidget(spinner, 0, Qt::AlignCenter);
            return;
        }
        if (shape == 1 || shape == 2) {
            const QString text =
                shape == 2 ? l.noMobileNumbersFoundForConnectedReservations() : failureText(s.initStatus.error);
            // A failure without a text of its own falls back to the general message.
            m_column->addWidget(plain(text.isEmpty() ? l.somethingWentWrong() : text, "notifyCustomersMessage"));
            m_column->addWidget(closeButton(true));
            return;
        }
        QList<QWidget*> tiles;
        bool first = true;
        // Weak, so that the callbacks stored in the tiles don't keep the cubit alive.
        std::weak_ptr<NotifyCubit> weak = m_cubit;
        for (const OrderNotificationItem& row : s.orderNotificationItems) {
            // Copied because the callback runs later, when the state that row refers to may have
            // been replaced.
            const QString uid = row.order.orderUid;
            Row made;
            auto toggle = [weak, uid] {
                if (auto c = weak.lock())
                    c->onToggleOrderSelection(uid);
            };
            // The box's new value is ignored: box and tile both ask the cubit to toggle, and
            // update() writes the resulting selection back into the box.
            made.box = new GlobalCheckboxWidget({.value = false, .onChanged = [toggle](bool) { toggle(); }});
            // The tile takes the keyboard focus. The box and its inner widgets are taken out of
            // the focus order, so a row is a single stop.
            made.box->setFocusPolicy(Qt::NoFocus);
            for (QWidget* w : made.box->findChildren<QWidget*>())
                w->setFocusPolicy(Qt::NoFocus);
            made.check = new SymbolIconView(ViewGlyph::checkCircle, 24, orderPaidGreen());
            made.check->setObjectName(QStringLiteral("notifyCustomersNotified"));
            made.check->setVisible(false);
            GlobalListTileOptions o;
            o.autofocus = first;
            o.leading = made.box;
            o.trailing = made.check;
            o.onTap = toggle;
            o.title = l.order() + QStringLiteral(" #") + row.order.orderNumber + QStringLiteral(" - ")
                + row.order.customerAddress.displayName;
            o.subtitle = plain(l.mobile() + QStringLiteral(": ") + shownPhoneNumber(row.notificationInfo.mobile) + u'\n'
                                   + s.getProductDetailsForOrder(row),
                               "notifyCustomersRowBody");
            made.tile = new GlobalListTileWidget(o);
            made.tile->setObjectName(QStringLiteral("notifyCustomersRow"));
            made.tile->setProperty("orderUid", uid);
            // The uid is a usable key because init() makes at most one row per order.
            m_rows.insert(uid, made);
            tiles << made.tile;
            first = false;
        }
        auto* list = new GlobalKeyboardTraversalListWidget(tiles, 8);
        auto* scroll = new GlobalSingleChildScrollViewWidget(list);
        scroll->setObjectName(QStringLiteral("notifyCustomersList"));
        const QWidget* top = window();
        // At most 60 percent of the window's height: 900 allows 540, and the rest is left for the
        // buttons.
        scroll->setMaximumHeight(int((top ? top->height() : 720) * 0.6));
        m_column->addWidget(scroll, 1);
        // A slot of its own keeps the submit button above the close button when placeSubmit()
        // replaces it.
        auto* slot = new QWidget;
        m_submitSlot = new QVBoxLayout(slot);
        m_submitSlot->setContentsMargins(0, 0, 0, 0);
        m_column->addWidget(slot);
        m_column->addWidget(closeButton(false));
    }

    // The label carries the count, so the button is made again when the count changes.
    void placeSubmit(qsizetype n)
    {
        // With an unchanged count the existing button stays, along with its focus.
        if (n == m_submitCount)
            return;
        m_submitCount = n;
        // Read before hide(), which takes the focus away from the button.
        const bool hadFocus = m_submit && m_submit->hasFocus();
        if (m_submit) {
            m_submit->hide();
            m_submit->deleteLater();
        }
        QPointer<NotifyCustomersContent> self = this;
        ButtonOptions o;
        o.expandWidth = true;
        o.disabled = n == 0;
        const QString label = AppLocalizations::current().orderHandlingNotifyCustomerButton();
        // With nothing selected the button has the plain label and is disabled; with three
        // selected the label ends in " (3)".
        m_submit = GlobalButtonPrimary::submit(
            [self] {
                if (self)
                    self->onSubmit();
            },
            o, n > 0 ? label + QStringLiteral(" (") + QString::number(n) + u')' : label);
        m_submit->setObjectName(QStringLiteral("notifyCustomersSubmit"));
        m_submitSlot->addWidget(m_submit);
        // The new button takes over the focus of the old one, so keyboard use continues where it
        // was.
        if (hadFocus)
            FocusNodeX::requestFocus(m_submit);
    }

    void update(const PurchaseOrderReceivementNotifyCustomersState& s)
    {
        for (const OrderNotificationItem& row : s.orderNotificationItems) {
            // A uid without a row yields a default Row with null pointers, which the tile check
            // skips.
            const Row& r = m_rows.value(row.order.orderUid);
            if (!r.tile)
                continue;
            r.box->setValue(s.selectedOrderUids.contains(row.order.orderUid));
            r.check->setVisible(row.isNotified);
        }
        const qsizetype n = s.selectedOrderUids.size();
        placeSubmit(n);
        QPointer<NotifyCustomersContent> self = this;
        FormShortcutCallbacks keys;
        // Without a selection the submit shortcut stays unbound, matching the disabled button.
        if (n > 0)
            keys.onSubmit = [self] {
                if (self)
                    self->onSubmit();
            };
        m_keys->setBindings(GlobalFormShortcuts::bindingsFor(keys));
    }

    void onSubmit()
    {
        const auto& s = m_cubit->state();
        // One ticked order opens the editor with a text that can be changed; two or more go to the
        // preview and are sent as a batch.
        if (s.hasSingleOrderSelected())
            spawn(onSendCustomMessage(), QStringLiteral("notify one customer"));
        else if (s.hasSelectedOrders())
            spawn(onNotifyCustomers(), QStringLiteral("notify customers"));
    }

    QCoro::Task<void> onNotifyCustomers()
    {
        // The content may be destroyed while the preview is open, hence the guarded pointer; the
        // cubit is held by its own shared pointer.
        QPointer<NotifyCustomersContent> self = this;
        auto cubit = m_cubit;
        const auto& s = cubit->state();
        // Without a template, or with an empty one, the preview opens with no spans.
        const QList<notify_template::TemplateSpan> spans = s.smsTemplate && !s.smsTemplate->isEmpty()
            ? notify_template::parseTemplateRichText(*s.smsTemplate)
            : QList<notify_template::TemplateSpan>{};
        // The count and spans are taken from the state before the wait; s is not used after it,
        // when the state may have changed.
        auto asking = PurchaseOrderReceivementTemplatePreviewDialog::open(this, int(s.selectedOrderUids.size()), spans);
        const bool send = co_await std::move(asking);
        if (!send || !self)
            co_return;
        auto sending = cubit->sendNotifications();
        co_await std::move(sending);
    }

    QCoro::Task<void> onSendCustomMessage()
    {
        QPointer<NotifyCustomersContent> self = this;
        auto cubit = m_cubit;
        const auto& s = cubit->state();
        const QList<OrderNotificationItem> selected = s.selectedOrders();
        if (selected.isEmpty())
            co_return;
        // Copied, because the row is needed again after the wait to mark the order as notified.
        const OrderNotificationItem row = selected.first();
        QString text = s.smsTemplate.value_or(QString());
        // Here the placeholders get this order's real values, while the batch preview shows labels
        // for them. Without a template the message starts empty.
        if (!text.isEmpty())
            text = notify_template::parseTemplateString(text, notify_template::expectedArrivalText(s.receivement),
                                                        row.order.orderNumber, row.order.storeName);
        CreateSmsNotificationDialog::Args args;
        args.orderUid = row.order.orderUid;
        args.customerUid =
            row.notificationInfo.customerUid ? row.notificationInfo.customerUid : std::optional(row.order.customerUid);
        args.recipientMobileNumber = row.notificationInfo.mobile;
        args.recipientName = row.order.customerAddress.displayName;
        args.initialMessage = text;
        args.purchaseOrderUid = s.purchaseOrder.purchaseOrderUid;
        args.receivementUid = s.receivement.receivementUid;
        const NotificationRepository notifications = m_notifications;
        // The callback holds its own copy of the repository, so it doesn't depend on this widget.
        SendNotificationFn send = [notifications](NotificationCreateRequest r, QString store, QString tenant) {
            return notifications.sendNotification(std::move(r), std::move(store), std::move(tenant));
        };
        auto opening = CreateSmsNotificationDialog::open(this, std::move(send), std::move(args));
        const std::optional<bool> sent = co_await std::move(opening);
        // Only a result of true marks the order; false and a dialog that returned nothing leave it
        // as it was.
        if (sent.value_or(false) && self)
            cubit->markOrderAsNotified(row.order.orderUid);
    }

    // Borrowed pointers to widgets that Qt's parents own; clear() empties the map when it discards
    // them.
    struct Row {
        GlobalListTileWidget* tile = nullptr;
        GlobalCheckboxWidget* box = nullptr;
        SymbolIconView* check = nullptr;
    };

    std::shared_ptr<NotifyCubit> m_cubit;
    NotificationRepository m_notifications;
    QPointer<GlobalDialog> m_dialog;
    QVBoxLayout* m_column = nullptr;
    int m_shape = -1;
    QHash<QString, Row> m_rows;
    GlobalButton* m_submit = nullptr;
    QVBoxLayout* m_submitSlot = nullptr;
    qsizetype m_submitCount = -1;
    GlobalCallbackShortcuts* m_keys = nullptr;
    OrderActionOutcome m_send;
};

} // namespace

QCoro::Task<void>
PurchaseOrderReceivementNotifyCustomersDialog::open(QWidget* context,
                                                    PurchaseOrderReceivementNotifyCustomersRepositories repositories,
                                                    PurchaseOrder purchaseOrder, Receivement receivement)
{
    // Copied first, because the next line moves the repositories into the cubit.
    const NotificationRepository notifications = repositories.notifications;
    auto cubit = NotifyCubit::create(std::move(repositories), std::move(purchaseOrder), std::move(receivement));
    auto* content = new NotifyCustomersContent(cubit, notifications);
    GlobalDialogOptions o;
    o.dialogTitle = AppLocalizations::current().sendSms();
    o.width = 640;
    auto* dialog = new GlobalDialog(std::move(o), content);
    dialog->setObjectName(QStringLiteral("notifyCustomersDialog"));
    content->setDialog(dialog);
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    // Closed only after the layer has finished; until then the local shared pointer keeps the
    // cubit for the content.
    cubit->close();
}

} // namespace tallyra
