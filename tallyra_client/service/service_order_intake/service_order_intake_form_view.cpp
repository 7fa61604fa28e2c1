#include "service/service_order_intake/service_order_intake_form_view.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/view_styles.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_follow_ups.h"
#include "service/service_order_intake/rules/service_intake_print.h"
#include "service/service_order_intake/rules/service_intake_start.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_band.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/service_order_intake_traversal_policy.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_customer_email_tick.h"
#include "service/service_order_intake/widgets/service_order_intake_account_row.h"
#include "service/service_order_intake/widgets/service_order_intake_accounts.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "service/service_order_intake/widgets/service_order_intake_fixed_fields.h"
#include "service/service_order_intake/widgets/service_order_intake_info_icon.h"
#include "service/service_order_intake/widgets/service_order_intake_placements.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/widgets/service_order_ready_date_input.h"
#include "service/widgets/service_type_icon_view.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/elided_label.h"
#include "widgets/error_view.h"
#include "widgets/flow_layout.h"
#include "widgets/form_scope.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kIntakeFormLog = QStringLiteral("service intake form");

QLabel* intakeFormLabel(const QString& text, const TextStyle& style, bool wraps = true)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    ControlStyles::textStyle(label, style);
    return label;
}

QWidget* intakeFormDivider(Qt::Orientation orientation)
{
    auto* line = new QFrame;
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    ViewStyles::box(line, QString(),
                    ViewStyles::BoxLook()
                        .filled(ViewStyles::translucent(ThemeManager::instance().palette().divider))
                        .withoutBorder());
    return line;
}

// An area the traversal policy knows: it holds one child and takes no focus.
QWidget* intakeFormArea(const QString& name)
{
    auto* area = new QWidget;
    area->setObjectName(name);
    area->setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return area;
}

void intakeFormPutInArea(QWidget* area, QWidget* child)
{
    auto* column = static_cast<QVBoxLayout*>(area->layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget(); w && w != child) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (child)
        column->addWidget(child);
}

// A scrolling column around a child; the child is taken out again before the scroll area goes.
QScrollArea* intakeFormScroll(QWidget* child, const QMargins& padding)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(padding);
    column->setSpacing(0);
    column->addWidget(child);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

bool intakeFormTouchMode() { return touchModeAdaptiveValue(false, true); }

} // namespace

// ---- Queue figures ----

ServiceOrderIntakeQueueWidget::ServiceOrderIntakeQueueWidget(ServiceIntakeCounts counts, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceIntakeQueue"));
    // Under a narrow name the figures go onto lines of their own, their words wrapping, rather
    // than being cut to the line's width.
    auto* row = new FlowLayout(this, 16, 4);
    if (!counts.ofType && !counts.atStore)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    const auto& theme = ThemeManager::instance();
    auto* title = new QWidget;
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(4);
    titleRow->addWidget(intakeFormLabel(l.serviceIntakeQueueTitle(),
                                        theme.theme().textTheme.bodyMedium.withColor(theme.palette().textMedium)),
                        1);
    titleRow->addWidget(new ServiceOrderIntakeInfoIconWidget(l.serviceIntakeQueueHint()), 0, Qt::AlignVCenter);
    row->addWidget(title);
    const auto figure = [&](const QString& label, qint64 count) {
        // The label in semi-bold, the number in normal weight.
        auto* text = new QLabel;
        text->setTextFormat(Qt::RichText);
        text->setText(QStringLiteral("<span style=\"font-weight:600\">%1</span> %2")
                          .arg(label.toHtmlEscaped(), QString::number(count)));
        text->setWordWrap(true);
        ControlStyles::textStyle(text, theme.theme().textTheme.bodyMedium);
        text->setObjectName(QStringLiteral("ServiceIntakeQueueFigure"));
        row->addWidget(text);
        m_figures.append(label + QLatin1Char(' ') + QString::number(count));
    };
    if (counts.ofType)
        figure(l.serviceIntakeQueueOfType(), *counts.ofType);
    if (counts.atStore)
        figure(l.serviceIntakeQueueAtStore(), *counts.atStore);
}

// ---- Header ----

ServiceOrderIntakeHeaderWidget::ServiceOrderIntakeHeaderWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                               bool fillsWidth, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_fillsWidth(fillsWidth)
{
    setObjectName(QStringLiteral("ServiceIntakeHeader"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeHeaderWidget::render);
    render();
}

void ServiceOrderIntakeHeaderWidget::setFillsWidth(bool fillsWidth)
{
    if (fillsWidth == m_fillsWidth)
        return;
    m_fillsWidth = fillsWidth;
    m_shape.clear();
    render();
}

void ServiceOrderIntakeHeaderWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    QString shape = s.serviceType ? s.serviceType->serviceTypeUid + s.serviceType->name + s.serviceType->iconKey
                                  : QStringLiteral("-");
    if (s.queueCounts)
        shape +=
            QStringLiteral("|%1|%2").arg(s.queueCounts->ofType.value_or(-1)).arg(s.queueCounts->atStore.value_or(-1));
    shape += m_fillsWidth ? QStringLiteral("|fills") : QString();
    if (shape == m_shape)
        return;
    m_shape = shape;
    const bool hadFocus = m_change && m_change->hasFocus();
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_name = nullptr;
    m_icon = nullptr;
    m_change = nullptr;
    m_queue = nullptr;
    if (!s.serviceType)
        return;
    const auto& theme = ThemeManager::instance();
    // The type and the queue figures wrap onto a second line before the name is cut.
    auto* wrap = new QWidget;
    auto* wrapRow = new FlowLayout(wrap, 20, 4);
    wrapRow->setContentsMargins(0, 0, 0, 0);
    auto* type = new QWidget;
    auto* typeRow = new QHBoxLayout(type);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->setSpacing(8);
    auto* icon = new ServiceTypeIconView(s.serviceType->iconKey, 20);
    m_icon = icon;
    typeRow->addWidget(icon, 0, Qt::AlignVCenter);
    // One line, cut with an ellipsis when the band leaves the header less than the whole name.
    m_name = new GlobalElidedLabel(s.serviceType->name, theme.theme().textTheme.titleLarge);
    m_name->setObjectName(QStringLiteral("ServiceIntakeHeaderName"));
    m_name->setMinimumWidth(40);
    typeRow->addWidget(m_name, 1, Qt::AlignVCenter);
    wrapRow->addWidget(type);
    if (s.queueCounts) {
        m_queue = new ServiceOrderIntakeQueueWidget(*s.queueCounts);
        wrapRow->addWidget(m_queue);
    }
    // The header may get less than the figures' width: the name is cut before anything else.
    wrap->setMinimumWidth(type->minimumSizeHint().width());
    m_row->addWidget(wrap, m_fillsWidth ? 1 : 0);
    m_row->addSpacing(20);
    ButtonOptions options;
    options.fixedWidth = std::nullopt;
    auto cubitRef = m_cubit;
    QPointer<ServiceOrderIntakeHeaderWidget> self(this);
    m_change = new GlobalButton(
        GlobalButtonKind::secondary, AppLocalizations::current().serviceIntakeChangeServiceType(),
        [self, cubitRef] {
            if (self)
                spawn(onChangeServiceOrderIntakeType(self, cubitRef), kIntakeFormLog);
        },
        options);
    m_change->setObjectName(QStringLiteral("ServiceIntakeChangeServiceType"));
    m_change->setFixedHeight(ServiceOrderIntakeCompact::controlHeight());
    m_row->addWidget(m_change, 0, Qt::AlignVCenter);
    if (!m_fillsWidth)
        m_row->addStretch(1);
    if (hadFocus)
        FocusNodeX::requestFocus(m_change);
}

QCoro::Task<void> onChangeServiceOrderIntakeType(QWidget* context, std::shared_ptr<ServiceOrderIntakeCubit> cubit)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderIntakeState s = cubit->state();
    if (s.isRegistering())
        co_return;
    if (s.hasUnknownUnit()) {
        GlobalBanner::showInfoBanner(l.serviceIntakeUnknownLocked());
        co_return;
    }
    if (s.isFrozen()) {
        GlobalBanner::showInfoBanner(l.serviceIntakeChangeServiceTypeFinishFirst());
        co_return;
    }
    if (s.hasEnteredAnything()) {
        QPointer<QWidget> guard(context);
        GlobalConfirmDialogOptions options;
        options.title = l.serviceIntakeChangeServiceTypeConfirmTitle();
        options.bodyText = l.serviceIntakeChangeServiceTypeConfirmBody();
        auto asking = GlobalConfirmDialog::open(context, GlobalConfirmDialogType::continueWarning, options);
        const std::optional<bool> confirmed = co_await std::move(asking);
        if (!guard || confirmed != true)
            co_return;
    }
    cubit->onServiceTypeChangeConfirmed();
}

QCoro::Task<void> onFinishServiceOrderIntake(QWidget*, std::shared_ptr<ServiceOrderIntakeCubit> cubit)
{
    const ServiceOrderIntakeState& s = cubit->state();
    if (s.isRegistering())
        co_return;
    if (s.hasUnknownUnit()) {
        GlobalBanner::showInfoBanner(AppLocalizations::current().serviceIntakeUnknownLocked());
        co_return;
    }
    auto finishing = cubit->onFinishRunPressed();
    co_await std::move(finishing);
}

// ---- Footer ----

ServiceOrderIntakeFooterWidget::ServiceOrderIntakeFooterWidget(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                               Nodes nodes, std::function<void()> onRegister,
                                                               QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_nodes(std::move(nodes)), m_onRegister(std::move(onRegister))
{
    setObjectName(QStringLiteral("ServiceIntakeFooter"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(intakeFormDivider(Qt::Horizontal));
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(20, 20, 20, 20);
    inner->setSpacing(0);
    outer->addLayout(inner);
    m_notices = new QVBoxLayout;
    m_notices->setContentsMargins(0, 0, 0, 0);
    m_notices->setSpacing(0);
    inner->addLayout(m_notices);
    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(0);
    inner->addLayout(m_buttons);
    m_printChoices = new ServiceOrderIntakePrintChoicesWidget(m_cubit, m_nodes.printTick, m_nodes.printer);
    m_buttons->addWidget(m_printChoices, 1);
    m_buttons->addSpacing(20);
    ButtonOptions options;
    options.large = intakeFormTouchMode();
    options.preferredWidth = 280;
    options.focusNode = m_nodes.registerNode;
    options.shortcut = ShortcutConfig(Qt::Key_Return, true);
    QPointer<ServiceOrderIntakeFooterWidget> self(this);
    m_register = new GlobalButton(
        GlobalButtonKind::primary, AppLocalizations::current().serviceIntakeRegister(),
        [self] {
            if (self && self->m_onRegister)
                self->m_onRegister();
        },
        options);
    m_register->setObjectName(QStringLiteral("ServiceIntakeRegister"));
    m_buttons->addWidget(m_register, 0, Qt::AlignBottom);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeFooterWidget::render);
    render();
}

GlobalButton* ServiceOrderIntakeFooterWidget::finishButton() const { return m_finish; }

void ServiceOrderIntakeFooterWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const bool frozen = s.isFrozen();
    const bool unknown = s.hasUnknownUnit();
    const bool held = s.isRegisterHeld();
    m_register->setWorking(held);
    if (m_finish)
        m_finish->setButtonDisabled(held);
    const QString unknownText = s.unknownOutcome ? s.unknownOutcome->message : QString();
    const QString shape = QStringLiteral("%1|%2|%3|%4")
                              .arg(frozen)
                              .arg(unknown)
                              .arg(unknownText)
                              .arg(s.unknownOutcome && s.unknownOutcome->wasRefused);
    if (shape == m_shape)
        return;
    m_shape = shape;
    const AppLocalizations& l = AppLocalizations::current();
    const auto& theme = ThemeManager::instance();
    while (QLayoutItem* item = m_notices->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_frozen = nullptr;
    m_unknown = nullptr;
    if (frozen && !unknown) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("ServiceIntakeFrozenHint"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(intakeFormLabel(l.serviceIntakeFrozenHint(), theme.theme().textTheme.bodyLarge));
        column->addWidget(intakeFormLabel(l.serviceIntakeFinishHint(),
                                          theme.theme().textTheme.bodyMedium.withColor(theme.palette().textMedium)));
        m_frozen = box;
        m_notices->addWidget(box);
        m_notices->addSpacing(12);
    }
    if (unknown) {
        QPointer<GlobalButton> registerButton(m_register);
        auto* notice = new ServiceOrderIntakeUnknownOutcomeWidget(
            m_cubit, s.unknownOutcome.value_or(ServiceIntakeUnknownOutcome{}), [registerButton] {
                if (registerButton)
                    FocusNodeX::requestFocusDelayed(registerButton);
            });
        m_unknown = notice;
        m_notices->addWidget(notice);
        m_notices->addSpacing(12);
    }
    // "Finish this intake" only while the batch is frozen.
    if (frozen && !m_finish) {
        ButtonOptions options;
        options.large = intakeFormTouchMode();
        options.focusNode = m_nodes.finishNode;
        options.disabled = held;
        auto cubitRef = m_cubit;
        QPointer<ServiceOrderIntakeFooterWidget> self(this);
        m_finish = new GlobalButton(
            GlobalButtonKind::secondary, l.serviceIntakeFinish(),
            [self, cubitRef] {
                if (self)
                    spawn(onFinishServiceOrderIntake(self, cubitRef), kIntakeFormLog);
            },
            options);
        m_finish->setObjectName(QStringLiteral("ServiceIntakeFinish"));
        const int at = m_buttons->indexOf(m_register);
        m_buttons->insertWidget(at, m_finish, 0, Qt::AlignBottom);
        m_buttons->insertSpacing(at + 1, 12);
    } else if (!frozen && m_finish) {
        const int at = m_buttons->indexOf(m_finish);
        m_finish->hide();
        m_finish->deleteLater();
        m_finish = nullptr;
        delete m_buttons->takeAt(at);
        if (QLayoutItem* spacing = m_buttons->itemAt(at); spacing && spacing->spacerItem())
            delete m_buttons->takeAt(at);
    }
}

// ---- Form view ----

ServiceOrderIntakeFormView::ServiceOrderIntakeFormView(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                       std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                                       ServiceOrderIntakeCustomerOpeners customers,
                                                       QString currencyCode, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_options(std::move(options)), m_customers(std::move(customers)),
      m_currencyCode(std::move(currencyCode))
{
    setObjectName(QStringLiteral("ServiceOrderIntakeFormView"));
    const auto node = [this](const char* name) {
        auto* n = new FocusNode(this);
        n->setObjectName(QString::fromLatin1(name));
        return n;
    };
    m_scanBoxFocusNode = node("scanBox");
    m_saleChangeFocusNode = node("saleChange");
    m_customerFocusNode = node("customer");
    m_titleFocusNode = node("title");
    m_descriptionFocusNode = node("description");
    m_readyAtEstimateFocusNode = node("readyAtEstimate");
    m_readyAtEstimateTimeFocusNode = node("readyAtEstimateTime");
    m_coverageFocusNode = node("coverage");
    m_insurerFocusNode = node("insurer");
    m_deductibleFocusNode = node("deductible");
    m_estimatedPriceFocusNode = node("estimatedPrice");
    m_maxPriceFocusNode = node("maxPrice");
    m_registerFocusNode = node("register");
    m_finishFocusNode = node("finish");
    m_headerArea = intakeFormArea(QStringLiteral("ServiceIntakeHeaderArea"));
    m_lookupArea = intakeFormArea(QStringLiteral("ServiceIntakeLookupArea"));
    m_fixedFieldsArea = intakeFormArea(QStringLiteral("ServiceIntakeFixedFieldsArea"));
    m_placementsArea = intakeFormArea(QStringLiteral("ServiceIntakePlacementsArea"));
    m_footerArea = intakeFormArea(QStringLiteral("ServiceIntakeFooterArea"));

    const ServiceOrderIntakeState& s = m_cubit->state();
    m_formRound = s.formRound;
    m_formWasRead = s.intakeForm.isComplete();
    m_startPickRound = s.startPickRound;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_band = new QWidget;
    m_band->setObjectName(QStringLiteral("ServiceIntakeBand"));
    m_bandLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_band);
    m_bandLayout->setContentsMargins(20, 16, 20, 16);
    m_bandLayout->setSpacing(16);
    m_header = new ServiceOrderIntakeHeaderWidget(m_cubit, true);
    intakeFormPutInArea(m_headerArea, m_header);
    m_bandLayout->addWidget(m_headerArea);
    m_bandLayout->addWidget(m_lookupArea, 1);
    column->addWidget(m_band);
    column->addWidget(intakeFormDivider(Qt::Horizontal));
    m_bodySlot = new QVBoxLayout;
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodySlot, 1);
    QPointer<ServiceOrderIntakeFormView> self(this);
    ServiceOrderIntakeFooterWidget::Nodes nodes;
    nodes.printTick = [self](ServiceOrderPrintTypeENUM type) {
        return self ? self->printTickFocusNode(type) : nullptr;
    };
    nodes.printer = [self](ServiceOrderPrintTypeENUM type) { return self ? self->printerFocusNode(type) : nullptr; };
    nodes.registerNode = m_registerFocusNode;
    nodes.finishNode = m_finishFocusNode;
    m_footer = new ServiceOrderIntakeFooterWidget(m_cubit, nodes, [self] {
        if (self)
            spawn(self->onRegisterPressed(), kIntakeFormLog);
    });
    intakeFormPutInArea(m_footerArea, m_footer);
    column->addWidget(m_footerArea);

    m_traversalPolicy = new ServiceOrderIntakeTraversalPolicy(
        [](const QWidget* w) -> std::optional<QString> {
            const QString key = ServiceOrderIntakeAccountsWidget::accountKeyOf(w);
            return key.isEmpty() ? std::nullopt : std::optional<QString>(key);
        },
        m_fixedFieldsArea, m_footerArea, m_headerArea, m_lookupArea, m_placementsArea, m_footer->registerButton(),
        this);

    FormShortcutCallbacks callbacks;
    callbacks.onSubmit = [self] {
        if (self)
            spawn(self->onRegisterPressed(), kIntakeFormLog);
    };
    auto* shortcuts = new GlobalFormShortcuts(callbacks, content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shortcuts);

    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeFormView::onStateChanged);
    render();
    // A form read already focuses the lookup's first field after the first frame.
    if (s.intakeForm.isComplete())
        focusFirstLookupLater();
}

ServiceOrderIntakeFormView::~ServiceOrderIntakeFormView() { *m_alive = false; }

ServiceOrderIntakeFixedFieldsWidget* ServiceOrderIntakeFormView::fixedFields() const { return m_fixedFields; }

ServiceOrderIntakePlacementsWidget* ServiceOrderIntakeFormView::placements() const { return m_placements; }

FocusNode* ServiceOrderIntakeFormView::printerFocusNode(ServiceOrderPrintTypeENUM type)
{
    FocusNode*& n = m_printerNodes[type];
    if (!n)
        n = new FocusNode(this);
    return n;
}

FocusNode* ServiceOrderIntakeFormView::printTickFocusNode(ServiceOrderPrintTypeENUM type)
{
    FocusNode*& n = m_printTickNodes[type];
    if (!n)
        n = new FocusNode(this);
    return n;
}

FocusNode* ServiceOrderIntakeFormView::focusNodeFor(ServiceIntakeFieldENUM field) const
{
    switch (field) {
    case ServiceIntakeFieldENUM::customer:
        return m_customerFocusNode;
    case ServiceIntakeFieldENUM::title:
        return m_titleFocusNode;
    case ServiceIntakeFieldENUM::description:
        return m_descriptionFocusNode;
    case ServiceIntakeFieldENUM::readyAtEstimate:
        return m_readyAtEstimateFocusNode;
    case ServiceIntakeFieldENUM::readyAtEstimateTime:
        return m_readyAtEstimateTimeFocusNode;
    case ServiceIntakeFieldENUM::coverage:
        return m_coverageFocusNode;
    case ServiceIntakeFieldENUM::deductible:
        return m_deductibleFocusNode;
    case ServiceIntakeFieldENUM::estimatedPrice:
        return m_estimatedPriceFocusNode;
    case ServiceIntakeFieldENUM::maxPrice:
        return m_maxPriceFocusNode;
    case ServiceIntakeFieldENUM::slipPrinter:
        return m_printerNodes.value(ServiceOrderPrintTypeENUM::intakeSlip);
    case ServiceIntakeFieldENUM::labelPrinter:
        return m_printerNodes.value(ServiceOrderPrintTypeENUM::label);
    }
    return nullptr;
}

FocusNode* ServiceOrderIntakeFormView::afterCustomerFocusNode() const
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const bool loaded = s.intakeForm.data.has_value();
    const bool asksTitle = !loaded || s.intakeForm.data->form.asksTitle;
    const bool asksDescription = !loaded || s.intakeForm.data->form.asksDescription;
    if (asksTitle)
        return m_titleFocusNode;
    if (asksDescription)
        return m_descriptionFocusNode;
    return m_readyAtEstimateFocusNode;
}

void ServiceOrderIntakeFormView::focusFirstLookupLater()
{
    QPointer<ServiceOrderIntakeFormView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // The sale band's scan box when there is one, else the first fixed field.
        if (!ServiceOrderIntakeTraversalPolicy::focusFirstIn(self->m_lookupArea))
            ServiceOrderIntakeTraversalPolicy::focusFirstIn(self->m_fixedFieldsArea);
    });
}

void ServiceOrderIntakeFormView::onStateChanged()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    if (s.formRound != m_formRound) {
        m_formRound = s.formRound;
        // A new round builds the fields afresh: nothing typed or refused before survives.
        m_bodyShape.clear();
        render();
        focusFirstLookupLater();
        return;
    }
    // A form read after the view came takes no focus from anyone; a focus that went with the
    // type picker is given to the first field.
    if (s.intakeForm.isComplete() && !m_formWasRead) {
        QWidget* focused = QApplication::focusWidget();
        const DialogHost* host = DialogHost::of(this);
        const DialogLayer* top = host ? host->top() : nullptr;
        const bool ownLayerOnTop = !top || top->isAncestorOf(this);
        if (ownLayerOnTop && (!focused || !isAncestorOf(focused)))
            focusFirstLookupLater();
    }
    m_formWasRead = s.intakeForm.isComplete();
    if (s.startPickRound != m_startPickRound) {
        m_startPickRound = s.startPickRound;
        // A start made elsewhere (a finished sale) opens the lookup on its lines after the frame.
        if (s.start) {
            QPointer<ServiceOrderIntakeFormView> self(this);
            const ServiceOrderIntakeStart start = *s.start;
            QTimer::singleShot(0, this, [self, start] {
                if (!self)
                    return;
                ServiceOrderIntakeSaleLookupFocus focus{self->m_customerFocusNode, self->m_scanBoxFocusNode,
                                                        self->afterCustomerFocusNode()};
                spawn(onOpenServiceOrderIntakeSaleLookup(self, self->m_cubit, self->m_options, focus, start.saleNumber,
                                                         start.saleLines),
                      kIntakeFormLog);
            });
        }
    }
    render();
}

void ServiceOrderIntakeFormView::render()
{
    placeBand();
    placeBody();
}

void ServiceOrderIntakeFormView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    render();
}

void ServiceOrderIntakeFormView::placeBand()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const bool loaded = s.intakeForm.isComplete();
    if (loaded && !m_lookup) {
        const ServiceOrderIntakeLookupBuilder builder = openerSet<ServiceOrderIntakeOpeners>().lookupBuilder.function();
        if (builder) {
            QPointer<ServiceOrderIntakeFormView> self(this);
            m_lookup = builder(m_cubit, m_options, m_scanBoxFocusNode, m_saleChangeFocusNode, m_customerFocusNode,
                               [self]() -> FocusNode* { return self ? self->afterCustomerFocusNode() : nullptr; });
        } else {
            // The sale band: the scan box, or the attached purchase with its notices.
            m_lookup = new ServiceOrderIntakeSaleWidget(
                m_cubit, m_options,
                {m_scanBoxFocusNode, m_saleChangeFocusNode, m_customerFocusNode, afterCustomerFocusNode()});
        }
        if (m_lookup)
            intakeFormPutInArea(m_lookupArea, m_lookup);
    }
    m_lookupArea->setVisible(loaded && m_lookup);
    // Side by side when the sale has its room next to the header.
    const int free = width() - 576;
    const bool sideBySide = loaded && m_lookup && free >= 320;
    m_sideBySide = sideBySide;
    m_bandLayout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_headerArea->setMaximumWidth(sideBySide ? free : QWIDGETSIZE_MAX);
    m_header->setFillsWidth(!sideBySide);
    m_band->setMaximumHeight(height() > 0 ? int(height() * 0.4) : QWIDGETSIZE_MAX);
}

void ServiceOrderIntakeFormView::placeBody()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const bool touch = intakeFormTouchMode();
    const bool twoColumns = s.hasPlacements() && width() >= 2 * serviceIntakeMinimumColumnWidth(touch);
    const QString shape = QStringLiteral("%1|%2|%3|%4")
                              .arg(int(s.intakeForm.status))
                              .arg(s.hasPlacements())
                              .arg(twoColumns)
                              .arg(s.formRound);
    m_footerArea->setVisible(s.intakeForm.isComplete());
    if (m_fixedLock)
        m_fixedLock->setLocked(s.isSharedLocked());
    if (shape == m_bodyShape)
        return;
    m_bodyShape = shape;
    m_twoColumns = twoColumns;
    const bool hadFocus = m_body && m_body->isAncestorOf(QApplication::focusWidget());
    // The areas outlive the body that holds them.
    m_fixedFieldsArea->setParent(this);
    m_fixedFieldsArea->hide();
    m_placementsArea->setParent(this);
    m_placementsArea->hide();
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    if (s.intakeForm.isInProgress() || s.intakeForm.isIdle()) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->addStretch(1);
        column->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        column->addStretch(1);
        m_body = box;
    } else if (s.intakeForm.isError()) {
        auto cubitRef = m_cubit;
        m_body = GlobalErrorWidget::retry([cubitRef] { spawn(cubitRef->onIntakeFormRetried(), kIntakeFormLog); },
                                          failureText(s.intakeForm.error));
    } else {
        if (!m_fixedFields || m_builtRound != s.formRound) {
            buildForm();
            m_builtRound = s.formRound;
        }
        m_fixedFieldsArea->show();
        if (!s.hasPlacements()) {
            m_body = intakeFormScroll(m_fixedFieldsArea, QMargins(20, 16, 20, 16));
        } else if (twoColumns) {
            auto* row = new QWidget;
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(0);
            m_placementsArea->show();
            rowLayout->addWidget(intakeFormScroll(m_fixedFieldsArea, QMargins(20, 16, 20, 16)), 1);
            rowLayout->addWidget(intakeFormDivider(Qt::Vertical));
            rowLayout->addWidget(intakeFormScroll(m_placementsArea, QMargins(20, 16, 20, 16)), 1);
            m_body = row;
        } else {
            auto* stack = new QWidget;
            auto* column = new QVBoxLayout(stack);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(16);
            m_placementsArea->show();
            column->addWidget(m_fixedFieldsArea);
            column->addWidget(intakeFormDivider(Qt::Horizontal));
            column->addWidget(m_placementsArea);
            m_body = intakeFormScroll(stack, QMargins(20, 16, 20, 16));
        }
    }
    m_body->setObjectName(QStringLiteral("ServiceIntakeBody"));
    m_bodySlot->addWidget(m_body);
    if (hadFocus)
        ServiceOrderIntakeTraversalPolicy::focusFirstIn(m_fixedFieldsArea);
}

void ServiceOrderIntakeFormView::buildForm()
{
    ServiceOrderIntakeFixedFieldNodes nodes;
    nodes.customer = m_customerFocusNode;
    nodes.title = m_titleFocusNode;
    nodes.description = m_descriptionFocusNode;
    nodes.readyDay = m_readyAtEstimateFocusNode;
    nodes.readyTime = m_readyAtEstimateTimeFocusNode;
    nodes.coverage = {m_coverageFocusNode, m_insurerFocusNode, m_deductibleFocusNode, m_estimatedPriceFocusNode,
                      m_maxPriceFocusNode};
    m_fixedFields = new ServiceOrderIntakeFixedFieldsWidget(m_cubit, m_customers, nodes, m_currencyCode);
    m_fixedLock = new ServiceOrderIntakeLockedWidget(m_fixedFields, m_cubit->state().isSharedLocked());
    intakeFormPutInArea(m_fixedFieldsArea, m_fixedLock);
    m_placements = new ServiceOrderIntakePlacementsWidget(m_cubit);
    intakeFormPutInArea(m_placementsArea, m_placements);
}

QCoro::Task<void> ServiceOrderIntakeFormView::onRegisterPressed()
{
    const ServiceOrderIntakeState s = m_cubit->state();
    if (s.isRegisterHeld())
        co_return;
    bool formValid = true;
    QSet<QString> refused;
    if (!s.isResendOnly()) {
        if (m_fixedFields && m_fixedFields->readyDate() && m_fixedFields->readyDate()->input()
            && m_fixedFields->readyDate()->input()->form())
            formValid = m_fixedFields->readyDate()->input()->form()->validate();
        if (m_placements) {
            const QHash<QString, GlobalFormScope*> forms = m_placements->dateForms();
            for (auto it = forms.cbegin(); it != forms.cend(); ++it)
                if (!it.value()->validate())
                    refused.insert(it.key());
        }
    }
    std::weak_ptr<bool> alive = m_alive;
    auto registering = m_cubit->onRegisterPressed(formValid, refused);
    co_await std::move(registering);
    if (alive.expired())
        co_return;
    // After the key that pressed Register is done with, so that nothing hands the focus back.
    QPointer<ServiceOrderIntakeFormView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->focusAfterRegister();
    });
}

QWidget* ServiceOrderIntakeFormView::fixedFieldControl(ServiceIntakeFieldENUM field) const
{
    if (!m_fixedFields)
        return nullptr;
    ServiceOrderIntakeCoverageFieldsWidget* coverage = m_fixedFields->coverage();
    ServiceOrderIntakeReadyDateFieldWidget* ready = m_fixedFields->readyDate();
    switch (field) {
    case ServiceIntakeFieldENUM::customer:
        return m_fixedFields->customerField();
    case ServiceIntakeFieldENUM::title:
        return m_fixedFields->titleField();
    case ServiceIntakeFieldENUM::description:
        return m_fixedFields->descriptionField();
    case ServiceIntakeFieldENUM::readyAtEstimate:
        return ready && ready->input() ? static_cast<QWidget*>(ready->input()->dayField()) : nullptr;
    case ServiceIntakeFieldENUM::readyAtEstimateTime:
        return ready && ready->input() ? static_cast<QWidget*>(ready->input()->timeField()) : nullptr;
    case ServiceIntakeFieldENUM::coverage:
        return coverage ? static_cast<QWidget*>(coverage->coverageField()) : nullptr;
    case ServiceIntakeFieldENUM::deductible:
        return coverage ? static_cast<QWidget*>(coverage->deductibleField()) : nullptr;
    case ServiceIntakeFieldENUM::estimatedPrice:
        return coverage ? static_cast<QWidget*>(coverage->estimatedPriceField()) : nullptr;
    case ServiceIntakeFieldENUM::maxPrice:
        return coverage ? static_cast<QWidget*>(coverage->maxPriceField()) : nullptr;
    case ServiceIntakeFieldENUM::slipPrinter:
    case ServiceIntakeFieldENUM::labelPrinter:
        break;
    }
    return nullptr;
}

void ServiceOrderIntakeFormView::focusAfterRegister()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    // The refused field is scrolled into view with the focus.
    const auto focusNode = [](FocusNode* node) {
        if (!node || !node->widget() || !node->widget()->isVisible())
            return false;
        ServiceOrderIntakeTraversalPolicy::requestFocusShowingScrollEnds(
            node->widget(), ServiceOrderIntakeTraversalPolicy::ScrollAlignment::keepVisibleAtStart);
        return true;
    };
    if (const std::optional<ServiceIntakeFieldENUM> field = s.firstRefusedFieldAbovePlacements()) {
        if (focusNode(focusNodeFor(*field)))
            return;
        // A control that binds no node is found in the fixed fields.
        if (QWidget* control = fixedFieldControl(*field);
            control && control->isVisible() && ServiceOrderIntakeTraversalPolicy::focusFirstIn(control))
            return;
    }
    const QList<QString> perUnit = s.perUnitFieldUids();
    const bool batch = s.batchLimit().has_value() && s.isSeveral();
    const QList<ServiceIntakeUnit> units = s.activeUnits();
    if (m_placements) {
        for (const ServiceFormPlacement& p : s.visiblePlacements()) {
            const QString uid = p.serviceFormFieldUid;
            if (batch && perUnit.contains(uid)) {
                for (int n = 1; n <= units.size(); ++n) {
                    if (!s.unitProblemOf(n, uid))
                        continue;
                    ServiceOrderIntakeUnitsWidget* section = m_placements->unitsOf(uid);
                    if (ServiceOrderIntakeUnitRowWidget* row =
                            section ? section->rowOf(units.at(n - 1).rowId) : nullptr)
                        ServiceOrderIntakeTraversalPolicy::requestFocusShowingScrollEnds(
                            row->field()->editor(),
                            ServiceOrderIntakeTraversalPolicy::ScrollAlignment::keepVisibleAtStart);
                    return;
                }
                continue;
            }
            bool accountFocused = false;
            for (const ServiceIntakeAccount& account : s.accountsOf(uid)) {
                const auto refusal = s.accountProblems.constFind(account.key);
                if (refusal == s.accountProblems.cend())
                    continue;
                ServiceOrderIntakePlacementWidget* question = m_placements->questionOf(uid);
                const auto* accounts = question ? question->findChild<ServiceOrderIntakeAccountsWidget*>() : nullptr;
                if (accounts)
                    for (ServiceOrderIntakeAccountRowWidget* row : accounts->rows())
                        if (row->account().key == account.key) {
                            QWidget* box = refusal->labelMissing ? static_cast<QWidget*>(row->nameField())
                                                                 : static_cast<QWidget*>(row->passwordField());
                            ServiceOrderIntakeTraversalPolicy::focusFirstIn(box);
                            accountFocused = true;
                        }
                break;
            }
            if (accountFocused)
                return;
            if (s.answerProblems.contains(uid)) {
                m_placements->focusPlacement(uid);
                return;
            }
        }
    }
    for (ServiceIntakeFieldENUM printer : s.printerProblems()) {
        if (focusNode(focusNodeFor(printer)))
            return;
    }
    const bool failed = s.registration.isError();
    if (s.isFrozen() && failed && !perUnit.isEmpty() && m_placements) {
        for (const ServiceIntakeUnit& unit : units) {
            if (unit.outcome.state != ServiceIntakeUnitStateENUM::pending)
                continue;
            ServiceOrderIntakeUnitsWidget* section = m_placements->unitsOf(perUnit.first());
            if (ServiceOrderIntakeUnitRowWidget* row = section ? section->rowOf(unit.rowId) : nullptr) {
                FocusNodeX::requestFocus(row->field()->editor());
                return;
            }
            break;
        }
    }
    if (!failed) {
        const bool single = !s.isSeveral() && !s.hasUnknownUnit();
        if (single || s.isRegistering())
            return;
    }
    focusNode(m_registerFocusNode);
}

} // namespace tallyra
