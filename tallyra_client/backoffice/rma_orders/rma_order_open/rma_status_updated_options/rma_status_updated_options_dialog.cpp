/*
 * Builds the small dialogs that go with moving a return order on: a list from which one action is
 * chosen, and a follow-up that depends on the status the order has reached. Each is a content
 * widget wrapped in a GlobalDialog and opened as a layer, and the coroutine that opened it resumes
 * once that layer is done. Button handlers share state with their coroutine through shared
 * pointers, and the follow-up handlers check a QPointer to the content before they act. The
 * follow-ups need a context inside an open RmaOrderOpenDialog, because the order's status is read
 * from its cubit.
 */
#include "backoffice/rma_orders/rma_order_open/rma_status_updated_options/rma_status_updated_options_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "backoffice/rma_orders/rma_order_open/widgets/rma_order_actions.h"
#include "core/enums/product_enums_x.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kRmaSaveGlyph = 0xE161;
constexpr char32_t kRmaSendGlyph = 0xE163;
constexpr char32_t kRmaShippingGlyph = 0xE558;
constexpr char32_t kRmaCancelGlyph = 0xE5C9;
constexpr char32_t kRmaEmailGlyph = 0xE0BE;
constexpr char32_t kRmaOpenPdfGlyph = 0xE415;
const ShortcutConfig kRmaSendToEmailShortcut{Qt::Key_E, true};
const ShortcutConfig kRmaOpenPdfShortcut{Qt::Key_P, true};

// Adjusting stock and completing share the check icon. The switch has no default, so a compiler
// that warns about unhandled enum values can point out a new action without an icon; until it gets
// a case, it falls through to 0.
char32_t rmaContinueIcon(RMAOrderContinueActionENUM action)
{
    switch (action) {
    case RMAOrderContinueActionENUM::close:
        return kRmaSaveGlyph;
    case RMAOrderContinueActionENUM::sendForApproval:
        return kRmaSendGlyph;
    case RMAOrderContinueActionENUM::sendToSupplier:
        return kRmaShippingGlyph;
    case RMAOrderContinueActionENUM::setAsDeclined:
        return kRmaCancelGlyph;
    case RMAOrderContinueActionENUM::adjustStock:
    case RMAOrderContinueActionENUM::setAsComplete:
        return ViewGlyph::check;
    }
    return 0;
}

QFrame* rmaDivider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// A green check and "Status was updated to " with the status in semi-bold.
QWidget* rmaStatusWidget(RMAOrderStatusResponseENUM status)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("rmaStatusUpdatedText"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolIconView(ViewGlyph::checkCircle, 24, changeGoodColor()));
    QLabel* text = styledLabel(
        QString(), [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withColor(changeGoodColor()); },
        true);
    text->setObjectName(QStringLiteral("rmaStatusUpdatedLabel"));
    text->setTextFormat(Qt::RichText);
    // The translated sentence is built with a control character in place of the status, then cut
    // there, so the status can be bold wherever a language puts it. "Status was updated to \x01"
    // gives "Status was updated to " and an empty tail.
    const QString full = AppLocalizations::current().rmaOrderStatusUpdatedTo(QStringLiteral("\x01"));
    const QStringList parts = full.split(QChar(0x01));
    // All three pieces are escaped because the label renders rich text, where a "<" or "&" in a
    // translation would be read as markup. With value(), a sentence without the marker yields an
    // empty tail instead of an out-of-range access.
    text->setText(parts.value(0).toHtmlEscaped() + QStringLiteral("<span style=\"font-weight:600\">")
                  + label(status).toHtmlEscaped() + QStringLiteral("</span>") + parts.value(1).toHtmlEscaped());
    row->addWidget(text, 1);
    return box;
}

// Shared frame of both follow-ups: an empty title and a fixed width of 400. The name is set on the
// dialog, while the content keeps the object name its caller gave it.
QCoro::Task<void> rmaShowFollowUp(QWidget* context, QWidget* content, QString name)
{
    GlobalDialogOptions frame;
    frame.dialogTitle = QString();
    frame.width = 400;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(name);
    auto showing = openLayer(context, dialog->makeLayer());
    co_await std::move(showing);
}

QCoro::Task<void> rmaWaitingForApprovalFollowUp(QWidget* context)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("rmaStatusUpdatedWaitingContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(rmaStatusWidget(RMAOrderStatusResponseENUM::waitingForApproval));
    column->addWidget(rmaDivider());
    // The handlers below hold the content weakly, so one that runs after the widget is destroyed
    // does nothing instead of using a dangling pointer.
    QPointer<QWidget> view(content);
    const auto email = [view] {
        if (view)
            spawn(onSendRMAOrderToEmail(view), QStringLiteral("RMAStatusUpdated.email"));
    };
    const auto pdf = [view] {
        if (view)
            spawn(onOpenRMAOrderPdf(view), QStringLiteral("RMAStatusUpdated.pdf"));
    };
    auto* buttons = new QWidget;
    auto* row = new QVBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* emailButton =
        GlobalButtonSecondary::withShortcutHint(l.sendToEmail(), email, kRmaSendToEmailShortcut,
                                                {.expandWidth = true, .leftAligned = true, .symbol = kRmaEmailGlyph});
    emailButton->setObjectName(QStringLiteral("rmaStatusUpdatedEmail"));
    auto* pdfButton =
        GlobalButtonSecondary::withShortcutHint(l.rmaOrderOpenPdf(), pdf, kRmaOpenPdfShortcut,
                                                {.expandWidth = true, .leftAligned = true, .symbol = kRmaOpenPdfGlyph});
    pdfButton->setObjectName(QStringLiteral("rmaStatusUpdatedPdf"));
    row->addWidget(emailButton);
    row->addWidget(pdfButton);
    column->addWidget(buttons);
    column->addWidget(rmaDivider());
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    // The content is built before its dialog exists, so the dialog is looked up on each press by
    // climbing the parents from the content to the nearest GlobalDialog. If there is none, nothing
    // happens.
    const auto close = [view] {
        if (!view)
            return;
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* d = qobject_cast<GlobalDialog*>(w)) {
                d->pop();
                return;
            }
    };
    auto* save = GlobalButtonPrimary::submit(close, {.autofocus = true, .expandWidth = true}, l.saveAndClose());
    save->setObjectName(QStringLiteral("rmaStatusUpdatedSave"));
    column->addWidget(save);
    // The keys are bound to the same closures as the buttons, so a change to email, pdf or close
    // reaches both ways of triggering it.
    ShortcutBindings bindings = GlobalFormShortcuts::bindingsFor({.onSubmit = close});
    bindings.append(kRmaSendToEmailShortcut.bind(email));
    bindings.append(kRmaOpenPdfShortcut.bind(pdf));
    GlobalCallbackShortcuts::attach(content, bindings);
    auto showing = rmaShowFollowUp(context, content, QStringLiteral("rmaStatusUpdatedWaitingDialog"));
    co_await std::move(showing);
}

// Offers the stock take-out as a checkbox that starts unticked. Ticking it only records the wish;
// the work starts when the save action runs.
QCoro::Task<void> rmaSentToSupplierFollowUp(QWidget* context, std::shared_ptr<RMAOrderOpenCubit> cubit)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("rmaStatusUpdatedSentContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(rmaStatusWidget(RMAOrderStatusResponseENUM::sentToSupplier));
    column->addWidget(rmaDivider());
    // Both flags live on the heap because the closures are copied into widgets and shortcut
    // bindings, and every copy must see the same values.
    auto ticked = std::make_shared<bool>(false);
    auto started = std::make_shared<bool>(false);
    GlobalCheckboxListTileOptions box;
    box.value = false;
    box.titleText = l.rmaOrderAdjustStockActionLabel();
    // The options, handler included, must be complete before the tile can be constructed, so the
    // handler reaches the tile through this holder, which is filled right after construction.
    auto adjustRef = std::make_shared<QPointer<GlobalCheckboxListTileWidget>>();
    box.onChanged = [ticked, adjustRef](bool value) {
        *ticked = value;
        if (*adjustRef)
            (*adjustRef)->setValue(value);
    };
    auto* adjust = new GlobalCheckboxListTileWidget(box);
    *adjustRef = adjust;
    adjust->setObjectName(QStringLiteral("rmaStatusUpdatedAdjustStock"));
    column->addWidget(adjust);
    column->addWidget(rmaDivider());
    QPointer<QWidget> view(content);
    std::weak_ptr<RMAOrderOpenCubit> weakCubit = cubit;
    // Unticked, the first press closes the dialog. Ticked, the first press starts the take-out and
    // leaves the dialog open, and the second press finds started set and closes it. If the cubit
    // is gone or closed, the press closes the dialog without a take-out.
    const auto save = [view, ticked, started, weakCubit] {
        if (!view)
            return;
        // The take-out runs at most once from this dialog; pressed again, the dialog closes.
        auto c = weakCubit.lock();
        if (*ticked && !*started && c && !c->isClosed()) {
            *started = true;
            spawn(c->onFinalizeRMAOrder(), QStringLiteral("RMAStatusUpdated.adjustStock"));
            return;
        }
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* d = qobject_cast<GlobalDialog*>(w)) {
                d->pop();
                return;
            }
    };
    auto* saveButton = GlobalButtonPrimary::submit(save, {.autofocus = true, .expandWidth = true}, l.saveAndClose());
    saveButton->setObjectName(QStringLiteral("rmaStatusUpdatedSave"));
    column->addWidget(saveButton);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = save}));
    auto showing = rmaShowFollowUp(context, content, QStringLiteral("rmaStatusUpdatedSentDialog"));
    co_await std::move(showing);
}

} // namespace

QCoro::Task<std::optional<RMAOrderContinueActionENUM>>
RMAOrderConinueDialog::open(QWidget* context, QList<RMAOrderContinueActionENUM> actions)
{
    // Stays empty unless a tile is tapped, so leaving the dialog any other way returns no action.
    // An empty action list shows no tiles and can only end like that.
    auto chosen = std::make_shared<std::optional<RMAOrderContinueActionENUM>>();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    QList<QWidget*> tiles;
    bool first = true;
    for (const RMAOrderContinueActionENUM action : actions) {
        GlobalListTileOptions tile;
        // Only the first tile asks for the focus, so the order of the actions passed in decides
        // which one the keyboard starts on.
        tile.autofocus = first;
        tile.title = label(action);
        tile.icon = rmaContinueIcon(action);
        if (action == RMAOrderContinueActionENUM::setAsDeclined)
            tile.color = orderWarningRed();
        // The choice is stored before the pop, because the pop can let the waiting coroutine go on
        // and read it. The dialog is reached through dialogRef, since the tiles are created before
        // it.
        tile.onTap = [chosen, dialogRef, action] {
            *chosen = action;
            if (*dialogRef)
                (*dialogRef)->pop(QVariant(true));
        };
        auto* view = new GlobalListTileWidget(tile);
        view->setObjectName(QStringLiteral("rmaOrderContinueChoice%1").arg(int(action)));
        tiles.append(view);
        first = false;
    }
    auto* content = new GlobalKeyboardTraversalListWidget(tiles, 8);
    content->setObjectName(QStringLiteral("rmaOrderContinueChoices"));
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().choose();
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("rmaOrderContinueDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    co_return *chosen;
}

// Despite its name, this also serves orders sent to the supplier. The status is read once at the
// start, so a change while a follow-up is showing does not switch to the other one.
QCoro::Task<void> openRMAStatusUpdatedToWaitingForApprovalDialog(QWidget* context)
{
    RmaOrderOpenDialog* dialog = RmaOrderOpenDialog::of(context);
    // The loaded check must come before rmaOrder() is read below. Without a surrounding dialog or
    // a loaded order, the task ends without showing anything.
    if (!dialog || !dialog->cubit()->state().isLoaded())
        co_return;
    // A copy of the shared pointer, so the cubit stays alive across the awaits even if the dialog
    // that owns it is destroyed meanwhile.
    auto cubit = dialog->cubit();
    switch (cubit->state().rmaOrder().status) {
    case RMAOrderStatusResponseENUM::waitingForApproval: {
        auto showing = rmaWaitingForApprovalFollowUp(context);
        co_await std::move(showing);
        break;
    }
    case RMAOrderStatusResponseENUM::sentToSupplier: {
        auto showing = rmaSentToSupplierFollowUp(context, cubit);
        co_await std::move(showing);
        break;
    }
    default:
        break;
    }
}

} // namespace tallyra
