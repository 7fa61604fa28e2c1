/*
 * Runs the service order intake as one dialog whose content follows the state of two cubits: the
 * intake's own and the service options. While no service type is set it shows the type picker,
 * after that the form, and for a batch the result view. open() gathers the environment, creates
 * the intake cubit, shows the dialog in a frame and waits; finish() hands the result to onClosed,
 * which stores it and pops the frame, and that lets open() go on. The free functions at the end
 * wrap open() for a page and for a finished sale.
 */
#include "service/service_order_intake/service_order_intake_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/diagnostics/named_log.h"
#include "core/extensions/focus_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "data/device/device_context_helpers.h"
#include "data/models/order/order.h"
#include "features/exclude_focus/exclude_focus.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_follow_ups.h"
#include "service/service_order_intake/rules/service_intake_print.h"
#include "service/service_order_intake/rules/service_intake_start.h"
#include "service/service_order_intake/service_order_intake_form_view.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/service_orders/service_orders_options_source.h"
#include "service/service_orders/service_staff_notice.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/widgets/service_type_icon_view.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"
#include "widgets/wrap/wrap_item.h"

namespace tallyra {

namespace {

const QString kIntakeDialogLog = QStringLiteral("service intake dialog");
constexpr char32_t kIntakeHandymanGlyph = 0xF10B;

bool intakeDialogTouchMode() { return touchModeAdaptiveValue(false, true); }

// Measures the top-level window of the given widget, which may be null. A window without a width
// yet falls back to the primary screen's available area, and with no screen at all to 1280.
int intakeDialogScreenWidth(const QWidget* context)
{
    const QWidget* window = context ? context->window() : nullptr;
    if (window && window->width() > 0)
        return window->width();
    const QScreen* screen = QApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 1280;
}

int intakeDialogScreenHeight(const QWidget* context)
{
    const QWidget* window = context ? context->window() : nullptr;
    if (window && window->height() > 0)
        return window->height();
    const QScreen* screen = QApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 720;
}

// Returns an empty list both when the types have not loaded and when all of them are deprecated. A
// caller that must tell these apart has to look at the loading state first, as the picker's
// render() does.
QList<ServiceType> intakeDialogUsableTypes(const ServiceOrdersOptionsState& options)
{
    QList<ServiceType> usable;
    if (options.serviceTypes.data)
        for (const ServiceType& t : *options.serviceTypes.data)
            if (!t.deprecated)
                usable.append(t);
    return usable;
}

// The box comes back without a parent; render() gives it one by adding it to the picker's column.
// The layout in turn makes the child part of the box.
QWidget* intakeDialogBox240(QWidget* child)
{
    auto* box = new QWidget;
    box->setFixedHeight(240);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(child, 0, Qt::AlignCenter);
    return box;
}

} // namespace

// Walks from the widget itself up through its parents, and the nearest holder wins. An intake
// dialog without options is passed over and the walk goes on, while the first options source ends
// it with whatever it holds. A null result makes open() create options of its own.
std::shared_ptr<ServiceOrdersOptionsCubit> serviceIntakeOptionsOf(const QWidget* context)
{
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* intake = qobject_cast<const ServiceOrderIntakeDialog*>(w); intake && intake->optionsCubit())
            return intake->optionsCubit();
        if (auto* source = dynamic_cast<const ServiceOrdersOptionsSource*>(w))
            return source->optionsCubit();
    }
    return nullptr;
}

// ---- Type picker ----

ServiceOrderIntakeTypePickerWidget::ServiceOrderIntakeTypePickerWidget(
    std::shared_ptr<ServiceOrdersOptionsCubit> options, std::shared_ptr<ServiceOrderIntakeCubit> cubit, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("ServiceOrderIntakeTypePicker"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (m_options)
        connect(m_options.get(), &CubitBase::changed, this, &ServiceOrderIntakeTypePickerWidget::render);
    render();
}

GlobalTextFieldSearchWidget* ServiceOrderIntakeTypePickerWidget::searchField() const { return m_search; }

QLabel* ServiceOrderIntakeTypePickerWidget::noMatch() const { return m_noMatch; }

// Static, so that the dialog can work out the width from the number of usable types without asking
// a picker.
int ServiceOrderIntakeTypePickerWidget::dialogWidth(const QWidget* context, int usableCount)
{
    // The kit's tiles with the room their focus border takes outside them.
    const int tile = GlobalWrapItem::sizeOf(WrapItemTypeENUM::feature).width() + 2 * GlobalWrapItem::kOutside;
    return serviceIntakeTypePickerDialogWidth(usableCount, intakeDialogScreenWidth(context), tile);
}

// Reduces the options state to two strings, the kind of content and its details, and rebuilds the
// body only when one of them differs from last time. Loading is tested first, so a reload replaces
// the tiles with the working indicator even if older types are still held. An empty list and a
// list of only deprecated types get different messages.
void ServiceOrderIntakeTypePickerWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrdersOptionsState none;
    const ServiceOrdersOptionsState& o = m_options ? m_options->state() : none;
    const AsyncData<QList<ServiceType>>& types = o.serviceTypes;
    QString state;
    QString shape;
    if (types.isInProgress() || types.isIdle()) {
        state = QStringLiteral("working");
    } else if (types.isError()) {
        state = QStringLiteral("error");
        // The error text is part of the comparison, so a second failure with another message is
        // drawn anew.
        shape = types.error.value_or(QString());
    } else if (!types.data || types.data->isEmpty()) {
        state = QStringLiteral("empty");
    } else {
        m_types = intakeDialogUsableTypes(o);
        state = m_types.isEmpty() ? QStringLiteral("deprecated") : QStringLiteral("tiles");
        // Uid, name and icon of each usable type go into the comparison. A type "u1" named
        // "Repair" with icon "tool" adds "u1/Repair/tool|", so renaming it or changing its icon
        // rebuilds the tiles.
        for (const ServiceType& t : m_types)
            shape += t.serviceTypeUid + QLatin1Char('/') + t.name + QLatin1Char('/') + t.iconKey + QLatin1Char('|');
    }
    // Leaving here when nothing shown has changed keeps the search field, its text and its focus
    // through unrelated changes of the options.
    if (state == m_state && shape == m_shape)
        return;
    m_state = state;
    m_shape = shape;
    // deleteLater() removes the old body only once control is back in the event loop, so it is
    // hidden now to keep it from showing beside the new one. The delay also lets a button inside
    // it, such as retry, finish its own click.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // Cleared by hand because the old widgets still exist at this point. renderTiles() takes a
    // null m_search to mean that the first tile should get the focus.
    m_search = nullptr;
    m_noMatch = nullptr;
    m_tiles.clear();
    m_tilesSlot = nullptr;
    if (state == QLatin1String("working")) {
        m_body = intakeDialogBox240(new GlobalWorkingIndicatorWidget(50));
    } else if (state == QLatin1String("error")) {
        // A weak pointer keeps the retry button from holding the options cubit alive; a press
        // after the cubit is gone does nothing.
        std::weak_ptr<ServiceOrdersOptionsCubit> options = m_options;
        m_body = intakeDialogBox240(GlobalErrorWidget::retry(
            [options] {
                if (auto held = options.lock())
                    spawn(held->onRetryFailedOptions(), kIntakeDialogLog);
            },
            failureText(types.error)));
    } else if (state == QLatin1String("empty")) {
        m_body = intakeDialogBox240(new GlobalDataEmptyWidget(
            l.serviceIntakeNoServiceTypesTitle(), kIntakeHandymanGlyph, l.serviceIntakeNoServiceTypesBody()));
    } else if (state == QLatin1String("deprecated")) {
        m_body = intakeDialogBox240(new GlobalDataEmptyWidget(l.serviceIntakeAllServiceTypesDeprecatedTitle(),
                                                              kIntakeHandymanGlyph,
                                                              l.serviceIntakeAllServiceTypesDeprecatedBody()));
    } else {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(20, 16, 20, 20);
        column->setSpacing(0);
        auto* heading = new QLabel(l.serviceIntakeChooseServiceType());
        heading->setTextFormat(Qt::PlainText);
        heading->setWordWrap(true);
        heading->setContentsMargins(4, 0, 4, 0);
        ControlStyles::textStyle(heading, ThemeManager::instance().theme().textTheme.titleLarge);
        column->addWidget(heading);
        // Eight usable types still go without a search field; the ninth brings it. The field then
        // takes the focus instead of the first tile.
        if (m_types.size() > 8) {
            column->addSpacing(16);
            GlobalTextFieldSearchOptions search;
            search.hint = l.serviceIntakeServiceTypeSearchHint();
            search.autofocus = true;
            QPointer<ServiceOrderIntakeTypePickerWidget> self(this);
            search.onChanged = [self](const QString& text) {
                if (!self)
                    return;
                self->m_searchText = text;
                self->renderTiles();
            };
            search.onCleared = [self] {
                if (!self)
                    return;
                self->m_searchText.clear();
                self->renderTiles();
            };
            m_search = new GlobalTextFieldSearchWidget(search);
            m_search->setObjectName(QStringLiteral("ServiceOrderIntakeTypeSearch"));
            column->addWidget(m_search);
        }
        column->addSpacing(16);
        // A slot of its own for the tiles lets renderTiles() replace them on each search change
        // without touching the heading or the field being typed in.
        m_tilesSlot = new QVBoxLayout;
        m_tilesSlot->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_tilesSlot);
        m_body = body;
        renderTiles();
    }
    m_column->addWidget(m_body);
}

// Filters m_types by the search text and replaces the content of the slot with either the matching
// tiles or a no-match label. Both render() and the search callbacks call it; in the states without
// tiles the slot is null and it does nothing.
void ServiceOrderIntakeTypePickerWidget::renderTiles()
{
    if (!m_tilesSlot)
        return;
    if (m_tilesBox) {
        m_tilesBox->hide();
        m_tilesBox->deleteLater();
    }
    m_tiles.clear();
    m_noMatch = nullptr;
    QList<ServiceType> shown;
    for (const ServiceType& t : m_types)
        if (StringX::matchesSearchWords(t.name, m_searchText))
            shown.append(t);
    // The tiles are only built when at least one type is usable, so an empty list here comes from
    // the search words.
    if (shown.isEmpty()) {
        m_noMatch = new QLabel(AppLocalizations::current().serviceOrdersFilterNoMatch());
        m_noMatch->setTextFormat(Qt::PlainText);
        m_noMatch->setContentsMargins(4, 0, 4, 0);
        ControlStyles::textStyle(m_noMatch, ThemeManager::instance().theme().textTheme.bodyMedium);
        // The label takes the place of the tile area, so the next call removes it in the same way.
        m_tilesBox = m_noMatch;
        m_tilesSlot->addWidget(m_noMatch);
        return;
    }
    // With a search field present no tile may ask for the focus: the tiles are rebuilt as the text
    // changes, and each rebuild would pull the focus out of the field.
    const bool autofocus = m_search.isNull();
    auto cubitRef = m_cubit;
    for (int i = 0; i < shown.size(); ++i) {
        const ServiceType type = shown.at(i);
        auto* tileBody = new QWidget;
        auto* tileColumn = new QVBoxLayout(tileBody);
        tileColumn->setContentsMargins(8, 8, 8, 8);
        tileColumn->setSpacing(6);
        tileColumn->addWidget(new ServiceTypeIconView(type.iconKey, 40), 0, Qt::AlignHCenter);
        tileColumn->addWidget(new WrapTileTextView(type.name, 2), 0);
        GlobalWrapItemOptions options;
        options.type = WrapItemTypeENUM::feature;
        options.body = tileBody;
        options.selectionType = SelectionTypeENUM::checkbox;
        options.autofocus = autofocus && i == 0;
        // Captures the cubit and a copy of the type, not the picker, since the dialog replaces the
        // picker as soon as the state has a service type.
        options.onPressed = [cubitRef, type] { spawn(cubitRef->onServiceTypePicked(type), kIntakeDialogLog); };
        auto* tile = new GlobalWrapItem(options);
        tile->setObjectName(QStringLiteral("ServiceOrderIntakeTypeTile/") + type.serviceTypeUid);
        m_tiles.append(tile);
    }
    auto* wrap = new GlobalWrapItemsWidget(m_tiles, 14);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(wrap);
    scroll->setWidget(content);
    // The tiles scroll beyond 60 percent of the window's height: a window 1000 high gives them at
    // most 600.
    const int maxHeight = int(intakeDialogScreenHeight(this) * 0.6);
    scroll->setMaximumHeight(maxHeight);
    // Rounds up to whole rows: 7 tiles in 3 columns give (7 + 3 - 1) / 3 = 3. The columns are
    // counted from all usable types, not from the matches, in keeping with the dialog's width,
    // which a search does not change either.
    const int rows = (int(shown.size()) + serviceIntakeTypePickerColumns(int(m_types.size())) - 1)
        / serviceIntakeTypePickerColumns(int(m_types.size()));
    // Asks for enough height to show all rows, with 14 between them as in the wrap above. Three
    // rows of tiles 100 high need 300 + 28 + 16 = 344. Taking the smaller value keeps the minimum
    // from exceeding the maximum just set.
    scroll->setMinimumHeight(
        std::min(maxHeight, rows * GlobalWrapItem::sizeOf(WrapItemTypeENUM::feature).height() + (rows - 1) * 14 + 16));
    m_tilesBox = scroll;
    m_tilesSlot->addWidget(scroll);
    // The dialog's layer takes the focus when it opens: the first tile asks for it after that.
    if (autofocus && !m_tiles.isEmpty())
        FocusNodeX::requestFocusDelayed(m_tiles.first());
}

// ---- Dialog ----

int ServiceOrderIntakeDialog::columnWidth() { return serviceIntakeColumnWidth(intakeDialogTouchMode()); }

int ServiceOrderIntakeDialog::minimumColumnWidth() { return serviceIntakeMinimumColumnWidth(intakeDialogTouchMode()); }

ServiceOrderIntakeDialog::ServiceOrderIntakeDialog(std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                                   std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                   ServiceOrderIntakeCustomerOpeners customers, QString currencyCode,
                                                   QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_cubit(std::move(cubit)), m_customers(std::move(customers)),
      m_currencyCode(std::move(currencyCode))
{
    setObjectName(QStringLiteral("ServiceOrderIntakeDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Remembers the registration as it stands, so that onStateChanged() reacts only to what
    // happens from here on. The intake cubit must not be null, whereas the options may be.
    m_registration = m_cubit->state().registration;
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeDialog::onStateChanged);
    if (m_options)
        connect(m_options.get(), &CubitBase::changed, this, &ServiceOrderIntakeDialog::render);
    render();
}

ServiceOrderIntakeDialog::~ServiceOrderIntakeDialog() = default;

ServiceOrderIntakeFormView* ServiceOrderIntakeDialog::formView() const { return m_form; }

ServiceOrderIntakeResultView* ServiceOrderIntakeDialog::resultView() const { return m_result; }

// The frame is built around the dialog and so can only be handed over afterwards. Until then
// placeFrame() does nothing, which is why the size is set here once more.
void ServiceOrderIntakeDialog::setFrame(GlobalDialog* frame)
{
    m_frame = frame;
    placeFrame();
}

// Without a service type the width follows the number of usable types; with one it depends on
// whether there are placements, on touch mode and on the window's width.
int ServiceOrderIntakeDialog::wantedWidth() const
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    if (!s.serviceType) {
        const int usable = m_options ? int(intakeDialogUsableTypes(m_options->state()).size()) : 0;
        return ServiceOrderIntakeTypePickerWidget::dialogWidth(this, usable);
    }
    return serviceIntakeDialogWidth(s.hasPlacements(), intakeDialogTouchMode(), intakeDialogScreenWidth(this));
}

bool ServiceOrderIntakeDialog::fillsHeight() const { return m_cubit->state().serviceType.has_value(); }

void ServiceOrderIntakeDialog::placeFrame()
{
    if (!m_frame)
        return;
    m_frame->setFixedWidth(wantedWidth());
    // A form fills the height the layer gives; the picker takes what it needs.
    m_frame->setMaximumHeight(fillsHeight() ? QWIDGETSIZE_MAX - 1 : QWIDGETSIZE_MAX);
    // Posted rather than sent, so the new layout is worked out after the current change is done.
    // The event queue takes ownership of the event and deletes it.
    QCoreApplication::postEvent(m_frame, new QEvent(QEvent::LayoutRequest));
}

// Handles the outcome of a registration before drawing. A completed one with a result closes the
// dialog, a failed one shows a banner and leaves the dialog open, and any other change goes
// straight to render().
void ServiceOrderIntakeDialog::onStateChanged()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    if (!(s.registration == m_registration)) {
        // Stored before anything reacts to it: otherwise each later state change would look like a
        // new outcome and show the same banner again.
        m_registration = s.registration;
        if (s.registration.isComplete() && s.registration.result) {
            // A copy, so the order does not depend on the cubit's state while the dialog is being
            // closed.
            const ServiceOrder order = *s.registration.result;
            const QMap<ServiceOrderPrintTypeENUM, ServiceIntakePrint> prints = s.printsOf(order.serviceOrderUid);
            if (const std::optional<ServiceIntakePrintBanner> banner = serviceIntakePrintBanner(
                    prints, ServiceIntakePrintTypeX::failedText, ServiceIntakePrintTypeX::unknownText)) {
                if (banner->isError)
                    GlobalBanner::showErrorBanner(banner->text);
                else
                    GlobalBanner::showWarningBanner(banner->text);
            }
            // Returns without rendering, since the dialog is on its way out and needs no new
            // content.
            finish(ServiceOrderIntakeDialogResult{order, true});
            return;
        }
        if (s.registration.isError())
            GlobalBanner::showErrorBanner(failureText(s.registration.error));
    }
    render();
}

void ServiceOrderIntakeDialog::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const ServiceOrdersOptionsState none;
    const ServiceOrdersOptionsState& o = m_options ? m_options->state() : none;
    // Staff notices first.
    const QString tenantNotice = o.tenantStaffNotice();
    const QString storeNotice = o.storeStaffNotice();
    // The separator keeps the two notices apart in the comparison. Without it, a text moving from
    // the tenant's notice to the store's would give the same string and the old box would stay.
    const QString noticeShape = tenantNotice + QChar(0x1F) + storeNotice;
    if (noticeShape != m_noticeShape) {
        m_noticeShape = noticeShape;
        if (m_notice) {
            m_notice->hide();
            m_notice->deleteLater();
        }
        if (!tenantNotice.isEmpty() || !storeNotice.isEmpty()) {
            const std::optional<ServiceStore> store = o.storeFor(m_cubit->user().storeUid);
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(20, 12, 20, 0);
            column->addWidget(
                new ServiceStaffNoticeWidget(tenantNotice, storeNotice, store ? store->name : QString(), true));
            m_notice = box;
            // Inserted at the top because the notices can arrive after the picker or form is
            // already in the column.
            m_column->insertWidget(0, box);
        }
    }
    QString shape;
    // The missing service type is tested first, so the picker wins over a batch result.
    if (!s.serviceType)
        shape = QStringLiteral("picker");
    else if (s.hasBatchResult())
        shape = QStringLiteral("result");
    else
        shape = QStringLiteral("form");
    // The view is replaced only when its kind changes. Other state changes leave the form in place
    // together with what it holds, such as focus and scroll position.
    if (shape != m_shape) {
        m_shape = shape;
        for (QWidget* w : {static_cast<QWidget*>(m_picker.data()), static_cast<QWidget*>(m_form.data()),
                           static_cast<QWidget*>(m_result.data())})
            if (w) {
                w->hide();
                // Deleted later because the change can come from a press on a tile inside the
                // picker, which must be able to finish its own handling.
                w->deleteLater();
            }
        QPointer<ServiceOrderIntakeDialog> self(this);
        if (shape == QLatin1String("picker")) {
            m_picker = new ServiceOrderIntakeTypePickerWidget(m_options, m_cubit);
            m_column->addWidget(m_picker);
        } else if (shape == QLatin1String("result")) {
            m_result = new ServiceOrderIntakeResultView(
                m_cubit,
                [self] {
                    // Goes through onClose(), so closing from the result view meets the same
                    // checks and question as closing from the frame.
                    if (self)
                        spawn(self->onClose(), kIntakeDialogLog);
                },
                ServiceOrderIntakeResultOpeners::standard(m_cubit));
            m_column->addWidget(m_result, 1);
            // Placing it alone left it hidden behind the staff notices.
            m_result->show();
        } else {
            m_form = new ServiceOrderIntakeFormView(m_cubit, m_options, m_customers, m_currencyCode);
            m_column->addWidget(m_form, 1);
        }
    }
    // Done on each render, not just when the view changes: the width also depends on the number of
    // usable types and on placements, which can change within the same view.
    placeFrame();
}

// Decides whether a request to close goes through. It is ignored once the dialog has finished,
// while the question is already open and while a registration runs. If a unit's outcome is
// unknown, the user has to confirm first.
QCoro::Task<void> ServiceOrderIntakeDialog::onClose()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    if (m_finished || m_asking || s.isRegistering())
        co_return;
    if (s.hasUnknownUnit()) {
        const AppLocalizations& l = AppLocalizations::current();
        QPointer<ServiceOrderIntakeDialog> self(this);
        GlobalConfirmDialogOptions options;
        options.title = l.serviceIntakeCloseUnknownTitle();
        options.bodyText = l.serviceIntakeCloseUnknownBody();
        options.autofocusPrimaryButton = false;
        // The focus starts on cancel, not on the button that closes.
        options.autofocusCancelButton = true;
        m_asking = true;
        auto asking = GlobalConfirmDialog::open(this, GlobalConfirmDialogType::close, options);
        const std::optional<bool> confirmed = co_await std::move(asking);
        // The dialog can be destroyed while the question is open, so no member may be touched
        // before this check.
        if (!self)
            co_return;
        m_asking = false;
        // Both a refusal and a question dismissed without an answer keep the dialog open.
        if (confirmed != true)
            co_return;
    }
    // Read anew, since the state can have moved on during the question. If only an existing case
    // was changed, the result has no order and registered is false; if nothing happened at all,
    // there is no result.
    const ServiceOrderIntakeState& now = m_cubit->state();
    if (now.hasRegistered || now.hasChangedCase)
        finish(ServiceOrderIntakeDialogResult{std::nullopt, now.hasRegistered});
    else
        finish(std::nullopt);
}

// Ends the dialog once; the first result counts. A registration can complete while onClose() waits
// for its answer, and the later call is then dropped here.
void ServiceOrderIntakeDialog::finish(std::optional<ServiceOrderIntakeDialogResult> result)
{
    if (m_finished)
        return;
    m_finished = true;
    if (onClosed) {
        // Runs a copy because the callback pops the frame, which can destroy this dialog and the
        // stored function with it.
        auto closed = onClosed;
        closed(std::move(result));
    }
}

// Uses the environment from the arguments or else the registered one; with neither it logs and
// returns no result, without showing anything. Options come from the arguments, then from the
// nearest holder above the context, then from a new cubit.
QCoro::Task<std::optional<ServiceOrderIntakeDialogResult>> ServiceOrderIntakeDialog::open(QWidget* context, Args args)
{
    std::optional<ServiceOrderIntakeEnvironment> environment = args.environment;
    if (!environment && openerSet<ServiceOrderIntakeOpeners>().environment)
        environment = openerSet<ServiceOrderIntakeOpeners>().environment(context);
    if (!environment) {
        namedLog(lcService(), kIntakeDialogLog, QStringLiteral("no intake environment is registered"));
        co_return std::nullopt;
    }
    std::shared_ptr<ServiceOrdersOptionsCubit> options =
        args.optionsCubit ? args.optionsCubit : serviceIntakeOptionsOf(context);
    // Opened where no page holds the service options: a holder of its own, ended with the dialog.
    std::shared_ptr<ServiceOrdersOptionsCubit> ownOptions;
    if (!options) {
        ownOptions = ServiceOrdersOptionsCubit::create(environment->inputs.products, environment->inputs.service,
                                                       environment->inputs.user);
        options = ownOptions;
    }
    ServiceOrderIntakeInputs inputs = environment->inputs;
    inputs.options = options;
    inputs.start = args.start;
    inputs.opensServiceOrdersReadOnly = args.opensServiceOrdersReadOnly;
    auto cubit = std::make_shared<ServiceOrderIntakeCubit>(std::move(inputs));
    auto* dialog = new ServiceOrderIntakeDialog(options, cubit, environment->customers, environment->currencyCode);
    // Started without waiting for it, so the dialog can appear while the intake is still being
    // initialised.
    spawn(cubit->onInit(), kIntakeDialogLog);
    auto shown = openFramed(context, dialog);
    const std::optional<ServiceOrderIntakeDialogResult> result = co_await std::move(shown);
    // The intake cubit belongs to this call and is closed once the dialog has ended. Options are
    // closed only if they were created here; borrowed ones stay open for their owner.
    cubit->close();
    if (ownOptions)
        ownOptions->close();
    co_return result;
}

QCoro::Task<std::optional<ServiceOrderIntakeDialogResult>>
ServiceOrderIntakeDialog::openFramed(QWidget* context, ServiceOrderIntakeDialog* dialog)
{
    // Shared between this coroutine and the onClosed callback. It stays empty if the layer ends
    // without finish() having run.
    auto result = std::make_shared<std::optional<ServiceOrderIntakeDialogResult>>();
    QPointer<ServiceOrderIntakeDialog> guard(dialog);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceIntakeTitle();
    frame.contentPadding = QMargins(0, 0, 0, 0);
    frame.intrinsicWidth = true;
    frame.flexibleContent = true;
    // The frame's close request goes to the dialog, which may refuse it or ask first; the frame is
    // popped only through onClosed.
    frame.onClose = [guard] {
        if (guard)
            spawn(guard->onClose(), kIntakeDialogLog);
    };
    auto* frameDialog = new GlobalDialog(frame, dialog);
    frameDialog->setObjectName(QStringLiteral("ServiceOrderIntakeDialogFrame"));
    QPointer<GlobalDialog> frameGuard(frameDialog);
    // The result is written before the pop, because the pop ends the wait below and the value is
    // read right after it.
    dialog->onClosed = [result, frameGuard](std::optional<ServiceOrderIntakeDialogResult> end) {
        *result = std::move(end);
        if (frameGuard)
            frameGuard->pop();
    };
    dialog->setFrame(frameDialog);
    DialogLayer* layer = frameDialog->makeLayer(false);
    auto shown = openLayer(context, layer);
    co_await std::move(shown);
    co_return *result;
}

// ---- Openings ----

QCoro::Task<std::optional<ListSearchPageLayoutModalResult>> onOpenServiceOrderIntake(QWidget* context)
{
    // The page and the focused widget can both disappear while the dialog is open, so they are
    // held by guarded pointers and checked after each wait.
    QPointer<QWidget> caller(context);
    QPointer<QWidget> focused(QApplication::focusWidget());
    // Nothing behind the dialog takes the focus while it is open.
    QPointer<ExcludeFocusCubit> held(ExcludeFocusWidget::cubitOf(context));
    if (held)
        held->onExcludeFocus();
    ServiceOrderIntakeDialog::Args args;
    args.optionsCubit = serviceIntakeOptionsOf(context);
    auto opening = ServiceOrderIntakeDialog::open(context, std::move(args));
    const std::optional<ServiceOrderIntakeDialogResult> result = co_await std::move(opening);
    if (!caller)
        co_return std::nullopt;
    // Given back before the service order is opened, so the page's focus is no longer held back by
    // this call.
    if (held && !held->isClosed())
        held->onIncludeFocus();
    // A single registered order is shown at once in its own dialog. A result without an order, as
    // from a closed batch, skips this.
    if (result && result->serviceOrder) {
        auto showing = onOpenServiceOrder(caller, result->serviceOrder->serviceOrderUid);
        co_await std::move(showing);
        if (!caller)
            co_return std::nullopt;
    }
    // The focus goes back only after the last dialog has closed, to the widget that had it at the
    // start if that still exists.
    if (focused)
        FocusNodeX::requestFocusDelayed(focused);
    // No result means nothing was registered or changed. Any result gives true, even one whose
    // registered is false because only an existing case was changed.
    if (!result)
        co_return std::nullopt;
    co_return ListSearchPageLayoutModalResult{true};
}

QCoro::Task<std::optional<ServiceOrderIntakeDialogResult>>
onOpenServiceOrderIntakeForSale(QWidget* context, Order order, bool opensServiceOrdersReadOnly)
{
    // Looked up here because the options cubit is built from it, then passed on in the arguments
    // so that open() does not ask for it a second time.
    std::optional<ServiceOrderIntakeEnvironment> environment;
    if (openerSet<ServiceOrderIntakeOpeners>().environment)
        environment = openerSet<ServiceOrderIntakeOpeners>().environment(context);
    if (!environment) {
        namedLog(lcService(), kIntakeDialogLog, QStringLiteral("no intake environment is registered"));
        co_return std::nullopt;
    }
    // An options holder of its own, closed with the dialog, also when it fails.
    auto options = ServiceOrdersOptionsCubit::create(environment->inputs.products, environment->inputs.service,
                                                     environment->inputs.user);
    ServiceOrderIntakeDialog::Args args;
    args.optionsCubit = options;
    args.start = serviceOrderIntakeStartOfOrder(order);
    args.opensServiceOrdersReadOnly = opensServiceOrdersReadOnly;
    args.environment = std::move(environment);
    std::optional<ServiceOrderIntakeDialogResult> result;
    // Holds an exception from the dialog until the options are closed, and then throws it on to
    // the caller unchanged.
    std::exception_ptr failure;
    try {
        auto opening = ServiceOrderIntakeDialog::open(context, std::move(args));
        result = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    // open() treats options from the arguments as borrowed and leaves them open, so closing them
    // falls to this function.
    options->close();
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

} // namespace tallyra
