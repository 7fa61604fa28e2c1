/*
 * Shows the choices that follow a created receivement and answers true or false through a
 * coroutine. open() builds the widgets, shares one CreatedOptionsParts with their handlers and
 * waits for the layer to end. The two leave buttons go through closeStep(), which either closes at
 * once or first asks the cubit to set the order as received. In that second case the answer waits
 * in asked until the cubit's change signal reports the received status. Printing and e-mailing
 * open on top of the dialog and leave its answer untouched.
 */
#include "backoffice/purchase_orders/receivement/receivement_created_options_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/open/send_receivement_to_email/send_receivement_to_email_dialog.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_manager.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/products/label_print/product_label_print_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/rich_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// State shared by the button, shortcut and signal handlers of one opened dialog. The coroutine in
// open() owns it and the handlers hold it weakly, so a handler that fires after open() has
// returned does nothing.
struct CreatedOptionsParts {
    explicit CreatedOptionsParts(PurchaseOrderReceivementCreatedOptionsArgs given) : args(std::move(given)) {}
    PurchaseOrderReceivementCreatedOptionsArgs args;
    // Filled in once open() has built the dialog, and null again by itself when the dialog is
    // destroyed; hence the tests before each use.
    QPointer<GlobalDialog> dialog;
    bool setAsReceived = false;
    // The flag handed to the status change, to close with when it completes.
    std::optional<bool> asked;
    OrderActionOutcome statusChange;
    // Stays false unless close() writes it, so a dialog that ends in some other way answers false.
    bool result = false;

    // Stores the answer before popping, because open() reads result as soon as the layer has
    // ended.
    void close(bool value)
    {
        result = value;
        if (dialog)
            dialog->pop();
    }
    // Sets the order as received first when the box is ticked.
    void closeStep(bool value)
    {
        if (!setAsReceived)
            return close(value);
        // A second press while the update runs is dropped, so asked keeps the answer of the press
        // that started it.
        if (args.purchaseOrderCubit->state().updateStatusState.isInProgress())
            return;
        // Has to be set before the spawn: a QCoro task runs at once up to its first suspension, so
        // the status handler may need asked before spawn() returns.
        asked = value;
        spawn(args.purchaseOrderCubit->onSetAsReceived(value), QStringLiteral("set purchase order received"));
    }
    bool hasLabelPrinter() const
    {
        // deviceInfo() is read only after hasDeviceInfo() has confirmed it; without device info
        // there counts as being no label printer.
        const DeviceManager& device = DeviceManager::instance();
        return device.hasDeviceInfo() && device.deviceInfo().hasProductLabelPrinter();
    }
    void printLabels()
    {
        // Tested again at the moment of use, since open() looks at the printer only once, for the
        // button and the shortcut.
        if (!hasLabelPrinter() || !dialog)
            return;
        if (args.onPrintLabels) {
            spawn(args.onPrintLabels(dialog.data()), QStringLiteral("receivement labels"));
            return;
        }
        // The label data comes from the cubit's state at the time of printing, not from the
        // purchaseOrder held in args.
        ProductLabelPrintDialogArgs print{args.labels, args.purchaseOrderCubit->state().getLabelPrintDataFromItems(),
                                          std::nullopt};
        spawn(ProductLabelPrintDialog::open(dialog.data(), std::move(print)), QStringLiteral("receivement labels"));
    }
    void emailSupplier()
    {
        if (!dialog)
            return;
        if (args.onEmailSupplier) {
            spawn(args.onEmailSupplier(dialog.data()), QStringLiteral("receivement e-mail"));
            return;
        }
        // The supplier may be absent from the cubit's state; the e-mail dialog then opens with an
        // empty address.
        const auto& supplier = args.purchaseOrderCubit->state().supplier.data;
        spawn(SendReceivementToEmailDialog::open(dialog.data(), args.receivement, args.purchaseOrder.storeUid,
                                                 supplier ? supplier->email : QString(), args.receivements),
              QStringLiteral("receivement e-mail"));
    }
};

} // namespace

bool PurchaseOrderReceivementCreatedOptionsDialog::canBeSetAsReceived(const PurchaseOrder& purchaseOrder)
{
    if (purchaseOrder.status == PurchaseOrderStatusENUM::received)
        return false;
    // Receiving too much counts as complete: 12 received of 10 ordered passes, 9 of 10 does not,
    // and one short line refuses the whole order. An order without lines passes, as all_of is true
    // for an empty range.
    return std::all_of(purchaseOrder.items.begin(), purchaseOrder.items.end(),
                       [](const PurchaseOrderItem& i) { return i.quantityReceived >= i.quantityOrdered; });
}

QCoro::Task<bool> PurchaseOrderReceivementCreatedOptionsDialog::open(QWidget* context,
                                                                     PurchaseOrderReceivementCreatedOptionsArgs args)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<CreatedOptionsParts>(std::move(args));
    const bool canSet = canBeSetAsReceived(parts->args.purchaseOrder);
    // Must start equal to box.value below, because the checkbox handler flips this flag and
    // ignores the value it is given. When the order cannot be set there is no checkbox, the flag
    // stays false and closeStep() closes straight away.
    parts->setAsReceived = canSet;
    // statusChange is a member of parts, so a strong pointer in its callback would form a cycle
    // and parts would never be freed.
    std::weak_ptr<CreatedOptionsParts> weak = parts;
    parts->statusChange = OrderActionOutcome([weak] {
        auto p = weak.lock();
        if (!p)
            return;
        const auto& s = p->args.purchaseOrderCubit->state().updateStatusState;
        // A result with another status leaves the dialog open. If no leave button was pressed,
        // asked is empty and the dialog closes with false.
        if (s.result && s.result->status == PurchaseOrderStatusENUM::received)
            p->close(p->asked.value_or(false));
    });

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("receivementCreatedOptionsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* success = new QWidget;
    auto* successRow = new QHBoxLayout(success);
    successRow->setContentsMargins(0, 0, 0, 0);
    successRow->addWidget(new SymbolIconView(ViewGlyph::checkCircle, 24, orderPaidGreen()), 0, Qt::AlignTop);
    RichTextView* registered =
        RichTextBuilder{.parts = {SimpleRichTextX::semiBold(l.purchaseOrderReceivementRegisteredSuccessLabel())
                                      .color(orderPaidGreen())}}
            .build();
    registered->setObjectName(QStringLiteral("receivementCreatedOptionsRegistered"));
    successRow->addWidget(registered, 1);
    if (canSet) {
        GlobalCheckboxListTileOptions box;
        box.value = true;
        box.titleText = l.purchaseOrderReceivementSetAsFullyReceivedCheckboxLabel();
        box.onChanged = [weak](bool) {
            if (auto p = weak.lock())
                p->setAsReceived = !p->setAsReceived;
        };
        auto* check = new GlobalCheckboxListTileWidget(box);
        check->setObjectName(QStringLiteral("receivementCreatedOptionsSetReceived"));
        column->addWidget(check);
    }
    // Read once and used twice, so that the disabled state of the button and the binding of Key_L
    // further down agree.
    const bool printer = parts->hasLabelPrinter();
    auto* print = GlobalButtonSecondary::withShortcutHint(l.printLabels(),
                                                          [weak] {
                                                              if (auto p = weak.lock())
                                                                  p->printLabels();
                                                          },
                                                          ShortcutsHelper::custom(Qt::Key_L, true),
                                                          {.expandWidth = true, .disabled = !printer});
    print->setObjectName(QStringLiteral("receivementCreatedOptionsPrint"));
    column->addWidget(print);
    auto* email =
        GlobalButtonSecondary::withShortcutHint(l.receivementCreateEmailToSupplierLabel(),
                                                [weak] {
                                                    if (auto p = weak.lock())
                                                        p->emailSupplier();
                                                },
                                                ShortcutsHelper::custom(Qt::Key_E, true), {.expandWidth = true});
    email->setObjectName(QStringLiteral("receivementCreatedOptionsEmail"));
    column->addWidget(email);
    auto* leave = new GlobalButton(GlobalButtonKind::primary, l.close(),
                                   [weak] {
                                       if (auto p = weak.lock())
                                           p->closeStep(true);
                                   },
                                   {.autofocus = true, .expandWidth = true});
    leave->setObjectName(QStringLiteral("receivementCreatedOptionsClose"));
    column->addWidget(leave);
    // Back to the purchase order through the close step; Escape only closes (below).
    auto* back = new GlobalButton(GlobalButtonKind::secondary, l.back(),
                                  [weak] {
                                      if (auto p = weak.lock())
                                          p->closeStep(false);
                                  },
                                  {.expandWidth = true});
    back->setObjectName(QStringLiteral("receivementCreatedOptionsBack"));
    column->addWidget(back);

    // The buttons above take the same combinations for their hints, so a key changed here has to
    // be changed there too.
    ShortcutBindings keys = {ShortcutsHelper::custom(Qt::Key_E, true).bind([weak] {
        if (auto p = weak.lock())
            p->emailSupplier();
    })};
    if (printer)
        keys << ShortcutsHelper::custom(Qt::Key_L, true).bind([weak] {
            if (auto p = weak.lock())
                p->printLabels();
        });
    GlobalCallbackShortcuts::attach(content, keys);

    GlobalDialogOptions frame;
    frame.width = 400;
    // No title: the registered line heads the dialog.
    frame.header = success;
    // Escape and the close button leave with false and change nothing: dismissing the dialog
    // never sets the order as received.
    frame.onClose = [weak] {
        if (auto p = weak.lock())
            p->close(false);
    };
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("receivementCreatedOptionsDialog"));
    parts->dialog = dialog;
    // With dialog as the context object the connection ends when the dialog is destroyed, while
    // the cubit belongs to the purchase order dialog and lives on.
    QObject::connect(parts->args.purchaseOrderCubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->statusChange.react(p->args.purchaseOrderCubit->state().updateStatusState, p->dialog.data());
    });
    auto showing = openLayer(context, dialog->makeLayer(false));
    // The primary button takes the focus once the layer has given its first one.
    FocusNodeX::requestFocusNextTurn(leave);
    // parts is a local of this coroutine and survives the suspension, which keeps the handlers'
    // weak pointers valid while the dialog is open.
    co_await std::move(showing);
    parts->statusChange.release();
    co_return parts->result;
}

} // namespace tallyra
