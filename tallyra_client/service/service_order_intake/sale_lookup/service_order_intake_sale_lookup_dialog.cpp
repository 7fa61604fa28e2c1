/*
 * Lets the user find a sold line, in the shop's own sales or through an external search, and hands
 * the choice back to the service order intake. The dialog widget owns one cubit per search:
 * changes in the internal one redraw the box, filters, results and unit picker, while the external
 * one lives only as long as its panel is chosen. A pick or a dismissal ends in close(), which
 * fires onFinished once and so finishes the layer that open() awaits. The free functions at the
 * end run the flow around it: they prepare the arguments, apply the chosen lines to the intake,
 * place the focus and show the order behind a line. Code after an await checks guards first,
 * because widgets or the intake may be gone by then.
 */
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/run_later.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_intake/rules/service_intake_external_lookup.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_external_lookup_panel.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_views.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/state/service_order_intake_external_lookup_cubit.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_info_icon.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "widgets/banner.h"
#include "widgets/elided_label.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

// Turns the pairs into a lookup by serial. If a serial comes twice, the later pair wins, because
// insert replaces the value already stored.
QHash<QString, QString> saleLookupOpenSerials(const QList<std::pair<QString, QString>>& pairs)
{
    QHash<QString, QString> out;
    for (const auto& [serial, number] : pairs)
        out.insert(serial, number);
    return out;
}

// The focus moves that follow an action come a moment later.
void saleLookupFocusLater(QWidget* context, FocusNode* node)
{
    if (!node)
        return;
    // The node may be deleted within the 20 ms, so the timer holds a QPointer, which turns null,
    // and not the raw pointer.
    QPointer<FocusNode> target(node);
    runOnceLater(context, 20, [target] {
        if (target)
            target->requestFocus();
    });
}

} // namespace

// The order matters: the cubit must exist before buildInternal(), which reads its state and shares
// it with the child widgets, and the first render() needs those widgets in place.
ServiceOrderIntakeSaleLookupDialog::ServiceOrderIntakeSaleLookupDialog(ServiceOrderIntakeSaleLookupDialogArgs args,
                                                                       QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_boxFocus(new FocusNode(this)), m_firstRowFocus(new FocusNode(this)),
      m_firstNewRowFocus(new FocusNode(this))
{
    setObjectName(QStringLiteral("ServiceSaleLookupDialog"));
    // The limit ends up at least 1: a missing value or 0 gives 1, and 5 stays 5. It is written
    // back to the arguments so that buildInternal() can dereference it without a check.
    const int maxUnits = std::max(1, m_args.maxUnits.value_or(1));
    m_args.maxUnits = maxUnits;
    // An explicit argument decides whether the external source is offered. Without one the
    // tenant's extension decides, and it is asked for only once device info is present; until then
    // the answer is no.
    if (m_args.offersExternal)
        m_offersExternal = *m_args.offersExternal;
    else
        m_offersExternal = DeviceManager::instance().hasDeviceInfo()
            && DeviceManager::instance().deviceInfo().tenantHasExternalOrderSearchExtension();

    ServiceOrderIntakeSaleLookupInputs in{m_args.user, m_args.orders, m_args.receipts};
    in.stores = m_args.stores;
    in.location = m_args.location;
    in.initialText = m_args.text;
    in.givenLines = m_args.lines;
    in.model = m_args.model;
    m_cubit = std::make_shared<ServiceOrderIntakeSaleLookupCubit>(std::move(in));

    // The callbacks below capture a QPointer and test it, so one that fires after the dialog's
    // destruction does nothing.
    QPointer<ServiceOrderIntakeSaleLookupDialog> self(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (m_offersExternal) {
        m_sourceChoice = new ServiceOrderIntakeSaleLookupSourceWidget(
            m_source,
            [self](ServiceIntakeSaleSourceENUM source) {
                if (self)
                    self->onSourceChanged(source);
            },
            this);
        m_column->addWidget(m_sourceChoice);
        m_column->addSpacing(16);
    }
    buildInternal();

    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeSaleLookupDialog::render);
    if (m_args.intakeCubit)
        connect(m_args.intakeCubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeSaleLookupDialog::renderIntake);
    render();
    renderIntake();
    // Opened without given lines, the dialog searches at once with the initial text. With given
    // lines that search is skipped, since the cubit already received them as givenLines.
    if (m_args.lines.isEmpty())
        spawn(m_cubit->onSearchSubmitted(), QStringLiteral("ServiceOrderIntakeSaleLookup.open"));
}

// Closing is explicit because dropping the pointers here may not end the cubits: a coroutine such
// as onShowMorePressed() holds its own shared reference while it waits.
ServiceOrderIntakeSaleLookupDialog::~ServiceOrderIntakeSaleLookupDialog()
{
    if (m_externalCubit)
        m_externalCubit->close();
    m_cubit->close();
}

// Builds the internal side once. Switching the source later only hides and shows m_internal, which
// is why its text, filters and answers survive the switch.
void ServiceOrderIntakeSaleLookupDialog::buildInternal()
{
    QPointer<ServiceOrderIntakeSaleLookupDialog> self(this);
    m_internal = new QWidget(this);
    m_internal->setObjectName(QStringLiteral("ServiceSaleLookupInternal"));
    auto* column = new QVBoxLayout(m_internal);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ServiceOrderIntakeSaleSearchBoxOptions b;
    b.initialText = m_args.text;
    b.canSearch = m_cubit->state().canSearch();
    b.isSearching = m_cubit->state().isSearching();
    b.autofocus = true;
    // Arrow up may leave the box only when the source choice stands above it; otherwise there is
    // no control of this dialog to move up to.
    b.arrowUpLeaves = m_offersExternal;
    b.onSearch = [self](bool viaEnter) {
        if (self)
            self->onSearch(viaEnter);
    };
    b.onChanged = [self](const QString& text) {
        if (self)
            self->m_cubit->onTextChanged(text);
    };
    b.onArrowDown = [self] {
        if (self)
            self->onBoxArrowDown();
    };
    m_box = new ServiceOrderIntakeSaleSearchBoxWidget(std::move(b), m_internal);
    m_box->setObjectName(QStringLiteral("ServiceSaleLookupBox"));
    // Binds the dialog's focus node to the box's inner line edit, the widget that takes the
    // typing, and not to the surrounding box.
    m_boxFocus->attach(m_box->lineEdit());
    column->addWidget(m_box);
    column->addSpacing(16);

    m_filters = new ServiceOrderIntakeSaleLookupFiltersWidget(m_cubit, m_args.stores, m_args.user.storeUid, m_internal);
    column->addWidget(m_filters);
    column->addSpacing(16);

    ServiceOrderIntakeSaleLookupResultsInputs r;
    r.cubit = m_cubit;
    r.firstRowFocus = m_firstRowFocus;
    r.firstNewRowFocus = m_firstNewRowFocus;
    r.onShowMore = [self]() -> QCoro::Task<void> {
        if (self) {
            auto more = self->onShowMorePressed();
            co_await std::move(more);
        }
    };
    r.registeredLineUids = m_args.registeredLineUids;
    // Rows picked one at a time and the unit picker below both end in close(); they differ only in
    // how many lines they pass on.
    r.onPicked = [self](const ServiceIntakeSaleLine& line) {
        if (self)
            self->onPicked(line);
    };
    r.maxUnits = *m_args.maxUnits;
    r.zone = m_args.location;
    if (m_args.intakeCubit) {
        r.opensServiceOrdersReadOnly = m_args.intakeCubit->opensServiceOrdersReadOnly();
        // Held weakly so that this callback does not prolong the intake's life. A case that closes
        // with changes after the intake has gone or been closed is then ignored.
        std::weak_ptr<ServiceOrderIntakeCubit> intake = m_args.intakeCubit;
        r.onOpenedCaseChanged = [intake] {
            if (auto i = intake.lock(); i && !i->isClosed())
                i->onOpenedCaseChanged();
        };
    }
    m_results = new ServiceOrderIntakeSaleLookupResultsWidget(std::move(r), m_internal);
    // The stretch of 1 gives the results the height left over by the box, the filters and the unit
    // picker.
    column->addWidget(m_results, 1);

    m_useUnits = new ServiceOrderIntakeSaleLookupUseUnitsWidget(
        m_args.registeredLineUids, *m_args.maxUnits,
        [self](const QList<ServiceIntakeSaleLine>& lines) {
            if (self)
                self->onUnitsUsed(lines);
        },
        m_internal);
    column->addWidget(m_useUnits);
    m_column->addWidget(m_internal, 1);
}

// Runs on each switch to the external source and makes a new cubit and panel. onSourceChanged()
// must have dropped the previous pair by then, or two panels would share the column.
void ServiceOrderIntakeSaleLookupDialog::buildExternal()
{
    QPointer<ServiceOrderIntakeSaleLookupDialog> self(this);
    ServiceOrderIntakeExternalLookupInputs in{m_args.user, m_args.orders};
    in.stores = m_args.stores;
    in.customer = m_args.customer;
    // The intake's present customer takes precedence over the one passed at opening, as it may
    // have been changed or chosen since then.
    if (m_args.intakeCubit && m_args.intakeCubit->state().customer)
        in.customer = m_args.intakeCubit->state().customer;
    m_externalCubit = std::make_shared<ServiceOrderIntakeExternalLookupCubit>(std::move(in));
    ServiceOrderIntakeExternalLookupPanelInputs p;
    p.cubit = m_externalCubit;
    p.stores = m_args.stores;
    p.userStoreUid = m_args.user.storeUid;
    p.zone = m_args.location;
    p.onPicked = [self](const ServiceIntakeSaleLine& line) {
        if (self)
            self->onPicked(line);
    };
    m_external = new ServiceOrderIntakeExternalLookupPanelWidget(std::move(p), this);
    m_column->addWidget(m_external, 1);
    // A widget created under a parent that is already on screen does not appear by being
    // constructed; show() makes it visible at once.
    m_external->show();
}

QString ServiceOrderIntakeSaleLookupDialog::infoText() const
{
    const AppLocalizations& l = AppLocalizations::current();
    return m_source == ServiceIntakeSaleSourceENUM::external ? l.serviceSaleLookupExternalInfo()
                                                             : l.serviceSaleLookupInfo();
}

// Builds both info icons up front and starts with the internal one, so it has to run before the
// source is switched. onSourceChanged() then swaps their visibility without rebuilding the header.
// The title is created without a parent; open() hands it to the dialog frame.
QWidget* ServiceOrderIntakeSaleLookupDialog::makeTitle()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* title = new QWidget;
    title->setObjectName(QStringLiteral("ServiceSaleLookupTitle"));
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* text = new GlobalElidedLabel(
        l.serviceSaleLookupTitle(), [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; }, title);
    text->setObjectName(QStringLiteral("ServiceSaleLookupTitleText"));
    row->addWidget(text, 0, Qt::AlignVCenter);
    m_infoInternal = new ServiceOrderIntakeInfoIconWidget(l.serviceSaleLookupInfo(), std::nullopt, 20, title);
    m_infoExternal = new ServiceOrderIntakeInfoIconWidget(l.serviceSaleLookupExternalInfo(), std::nullopt, 20, title);
    m_infoExternal->hide();
    row->addWidget(m_infoInternal, 0, Qt::AlignVCenter);
    row->addWidget(m_infoExternal, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return title;
}

// Runs on each change of the lookup cubit. The results take no state here, as they were given the
// cubit itself in buildInternal().
void ServiceOrderIntakeSaleLookupDialog::render()
{
    const ServiceOrderIntakeSaleLookupState& s = m_cubit->state();
    m_box->setSearchState(s.canSearch(), s.isSearching());
    m_filters->render(s);
    m_results->render();
    m_useUnits->render(s);
}

// Separate from render() because it follows the other cubit: the intake decides which open cases
// and serials the results mark. A dialog opened without an intake has none to mark.
void ServiceOrderIntakeSaleLookupDialog::renderIntake()
{
    if (!m_args.intakeCubit)
        return;
    const ServiceOrderIntakeState& s = m_args.intakeCubit->state();
    m_results->setIntakeCases(s.openCasesOnAskedText(), saleLookupOpenSerials(s.serviceNumbersOnOpenSerials()));
}

void ServiceOrderIntakeSaleLookupDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events can come again, for example when the window is restored. Only the first one may
    // claim the focus, or the user's place would be lost.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    QPointer<ServiceOrderIntakeSaleLookupDialog> self(this);
    // The host focuses the first control of the layer; the box holds the focus.
    FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
        // The source may have been switched before this turn comes. The box is hidden then, so
        // nothing is selected and no widget is offered for focus.
        if (!self || self->m_source != ServiceIntakeSaleSourceENUM::internal)
            return nullptr;
        self->selectBoxText();
        return self->m_box->lineEdit();
    });
}

void ServiceOrderIntakeSaleLookupDialog::selectBoxText() { m_box->lineEdit()->selectAll(); }

// Enter has two uses. If the cubit names a line that Enter takes, given the units already
// registered, the dialog closes with that line and no search runs. Otherwise Enter acts like the
// search button.
void ServiceOrderIntakeSaleLookupDialog::onSearch(bool viaEnter)
{
    if (m_closed)
        return;
    if (viaEnter) {
        if (const std::optional<ServiceIntakeSaleLine> line = m_cubit->lineTakenByEnter(m_args.registeredLineUids)) {
            onPicked(*line);
            return;
        }
    }
    const ServiceOrderIntakeSaleLookupState& s = m_cubit->state();
    if (!s.canSearch())
        return;
    // Only text that is not blank is reported to onTextAsked. A blank search still goes to the
    // cubit as long as canSearch() allows it.
    const QString asked = s.text.trimmed();
    if (!asked.isEmpty() && m_args.onTextAsked)
        m_args.onTextAsked(asked);
    // With the old text selected, the next scan or keystroke replaces it instead of being
    // appended.
    selectBoxText();
    FocusNodeX::requestFocus(m_box->lineEdit());
    spawn(m_cubit->onSearchSubmitted(), QStringLiteral("ServiceOrderIntakeSaleLookup.search"));
}

void ServiceOrderIntakeSaleLookupDialog::onPicked(const ServiceIntakeSaleLine& line) { close(QList{line}); }

// An empty list is ignored and leaves the dialog open. Passing it on would end the lookup without
// a line.
void ServiceOrderIntakeSaleLookupDialog::onUnitsUsed(const QList<ServiceIntakeSaleLine>& lines)
{
    if (!lines.isEmpty())
        close(lines);
}

// Goes straight to the first result row when its node is attached and accepts the focus. With no
// such row, for example while there are no results, the general downward move picks the next
// control.
void ServiceOrderIntakeSaleLookupDialog::onBoxArrowDown()
{
    if (m_firstRowFocus->isAttached() && m_firstRowFocus->requestFocus())
        return;
    moveFocusInDirection(m_box->lineEdit(), FocusDirection::down);
}

// The two sides are treated differently: the internal one is hidden and kept, the external one is
// built on entry and torn down on leaving. Choosing the current source again returns early, so it
// does not restart the external search.
void ServiceOrderIntakeSaleLookupDialog::onSourceChanged(ServiceIntakeSaleSourceENUM source)
{
    if (source == m_source || m_closed)
        return;
    m_source = source;
    if (m_sourceChoice)
        m_sourceChoice->setSource(source);
    if (m_infoInternal && m_infoExternal) {
        m_infoInternal->setVisible(source == ServiceIntakeSaleSourceENUM::internal);
        m_infoExternal->setVisible(source == ServiceIntakeSaleSourceENUM::external);
    }
    if (source == ServiceIntakeSaleSourceENUM::external) {
        m_internal->hide();
        buildExternal();
        return;
    }
    // The external search starts afresh next time; the internal answers stay.
    if (m_external) {
        // deleteLater() acts only once control is back in the event loop. Hiding the panel first
        // keeps it from showing beside the internal side until then.
        m_external->hide();
        m_external->deleteLater();
        m_external = nullptr;
    }
    // The panel awaiting deletion still shares this cubit, so reset() alone would not end it;
    // close() does so now.
    if (m_externalCubit) {
        m_externalCubit->close();
        m_externalCubit.reset();
    }
    m_internal->show();
    QPointer<ServiceOrderIntakeSaleLookupDialog> self(this);
    m_focusTimer = appClock().singleShot(20, [self] {
        if (self) {
            self->selectBoxText();
            FocusNodeX::requestFocus(self->m_box->lineEdit());
        }
    });
}

// Loads the next page and, once no pages remain, moves the focus to the first line that is both
// new and not yet registered. With A and B drawn before, A to D after, and C already registered,
// the target is D.
QCoro::Task<void> ServiceOrderIntakeSaleLookupDialog::onShowMorePressed()
{
    QPointer<ServiceOrderIntakeSaleLookupDialog> self(this);
    // A local copy keeps the cubit alive across the await even if the dialog is destroyed
    // meanwhile.
    auto cubit = m_cubit;
    QSet<QString> before;
    for (const ServiceIntakeSaleLine& line : cubit->state().drawnLines())
        before.insert(line.orderItemUid);
    auto more = cubit->onShowMorePressed();
    co_await std::move(more);
    // From here on members are reached through self, since this may no longer exist after the
    // await.
    if (!self || self->m_closed)
        co_return;
    const ServiceOrderIntakeSaleLookupState& s = cubit->state();
    // While further pages remain the focus stays where it is.
    if (s.hasMore() || !s.loadMore.isComplete())
        co_return;
    // Cleared first, so that a page without a usable new line does not leave the target of an
    // earlier load in place.
    self->m_firstNewLineUid.reset();
    for (const ServiceIntakeSaleLine& line : s.drawnLines())
        if (!before.contains(line.orderItemUid) && !self->m_args.registeredLineUids.contains(line.orderItemUid)) {
            self->m_firstNewLineUid = line.orderItemUid;
            break;
        }
    // The results must know the line and redraw before the focus is asked for, because the request
    // in the next turn works only if the row's node is attached.
    self->m_results->setFirstNewLineUid(self->m_firstNewLineUid);
    self->m_results->render();
    FocusNodeX::requestFocusNextTurn(self, [self]() -> QWidget* {
        if (!self)
            return nullptr;
        // Tries the new row, then the first row, then the box. A node that accepts has already
        // taken the focus, so nullptr is returned and only the last fallback names a widget.
        if (self->m_firstNewRowFocus->isAttached() && self->m_firstNewRowFocus->requestFocus())
            return nullptr;
        if (self->m_firstRowFocus->isAttached() && self->m_firstRowFocus->requestFocus())
            return nullptr;
        return self->m_box->lineEdit();
    });
}

// The single way out. A value carries the chosen lines, nullopt means dismissed. The flag is set
// before onFinished runs, so a second call, even one made from inside it, returns at once and the
// result is delivered once.
void ServiceOrderIntakeSaleLookupDialog::close(std::optional<QList<ServiceIntakeSaleLine>> lines)
{
    if (m_closed)
        return;
    m_closed = true;
    if (onFinished)
        onFinished(std::move(lines));
}

// Shows the dialog in a layer and resumes when that layer finishes. The result starts as nullopt,
// so a layer that ends without onFinished counts as dismissed.
QCoro::Task<std::optional<QList<ServiceIntakeSaleLine>>>
ServiceOrderIntakeSaleLookupDialog::open(QWidget* context, ServiceOrderIntakeSaleLookupDialogArgs args)
{
    auto* view = new ServiceOrderIntakeSaleLookupDialog(std::move(args));
    QPointer<ServiceOrderIntakeSaleLookupDialog> guard(view);
    const QWidget* window = context ? context->window() : nullptr;
    // Without a window to measure, 1280 by 720 stands in. The content height below is then 612 -
    // 48 - 40 = 524.
    const QSize room = window ? window->size() : QSize(1280, 720);
    GlobalDialogOptions frame;
    frame.header = view->makeTitle();
    // Leaves 48 pixels of the window's width free. In a window 1280 wide the ceiling is 1232, so
    // 1000 stays as it is and 1240 is cut to 1232.
    frame.width = std::min(touchModeAdaptiveValue(1000, 1240), room.width() - 48);
    // 85 % of the window in all: the content's share after the header and the padding.
    frame.height = int(room.height() * 0.85) - 48 - 40;
    // Closing from the frame goes through the view's close(), so it takes the same path as a pick
    // and finishes the layer through onFinished.
    frame.onClose = [guard] {
        if (guard)
            guard->close(std::nullopt);
    };
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("ServiceSaleLookupFrame"));
    DialogLayer* layer = dialog->makeLayer(false);
    // Shared between this coroutine and the callback, so the callback never writes through a
    // reference to a local variable.
    auto result = std::make_shared<std::optional<QList<ServiceIntakeSaleLine>>>();
    QPointer<DialogLayer> guardedLayer(layer);
    view->onFinished = [result, guardedLayer](std::optional<QList<ServiceIntakeSaleLine>> lines) {
        *result = std::move(lines);
        if (guardedLayer)
            guardedLayer->finish();
    };
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    co_return *result;
}

// Attaches an external line and, if the intake answers that a customer is to be created, opens the
// customer editor filled from the line's address. The intake and the line are taken by value
// because the coroutine may outlive the caller's own copies.
QCoro::Task<void> onServiceOrderIntakeExternalSaleLinePicked(QWidget* context,
                                                             std::shared_ptr<ServiceOrderIntakeCubit> intake,
                                                             ServiceIntakeSaleLine line)
{
    QPointer<QWidget> guard(context);
    auto picking = intake->onExternalSaleLinePicked(line, std::nullopt);
    const bool creates = co_await std::move(picking);
    if (!creates || !line.customerAddress || !guard || intake->isClosed())
        co_return;
    const ServiceOrderIntakeState& s = intake->state();
    // The intake may have moved on during the await. If another sale is attached by now, or a
    // customer has been set, the editor would serve an outdated line, so it is not opened.
    if (!s.attachedSale || *s.attachedSale != line || s.customer)
        co_return;
    const ServiceIntakeNewCustomerEditor editor = openerSet<ServiceOrderIntakeOpeners>().newCustomerEditor.function();
    if (!editor)
        co_return;
    const OrderAddress address = serviceIntakeNewCustomerAddress(*line.customerAddress);
    auto editing = editor(context, address, serviceIntakeKnownCountry(line.customerAddress->countryCode));
    const std::optional<Customer> customer = co_await std::move(editing);
    // A dismissed editor returns no customer. The sale stays attached and the customer stays
    // unset.
    if (!customer || !guard || intake->isClosed())
        co_return;
    auto changing = intake->onCustomerChanged(*customer);
    co_await std::move(changing);
}

// Runs the lookup from the form: collects the arguments from the intake, waits for the dialog,
// applies the choice and decides where the focus goes. It does nothing while the intake is locked
// for lookups.
QCoro::Task<void> onOpenServiceOrderIntakeSaleLookup(QWidget* context, std::shared_ptr<ServiceOrderIntakeCubit> intake,
                                                     std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                                     ServiceOrderIntakeSaleLookupFocus focus, QString text,
                                                     QList<ServiceIntakeSaleLine> lines)
{
    if (!intake || intake->state().isLookupLocked())
        co_return;
    QPointer<QWidget> guard(context);
    // The focus nodes belong to the form and can be deleted while the dialog is open, so they are
    // tracked here and read again only when needed.
    QPointer<FocusNode> customerNode(focus.customer);
    QPointer<FocusNode> returnNode(focus.returnTo);
    QPointer<FocusNode> afterNode(focus.afterCustomer);
    // Only a lookup by text is announced to the intake. One opened on given lines asks for no
    // text.
    if (lines.isEmpty())
        intake->onSaleLookupAsked(text);
    const ServiceOrderIntakeState& s = intake->state();
    ServiceOrderIntakeSaleLookupDialogArgs args;
    args.customer = s.customer;
    args.text = text.trimmed();
    args.model = s.saleLookupModel();
    // Stores are passed only once they have loaded; without options, or before that, the arguments
    // keep their default.
    if (options && options->state().stores.data)
        args.stores = *options->state().stores.data;
    args.location = intake->zone();
    args.user = intake->user();
    args.orders = OrderRepository(intake->serviceRepository().api());
    args.receipts = ReceiptRepository(intake->serviceRepository().api());
    args.intakeCubit = intake;
    args.optionsCubit = options;
    args.lines = lines;
    // An intake without a batch limit takes a single unit.
    args.maxUnits = s.batchLimit().value_or(1);
    args.registeredLineUids = QSet<QString>(s.batch.registeredLineUids.begin(), s.batch.registeredLineUids.end());
    std::weak_ptr<ServiceOrderIntakeCubit> weak = intake;
    args.onTextAsked = [weak](const QString& asked) {
        if (auto i = weak.lock())
            i->onSaleLookupAsked(asked);
    };
    auto opening = ServiceOrderIntakeSaleLookupDialog::open(context, std::move(args));
    const std::optional<QList<ServiceIntakeSaleLine>> chosen = co_await std::move(opening);
    if (!guard || intake->isClosed())
        co_return;
    // A dismissal leaves the intake's sale as it is and returns the focus to where the lookup was
    // started.
    if (!chosen || chosen->isEmpty()) {
        saleLookupFocusLater(guard, returnNode);
        co_return;
    }
    const ServiceIntakeSaleLine first = chosen->first();
    // The conditional covers the whole "or": if the line brings a customer or the intake has one,
    // the focus goes past the customer field, otherwise onto it.
    FocusNode* next = !first.customerUid.isEmpty() || intake->state().customer ? afterNode.data() : customerNode.data();
    if (first.source == ServiceIntakeSaleSourceENUM::external) {
        // Foresees whether the call below may open the customer editor. If so, no focus move is
        // scheduled beforehand, as it could pull the focus out of that editor.
        const bool createsCustomer =
            serviceIntakeExternalCustomerStart(first).kind == ServiceIntakeExternalCustomerStepENUM::create
            && !intake->state().customer && first.customerAddress.has_value();
        if (!createsCustomer)
            saleLookupFocusLater(guard, next);
        auto picking = onServiceOrderIntakeExternalSaleLinePicked(guard, intake, first);
        co_await std::move(picking);
        // Waits as long as the delay in saleLookupFocusLater(), so the move scheduled above has
        // had its turn before the focus is examined.
        auto waiting = delayBoundTo(guard, 20);
        const bool waited = co_await std::move(waiting);
        if (!waited || !guard || intake->isClosed())
            co_return;
        // Worked out anew, because the pick or the editor may have set a customer in the meantime.
        FocusNode* target = intake->state().customer ? afterNode.data() : customerNode.data();
        // After a possible customer creation the focus moves only if no widget has it or it still
        // rests on the starting node, so a field the user has entered keeps it. Otherwise it is
        // corrected only where this function put it: if it sits on the customer field but a
        // customer has since been found, it moves on to the node after it.
        if (createsCustomer) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused || (returnNode && returnNode->hasFocus()))
                saleLookupFocusLater(guard, target);
        } else if (next && next->hasFocus() && next != target) {
            saleLookupFocusLater(guard, target);
        }
        co_return;
    }
    // The customer from the intake's start is kept only if the chosen line is from the same order
    // as the first given line. Opened on lines of order A, a pick from A passes that customer on;
    // a pick from order B passes none.
    std::optional<QString> customerUid;
    const std::optional<ServiceOrderIntakeStart>& start = intake->state().start;
    if (!lines.isEmpty() && first.orderUid == lines.first().orderUid && start && start->customerUid
        && !start->customerUid->isEmpty())
        customerUid = start->customerUid;
    // Started without waiting, so the focus move below does not depend on how long the intake
    // takes to process the lines.
    spawn(intake->onSaleLinesPicked(*chosen, customerUid), QStringLiteral("ServiceOrderIntakeSaleLookup.picked"));
    saleLookupFocusLater(guard, next);
}

void onRemoveServiceOrderIntakeSale(QWidget* context, const std::shared_ptr<ServiceOrderIntakeCubit>& intake,
                                    FocusNode* focus)
{
    if (!intake || intake->state().isLookupLocked())
        return;
    intake->onSaleRemoved();
    saleLookupFocusLater(context, focus);
}

// Reads the order behind a line and shows it in view mode. External lines, and lines without an
// order uid, have no order to read here and are skipped.
QCoro::Task<void> onOpenServiceOrderIntakeSaleOrder(QWidget* context, std::shared_ptr<ServiceOrderIntakeCubit> intake,
                                                    ServiceIntakeSaleLine line)
{
    if (!intake || line.source == ServiceIntakeSaleSourceENUM::external || line.orderUid.isEmpty())
        co_return;
    QPointer<QWidget> guard(context);
    std::optional<Order> order;
    // The failure is stored rather than handled in the catch block, so that the banner appears
    // only after the overlay's scope has ended.
    std::exception_ptr failure;
    {
        // This block bounds the overlay's hold: it ends on success and on failure alike, before a
        // banner or the order dialog is shown.
        LoadingOverlayHold overlay;
        if (context)
            overlay = GlobalLoadingOverlayWidget::of(context)->hold();
        try {
            OrderRepository orders(intake->serviceRepository().api());
            auto reading = orders.getOrder(line.orderUid, line.storeUid, intake->user().tenantUid);
            order = co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!guard)
        co_return;
    if (failure) {
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
        co_return;
    }
    OrderDetailsDialogOptions options;
    options.viewMode = true;
    options.hideActions = true;
    options.showReadOnlyReceipts = true;
    options.opensServiceOrdersReadOnly = intake->opensServiceOrdersReadOnly();
    // If no opener is registered or the read gave no order, the function ends without a message.
    const auto& open = openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog;
    if (!open || !order)
        co_return;
    auto opening = open(guard, *order, options);
    co_await std::move(opening);
}

} // namespace tallyra
