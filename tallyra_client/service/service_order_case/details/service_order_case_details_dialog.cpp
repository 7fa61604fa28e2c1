/*
 * Shows the details of a service case in a dialog, either as a form with a fixed footer or as
 * read-only rows that scroll by keys; the choice is made once at opening. The static open builds
 * the details controller from the case controller, starts its reads and waits for the layer to
 * end. State changes lead to render: the form makes its rows once and then updates them, while the
 * read-only view rebuilds its rows when its shape text changes. Input goes to the details
 * controller and comes back as a new state, and a save that turns complete closes the dialog.
 */
#include "service/service_order_case/details/service_order_case_details_dialog.h"

#include "core/diagnostics/failure_text.h"
#include "service/service_order_case/details/service_order_case_ready_date_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/enums/service_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/repository/store_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/details/service_order_case_details_widgets.h"
#include "service/service_order_case/rules/service_order_case_details.h"
#include "service/service_order_case/service_order_case_details_traversal_policy.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_orders/service_built_in_lists.h"
#include "service/service_orders/service_order_cells.h"
#include "service/widgets/service_order_ready_date_input.h"
#include "service/widgets/service_type_icon_view.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/scrolling.h"
#include "widgets/text_field.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Each of these strings serves both as the object name of a row and as its key in Rows::byKey, so
// a changed string changes both.
const QString kServiceTypeRow = QStringLiteral("ServiceOrderCaseDetailsServiceType");
const QString kRegisteredRow = QStringLiteral("ServiceOrderCaseDetailsRegistered");
const QString kPriorityRow = QStringLiteral("ServiceOrderCaseDetailsPriority");
const QString kCoverageRow = QStringLiteral("ServiceOrderCaseDetailsCoverage");
const QString kInsurerRow = QStringLiteral("ServiceOrderCaseDetailsInsurer");
const QString kClaimNumberRow = QStringLiteral("ServiceOrderCaseDetailsClaimNumber");
const QString kDeductibleRow = QStringLiteral("ServiceOrderCaseDetailsDeductible");
const QString kExternalNumberRow = QStringLiteral("ServiceOrderCaseDetailsExternalServiceNumber");
const QString kReadyDateRow = QStringLiteral("ServiceOrderCaseDetailsReadyDate");
const QString kJobTypesRow = QStringLiteral("ServiceOrderCaseDetailsJobTypes");
const QString kMaxPriceRow = QStringLiteral("ServiceOrderCaseDetailsMaxPrice");
const QString kEstimatedPriceRow = QStringLiteral("ServiceOrderCaseDetailsEstimatedPrice");

// Pixels scrolled by one press of an arrow key in the read-only dialog.
constexpr int kReadOnlyStep = 48;

QLabel* detailsValueLabel(const QString& text, std::optional<QColor> color = std::nullopt)
{
    auto* label = new QLabel(text);
    // Plain text keeps Qt from reading case data as rich text, so a name with angle brackets is
    // shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    TextStyle style = ThemeManager::instance().theme().textTheme.bodyMedium;
    if (color)
        style = style.withColor(*color);
    ControlStyles::textStyle(label, style);
    return label;
}

// A text trimmed, or the empty value when blank.
QWidget* detailsReadOnlyText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return new ServiceOrderEmptyValueWidget;
    return detailsValueLabel(text.trimmed());
}

// An amount with grouped digits and two decimals, or the empty value for 0.
QWidget* detailsReadOnlyAmount(qint64 hundredths)
{
    // The amount is a count of hundredths, so 125050 is 1250.50. A stored 0 and an amount nobody
    // filled in look the same.
    if (hundredths == 0)
        return new ServiceOrderEmptyValueWidget;
    return detailsValueLabel(Price::fromInt(hundredths).displayable());
}

// Only the zone changes, not the instant. It matters because the callers print the date alone:
// 23:30 UTC is already the next day in a zone two hours ahead.
QDateTime zonedMoment(const api::DateTime& moment, const QTimeZone& zone)
{
    return moment.toQDateTime().toTimeZone(zone);
}

QWidget* detailsServiceTypeValue(const ServiceOrder& c, const AsyncData<ServiceType>& type)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The name comes from the case and can be shown while the type is still being read or after
    // that read failed; only the icon needs the type. A case without a type name gets the empty
    // value and no icon.
    if (type.isComplete() && type.data && !c.serviceTypeName.trimmed().isEmpty()) {
        auto* icon = new ServiceTypeIconView(type.data->iconKey, 16, ThemeManager::instance().palette().accent);
        icon->setObjectName(QStringLiteral("ServiceOrderCaseDetailsServiceTypeIcon"));
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    if (c.serviceTypeName.trimmed().isEmpty())
        row->addWidget(new ServiceOrderEmptyValueWidget, 1);
    else
        row->addWidget(detailsValueLabel(c.serviceTypeName.trimmed()), 1);
    return box;
}

// A text that changes when the drawn service type would change, so callers can compare it with the
// last one instead of rebuilding the widget. For a type named Repair it goes from "Repair/-" while
// reading to "Repair/" and the icon key.
QString detailsServiceTypeShape(const ServiceOrder& c, const AsyncData<ServiceType>& type)
{
    return c.serviceTypeName + QLatin1Char('/')
        + (type.isComplete() && type.data ? type.data->iconKey : QStringLiteral("-"));
}

// What a dropdown of the form shows: the kit's field with the row's focus node.
template <class T>
GlobalDropDownButtonWidget<T>* detailsDropdown(FocusNode* focusNode, QList<T> items, std::optional<T> value,
                                               std::function<QString(const T&)> label, QString search,
                                               std::function<void(const std::optional<T>&)> onChanged, bool required)
{
    GlobalDropDownButtonOptions<T> options;
    options.focusNode = focusNode;
    options.items = std::move(items);
    options.value = std::move(value);
    options.itemLabel = std::move(label);
    options.searchHintText = std::move(search);
    options.showSearch = true;
    // An optional dropdown also gets the text for having no choice; in this dialog that is the
    // insurer. Priority and coverage are required.
    options.isRequired = required;
    if (!required)
        options.emptyText = AppLocalizations::current().serviceIntakeInsurerNone();
    options.variant = DropdownVariant::outlined;
    options.onChanged = std::move(onChanged);
    return new GlobalDropDownButtonWidget<T>(options);
}

// Folds the companies into one number that depends on their order and count; overflow just wraps,
// as the type is unsigned. Two companies with hashes 5 and 7 give 2, then 2 * 31 + 5 = 67, then 67
// * 31 + 7 = 2084; swapped they give 2144.
std::size_t companiesHash(const QList<InsuranceCompany>& companies)
{
    std::size_t h = std::size_t(companies.size());
    for (const InsuranceCompany& company : companies)
        h = h * 31 + company.hash();
    return h;
}

} // namespace

// The widgets that later builds must find again, with the shape texts that tell whether a part
// needs to be remade. The dropdowns are replaced during the dialog's life, so they are held by
// QPointer, which turns null when the widget is destroyed. The text fields are made once in build
// and keep plain pointers. The read-only view uses only byKey.
struct ServiceOrderCaseDetailsDialog::Rows {
    QHash<QString, ServiceOrderCaseDetailRowWidget*> byKey;
    QString serviceTypeShape;
    QPointer<GlobalDropDownButtonWidget<PriorityENUM>> priority;
    QPointer<GlobalDropDownButtonWidget<ServiceOrderCoverageENUM>> coverage;
    QString insurerShape;
    QPointer<GlobalDropDownButtonWidget<InsuranceCompany>> insurer;
    ServiceOrderCaseDetailsTextFieldWidget* claimNumber = nullptr;
    ServiceOrderCaseDetailsTextFieldWidget* deductible = nullptr;
    ServiceOrderCaseDetailsTextFieldWidget* externalNumber = nullptr;
    ServiceOrderCaseDetailsTextFieldWidget* maxPrice = nullptr;
    ServiceOrderCaseDetailsTextFieldWidget* estimatedPrice = nullptr;
    QString linesShape;
};

// Returns without a dialog when the context, the controller, the case or its reach is missing.
// Otherwise it completes when the layer has ended, so a caller can await the whole visit.
QCoro::Task<void> ServiceOrderCaseDetailsDialog::open(QWidget* context,
                                                      std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    if (!context || !caseCubit)
        co_return;
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrder> serviceOrder = s.serviceOrder.data;
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (!serviceOrder || !reach)
        co_return;
    // Read once: the dialog keeps the form or the read-only layout it was built with, even if the
    // reach changes while it is open.
    const bool editable = reach->canEditOrder();
    DeviceManager& device = DeviceManager::instance();
    const QTimeZone zone = serviceCalendarZone(device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt);
    const QString currencyCode = device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
    const ServiceRepository service = caseCubit->serviceRepository();
    // Two stores are kept apart here: the closed days are read for the store the case belongs to,
    // the forms and busy-day counts for the store in the case controller's state. The uids are
    // copies from the moment of opening.
    ServiceOrderCaseDetailsInputs inputs{
        .user = caseCubit->user(),
        .service = service,
        .customers = caseCubit->customerRepository(),
        .products = caseCubit->productRepository(),
        .stores = StoreRepository(service.api()),
        .caseStoreUid = serviceOrder->storeUid,
        .viewingStoreUid = s.storeUid,
        .serviceTypeUid = serviceOrder->serviceTypeUid,
        .insurerCustomerUid = serviceOrder->insuranceCompanyCustomerUid,
        .suggestedProductsStoreUid =
            serviceOrderCaseReadsSuggestedProducts(*serviceOrder, *reach) ? s.storeUid : QString(),
        .zone = zone,
        .onFieldsUpdated = [weak = std::weak_ptr<ServiceOrderCaseCubit>(caseCubit)](
                               ServiceOrderUpdate update) -> QCoro::Task<AsyncState<>> {
            // The stored callback holds the case controller weakly and so does not prolong its
            // life. Once locked, the pointer lives in this coroutine's frame and keeps the
            // controller alive until the write has ended. If it is already gone, the save gets a
            // failed result.
            const auto cubit = weak.lock();
            if (!cubit)
                co_return AsyncState<>::failed(AppLocalizations::current().somethingWentWrong());
            auto writing = cubit->onFieldsUpdated(std::move(update));
            co_return co_await std::move(writing);
        },
        .currentCase = [weak = std::weak_ptr<ServiceOrderCaseCubit>(caseCubit)]() -> std::optional<ServiceOrder> {
            // With the case controller gone this gives nullopt, and onSaved falls back to the
            // order it already holds.
            const auto cubit = weak.lock();
            return cubit ? cubit->state().serviceOrder.data : std::nullopt;
        },
    };
    auto details = std::make_shared<ServiceOrderCaseDetailsCubit>(*serviceOrder, std::move(inputs));
    // The reads are not awaited: the dialog opens at once and fills in as the answers arrive.
    spawn(details->onInit(), QStringLiteral("service order details read"));
    auto* dialog = new ServiceOrderCaseDetailsDialog(caseCubit, details, editable, zone, currencyCode);
    DialogLayer* layer = dialog->frame()->makeLayer(!editable);
    if (editable)
        // A press beside the form does nothing.
        layer->setBarrierHandler([] {});
    // Comes before openLayer, so the first size and the widget for the initial focus are in place
    // when the layer opens.
    dialog->setLayer(layer);
    try {
        auto showing = openLayer(context, layer);
        co_await std::move(showing);
    } catch (...) {
        // The details controller is closed on both ways out, here before the exception goes on to
        // the caller, and below after a normal end.
        details->close();
        throw;
    }
    details->close();
}

// Builds the frame around the rows for one of the two modes and draws the first state at the end.
// The order matters: render puts its rows into m_rowsColumn and, for the form, uses the focus
// nodes and the footer, so all of these must exist before it runs.
ServiceOrderCaseDetailsDialog::ServiceOrderCaseDetailsDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                             std::shared_ptr<ServiceOrderCaseDetailsCubit> details,
                                                             bool editable, QTimeZone zone, QString currencyCode,
                                                             QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_details(std::move(details)), m_editable(editable),
      m_zone(std::move(zone)), m_currencyCode(std::move(currencyCode)), m_rows(std::make_unique<Rows>())
{
    setObjectName(QStringLiteral("ServiceOrderCaseDetailsDialog"));
    // The state drawn last; onDetailsChanged compares the new save with this one to see the moment
    // it turns complete.
    m_shown = m_details->state();
    // The focus nodes belong to the dialog and outlive the fields they serve. A dropdown that is
    // made anew gets the same node, which lets the focus be given back to the new widget.
    m_priorityFocusNode = node("ServiceOrderCaseDetailsPriority");
    m_coverageFocusNode = node("ServiceOrderCaseDetailsCoverage");
    m_insurerFocusNode = node("ServiceOrderCaseDetailsInsurer");
    m_deductibleFocusNode = node("ServiceOrderCaseDetailsDeductible");
    m_readyDayFocusNode = node("ServiceOrderCaseReadyDay");
    m_readyTimeFocusNode = node("ServiceOrderCaseReadyTime");
    m_maxPriceFocusNode = node("ServiceOrderCaseDetailsMaxPrice");
    m_estimatedPriceFocusNode = node("ServiceOrderCaseDetailsEstimatedPrice");
    m_saveFocusNode = node("ServiceOrderCaseDetailsSave");

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("ServiceOrderCaseDetailsRowsColumn"));
    m_rowsColumn = new QVBoxLayout(rows);
    // 12 free on the right, beside the scroll bar.
    m_rowsColumn->setContentsMargins(0, 0, 12, 0);
    m_rowsColumn->setSpacing(20);
    auto* scrollView = new GlobalSingleChildScrollViewWidget(rows);
    m_scroll = scrollView->scrollArea();
    // In the form the scroll area itself takes no focus, so that Tab stops at the fields; the
    // read-only branch turns this round.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The dialog's surface shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->widget()->setAutoFillBackground(false);

    if (m_editable) {
        m_fieldsNode = new QWidget;
        m_fieldsNode->setObjectName(QStringLiteral("ServiceOrderCaseDetailsFields"));
        m_fieldsNode->setFocusPolicy(Qt::NoFocus);
        auto* fieldsColumn = new QVBoxLayout(m_fieldsNode);
        fieldsColumn->setContentsMargins(0, 0, 0, 0);
        fieldsColumn->addWidget(scrollView);

        // The footer lies outside the scroll view, so the save error and the buttons stay in sight
        // however far the rows are scrolled.
        m_footerNode = new QWidget;
        m_footerNode->setObjectName(QStringLiteral("ServiceOrderCaseDetailsFooter"));
        m_footerNode->setFocusPolicy(Qt::NoFocus);
        auto* footer = new QVBoxLayout(m_footerNode);
        footer->setContentsMargins(0, 0, 0, 0);
        footer->setSpacing(0);
        m_saveError = new QWidget;
        auto* errorColumn = new QVBoxLayout(m_saveError);
        errorColumn->setContentsMargins(0, 12, 0, 0);
        auto* errorLine = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::error);
        errorLine->setObjectName(QStringLiteral("ServiceOrderCaseDetailsSaveError"));
        errorColumn->addWidget(errorLine);
        m_saveError->hide();
        footer->addWidget(m_saveError);
        footer->addSpacing(20);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(20);
        const AppLocalizations& l = AppLocalizations::current();
        ButtonOptions cancel;
        // Escape goes through onCancelled like the frame's close button, and so has no effect
        // while a save runs.
        cancel.shortcut = ShortcutConfig(Qt::Key_Escape, false);
        cancel.expandWidth = true;
        m_cancelButton = new GlobalButton(
            GlobalButtonKind::secondary, l.cancel(), [this] { onCancelled(); }, cancel);
        m_cancelButton->setObjectName(QStringLiteral("ServiceOrderCaseDetailsCancel"));
        ButtonOptions save;
        save.shortcut = ShortcutsHelper::defined().submit;
        save.symbol = ViewGlyph::check;
        save.focusNode = m_saveFocusNode;
        save.expandWidth = true;
        m_saveButton = new GlobalButton(
            GlobalButtonKind::primary, l.save(), [this] { onSaved(); }, save);
        m_saveButton->setObjectName(QStringLiteral("ServiceOrderCaseDetailsSaveButton"));
        buttons->addWidget(m_cancelButton, 1);
        buttons->addWidget(m_saveButton, 1);
        footer->addLayout(buttons);

        auto* form = new QWidget;
        auto* formColumn = new QVBoxLayout(form);
        formColumn->setContentsMargins(0, 0, 0, 0);
        formColumn->setSpacing(0);
        formColumn->addWidget(m_fieldsNode, 1);
        formColumn->addWidget(m_footerNode);
        // The submit key, the save button and submitting a text field lead to the same onSaved,
        // whose checks therefore hold for all three.
        FormShortcutCallbacks keys;
        keys.onSubmit = [this] { onSaved(); };
        column->addWidget(new GlobalFormShortcuts(keys, form), 1);
        m_policy = new ServiceOrderCaseDetailsTraversalPolicy(m_fieldsNode, m_footerNode, m_saveFocusNode,
                                                              m_readyDayFocusNode, m_readyTimeFocusNode, this);
    } else {
        // One focus target that scrolls by keys.
        m_scroll->setFocusPolicy(Qt::StrongFocus);
        m_scrollTween = new ClockTween(100, QEasingCurve::OutCubic, 0, this);
        connect(m_scrollTween, &ClockTween::valueChanged, this,
                [this](double value) { m_scroll->verticalScrollBar()->setValue(int(value)); });
        class ScrollKeys : public KeyChainAttachment {
        public:
            // Scrolls the read-only rows by keys. As a local class of a member function it may use
            // the dialog's private members, such as m_scroll and scrollReadOnlyBy.
            ScrollKeys(QWidget* host, ServiceOrderCaseDetailsDialog* dialog)
                : KeyChainAttachment(host), m_dialog(dialog)
            {}
            Stage keyStage() const override { return Stage::handler; }
            KeyResult onChainKey(const QKeyEvent& event) override
            {
                if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
                    return KeyResult::ignored;
                // Combinations with Shift, Ctrl and the like are passed on. The keypad flag is let
                // through, because Qt sets it for arrow keys pressed on the numeric keypad.
                if (event.modifiers() & ~Qt::KeypadModifier)
                    return KeyResult::ignored;
                QScrollBar* bar = m_dialog->m_scroll->verticalScrollBar();
                // When all rows fit there is nothing to scroll, and the key is left for other
                // handlers.
                if (bar->maximum() <= 0)
                    return KeyResult::ignored;
                // A page is nine tenths of the visible height, so some rows stay in view as a
                // landmark: 450 of 500 pixels, with 50 overlapping.
                const int page = int(m_dialog->m_scroll->viewport()->height() * 0.9);
                switch (event.key()) {
                case Qt::Key_Down:
                    m_dialog->scrollReadOnlyBy(kReadOnlyStep);
                    return KeyResult::handled;
                case Qt::Key_Up:
                    m_dialog->scrollReadOnlyBy(-kReadOnlyStep);
                    return KeyResult::handled;
                case Qt::Key_PageDown:
                    m_dialog->scrollReadOnlyBy(page);
                    return KeyResult::handled;
                case Qt::Key_PageUp:
                    m_dialog->scrollReadOnlyBy(-page);
                    return KeyResult::handled;
                default:
                    return KeyResult::ignored;
                }
            }

        private:
            ServiceOrderCaseDetailsDialog* m_dialog;
        };
        new ScrollKeys(m_scroll, this);
        column->addWidget(scrollView, 1);
    }

    GlobalDialogOptions options;
    options.dialogTitle = AppLocalizations::current().details();
    options.flexibleContent = true;
    // The read-only dialog takes its width from its content, within the limits set in setLayer;
    // the form has a fixed width.
    options.intrinsicWidth = !m_editable;
    options.onClose = [this] { onCancelled(); };
    m_frame = new GlobalDialog(options, this);
    m_frame->setObjectName(QStringLiteral("ServiceOrderCaseDetailsFrame"));

    // The opening reads were started before this connection, so changes may already have been
    // missed. The render at the end makes up for that by drawing the current state.
    connect(m_details.get(), &CubitBase::changed, this, &ServiceOrderCaseDetailsDialog::onDetailsChanged);
    // Only the read-only view follows the case itself. The form shows its own copy, and redrawing
    // it here would gain nothing, as that copy changes through the details controller.
    connect(m_caseCubit.get(), &CubitBase::changed, this, [this] {
        if (!m_editable)
            render();
    });
    render();
}

ServiceOrderCaseDetailsDialog::~ServiceOrderCaseDetailsDialog() = default;

FocusNode* ServiceOrderCaseDetailsDialog::node(const char* label)
{
    auto* n = new FocusNode(this);
    n->setObjectName(QString::fromLatin1(label));
    return n;
}

// Ties the dialog to the layer that shows it. The constructor must have run render first, since
// build chooses m_firstFocus; the read-only dialog gives the focus to the scroll area so its keys
// work.
void ServiceOrderCaseDetailsDialog::setLayer(DialogLayer* layer)
{
    m_layer = layer;
    if (!layer)
        return;
    QWidget* initial = m_editable ? (m_firstFocus ? m_firstFocus->widget() : nullptr) : m_scroll;
    if (initial)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(initial));
    // The size from the window the dialog opens over, once the layer is placed.
    auto fit = [this] {
        const QWidget* window = m_layer ? m_layer->parentWidget() : nullptr;
        const QSize screen = window ? window->size() : QSize(1280, 720);
        // A window 720 high gives 612 - 40 = 572 as the greatest height. In a window 250 high it
        // would be 212 - 40 = 172, and the floor of 200 below applies. Without a parent window a
        // size of 1280 by 720 is assumed.
        const int maxHeight = int(screen.height() * 0.85) - 40;
        if (m_editable) {
            m_frame->setFixedWidth(std::min(screen.width() - 48, 720));
        } else {
            m_frame->setMinimumWidth(500);
            m_frame->setMaximumWidth(680);
        }
        m_frame->setMaximumHeight(std::max(200, maxHeight));
    };
    // Run at once for a first size and again from the event loop, when the layer has its parent.
    // The dialog is the timer's context, so Qt drops the call if the dialog is destroyed first.
    fit();
    QTimer::singleShot(0, this, fit);
}

// Gives null both for an unknown key and for a row that is hidden. isHidden is asked rather than
// isVisible, because a row in a dialog not yet on screen is not visible but also not hidden.
ServiceOrderCaseDetailRowWidget* ServiceOrderCaseDetailsDialog::row(const QString& key) const
{
    ServiceOrderCaseDetailRowWidget* r = m_rows->byKey.value(key);
    return r && !r->isHidden() ? r : nullptr;
}

QString ServiceOrderCaseDetailsDialog::saveErrorText() const
{
    if (!m_saveError || m_saveError->isHidden())
        return {};
    auto* line = m_saveError->findChild<ServiceOrderIntakeCautionLineWidget*>();
    return line ? line->textLabel()->text() : QString();
}

// Read from the case controller at each call, so settings that arrive after opening count from
// then on. No settings and no limit both give nullopt.
std::optional<qint64> ServiceOrderCaseDetailsDialog::storeWarningCount() const
{
    const ServiceOrderCaseState& s = m_caseCubit->state();
    return s.storeSettings.data ? s.storeSettings.data->serviceDueDayWarningCount : std::nullopt;
}

void ServiceOrderCaseDetailsDialog::onDetailsChanged()
{
    const ServiceOrderCaseDetailsState& s = m_details->state();
    // Compared before m_shown is overwritten. The dialog closes on the change to complete, not on
    // later states that still carry it.
    const bool saveChanged = !(s.save == m_shown.save);
    m_shown = s;
    render();
    if (!saveChanged || !s.save.isComplete() || !m_layer || m_layer->isFinished())
        return;
    // Every layer above the dialog (a dropdown, a date picker) ends first, then the dialog.
    if (DialogHost* host = qobject_cast<DialogHost*>(m_layer->parentWidget()))
        host->endLayersAbove(m_layer);
    m_layer->finish();
}

// A cancel during a running write is ignored, so the user still sees whether it succeeded.
void ServiceOrderCaseDetailsDialog::onCancelled()
{
    if (m_details->state().save.isInProgress())
        return;
    if (m_layer)
        m_layer->finish();
}

// Starts a save only from the form while its layer is open and on top; a repeated save during the
// write is stopped in the details controller.
void ServiceOrderCaseDetailsDialog::onSaved()
{
    if (!m_editable || !m_layer || m_layer->isFinished())
        return;
    // A dropdown list or date picker open over the dialog: nothing.
    if (auto* host = qobject_cast<DialogHost*>(m_layer->parentWidget()); host && host->top() != m_layer)
        return;
    spawn(saveRun(), QStringLiteral("service order details save"));
}

// The dialog can be destroyed while the write runs. The QPointer then turns null, and the shared
// pointer in details keeps the controller alive until this coroutine has ended.
QCoro::Task<void> ServiceOrderCaseDetailsDialog::saveRun()
{
    QPointer<ServiceOrderCaseDetailsDialog> self(this);
    auto details = m_details;
    auto validates = [self]() -> bool {
        // The controller asks this again after the write, when the dialog may be gone; with no
        // date input left to object, the answer is true.
        if (!self || !self->m_readyInput)
            return true;
        return self->m_readyInput->form()->validate();
    };
    auto saving = details->onSaved(validates);
    co_await std::move(saving);
    // Members may be touched only after this check, as the wait may have outlasted the dialog or
    // its layer.
    if (!self || !self->m_layer || self->m_layer->isFinished())
        co_return;
    if (details->state().refusedFields.isEmpty())
        co_return;
    // Moving the focus waits for the next turn of the event loop, after the handling that drew the
    // refusals is done.
    QTimer::singleShot(0, self, [self] {
        if (self)
            self->focusFirstRefused();
    });
}

void ServiceOrderCaseDetailsDialog::focusFirstRefused()
{
    const ServiceOrderCaseDetailsState& s = m_details->state();
    // The same order as the rows on the screen, so the focus goes to the topmost refused field.
    const std::pair<ServiceOrderCaseDetailsFieldENUM, FocusNode*> order[] = {
        {ServiceOrderCaseDetailsFieldENUM::deductible, m_deductibleFocusNode},
        {ServiceOrderCaseDetailsFieldENUM::readyAtEstimateDay, m_readyDayFocusNode},
        {ServiceOrderCaseDetailsFieldENUM::readyAtEstimateTime, m_readyTimeFocusNode},
        {ServiceOrderCaseDetailsFieldENUM::maxPrice, m_maxPriceFocusNode},
        {ServiceOrderCaseDetailsFieldENUM::estimatedPrice, m_estimatedPriceFocusNode},
    };
    for (const auto& [field, focusNode] : order) {
        if (!s.isRefused(field))
            continue;
        if (focusNode->widget() && focusNode->requestFocus())
            ServiceOrderCaseDetailsTraversalPolicy::revealRowOf(focusNode->widget());
        // Stops at the first refused field even if it could not take the focus; the later ones are
        // left for the next try.
        return;
    }
}

void ServiceOrderCaseDetailsDialog::scrollReadOnlyBy(int delta)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // While a scroll is running, the step is added to its target, not to the position reached. Two
    // quick presses from 0 aim at 48 and then 96, even if the bar has only come to 20. The target
    // is read before jumpTo moves the tween to the bar's real position.
    const double from = m_scrollTween->isRunning() ? m_scrollTween->target() : bar->value();
    const double target = std::clamp(from + delta, double(bar->minimum()), double(bar->maximum()));
    m_scrollTween->jumpTo(bar->value());
    m_scrollTween->animateTo(target);
}

void ServiceOrderCaseDetailsDialog::render()
{
    if (m_editable)
        build();
    else
        renderReadOnly();
}

// Runs for each new state of the form. The rows are made in the first run; later runs compare the
// state with what the widgets hold and replace only what differs, which keeps the focus and an
// open field undisturbed.
void ServiceOrderCaseDetailsDialog::build()
{
    const ServiceOrderCaseDetailsState& s = m_details->state();
    const ServiceOrder& c = s.serviceOrder;
    const ServiceOrderCaseDetailsForm& f = s.form;
    const AppLocalizations& l = AppLocalizations::current();
    Rows& r = *m_rows;
    // Callbacks that need the dialog check this pointer first; those that only pass on an edit
    // capture the details controller instead and need no dialog.
    QPointer<ServiceOrderCaseDetailsDialog> self(this);
    auto addRow = [&](const QString& key, const QString& label, std::optional<QString> note = std::nullopt) {
        auto* row = new ServiceOrderCaseDetailRowWidget(label, note);
        row->setObjectName(key);
        r.byKey.insert(key, row);
        m_rowsColumn->addWidget(row);
        return row;
    };
    auto textArgs = [&](const QString& text, std::function<void(QString)> onChanged, FocusNode* focusNode,
                        bool isAmount, const QString& label) {
        ServiceOrderCaseDetailsTextFieldArgs args;
        args.text = text;
        args.onChanged = std::move(onChanged);
        args.onSubmitted = [self] {
            if (self)
                self->onSaved();
        };
        args.focusNode = focusNode;
        args.isAmount = isAmount;
        args.label = label;
        args.currencyCode = m_currencyCode;
        return args;
    };
    auto details = m_details;

    // Rows are created together, including those hidden at first, so their order in the column is
    // fixed and later builds only switch visibility. The registered date is filled in here alone,
    // as it does not depend on the form.
    if (!m_built) {
        m_built = true;
        addRow(kServiceTypeRow, l.serviceOrdersTableServiceType());
        addRow(kRegisteredRow, l.serviceSaleLookupRegistered())
            ->setField(detailsValueLabel(formatDate(zonedMoment(c.createdAt, m_zone))));
        addRow(kPriorityRow, l.priority());
        addRow(kCoverageRow, l.serviceOrdersFilterCoverage());
        addRow(kInsurerRow, l.serviceIntakeInsurer(), l.serviceIntakeInsurerInfo());
        r.claimNumber = new ServiceOrderCaseDetailsTextFieldWidget(
            textArgs(f.claimNumber, [details](QString t) { details->onClaimNumberChanged(t); }, nullptr, false, {}));
        r.claimNumber->setObjectName(QStringLiteral("ServiceOrderCaseDetailsClaimNumberField"));
        addRow(kClaimNumberRow, l.serviceIntakeClaimNumber(), l.serviceIntakeClaimNumberInfo())
            ->setField(r.claimNumber);
        r.deductible = new ServiceOrderCaseDetailsTextFieldWidget(textArgs(
            f.deductibleText, [details](QString t) { details->onDeductibleChanged(t); }, m_deductibleFocusNode, true,
            l.serviceIntakeDeductible()));
        addRow(kDeductibleRow, l.serviceIntakeDeductible(), l.serviceIntakeDeductibleInfo())->setField(r.deductible);
        r.externalNumber = new ServiceOrderCaseDetailsTextFieldWidget(
            textArgs(f.externalServiceNumber, [details](QString t) { details->onExternalServiceNumberChanged(t); },
                     nullptr, false, {}));
        addRow(kExternalNumberRow, l.serviceOrderExternalServiceNumber(), l.serviceOrderExternalServiceNumberInfo())
            ->setField(r.externalNumber);
        addRow(kReadyDateRow, l.serviceTemplateVariableReadyDate());
        m_jobTypes = new ServiceOrderCaseJobTypesWidget(
            ServiceOrderCaseJobTypesInputs{c, s.serviceJobTypes, s.suggestedProducts, f.serviceJobTypeUids},
            [details](QString uid) { details->onJobTypeToggled(uid); });
        addRow(kJobTypesRow, l.serviceIntakeJobTypes())->setField(m_jobTypes);
        r.maxPrice = new ServiceOrderCaseDetailsTextFieldWidget(textArgs(
            f.maxPriceText, [details](QString t) { details->onMaxPriceChanged(t); }, m_maxPriceFocusNode, true,
            l.serviceOrderCaseMaxPrice()));
        addRow(kMaxPriceRow, l.serviceOrderCaseMaxPrice())->setField(r.maxPrice);
        r.estimatedPrice = new ServiceOrderCaseDetailsTextFieldWidget(textArgs(
            f.estimatedPriceText, [details](QString t) { details->onEstimatedPriceChanged(t); },
            m_estimatedPriceFocusNode, true, l.estimatedPrice()));
        addRow(kEstimatedPriceRow, l.estimatedPrice())->setField(r.estimatedPrice);
        m_rowsColumn->addStretch(1);
    }

    // Service type: the icon once the type is read.
    if (const QString shape = detailsServiceTypeShape(c, s.serviceType); shape != r.serviceTypeShape) {
        r.serviceTypeShape = shape;
        r.byKey.value(kServiceTypeRow)->setField(detailsServiceTypeValue(c, s.serviceType));
    }

    // Priority: decided at each build until the forms in use are read.
    if (!m_priorityFinal) {
        // Until the forms are read, an empty complete list stands in, so the row appears early
        // only if the case itself calls for it. A row once shown is not taken away again, and
        // after the read has ended, even with an error, the decision is final.
        const AsyncData<QList<ServiceForm>> forms =
            s.isReadingFormsInUse() ? AsyncData<QList<ServiceForm>>::complete({}) : s.formsInUse;
        m_priorityShown = m_priorityShown || serviceOrderCaseShowsPriority(c, forms);
        if (!s.isReadingFormsInUse())
            m_priorityFinal = true;
    }
    ServiceOrderCaseDetailRowWidget* priorityRow = r.byKey.value(kPriorityRow);
    priorityRow->setVisible(m_priorityShown);
    const QList<PriorityENUM> priorities = serviceOrderCasePriorityChoices(c);
    // A value picked in the dropdown is normally the form's value by the next build, so the widget
    // stays. It is remade when the form was changed from elsewhere, as by a rebase, or when the
    // choices differ.
    if (!r.priority || r.priority->items() != priorities || r.priority->value() != std::optional(f.priority)) {
        // Asked before the old dropdown is replaced, as the focus can be lost with it.
        const bool hadFocus = m_priorityFocusNode->hasFocus();
        r.priority = detailsDropdown<PriorityENUM>(
            m_priorityFocusNode, priorities, f.priority, [](const PriorityENUM& p) { return label(p); }, l.search(),
            [details](const std::optional<PriorityENUM>& p) {
                if (p)
                    details->onPriorityChanged(*p);
            },
            true);
        priorityRow->setField(r.priority);
        if (hadFocus)
            m_priorityFocusNode->requestFocus();
    }

    // Coverage: the disabled ones of the case's own type.
    std::optional<QList<ServiceOrderCoverageENUM>> disabled;
    // The details controller's own read comes first, then the type in the case controller's state.
    // Either counts only if its uid is that of the case now shown: the uid to read was fixed at
    // opening, while the case can be replaced by a newer one after a save. With neither, disabled
    // stays nullopt.
    if (s.serviceType.data && s.serviceType.data->serviceTypeUid == c.serviceTypeUid)
        disabled = s.serviceType.data->disabledCoverages;
    else if (const std::optional<ServiceType> caseType = m_caseCubit->state().caseServiceType();
             caseType && caseType->serviceTypeUid == c.serviceTypeUid)
        disabled = caseType->disabledCoverages;
    const QList<ServiceOrderCoverageENUM> coverages = serviceOrderCaseCoverageChoices(c.coverage, disabled);
    // Remade only for another value. If just the choices changed, as when the service type
    // arrives, the existing dropdown gets the new items and stays in place.
    if (!r.coverage || r.coverage->value() != std::optional(f.coverage)) {
        const bool hadFocus = m_coverageFocusNode->hasFocus();
        r.coverage = detailsDropdown<ServiceOrderCoverageENUM>(
            m_coverageFocusNode, coverages, f.coverage, [](const ServiceOrderCoverageENUM& v) { return label(v); },
            l.search(),
            [details](const std::optional<ServiceOrderCoverageENUM>& v) {
                if (v)
                    details->onCoverageChanged(*v);
            },
            true);
        r.byKey.value(kCoverageRow)->setField(r.coverage);
        if (hadFocus)
            m_coverageFocusNode->requestFocus();
    } else if (r.coverage->items() != coverages) {
        r.coverage->setItems(coverages);
    }

    // The insurance rows follow the form's coverage.
    const bool insured = f.coverage == ServiceOrderCoverageENUM::insuranceClaim;
    for (const QString& key : {kInsurerRow, kClaimNumberRow, kDeductibleRow})
        r.byKey.value(key)->setVisible(insured);
    ServiceOrderCaseDetailRowWidget* insurerRow = r.byKey.value(kInsurerRow);
    const AsyncData<QList<InsuranceCompany>>& companies = s.insuranceCompanies;
    // Names what the insurer field currently draws: the list with a hash of its companies, the
    // error with its text, or the reading indicator. The field is made anew when this text
    // changes.
    QString insurerShape;
    if (companies.isComplete() && companies.data)
        insurerShape = QStringLiteral("list/") + s.insurerCustomerName + QLatin1Char('/')
            + QString::number(companiesHash(*companies.data));
    else if (companies.isError())
        insurerShape = QStringLiteral("error/") + failureText(companies.error) + s.insurerCustomerName;
    else
        insurerShape = QStringLiteral("reading");
    // A pick in the list changes the form to the list's value: the field stays; another insurer
    // from the state (a rebased form) makes it anew.
    const bool insurerValueDiffers =
        r.insurer && (r.insurer->value() ? r.insurer->value()->customerUid : QString()) != f.insurerCustomerUid;
    // With insurer c7 in both the dropdown and the form nothing happens; if a rebased form brings
    // c9, the field is remade with c9. While the list is read or has failed, the change of shape
    // does the work.
    if (insurerShape != r.insurerShape || insurerValueDiffers) {
        r.insurerShape = insurerShape;
        const bool hadFocus = m_insurerFocusNode->hasFocus();
        if (companies.isComplete() && companies.data) {
            const QList<InsuranceCompany> choices =
                serviceOrderCaseInsurerChoices(c.insuranceCompanyCustomerUid, *companies.data, s.insurerCustomerName);
            std::optional<InsuranceCompany> value;
            // The test for an empty uid keeps a company without a customer uid from being taken as
            // the choice when no insurer is chosen.
            for (const InsuranceCompany& company : choices)
                if (!f.insurerCustomerUid.isEmpty() && company.customerUid == f.insurerCustomerUid) {
                    value = company;
                    break;
                }
            r.insurer = detailsDropdown<InsuranceCompany>(
                m_insurerFocusNode, choices, value, [](const InsuranceCompany& company) { return company.name; },
                l.serviceIntakeSearchInsurers(),
                [details](const std::optional<InsuranceCompany>& company) {
                    // Choosing none is stored as an empty uid, the same form in which the
                    // comparison above reads an empty dropdown.
                    details->onInsurerChanged(company ? company->customerUid : QString());
                },
                false);
            insurerRow->setField(r.insurer);
        } else if (companies.isError()) {
            // Without the list no choice can be offered, so the name of the case's insurer stands
            // as text with the error below it. The form's insurer is left as it was.
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(4);
            column->addWidget(detailsReadOnlyText(
                serviceOrderCaseInsurerName(c.insuranceCompanyCustomerUid, {}, s.insurerCustomerName)));
            auto* error = new ServiceOrderIntakeCautionLineWidget(failureText(companies.error), destructiveRed(),
                                                                  ViewGlyph::error);
            error->setObjectName(QStringLiteral("ServiceOrderCaseDetailsInsurerError"));
            column->addWidget(error);
            insurerRow->setField(box);
        } else {
            insurerRow->setField(new GlobalWorkingIndicatorWidget(20));
        }
        if (hadFocus)
            m_insurerFocusNode->requestFocus();
    }

    const QString invalidAmount = l.serviceOrderCaseAmountInvalid();
    // A field that is no longer refused gets nullopt, which takes its message away, so this runs
    // for each amount in each build.
    auto refusal = [&](ServiceOrderCaseDetailsFieldENUM field) {
        return s.isRefused(field) ? std::optional<QString>(invalidAmount) : std::nullopt;
    };
    // The texts are set from the state each time. This is how a rebased form reaches the fields;
    // for a typed letter the state already holds the same text.
    r.claimNumber->setText(f.claimNumber);
    r.deductible->setText(f.deductibleText);
    r.deductible->setRefusal(refusal(ServiceOrderCaseDetailsFieldENUM::deductible));
    r.externalNumber->setText(f.externalServiceNumber);
    r.maxPrice->setText(f.maxPriceText);
    r.maxPrice->setRefusal(refusal(ServiceOrderCaseDetailsFieldENUM::maxPrice));
    r.estimatedPrice->setText(f.estimatedPriceText);
    r.estimatedPrice->setRefusal(refusal(ServiceOrderCaseDetailsFieldENUM::estimatedPrice));

    renderReadyDate(s);
    m_jobTypes->setInputs(
        ServiceOrderCaseJobTypesInputs{c, s.serviceJobTypes, s.suggestedProducts, f.serviceJobTypeUids});

    // Footer.
    if (s.save.isError()) {
        if (auto* line = m_saveError->findChild<ServiceOrderIntakeCautionLineWidget*>())
            line->textLabel()->setText(failureText(s.save.error));
        m_saveError->show();
    } else {
        m_saveError->hide();
    }
    m_saveButton->setWorking(s.save.isInProgress());

    // The first dropdown takes the focus once.
    if (!m_firstFocusDone) {
        // Chosen in the first build, usually before the forms are read. If the priority row
        // appears later, the focus stays where it is. setLayer reads m_firstFocus for the layer's
        // initial focus.
        m_firstFocusDone = true;
        m_firstFocus = m_priorityShown ? m_priorityFocusNode : m_coverageFocusNode;
        m_firstFocus->requestFocus();
    }
}

// Makes new widgets without a parent at each call, so the caller must hand them on or delete them.
QList<QWidget*> ServiceOrderCaseDetailsDialog::readyDateLines(const ServiceOrderCaseDetailsState& s) const
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<QWidget*> lines;
    const ServiceOrderCaseDetailsForm& f = s.form;
    // Shown for a time without a day, such as 14:00 with the day left empty, and only after a save
    // has refused it.
    if (!f.readyAtEstimateDay && !f.readyAtEstimateTimeText.isEmpty()
        && s.isRefused(ServiceOrderCaseDetailsFieldENUM::readyAtEstimateDay)) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(l.inputDate(), destructiveRed(), ViewGlyph::warning);
        line->setObjectName(QStringLiteral("ServiceOrderCaseDetailsReadyDayMissing"));
        lines.append(line);
    }
    if (const std::optional<ServiceIntakeCounts>& counts = s.busyDayCounts.value) {
        const std::optional<qint64> typeLimit = s.serviceType.data ? s.serviceType.data->dueWarningCount : std::nullopt;
        // The limit itself already warns: with a limit of 5, a count of 5 gives the line and 4
        // does not. The type and the store are tested separately, so both lines can appear.
        if (counts->ofType && typeLimit && *counts->ofType >= *typeLimit) {
            auto* line = new ServiceOrderIntakeCautionLineWidget(
                l.serviceIntakeBusyDayOfServiceType(*counts->ofType, s.serviceType.data->name), cautionAmber(),
                ViewGlyph::warning);
            line->setObjectName(QStringLiteral("ServiceOrderCaseDetailsBusyDayOfType"));
            lines.append(line);
        }
        const std::optional<qint64> storeLimit = storeWarningCount();
        if (counts->atStore && storeLimit && *counts->atStore >= *storeLimit) {
            auto* line = new ServiceOrderIntakeCautionLineWidget(l.serviceIntakeBusyDayAtStore(*counts->atStore),
                                                                 cautionAmber(), ViewGlyph::warning);
            line->setObjectName(QStringLiteral("ServiceOrderCaseDetailsBusyDayAtStore"));
            lines.append(line);
        }
    }
    return lines;
}

// Updates the date input in place, or makes it anew when the reset counter has moved, and then
// renews the lines below it if their texts changed.
void ServiceOrderCaseDetailsDialog::renderReadyDate(const ServiceOrderCaseDetailsState& s)
{
    const ServiceOrderCaseDetailsForm& f = s.form;
    ServiceOrderReadyDateInputArgs args;
    args.dayFocusNode = m_readyDayFocusNode;
    args.timeFocusNode = m_readyTimeFocusNode;
    args.day = f.readyAtEstimateDay;
    args.timeText = f.readyAtEstimateTimeText;
    // A time that cannot be read leaves readyAt unset, so no moment is worked out from half-typed
    // text.
    if (!f.isReadyAtEstimateTimeUnreadable())
        if (const auto readyAt = serviceOrderCaseDetailsReadyAtEstimate(s.serviceOrder, f, m_zone))
            args.readyAt = readyAt->toQDateTime();
    args.zone = m_zone;
    args.closedDays = s.closedDays;
    args.timeRefused = s.isRefused(ServiceOrderCaseDetailsFieldENUM::readyAtEstimateTime);
    auto details = m_details;
    QPointer<ServiceOrderCaseDetailsDialog> self(this);
    // The store's limit is taken when the day is picked, not when the input was made, so it is as
    // recent as the case controller's settings.
    args.onDayChanged = [self, details](std::optional<QDate> day) {
        if (self)
            spawn(details->onReadyAtEstimateDayChanged(day, self->storeWarningCount()),
                  QStringLiteral("service order details ready day"));
    };
    args.onTimeChanged = [details](QString text) { details->onReadyAtEstimateTimeChanged(text); };
    args.onQuickPicked = [self, details](ServiceIntakeReadyQuickPickENUM pick) {
        if (self)
            spawn(details->onReadyAtEstimateQuickPicked(pick, self->storeWarningCount()),
                  QStringLiteral("service order details quick pick"));
    };
    args.onNoDate = [self, details] {
        if (!self)
            return;
        // The input is made anew, empty.
        ++self->m_readyDateResets;
        // The counter was raised first, so the build set off by the clearing already replaces the
        // input. The direct call after it covers a clearing that brought no redraw, as when no
        // date was set; if the input is already new, that call only sets its arguments.
        spawn(details->onReadyAtEstimateCleared(), QStringLiteral("service order details no date"));
        if (self)
            self->renderReadyDate(details->state());
    };
    if (!m_readyInput || m_readyInput->resetCounter() != m_readyDateResets) {
        // Asked while the old input still exists. isAncestorOf gives false when no widget has the
        // focus.
        const bool hadFocus = m_readyInput && m_readyInput->isAncestorOf(QApplication::focusWidget());
        m_readyInput = new ServiceOrderCaseReadyDateFieldWidget(args, m_readyDateResets);
        m_rows->byKey.value(kReadyDateRow)->setField(m_readyInput);
        // No set of lines yields this text, since none gives an empty string and each line adds a
        // newline. The new input therefore gets its lines set below, even when there are none.
        m_rows->linesShape = QStringLiteral("-");
        // A focus inside the old input would be lost with it, so it moves to the button for no
        // date in the new one.
        if (hadFocus && m_readyInput->noDateButton())
            FocusNodeX::requestFocus(m_readyInput->noDateButton());
    } else {
        m_readyInput->setArgs(args);
    }
    const QList<QWidget*> lines = readyDateLines(s);
    QString shape;
    for (QWidget* line : lines)
        if (auto* caution = qobject_cast<ServiceOrderIntakeCautionLineWidget*>(line))
            shape += caution->textLabel()->text() + QLatin1Char('\n');
    // The texts contain the counts, so another count is a change. If the texts are equal, the
    // lines on the screen stay and the ones just made are deleted, as nothing else owns them.
    if (shape != m_rows->linesShape) {
        m_rows->linesShape = shape;
        m_readyInput->setLinesBelow(lines);
    } else {
        qDeleteAll(lines);
    }
}

// Draws the case as the case controller holds it now; the details controller only adds the lists
// and names. Called for changes of both, it returns early while the shape text is the same.
void ServiceOrderCaseDetailsDialog::renderReadOnly()
{
    const ServiceOrderCaseDetailsState& s = m_details->state();
    const std::optional<ServiceOrder> current = m_caseCubit->state().serviceOrder.data;
    if (!current) {
        // With no case in the state, the rows give way to one indicator. The shape "working" keeps
        // it from being made again at each change and makes the next case redraw the rows.
        if (m_readOnlyShape != u"working") {
            m_readOnlyShape = QStringLiteral("working");
            // takeAt only removes the item from the layout, so the widget and the item are deleted
            // by hand. A stretch has no widget, and deleting null does nothing.
            while (QLayoutItem* item = m_rowsColumn->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            // The keys pointed to the rows just deleted.
            m_rows->byKey.clear();
            m_rowsColumn->addWidget(new GlobalWorkingIndicatorWidget(32), 1, Qt::AlignCenter);
        }
        return;
    }
    const ServiceOrder& c = *current;
    const AppLocalizations& l = AppLocalizations::current();
    // Made anew when anything shown changed.
    const QString shape = QString::number(c.hash()) + QLatin1Char('/') + detailsServiceTypeShape(c, s.serviceType)
        + QLatin1Char('/') + QString::number(int(s.serviceJobTypes.status))
        + QString::number(int(s.suggestedProducts.status)) + QString::number(int(s.insuranceCompanies.status))
        + s.insurerCustomerName;
    if (shape == m_readOnlyShape)
        return;
    m_readOnlyShape = shape;
    // Taken before the rows are deleted, as an empty column would send the bar back to the top; it
    // is put back after the rebuild.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    while (QLayoutItem* item = m_rowsColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rows->byKey.clear();
    auto addRow = [&](const QString& key, const QString& label, QWidget* value,
                      std::optional<QString> note = std::nullopt) {
        auto* row = new ServiceOrderCaseDetailRowWidget(label, note);
        row->setObjectName(key);
        row->setField(value);
        m_rows->byKey.insert(key, row);
        m_rowsColumn->addWidget(row);
    };
    addRow(kServiceTypeRow, l.serviceOrdersTableServiceType(), detailsServiceTypeValue(c, s.serviceType));
    addRow(kRegisteredRow, l.serviceSaleLookupRegistered(),
           detailsValueLabel(formatDate(zonedMoment(c.createdAt, m_zone))));
    // The same rule as in build: an empty list stands in during the read, and a priority row once
    // shown stays.
    const AsyncData<QList<ServiceForm>> forms =
        s.isReadingFormsInUse() ? AsyncData<QList<ServiceForm>>::complete({}) : s.formsInUse;
    m_priorityShown = m_priorityShown || serviceOrderCaseShowsPriority(c, forms);
    if (m_priorityShown)
        addRow(kPriorityRow, l.priority(),
               detailsValueLabel(label(c.priority), color(c.priority, ThemeManager::instance().palette())));
    addRow(kCoverageRow, l.serviceOrdersFilterCoverage(), detailsValueLabel(label(c.coverage)));
    // The saved coverage decides here, as there is no form to follow. The insurance rows are left
    // out, not hidden, since the rows are made anew when the case changes.
    if (c.coverage == ServiceOrderCoverageENUM::insuranceClaim) {
        addRow(kInsurerRow, l.serviceIntakeInsurer(),
               detailsReadOnlyText(serviceOrderCaseInsurerName(
                   c.insuranceCompanyCustomerUid, s.insuranceCompanies.data.value_or(QList<InsuranceCompany>{}),
                   s.insurerCustomerName)),
               l.serviceIntakeInsurerInfo());
        addRow(kClaimNumberRow, l.serviceIntakeClaimNumber(), detailsReadOnlyText(c.claimNumber),
               l.serviceIntakeClaimNumberInfo());
        addRow(kDeductibleRow, l.serviceIntakeDeductible(), detailsReadOnlyAmount(c.deductible),
               l.serviceIntakeDeductibleInfo());
    }
    // A blank number gets no row at all, and neither does an estimated price of 0 further down;
    // the maximum price keeps its row with the empty value.
    if (!c.externalServiceNumber.trimmed().isEmpty())
        addRow(kExternalNumberRow, l.serviceOrderExternalServiceNumber(), detailsReadOnlyText(c.externalServiceNumber),
               l.serviceOrderExternalServiceNumberInfo());
    // The cast gives both branches of the conditional a common type; two pointers to different
    // widget classes would not compile.
    addRow(kReadyDateRow, l.serviceTemplateVariableReadyDate(),
           c.readyAtEstimate ? static_cast<QWidget*>(new ServiceOrderReadyDateCellWidget(c, appClock().now(), m_zone))
                             : new ServiceOrderEmptyValueWidget);
    // Replaces the pointer to the job types widget deleted with the old rows. It gets no uids from
    // a form and no callback for toggling.
    m_jobTypes = new ServiceOrderCaseJobTypesWidget(
        ServiceOrderCaseJobTypesInputs{c, s.serviceJobTypes, s.suggestedProducts, {}}, {});
    addRow(kJobTypesRow, l.serviceIntakeJobTypes(), m_jobTypes);
    addRow(kMaxPriceRow, l.serviceOrderCaseMaxPrice(), detailsReadOnlyAmount(c.maxPrice));
    if (c.estimatedPrice != 0)
        addRow(kEstimatedPriceRow, l.estimatedPrice(), detailsReadOnlyAmount(c.estimatedPrice));
    m_rowsColumn->addStretch(1);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // The read-only view has no first field; its focus is the scroll area, given in setLayer.
    m_firstFocusDone = true;
}

} // namespace tallyra
