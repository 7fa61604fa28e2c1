/*
 * Asks for an earlier order's number and leads on to crediting that order. Submitting the number
 * runs the cubit's lookup, and render reacts to each new status: it locks the field while
 * searching, opens the credit dialog when an order is found, and otherwise switches to the
 * settled-order search with the typed text. Two buttons skip the lookup, for a search without a
 * number or an empty return. The opening coroutine owns the shared parts, and the callbacks hold
 * them only weakly.
 */
#include "features/sale/return_shortcut/return_shortcut_dialog.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// What the callbacks of one open dialog share. The number field is a plain pointer owned by the
// dialog's widget tree, so it may be used only while the dialog exists.
struct ReturnShortcutParts : std::enable_shared_from_this<ReturnShortcutParts> {
    std::shared_ptr<ReturnShortcutDialogCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QPointer<QWidget> context;
    GlobalTextFieldWidget* number = nullptr;
    LoadingOverlayHold overlay;
    // The status last handled by render, empty before the first one.
    std::optional<AsyncStatus> shown;

    void render();
};

// Credits the order found and, if a credit was made, opens it. The return dialog stays beneath
// until this is done and is closed in either case, also when the user backs out of crediting.
QCoro::Task<void> returnShortcutOpenCredit(std::weak_ptr<ReturnShortcutParts> weak, Order order)
{
    auto parts = weak.lock();
    if (!parts)
        co_return;
    QPointer<GlobalDialog> dialog = parts->dialog;
    QPointer<QWidget> context = parts->context;
    // Only the guarded pointers are needed from here on. Letting go of the parts keeps this
    // coroutine from prolonging their life while the credit dialog is open.
    parts.reset();
    auto crediting = openerSet<FeatureDialogOpeners>().openOrderCreditDialog(dialog.data(), std::move(order));
    const std::optional<Order> credit = co_await std::move(crediting);
    if (credit) {
        // The return dialog has just asked for the password: the period it opened spares another.
        auto opening = openerSet<FeatureDialogOpeners>().onOpenOrder(context.data(), *credit, true);
        co_await std::move(opening);
    }
    if (dialog)
        dialog->pop();
}

// Acts once per status. The lookup passes through in progress before each result, so a new attempt
// is still noticed.
void ReturnShortcutParts::render()
{
    const AsyncData<Order>& s = cubit->state();
    // Without this check a repeated complete state would open a second credit dialog.
    if (shown == s.status)
        return;
    shown = s.status;
    number->setReadOnly(s.isInProgress());
    // The hold is stored in the parts, so the overlay stays until the next status releases it.
    if (s.isInProgress()) {
        if (GlobalLoadingOverlayWidget* o = GlobalLoadingOverlayWidget::of(dialog.data()))
            overlay = o->hold();
        return;
    }
    overlay.release();
    if (s.isComplete()) {
        spawn(returnShortcutOpenCredit(weak_from_this(), *s.data), QStringLiteral("ReturnShortcut.credit"));
    } else if (s.isError()) {
        // Text and context are taken before the pop, since the field belongs to the dialog being
        // closed. A failed read and an unknown number take this same path.
        const QString typed = number->text();
        QPointer<QWidget> at = context;
        if (dialog)
            dialog->pop();
        openerSet<FeatureDialogOpeners>().openOrderSearchSettled(at.data(), typed);
    }
}

} // namespace

QCoro::Task<void> ReturnShortcutDialog::open(QWidget* context, OrderByNumberRead read)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ReturnShortcutParts>();
    parts->cubit = ReturnShortcutDialogCubit::create(std::move(read));
    parts->context = context;
    std::weak_ptr<ReturnShortcutParts> weak = parts;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    GlobalTextFieldOptions o;
    o.label = l.returnShortcutDialogTextfieldLabel();
    o.inputFormatters.push_back(std::make_shared<UppercaseInputFormatter>());
    o.onSubmitted = [weak](const QString& text) {
        auto p = weak.lock();
        // A second Enter or scan during a running lookup is dropped, so two reads cannot race for
        // the result.
        if (p && !p->cubit->state().isInProgress())
            spawn(p->cubit->onGetOrderByOrderNumber(text), QStringLiteral("ReturnShortcut.lookup"));
    };
    parts->number = new GlobalTextFieldWidget(o);
    parts->number->setObjectName(QStringLiteral("returnShortcutNumber"));
    ScanDetector::takeScansIn(parts->number);
    column->addWidget(parts->number);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);

    ButtonOptions wide;
    wide.expandWidth = true;
    ButtonOptions searchOptions = wide;
    searchOptions.symbol = ViewGlyph::search;
    auto* search = new GlobalButton(
        GlobalButtonKind::secondary, l.returnShortcutDialogButtonSearch(),
        [weak] {
            // Here the search is opened from the dialog, which stays open; only the failed lookup
            // closes it first.
            if (auto p = weak.lock())
                openerSet<FeatureDialogOpeners>().openOrderSearchSettled(p->dialog.data(), QString());
        },
        searchOptions);
    search->setObjectName(QStringLiteral("returnShortcutSearch"));
    column->addWidget(search);
    auto* empty = new GlobalButton(
        GlobalButtonKind::secondary, l.returnShortcutDialogButtonCreateEmpty(),
        [weak] {
            if (auto p = weak.lock())
                spawn(openerSet<FeatureDialogOpeners>().onCreateOrder(p->context.data(), true),
                      QStringLiteral("ReturnShortcut.createEmpty"));
        },
        wide);
    empty->setObjectName(QStringLiteral("returnShortcutCreateEmpty"));
    column->addWidget(empty);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.returnShortcutDialogTitle();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("returnShortcutDialog"));
    parts->dialog = dialog;
    // The parts own the cubit, so a strong pointer in this connection would form a cycle and
    // neither would be freed. The locked pointer also keeps the parts alive throughout render,
    // even when render closes the dialog.
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    DialogLayer* layer = dialog->makeLayer(false);
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(parts->number->editor()));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    // The dialog may have been closed in the middle of a lookup, with no further render to give
    // the overlay back.
    parts->overlay.release();
    parts->cubit->close();
}

} // namespace tallyra
