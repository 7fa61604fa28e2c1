/*
 * Builds a picker over purchase order lines and hands the user's choice back through callbacks,
 * either as an embedded widget or as an awaited dialog. The constructor creates the cubit, lays
 * out the fixed parts once and ties render() to the cubit's changed signal. The toggle, the switch
 * and the cost shortcut call into the cubit, and what they alter comes back through render(). That
 * method compares the new state with m_shown, the copy kept from the previous call, and replaces
 * the body only when the data behind it differs. The dialog wraps the same view with callbacks
 * that store the first result and then close it.
 */
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/hold_shortcut.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/text_theme.h"
#include "data/device/device_manager.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/flow_layout.h"
#include "widgets/global_dialog.h"
#include "widgets/scrolling.h"
#include "widgets/shortcut_hint.h"
#include "widgets/styled_text.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Shared by the shortcut wrapper and the hint, so the keys shown are the keys that act.
const ShortcutConfig kItemsForProductCostShortcut = ShortcutsHelper::defined().showCost;

// Takes index 0 each time because the remaining items move down after every takeAt().
void clearItemsForProductHolder(QWidget* holder)
{
    // Out of the tree at once, deleted later: the body may be the one whose row is choosing.
    while (QLayoutItem* item = holder->layout()->takeAt(0)) {
        // A spacer or nested layout has no widget, so there is only the item to delete.
        if (QWidget* w = item->widget()) {
            w->hide();
            // Without a parent the widget is no longer freed along with the holder, so the
            // deferred delete below is what frees it.
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt() passes ownership of the item to the caller, and deleting a layout item does not
        // delete the widget it held.
        delete item;
    }
}

} // namespace

// The order of the steps matters: buildHeader() reads the cubit's state, and render() uses the
// switch, the hint and the body holder, so the cubit comes first and the first render last.
PurchaseOrderItemsForProductView::PurchaseOrderItemsForProductView(PurchaseRepository purchases,
                                                                   PurchaseOrderItemsForProductViewArgs args,
                                                                   QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("purchaseOrderItemsForProductView"));
    PurchaseOrderItemsForProductInputs inputs;
    inputs.products = m_args.products;
    inputs.storeUid = m_args.storeUid;
    // Without a purchase order on the reservation, the preselected uid keeps its default.
    if (m_args.reservationDetails && m_args.reservationDetails->purchaseOrder)
        inputs.preselectedPurchaseOrderItemUid = m_args.reservationDetails->purchaseOrder->purchaseOrderItemUid;
    inputs.defaultOnlyShowAvailable = m_args.defaultOnlyShowAvailable;
    inputs.forceInterStoreAvailabilities = m_args.forceInterStoreAvailabilities;
    // The inputs hold copies, because m_args is read again later, for instance by
    // isSourceToggleShown() and rebuildBody().
    m_cubit = PurchaseOrderItemsForProductCubit::create(std::move(inputs), std::move(purchases));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // onRequest alone decides whether there is a bar. Without it the other two action callbacks
    // are not offered, and m_actionButtons stays empty, so the loop over it in render() does
    // nothing.
    if (m_args.onRequest)
        column->addWidget(buildActions());
    column->addWidget(buildHeader());
    // The holder lives as long as the view and only its content is swapped, so a rebuild leaves
    // the header and actions untouched.
    m_bodyHolder = new QWidget;
    (new QVBoxLayout(m_bodyHolder))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_bodyHolder, 1);

    // The wrapper receives the content, and it is the wrapper that goes into the view's own
    // layout.
    auto* hold = new GlobalHoldShortcut(
        kItemsForProductCostShortcut,
        [this](bool held) {
            if (m_cubit)
                m_cubit->onShowCostPriceChanged(held);
        },
        content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hold);

    // Passing the view as context ends the connection with the view, which matters because a
    // caller of cubit() can keep the cubit alive for longer.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // m_shown is still empty here, so this call applies every part of the state and builds the
    // first body.
    render();
}

// Others may hold the shared pointer from cubit(), so releasing this reference would not
// necessarily end the cubit; it is closed explicitly.
PurchaseOrderItemsForProductView::~PurchaseOrderItemsForProductView()
{
    if (m_cubit)
        m_cubit->close();
}

// rebuildBody() relies on this too, to decide who gets the initial focus. A forced availability
// list hides the toggle by being present, even when it is empty.
bool PurchaseOrderItemsForProductView::isSourceToggleShown() const
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() && device.deviceInfo().tenantHasInterStoreTradeExtension()
        && !m_args.forceInterStoreAvailabilities;
}

// The top-level window is looked up on show because a view built without a parent is not yet
// inside its final window. Showing it repeatedly is harmless: Qt keeps one entry for the same
// filter object and moves it.
void PurchaseOrderItemsForProductView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWidget* w = window(); w && w != this)
        w->installEventFilter(this);
}

// Only observes the window: the event is passed on to the base class and not consumed here.
bool PurchaseOrderItemsForProductView::eventFilter(QObject* watched, QEvent* event)
{
    // No key release arrives once the window has lost the focus.
    if (event->type() == QEvent::WindowDeactivate && m_cubit)
        m_cubit->onShowCostPriceChanged(false);
    return QWidget::eventFilter(watched, event);
}

QWidget* PurchaseOrderItemsForProductView::buildActions()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("purchaseOrderItemsForProductActions"));
    bar->setFocusPolicy(Qt::NoFocus);
    // Centred, wrapping onto further rows when the width runs out.
    auto* row = new FlowLayout(bar, 12, 12);
    row->setCentred(true);
    row->setContentsMargins(0, 0, 0, 0);
    // Appends each button to m_actionButtons, which render() uses to enable or disable them. The
    // callback is copied into the button, so a later change to m_args does not reach it.
    auto add = [&](const QString& label, const QString& name, GlobalButtonKind kind,
                   std::function<void(QWidget*)> callback) {
        ButtonOptions o;
        // The list is empty only for the first call, so the first button gets a preferred width
        // and the later ones a minimum. Reordering the add() calls changes which button that is.
        if (m_actionButtons.isEmpty())
            o.preferredWidth = 280;
        else
            o.minimumWidth = 280;
        auto* button = new GlobalButton(
            kind, label,
            [this, callback] {
                if (callback)
                    callback(this);
            },
            o);
        button->setObjectName(name);
        row->addWidget(button);
        m_actionButtons.append(button);
    };
    add(l.createPurchaseRequest(), QStringLiteral("CreatePurchaseRequest"), GlobalButtonKind::secondary,
        m_args.onRequest);
    if (m_args.onCreatePurchaseOrder)
        add(l.customerReservationsPurchaseOrderCreateButtonLabel(), QStringLiteral("CreatePurchaseOrder"),
            GlobalButtonKind::secondary, m_args.onCreatePurchaseOrder);
    if (m_args.onAddToExistingPurchaseOrder)
        add(l.customerReservationsAddToExistingPurchaseOrderButtonLabel(), QStringLiteral("AddToExistingPurchaseOrder"),
            GlobalButtonKind::secondary, m_args.onAddToExistingPurchaseOrder);
    return bar;
}

// Lays out three parts: an empty balancing widget, the optional source toggle and the display
// options. It also fills m_costHint, m_onlyAvailable and, if shown, m_toggle, which render() then
// keeps in step with the state.
QWidget* PurchaseOrderItemsForProductView::buildHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("purchaseOrderItemsForProductHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto* options = new QWidget;
    auto* optionsColumn = new QVBoxLayout(options);
    optionsColumn->setContentsMargins(0, 0, 0, 0);
    optionsColumn->setSpacing(6);
    // The hint reports holding through the same cubit call as the keyboard shortcut, so both end
    // up in showCostPrice.
    m_costHint = new GlobalHoldShortcutHint(kItemsForProductCostShortcut, l.showCost(), [this](bool held) {
        if (m_cubit)
            m_cubit->onShowCostPriceChanged(held);
    });
    m_costHint->setObjectName(QStringLiteral("purchaseOrderItemsForProductCostHint"));
    m_costHint->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    optionsColumn->addWidget(m_costHint, 0, Qt::AlignRight);
    auto* switchLabel =
        styledLabel(l.showOnlyAvailable(), [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
    // The switch also displays a value while another source is selected. The check on the source
    // keeps a change made then from being stored as the setting for the own store.
    m_onlyAvailable = new GlobalTouchSwitchWidget(
        m_cubit->state().showOnlyAvailable(),
        [this](bool value) {
            if (m_cubit && m_cubit->state().selectedSource == PurchaseOrderSelectionSource::myStore)
                m_cubit->onMyStoreShowOnlyAvailableChanged(value);
        },
        switchLabel);
    m_onlyAvailable->setObjectName(QStringLiteral("purchaseOrderItemsForProductOnlyAvailable"));
    m_onlyAvailable->switchButton()->setFocusPolicy(Qt::NoFocus);
    optionsColumn->addWidget(m_onlyAvailable, 0, Qt::AlignRight);

    // The toggle is centred over the whole width: as much room on its left as the options take.
    auto* balance = new QWidget;
    row->addWidget(balance, 1);
    // When the toggle is left out, m_toggle stays null and render() skips it; the options still
    // sit on the right.
    if (isSourceToggleShown()) {
        auto* toggleColumn = new QWidget;
        auto* toggleLayout = new QVBoxLayout(toggleColumn);
        toggleLayout->setContentsMargins(0, 0, 0, 0);
        toggleLayout->setSpacing(4);
        const bool multiple = m_cubit->state().hasMultipleProducts;
        GlobalSegmentedRadioButtonsOptions<PurchaseOrderSelectionSource> o;
        o.options = {
            {PurchaseOrderSelectionSource::myStore, l.purchaseOrderSelectionSourceMyStore()},
            {PurchaseOrderSelectionSource::otherLocations, l.purchaseOrderSelectionSourceOtherLocations()},
        };
        // Index 1 is the other locations entry, so this line depends on the order of the list
        // above. It is set once here; render() updates the selected value but not this flag.
        o.options[1].disabled = multiple;
        o.value = m_cubit->state().selectedSource;
        o.onChanged = [this](const PurchaseOrderSelectionSource& source) {
            if (m_cubit)
                m_cubit->onSourceChanged(source);
        };
        o.autofocus = true;
        o.tabFocusesNext = true;
        auto* toggle = new GlobalSegmentedRadioButtonsWidget<PurchaseOrderSelectionSource>(std::move(o));
        toggle->setObjectName(QStringLiteral("purchaseOrderItemsForProductSource"));
        toggle->setFixedWidth(360);
        // Kept as the base type because the header only forward-declares it. render() casts it
        // back to this exact specialisation, so nothing else may be stored here.
        m_toggle = toggle;
        toggleLayout->addWidget(toggle, 0, Qt::AlignHCenter);
        if (multiple) {
            auto* hint =
                styledLabel(l.purchaseOrderOtherLocationsOneProductOnly(), [](const TextTheme& t, const ColorTheme& c) {
                    return t.bodySmall.withColor(c.textMedium);
                });
            hint->setObjectName(QStringLiteral("purchaseOrderItemsForProductOneProductOnly"));
            toggleLayout->addWidget(hint, 0, Qt::AlignHCenter);
        }
        row->addWidget(toggleColumn, 0, Qt::AlignTop);
    }
    auto* right = new QWidget;
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    rightRow->addStretch(1);
    rightRow->addWidget(options, 0, Qt::AlignTop);
    row->addWidget(right, 1);
    // Measured after both children are in the options column, since an earlier size hint would not
    // include them.
    balance->setMinimumWidth(options->sizeHint().width());
    return header;
}

// Runs once from the constructor and then on every cubit change, so each step must tolerate being
// repeated with an unchanged state.
void PurchaseOrderItemsForProductView::render()
{
    const PurchaseOrderItemsForProductState& s = m_cubit->state();
    // Empty on the first call, which makes both comparisons below count as a change.
    const std::optional<PurchaseOrderItemsForProductState> before = m_shown ? std::optional(*m_shown) : std::nullopt;

    // Acts on a change of status, not on the status itself. If loading has failed and the user
    // then holds the cost shortcut, render() runs again with the same error status and shows no
    // second banner.
    if (!before || before->thisStoreItems.status != s.thisStoreItems.status) {
        if (s.thisStoreItems.isInProgress()) {
            // The hold is a member, so the overlay stays up between calls until another status
            // releases it.
            if (!m_overlay.isHeld())
                m_overlay = GlobalLoadingOverlayWidget::of(this)->hold();
        } else {
            m_overlay.release();
            if (s.thisStoreItems.isError())
                GlobalBanner::showErrorBanner(AppLocalizations::current().somethingWentWrong());
        }
    }
    if (m_toggle) {
        auto* toggle = static_cast<GlobalSegmentedRadioButtonsWidget<PurchaseOrderSelectionSource>*>(m_toggle);
        toggle->setValue(s.selectedSource);
    }
    // The only-available switch and the action buttons apply to the own store, so both are
    // disabled for other locations.
    const bool myStore = s.selectedSource == PurchaseOrderSelectionSource::myStore;
    m_onlyAvailable->setValue(s.showOnlyAvailable());
    m_onlyAvailable->setEnabled(myStore);
    m_onlyAvailable->setProperty("faded", !myStore);
    for (GlobalButton* b : m_actionButtons)
        b->setEnabled(myStore);
    m_costHint->setRevealed(s.showCostPrice);

    // Lists what requires new rows. showCostPrice is not part of it, so pressing or releasing the
    // shortcut keeps the existing row widgets and goes to setCostShown() below.
    const bool bodyChanged = !before || before->selectedSource != s.selectedSource
        || before->currentItems() != s.currentItems() || before->currentOrders() != s.currentOrders()
        || before->selectedDetails != s.selectedDetails;
    m_shown = std::make_unique<PurchaseOrderItemsForProductState>(s);
    // The cast yields null for the coverage table and when no rows are shown, so a cost change
    // does nothing there. After a rebuild the rows have already received the whole state through
    // their constructor.
    if (bodyChanged)
        rebuildBody();
    else if (auto* rows = qobject_cast<PurchaseOrderItemsForProductTableRowsWidget*>(m_rows))
        rows->setCostShown(s.showCostPrice);
}

// Replaces the body with one of four: working indicator, error with retry, empty text or table.
// Several products use the coverage list and its table, a single product uses the item list.
void PurchaseOrderItemsForProductView::rebuildBody()
{
    clearItemsForProductHolder(m_bodyHolder);
    // The old pointer led into the body just removed. Only the table branch sets it again, so
    // render() finds no rows to update in the other cases.
    m_rows = nullptr;
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderItemsForProductState& s = m_cubit->state();
    // The toggle asks for autofocus itself, so the rows may take it only when there is no toggle.
    const bool allowAutofocus = !isSourceToggleShown();
    // Reads m_args.onResult at the moment of choosing, so a handler set through setResultHandler()
    // also serves rows that already exist.
    auto onResult = [this](QWidget* context, const PurchaseOrderItemsForProductResult& result) {
        if (m_args.onResult)
            m_args.onResult(context, result);
    };
    auto retry = [this] {
        if (m_cubit)
            spawn(m_cubit->retry(), QStringLiteral("PurchaseOrderItemsForProduct.retry"));
    };
    const bool multiple = s.hasMultipleProducts;
    const AsyncStatus status = multiple ? s.currentOrders().status : s.currentItems().status;
    QWidget* body = nullptr;
    if (status == AsyncStatus::idle || status == AsyncStatus::inProgress) {
        body = new GlobalWorkingWidget;
    } else if (status == AsyncStatus::error) {
        const QString error =
            multiple ? s.thisStoreOrders.error.value_or(QString()) : s.currentItems().error.value_or(QString());
        body = GlobalErrorWidget::retry(retry, l.somethingWentWrong(), true, error);
    } else {
        // Both lists are dereferenced here, so only a status that comes with data may reach this
        // branch.
        const bool empty = multiple ? s.currentOrders().data->isEmpty() : s.currentItems().data->isEmpty();
        if (empty) {
            auto* label =
                styledLabel(l.purchaseOrderItemsForProductEmpty(), [](const TextTheme& t, const ColorTheme& c) {
                    return t.bodyLarge.withColor(c.textMedium);
                });
            label->setObjectName(QStringLiteral("purchaseOrderItemsForProductEmpty"));
            label->setAlignment(Qt::AlignCenter);
            body = label;
        } else {
            auto* table = new QWidget;
            auto* column = new QVBoxLayout(table);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(4);
            column->addWidget(new PurchaseOrderItemsForProductTableHeaderWidget(multiple));
            QWidget* rows = nullptr;
            if (multiple) {
                rows = new PurchaseOrderCoverageTableRowsWidget(*s.currentOrders().data, allowAutofocus, onResult);
            } else {
                // A forced availability list turns off the confirmation that the rows otherwise
                // ask for on another store's line.
                rows = new PurchaseOrderItemsForProductTableRowsWidget(s, allowAutofocus,
                                                                       !m_args.forceInterStoreAvailabilities, onResult);
            }
            m_rows = rows;
            column->addWidget(new GlobalSingleChildScrollViewWidget(rows, Qt::Vertical, true), 1);
            body = table;
        }
    }
    m_body = body;
    m_bodyHolder->layout()->addWidget(body);
}

// The callbacks need the dialog, but the dialog needs the finished view. The shared dialogRef
// breaks that circle: it is captured empty and filled once the dialog exists.
QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>>
PurchaseOrderItemsForProductDialog::open(QWidget* context, PurchaseRepository purchases,
                                         QList<PurchaseOrderProductEntry> products, QString storeUid,
                                         PurchaseOrderItemsForProductDialogOptions options)
{
    auto chosen = std::make_shared<std::optional<PurchaseOrderItemsForProductResult>>();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    // The first result wins, and a second click while the dialog is closing is ignored. The result
    // is stored before pop(), because the code waiting on the dialog reads it afterwards.
    auto close = [chosen, dialogRef](PurchaseOrderItemsForProductResult result) {
        if (!*dialogRef || chosen->has_value())
            return;
        *chosen = std::move(result);
        (*dialogRef)->pop(QVariant(true));
    };
    PurchaseOrderItemsForProductViewArgs args;
    args.storeUid = std::move(storeUid);
    args.products = std::move(products);
    args.reservationDetails = std::move(options.reservationDetails);
    args.defaultOnlyShowAvailable = options.defaultOnlyShowAvailable;
    args.forceInterStoreAvailabilities = std::move(options.forceInterStoreAvailabilities);
    args.onResult = [close](QWidget*, const PurchaseOrderItemsForProductResult& result) { close(result); };
    // Always set, so the dialog always has an action bar; the other two buttons depend on
    // showPurchaseOrderActions.
    args.onRequest = [close](QWidget*) {
        close(PurchaseOrderItemsForProductResult::ofAction(PurchaseOrderItemsForProductAction::request));
    };
    if (options.showPurchaseOrderActions) {
        args.onCreatePurchaseOrder = [close](QWidget*) {
            close(
                PurchaseOrderItemsForProductResult::ofAction(PurchaseOrderItemsForProductAction::createPurchaseOrder));
        };
        args.onAddToExistingPurchaseOrder = [close](QWidget*) {
            close(PurchaseOrderItemsForProductResult::ofAction(
                PurchaseOrderItemsForProductAction::addToExistingPurchaseOrder));
        };
    }
    auto* view = new PurchaseOrderItemsForProductView(std::move(purchases), std::move(args));

    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().purchaseOrderExisting();
    // Used as the window size when there is no context to take it from.
    QSize room(1280, 720);
    if (context && context->window())
        room = context->window()->size();
    // The conversion drops the fraction: a window 1001 wide gives a dialog 700 wide.
    frame.width = int(room.width() * 0.7);
    frame.height = int(room.height() * 0.7);
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("purchaseOrderItemsForProductDialog"));
    *dialogRef = dialog;
    DialogLayer* layer = dialog->makeLayer();
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> closed = co_await std::move(waiting);
    if (!closed)
        co_return std::nullopt;
    // Still empty if the dialog was closed with a value but without a choice, so the caller gets
    // none in that case too.
    co_return *chosen;
}

} // namespace tallyra
