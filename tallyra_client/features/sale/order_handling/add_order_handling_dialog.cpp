/*
 * Lets the user pick the handling of an order in a dialog and saves the choice through the shared
 * SaleCubit. onOpenAddOrderHandlingDialog() starts the fetch and opens the dialog without waiting
 * for the list; cubit changes then drive render(), which swaps between loading, error and dropdown
 * views. Saving goes through submit(), and a SaleOperationWatch follows the update and closes the
 * dialog. OrderHandlingParts is the state all callbacks share, held through weak pointers.
 */
#include "features/sale/order_handling/add_order_handling_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_dialogs/sale_operation_watch.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr int kOrderHandlingAreaHeight = 84;

// Must be created through make_shared, since render() calls weak_from_this(). The widgets belong
// to the Qt tree; the QPointers turn null when theirs is deleted.
struct OrderHandlingParts : std::enable_shared_from_this<OrderHandlingParts> {
    std::shared_ptr<SaleCubit> sale;
    QPointer<GlobalDialog> dialog;
    QVBoxLayout* slot = nullptr;
    QPointer<QWidget> area;
    GlobalButton* save = nullptr;
    std::optional<Handling> chosen;
    // Set once the order's current handling has been copied into chosen, so that later cubit
    // changes do not overwrite what the user picked.
    bool initialised = false;
    // The status the current view was built for. It starts empty, so the first render() builds a
    // view whatever the status is.
    std::optional<AsyncStatus> shownStatus;
    std::unique_ptr<SaleOperationWatch> watch;

    // A save with the "no handling" of a list that was never read would delete every handling
    // of the order: it waits for the list.
    bool canSave() const { return sale->state().handlings.isComplete(); }
    void render();
    void submit()
    {
        // Repeats the test behind the disabled button because the form shortcut calls submit()
        // directly.
        if (!canSave())
            return;
        spawn(sale->onUpdateHandlingOnOrder(chosen), QStringLiteral("AddOrderHandling.save"));
    }
};

void OrderHandlingParts::render()
{
    const SaleState& s = sale->state();
    if (s.handlings.isComplete() && !initialised) {
        chosen = s.selectedHandling();
        initialised = true;
    }
    // Updated before the early return below, so the button follows each cubit change even when the
    // view is kept.
    save->setButtonDisabled(!canSave());
    // Rebuilding on each change would replace a dropdown the user may be working in, so the view
    // is rebuilt only when the status differs.
    if (shownStatus == s.handlings.status)
        return;
    shownStatus = s.handlings.status;
    if (area) {
        // deleteLater() removes the old view once control is back in the event loop. Hiding it
        // first keeps it from sharing the slot with its successor.
        area->hide();
        area->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    QWidget* view = nullptr;
    if (s.handlings.isComplete()) {
        GlobalDropDownButtonOptions<Handling> o;
        o.label = l.chooseHandling();
        o.emptyText = l.noHandling();
        o.searchHintText = l.search();
        // The data is dereferenced only in this branch, where the list is complete.
        o.items = *s.handlings.data;
        o.itemLabel = [](const Handling& h) { return h.name; };
        o.value = chosen;
        o.autofocus = true;
        std::weak_ptr<OrderHandlingParts> weak = weak_from_this();
        o.onChanged = [weak](const std::optional<Handling>& h) {
            if (auto p = weak.lock())
                p->chosen = h;
        };
        auto* dropdown = new GlobalDropDownButtonWidget<Handling>(o);
        dropdown->setObjectName(QStringLiteral("orderHandlingDropdown"));
        view = dropdown;
    } else if (s.handlings.isError()) {
        auto* text = plainLabel(failureText(s.handlings.error), true);
        // Keeps markup inside a failure message from being rendered as rich text.
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        text->setObjectName(QStringLiteral("orderHandlingError"));
        view = text;
    } else {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("orderHandlingLoading"));
        auto* centre = new QVBoxLayout(box);
        centre->addWidget(new GlobalWorkingIndicatorWidget(32), 0, Qt::AlignCenter);
        view = box;
    }
    area = view;
    slot->addWidget(view);
    if (s.handlings.isComplete() && view->isVisible())
        FocusNodeX::requestFocus(view);
}

} // namespace

QCoro::Task<void> AddOrderHandlingDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The coroutine frame owns the only lasting strong reference. The parts, and the watch with
    // them, live until the dialog's task finishes, after which the weak callbacks do nothing.
    auto parts = std::make_shared<OrderHandlingParts>();
    parts->sale = sale;
    std::weak_ptr<OrderHandlingParts> weak = parts;
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("orderHandlingContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    // The room of the dropdown from the start, so that the list arriving later moves nothing.
    auto* area = new QWidget;
    area->setMinimumHeight(kOrderHandlingAreaHeight);
    parts->slot = new QVBoxLayout(area);
    parts->slot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area);
    ButtonOptions wide;
    wide.expandWidth = true;
    parts->save = GlobalButtonSecondary::submit(l.saveAndClose(), submit, wide);
    parts->save->setObjectName(QStringLiteral("orderHandlingSave"));
    column->addWidget(parts->save);
    GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = submit}));

    GlobalDialogOptions frame;
    frame.dialogTitle = l.orderHandlingSelectDialogTitle();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("addOrderHandlingDialog"));
    parts->dialog = dialog;
    // The dialog is the connection's context, so the connection ends when the dialog is destroyed,
    // even though the cubit may live on.
    QObject::connect(sale.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    parts->watch = std::make_unique<SaleOperationWatch>(
        sale, dialog,
        [](const SaleState& st) {
            return SaleOperationWatch::Outcome{st.orderHandlingUpdateState.status, st.orderHandlingUpdateState.error,
                                               AppLocalizations::current().orderHandlingUpdatedSuccessBannerText()};
        },
        [weak](const SaleOperationWatch::Outcome&) {
            // Both checks are needed, as the dialog can be gone while the parts still exist.
            if (auto p = weak.lock(); p && p->dialog)
                p->dialog->pop();
        });
    // Must run before the layer is set up: it creates the area that is named below as the initial
    // focus.
    parts->render();
    DialogLayer* layer = dialog->makeLayer(false);
    if (parts->area)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(parts->area.data()));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
}

QCoro::Task<void> onOpenAddOrderHandlingDialog(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    // Comes before the call that moves sale away. The fetch is not awaited, so the dialog can open
    // on the loading view.
    spawn(sale->onFetchHandlings(), QStringLiteral("AddOrderHandling.fetch"));
    auto showing = AddOrderHandlingDialog::open(context, std::move(sale));
    co_await std::move(showing);
}

} // namespace tallyra
