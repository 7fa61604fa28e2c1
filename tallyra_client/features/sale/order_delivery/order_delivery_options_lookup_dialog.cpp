/*
 * Builds the view for finding a delivery and redraws it from the cubit's state. The frame, date
 * field and Confirm button are made once, while the body below the date field is thrown away and
 * rebuilt on each change signal. User actions go to the cubit, whose new state comes back through
 * that signal to rebuild(), so the rows hold no selection of their own. A copy of the last drawn
 * state is kept to tell a new failure from an old one. The static open() ties it together: it
 * creates the cubit, shows the view in a dialog, waits for the layer to end, closes the cubit and
 * returns the choice.
 */
#include "features/sale/order_delivery/order_delivery_options_lookup_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/repository/order_repository.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/sale/delivery_options/list_item_body_delivery_options.h"
#include "features/sale/order_delivery/order_delivery_options_lookup_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/date_range_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/list/list_item.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

QLabel* lookupHeading(const QString& text, const char* name)
{
    QLabel* label = styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.titleMedium; });
    label->setObjectName(QLatin1String(name));
    return label;
}

// Wraps a body in a tappable row. The name must come out the same from one rebuild to the next,
// because rebuildBody() finds the row to refocus by it.
GlobalListItem* lookupRow(QWidget* body, bool marked, std::function<void()> onTap, const QString& name)
{
    // A row's surface leaves the vertical padding to its body.
    auto* padded = new QWidget;
    auto* column = new QVBoxLayout(padded);
    column->setContentsMargins(0, 8, 0, 8);
    column->addWidget(body);
    GlobalListItemOptions o;
    o.body = padded;
    o.onTap = std::move(onTap);
    o.marked = marked;
    auto* row = new GlobalListItem(o);
    row->setObjectName(name);
    return row;
}

// Joins the two lists with a's texts first and keeps duplicates: {"x"} and {"x", "y"} give three
// entries.
QStringList lookupTexts(const QList<QString>& a, const QList<QString>& b)
{
    QStringList out(a.begin(), a.end());
    out.append(QStringList(b.begin(), b.end()));
    return out;
}

} // namespace

// Creates the lasting widgets, then draws the first body. m_shown starts as a default state, so a
// failure the cubit already holds at this point still counts as new and gets its banner.
OrderDeliveryOptionsLookupDialog::OrderDeliveryOptionsLookupDialog(
    std::shared_ptr<OrderDeliveryOptionsLookupCubit> cubit, QString warehouseName,
    std::function<void(OrderDeliveryOptionsLookupResult)> onSubmit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_warehouseName(std::move(warehouseName)),
      m_onSubmit(std::move(onSubmit)), m_shown(std::make_unique<OrderDeliveryOptionsLookupState>())
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("orderDeliveryOptionsLookupDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(16);

    GlobalDateRangeFieldOptions range;
    // Read once, here. Later states are not written back to the field; changes run from the field
    // to the cubit.
    range.value = m_cubit->state().lookupDateRange;
    range.choices = deliveryOptionsLookupDates;
    range.isRequired = true;
    range.autofocus = true;
    range.onChanged = [this](const std::optional<DateRange>& r) { m_cubit->onDateRangeChanged(r); };
    m_dateRange = new GlobalDateRangeFieldWidget(range);
    m_dateRange->setObjectName(QStringLiteral("lookupDateRange"));
    inner->addWidget(m_dateRange);

    // The holder stays inside the scroll view for the dialog's whole life. Rebuilds replace the
    // widget inside it, so the scroll view itself is never recreated.
    m_bodyHolder = new QWidget;
    auto* holder = new QVBoxLayout(m_bodyHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new GlobalSingleChildScrollViewWidget(m_bodyHolder);
    scroll->setObjectName(QStringLiteral("lookupScroll"));
    // The dialog keeps its height; the body scrolls inside it.
    scroll->setFixedHeight(440);
    inner->addWidget(scroll, 1);

    ButtonOptions confirm;
    confirm.expandWidth = true;
    // A starting value; the rebuild() at the end of the constructor sets it from the state.
    confirm.disabled = true;
    m_confirm = GlobalButtonPrimary::submit([this] { submit(); }, confirm, l.confirm());
    m_confirm->setObjectName(QStringLiteral("lookupConfirm"));
    inner->addWidget(m_confirm);

    // The form's submit shortcut calls submit() directly, not through the button, so a disabled
    // Confirm does not stop it. submit() therefore repeats the checks itself.
    FormShortcutCallbacks keys;
    keys.onSubmit = [this] { submit(); };
    column->addWidget(new GlobalFormShortcuts(keys, content));

    // With this as the context object, Qt drops the connection when the dialog is destroyed, so
    // the lambda cannot run on a dead dialog even if the cubit lives on.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { rebuild(); });
    // Draws what the cubit holds already, since changes made before the connection were not heard.
    // It has to stay last: rebuild() uses both m_confirm and m_bodyHolder.
    rebuild();
}

// Defined here, where the state struct is complete. The header only forward-declares it, and the
// unique_ptr in m_shown needs the full type to delete it.
OrderDeliveryOptionsLookupDialog::~OrderDeliveryOptionsLookupDialog() = default;

// Brings the view in line with the current state. The banners come before m_shown is overwritten,
// as they compare the two; in the opposite order both would be equal and no failure would be
// announced.
void OrderDeliveryOptionsLookupDialog::rebuild()
{
    const OrderDeliveryOptionsLookupState& s = m_cubit->state();
    showErrorBanners(*m_shown);
    *m_shown = s;
    // Confirm needs a finished selection and no error message in the loaded answers. A chosen
    // option that still lacks its entry gives no result and leaves the button disabled.
    m_confirm->setButtonDisabled(!s.selectionResult() || s.hasErrors());
    rebuildBody();
}

// Compares the previous state with the current one and reports just the step into failure. In
// progress to error shows a banner, error to error (say, after another selection) shows none, and
// a new search that fails again shows one more. The two answers are checked separately, so both
// can report at once.
void OrderDeliveryOptionsLookupDialog::showErrorBanners(const OrderDeliveryOptionsLookupState& previous)
{
    // Once per failure, not on every later state.
    const OrderDeliveryOptionsLookupState& s = m_cubit->state();
    if (s.deliveryOptions.isError() && !previous.deliveryOptions.isError())
        GlobalBanner::showErrorBanner(failureText(s.deliveryOptions.error));
    if (s.productsWithServices.isError() && !previous.productsWithServices.isError())
        GlobalBanner::showErrorBanner(failureText(s.productsWithServices.error));
}

// Replaces the body with one built from the current state, keeping the keyboard focus on the row
// of the same name where there still is one.
void OrderDeliveryOptionsLookupDialog::rebuildBody()
{
    // The focused row comes back after the rebuild.
    QString focusedRow;
    // The focus sits on a widget inside the row, so the loop climbs the parents until it meets a
    // row. From the date field it meets none, focusedRow stays empty and the focus is left alone.
    for (QWidget* w = focusWidget(); w && m_body && w != m_body; w = w->parentWidget())
        if (qobject_cast<GlobalListItem*>(w)) {
            focusedRow = w->objectName();
            break;
        }
    // Must follow the search above, as the focused row goes with the old body. Deleting at once
    // also takes that body out of the holder's layout, so the height computed below counts the new
    // one alone. On the first run there is nothing to delete.
    if (m_body)
        delete m_body.data();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("lookupBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (!m_cubit->state().orderItemsWithAvailableServices().isEmpty())
        column->addWidget(buildServices());
    column->addWidget(buildOptions());
    column->addStretch(1);
    m_bodyHolder->layout()->addWidget(body);
    m_body = body;
    // Scrolls rather than squeezing its rows.
    m_bodyHolder->setMinimumHeight(m_bodyHolder->layout()->sizeHint().height());
    // Option and entry names hold an index, so the focus returns to the position: lookupOption_2
    // is the third row even if a new search put another option there. If the list got shorter, no
    // row matches and nothing is focused.
    if (!focusedRow.isEmpty())
        if (auto* row = body->findChild<GlobalListItem*>(focusedRow))
            FocusNodeX::requestFocus(row->rowButton());
}

// One block per line that has services on offer. The chosen services are filtered by the line's
// orderItemUid, so the same service can be chosen for one line and not for another.
QWidget* OrderDeliveryOptionsLookupDialog::buildServices()
{
    const OrderDeliveryOptionsLookupState& s = m_cubit->state();
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("lookupServices"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(lookupHeading(AppLocalizations::current().orderDeliveryOptionsLookupDialogServicesHeader(),
                                    "lookupServicesHeader"));
    // The callback holds neither the cubit nor the dialog alive, and a press does nothing once
    // either is gone. The dialog is also the context widget for notices that open before a service
    // is chosen.
    std::weak_ptr<OrderDeliveryOptionsLookupCubit> weak = m_cubit;
    QPointer<QWidget> self(this);
    for (const OrderItem& item : s.orderItemsWithAvailableServices()) {
        const OrderDeliveryServiceProduct* entry = s.serviceProductForOrderItem(item);
        if (!entry)
            continue;
        auto onPressed = [weak, self](const ServiceProduct& service) {
            if (auto c = weak.lock(); c && self)
                spawn(c->onServicePressed(self, service), QStringLiteral("lookup service"));
        };
        auto* services = new GlobalListItemBodyOrderDeliveryProductServices(
            *entry, item, onPressed, serviceProductsForOrderItem(s.selectedServiceProducts, item.orderItemUid));
        services->setObjectName(QStringLiteral("lookupServicesOf_") + item.orderItemUid);
        column->addWidget(services);
    }
    return w;
}

// Draws one of several results: loading, failure, the message boxes, the no-results notice, or the
// options with the entries of the chosen one. The early returns keep these apart, so their order
// matters.
QWidget* OrderDeliveryOptionsLookupDialog::buildOptions()
{
    const AppLocalizations& l = AppLocalizations::current();
    const OrderDeliveryOptionsLookupState& s = m_cubit->state();
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("lookupOptions"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Idle counts as loading because the options are requested after the services; until then
    // their state is still idle and the body would otherwise have nothing to show.
    if (s.deliveryOptions.isIdle() || s.deliveryOptions.isInProgress()) {
        column->addSpacing(24);
        column->addWidget(new GlobalWorkingIndicatorWidget(32), 0, Qt::AlignHCenter);
        QLabel* text = styledLabel(l.orderDeliveryOptionsLookupDialogLoadingText(m_warehouseName),
                                   [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
        text->setObjectName(QStringLiteral("lookupLoadingText"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        return w;
    }
    // The notice stays in the body as long as the failure does, whereas the banner appears once.
    if (s.deliveryOptions.isError()) {
        const QString text = failureText(s.deliveryOptions.error);
        auto* notice = new GlobalInfoWidget(GlobalInfoWidgetTypeENUM::error, text);
        notice->setObjectName(QStringLiteral("lookupErrorNotice"));
        column->addWidget(notice);
        return w;
    }

    // Reading data relies on the returns above having dealt with the idle, running and failed
    // states.
    const OrderDeliveryOptions& options = *s.deliveryOptions.data;
    // A named empty list, so that the two references below can bind to it and remain valid to the
    // end of the method.
    const QList<QString> noTexts;
    const bool servicesLoaded = s.productsWithServices.isComplete();
    const QList<QString>& serviceErrors = servicesLoaded ? s.productsWithServices.data->errors : noTexts;
    const QList<QString>& serviceInfo = servicesLoaded ? s.productsWithServices.data->information : noTexts;
    const QStringList errors = lookupTexts(options.errors, serviceErrors);
    const QStringList information = lookupTexts(options.information, serviceInfo);
    if (!errors.isEmpty()) {
        auto* box = new GlobalInfoMessagesBoxWidget(errors, GlobalInfoMessagesBoxTypeENUM::error);
        box->setObjectName(QStringLiteral("lookupErrors"));
        column->addWidget(box);
    }
    if (!information.isEmpty()) {
        auto* box = new GlobalInfoMessagesBoxWidget(information, GlobalInfoMessagesBoxTypeENUM::info);
        box->setObjectName(QStringLiteral("lookupInformation"));
        column->addWidget(box);
    }
    // No results is claimed only when both answers are loaded and neither has anything to say. If
    // the services failed and the options came back empty, this notice is left out.
    if (options.hasNoOptionsOrMessages() && servicesLoaded && s.productsWithServices.data->hasNoMessages()) {
        auto* none =
            new GlobalInfoWidget(GlobalInfoWidgetTypeENUM::info, l.orderDeliveryOptionsLookupDialogNoResultsText());
        none->setObjectName(QStringLiteral("lookupNoResults"));
        column->addWidget(none);
        return w;
    }
    // Messages without options: the boxes above are the whole answer.
    if (options.deliveryOptions.isEmpty())
        return w;

    auto* columns = new QWidget;
    auto* row = new QHBoxLayout(columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(8);
    leftColumn->addWidget(
        lookupHeading(l.orderDeliveryOptionsLookupDialogDeliveryMethodsHeader(), "lookupMethodsHeader"));
    // Options are matched by freightProductUid. With nothing chosen this is nullopt, which equals
    // no uid, so no row is marked.
    const std::optional<QString> chosenUid =
        s.selectedDeliveryOption ? std::optional<QString>(s.selectedDeliveryOption->freightProductUid) : std::nullopt;
    QWidget* self = this;
    for (int i = 0; i < options.deliveryOptions.size(); ++i) {
        // A copy, because the tap handler keeps it after this loop and must not depend on the list
        // inside the cubit's state.
        const OrderDeliveryOption option = options.deliveryOptions[i];
        auto onInfo = [self, uid = option.freightProductUid] {
            openerSet<FeatureDialogOpeners>().openProductInfoDialog(self, uid);
        };
        auto* body = new GlobalListItemBodyOrderDeliveryOption(option, chosenUid, onInfo);
        auto* item = lookupRow(
            body, chosenUid == option.freightProductUid,
            [this, option] { m_cubit->onSelectedDeliveryOptionChanged(option); },
            QStringLiteral("lookupOption_%1").arg(i));
        GlobalCallbackShortcuts::attach(item, {ShortcutConfig(Qt::Key_I, true).bind(onInfo)});
        leftColumn->addWidget(item);
    }
    leftColumn->addStretch(1);
    row->addWidget(left, 1);
    // The right half is filled with a stretch when there are no entries to show, which keeps the
    // option list from spreading over the full width and shifting once an option is chosen.
    if (s.selectedDeliveryOption) {
        if (QWidget* entries = buildOptionEntries(*s.selectedDeliveryOption))
            row->addWidget(entries, 1);
        else
            row->addStretch(1);
    } else {
        row->addStretch(1);
    }
    column->addWidget(columns);
    return w;
}

// Lists the entries of the chosen option, or returns null when it has none so that the caller can
// fill the space. Addresses go before pickup points, and those before parcels: an option with two
// addresses and three pickup points shows two rows. As one kind is drawn at a time, the kinds can
// share the lookupEntry_ names.
QWidget* OrderDeliveryOptionsLookupDialog::buildOptionEntries(const OrderDeliveryOption& option)
{
    const OrderDeliveryOptionsLookupState& s = m_cubit->state();
    if (option.addressDelivery.isEmpty() && option.pickupDelivery.isEmpty() && option.parcelDelivery.isEmpty())
        return nullptr;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("lookupEntries"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        lookupHeading(AppLocalizations::current().orderDeliveryOptionsLookupDialogDeliveryMethodOptionsHeader(),
                      "lookupEntriesHeader"));
    // Only the first kind the option offers.
    if (!option.addressDelivery.isEmpty()) {
        for (int i = 0; i < option.addressDelivery.size(); ++i) {
            const DeliveryOptionAddress a = option.addressDelivery[i];
            auto* body = new GlobalListItemBodyOrderDeliveryOptionAddress(a, s.selectedDeliveryOptionAddress);
            // A row is marked when the selected entry equals this one by value; an empty selection
            // equals none.
            column->addWidget(lookupRow(
                body, s.selectedDeliveryOptionAddress == a,
                [this, a] { m_cubit->onSelectedDeliveryOptionAddressChanged(a); },
                QStringLiteral("lookupEntry_%1").arg(i)));
        }
    } else if (!option.pickupDelivery.isEmpty()) {
        for (int i = 0; i < option.pickupDelivery.size(); ++i) {
            const DeliveryOptionPickupPoint p = option.pickupDelivery[i];
            auto* body = new GlobalListItemBodyOrderDeliveryOptionPickupPoint(p, s.selectedDeliveryOptionPickupPoint);
            column->addWidget(lookupRow(
                body, s.selectedDeliveryOptionPickupPoint == p,
                [this, p] { m_cubit->onSelectedDeliveryOptionPickupPointChanged(p); },
                QStringLiteral("lookupEntry_%1").arg(i)));
        }
    } else {
        for (int i = 0; i < option.parcelDelivery.size(); ++i) {
            const DeliveryOptionParcel p = option.parcelDelivery[i];
            auto* body = new GlobalListItemBodyOrderDeliveryOptionParcel(p, s.selectedDeliveryOptionParcel);
            column->addWidget(lookupRow(
                body, s.selectedDeliveryOptionParcel == p,
                [this, p] { m_cubit->onSelectedDeliveryOptionParcelChanged(p); },
                QStringLiteral("lookupEntry_%1").arg(i)));
        }
    }
    column->addStretch(1);
    return w;
}

// Reached from the button and from the form shortcut. It hands over the result without closing
// anything itself; the callback given by open() does that.
void OrderDeliveryOptionsLookupDialog::submit()
{
    const OrderDeliveryOptionsLookupState& s = m_cubit->state();
    if (s.hasErrors())
        return;
    if (auto result = s.selectionResult(); result && m_onSubmit)
        m_onSubmit(*result);
}

QCoro::Task<std::optional<OrderDeliveryOptionsLookupResult>>
OrderDeliveryOptionsLookupDialog::open(QWidget* context, OrderRepository orders, OrderDeliveryOptionsLookupArgs args)
{
    return open(context, std::move(orders), std::move(args), ServiceProductChecks::dialogs());
}

// Completes when the dialog's layer ends, with the confirmed result or with none. The arguments
// are taken by value, so the coroutine owns them across the wait.
QCoro::Task<std::optional<OrderDeliveryOptionsLookupResult>>
OrderDeliveryOptionsLookupDialog::open(QWidget* context, OrderRepository orders, OrderDeliveryOptionsLookupArgs args,
                                       ServiceProductChecks checks)
{
    OrderDeliveryOptionsLookupCubit::Args cubitArgs;
    cubitArgs.orderUid = args.orderUid;
    cubitArgs.orderItems = args.orderItems;
    cubitArgs.postalCode = args.postalCode;
    cubitArgs.initialServiceProducts = args.selectedServiceProducts;
    cubitArgs.warehouseUid = args.warehouseUid;
    auto cubit = OrderDeliveryOptionsLookupCubit::create(std::move(orders), std::move(cubitArgs), std::move(checks));

    // Both are shared with the submit callback. The holder starts empty because the view has to
    // exist before the dialog that frames it; it is filled once the dialog is made.
    auto result = std::make_shared<std::optional<OrderDeliveryOptionsLookupResult>>();
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    // The result is stored before pop(), since closing the dialog is what lets the waiting
    // coroutine go on and read it.
    auto* view = new OrderDeliveryOptionsLookupDialog(cubit, args.warehouseName,
                                                      [result, holder](OrderDeliveryOptionsLookupResult r) {
                                                          *result = std::move(r);
                                                          if (*holder)
                                                              (*holder)->pop();
                                                      });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().orderDeliveryOptionsLookupDialogTitle();
    frame.width = 960;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("orderDeliveryOptionsLookupFrame"));
    *holder = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    // Closed after the wait, when the user can no longer act on it. If the dialog was dismissed
    // without Confirm, result was not written and none is returned.
    cubit->close();
    co_return *result;
}

} // namespace tallyra
