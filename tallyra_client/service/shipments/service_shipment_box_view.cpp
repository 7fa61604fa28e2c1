#include "service/shipments/service_shipment_box_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/display_helpers.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/shipments/dialogs/service_shipment_find_case_dialog.h"
#include "service/shipments/rules/service_shipment_items.h"
#include "service/shipments/rules/service_shipment_scan.h"
#include "service/shipments/scan/service_shipment_scan_bar.h"
#include "service/shipments/widgets/service_shipment_box_header_receiver_picker.h"
#include "service/shipments/widgets/service_shipment_cases_widget.h"
#include "service/shipments/widgets/service_shipment_chips.h"
#include "service/shipments/widgets/service_shipment_receiver_picker.h"
#include "service/shipments/widgets/service_shipment_view_parts.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/flow_layout.h"
#include "widgets/notes.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kBoxLorryIcon = 0xE558;
constexpr char32_t kBoxInboxIcon = 0xE156;
constexpr char32_t kBoxAddIcon = 0xE145;

void clearBoxLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

QString boxStoreName(const ServiceShipmentsOptionsState& options, const QString& uid)
{
    const std::optional<ServiceStore> store = options.storeFor(uid);
    const QString name = store ? formatStoreName(store->name, shipmentTenantName()) : QString();
    return name.trimmed().isEmpty() ? QStringLiteral("—") : name;
}

// One fact of the header: its label, its value (a dash when blank), an edit button and a second line.
QWidget* boxFact(const QString& label, const QString& value, int width, const QString& second = {},
                 GlobalButton* edit = nullptr, const QString& key = {})
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* fact = new QWidget;
    if (!key.isEmpty())
        fact->setObjectName(key);
    fact->setMaximumWidth(width);
    fact->setMinimumWidth(edit ? width : width * 2 / 3);
    auto* column = new QVBoxLayout(fact);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(shipmentLabel(label, 400, palette.textMedium, true));
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    QLabel* shown = shipmentLabel(value.trimmed().isEmpty() ? QStringLiteral("—") : value, 400, palette.textMedium);
    shown->setObjectName(QStringLiteral("ServiceShipmentFactValue"));
    line->addWidget(shown, 1);
    if (edit)
        line->addWidget(edit);
    column->addLayout(line);
    if (!second.isEmpty())
        column->addWidget(shipmentLabel(second, 400, palette.textMedium, true));
    return fact;
}

// The Back button of the box's header and of its waiting view.
GlobalButton* boxBackButton(std::function<void()> close)
{
    ButtonOptions back;
    back.symbol = ViewGlyph::arrowBack;
    auto* button = new GlobalButton(
        GlobalButtonKind::secondary, AppLocalizations::current().serviceShipmentsBack(),
        [close = std::move(close)] {
            if (close)
                close();
        },
        back);
    button->setObjectName(QStringLiteral("ServiceShipmentBoxBack"));
    return button;
}

} // namespace

ServiceShipmentBoxView::ServiceShipmentBoxView(ServiceShipmentBoxContext box,
                                               std::shared_ptr<ServiceShipmentsOptionsCubit> options,
                                               std::shared_ptr<ServiceShipmentTicksCubit> ticks,
                                               std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_box(std::move(box)), m_options(std::move(options)), m_ticks(std::move(ticks)),
      m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("ServiceShipmentBoxView"));
    m_scan = new ServiceShipmentScanCapture(this, *this);
    m_scan->onFocusFlagsChanged = [this] { placeSuppressor(); };
    m_stack = new QStackedLayout(this);

    m_waiting = new QWidget;
    m_waiting->setObjectName(QStringLiteral("ServiceShipmentBoxWaiting"));
    new QVBoxLayout(m_waiting);
    m_stack->addWidget(m_waiting);

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_headerSlot);
    if (m_options)
        column->addWidget(new ServiceShipmentsOptionsFailureWidget(m_options));

    ServiceShipmentScanBarOptions bar;
    bar.onSubmitted = [this](const QString& text) { m_scan->onScanSubmitted(text); };
    bar.onRefusalDismissed = [this](int turn) {
        auto cubit = m_box.cubit;
        m_scan->thenScanNow([cubit, turn] { cubit->onScanRefusalDismissed(turn); });
    };
    bar.onFind = [this] {
        runThenScan(onFindServiceShipmentCase(this, m_box, m_options), QStringLiteral("ServiceShipmentBox.find"));
    };
    m_scanBar = new ServiceShipmentScanBarWidget(bar);
    m_scan->setScanField(m_scanBar->field());
    column->addWidget(m_scanBar);

    ServiceShipmentCasesActions actions;
    actions.open = [this](const ServiceShipmentItem& item) {
        runThenScan(onOpenServiceShipmentCase(this, m_box, item), QStringLiteral("ServiceShipmentBox.open"));
    };
    actions.openByKeyboard = [this](ServiceShipmentItem item) { return onOpenServiceShipmentCase(this, m_box, item); };
    actions.tick = [this](const QString& uid, bool ticked) {
        auto cubit = m_box.cubit;
        m_scan->thenScanNow([cubit, uid, ticked] { cubit->onTickToggled(uid, ticked); });
    };
    actions.tickByKeyboard = [this](const QString& uid, bool ticked) { m_box.cubit->onTickToggled(uid, ticked); };
    actions.tickAll = [this](bool all) {
        auto cubit = m_box.cubit;
        m_scan->thenScanNow([cubit, all] { all ? cubit->onAllTicked() : cubit->onTicksCleared(); });
    };
    actions.takeOut = [this](const ServiceShipmentItem& item) {
        runThenScan(m_box.cubit->onCaseRemoved(item), QStringLiteral("ServiceShipmentBox.takeOut"));
    };
    actions.takeBack = [this](const ServiceShipmentItem& item) {
        runThenScan(onTakeBackServiceShipmentItem(this, m_box, item), QStringLiteral("ServiceShipmentBox.takeBack"));
    };
    actions.saleAction = [this](const ServiceShipmentItem& item) { onSaleReadyPressed(item); };
    m_cases = new ServiceShipmentCasesWidget(actions);
    column->addWidget(m_cases, 1);
    m_content = m_scan->scanArea(inner);
    m_stack->addWidget(m_content);

    m_shown = m_box.cubit->state();
    connect(m_box.cubit.get(), &CubitBase::changed, this, [this] {
        const ServiceShipmentState previous = std::exchange(m_shown, m_box.cubit->state());
        render();
        showMessages(previous, m_shown);
    });
    if (m_options)
        connect(m_options.get(), &CubitBase::changed, this, [this] { render(); });
    if (m_ticks)
        connect(m_ticks.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

ServiceShipmentBoxView::~ServiceShipmentBoxView() = default;

void ServiceShipmentBoxView::setRevision(int revision)
{
    if (revision == m_revision)
        return;
    m_revision = revision;
    spawn(m_box.cubit->onRefreshed(), QStringLiteral("ServiceShipmentBox.revision"));
}

std::optional<ServiceShipmentActs> ServiceShipmentBoxView::acts() const
{
    const auto& shipment = m_box.cubit->state().shipment;
    if (!shipment.isComplete() || !shipment.data)
        return std::nullopt;
    return serviceShipmentActs(*shipment.data, m_box.user.storeUid);
}

bool ServiceShipmentBoxView::takesScans() const
{
    const std::optional<ServiceShipmentActs> a = acts();
    return a && (a->takesCases || a->takesTicks);
}

void ServiceShipmentBoxView::onScanned(const QString& text)
{
    const std::optional<ServiceShipmentActs> a = acts();
    if (!a)
        return;
    if (a->takesCases)
        m_box.cubit->onCaseNumberScanned(text);
    else if (a->takesTicks)
        m_box.cubit->onTickScanned(text);
}

void ServiceShipmentBoxView::runThenScan(QCoro::Task<void> action, const QString& name)
{
    spawn(m_scan->thenScan(std::move(action)), name);
}

bool ServiceShipmentBoxView::sendWaits(const ServiceShipmentState& s) const
{
    return s.pendingScans > 0 || s.factWrite.isInProgress() || s.itemWrite.isInProgress();
}

void ServiceShipmentBoxView::onSaleReadyPressed(const ServiceShipmentItem& item)
{
    const std::optional<QString> status = m_options ? m_options->state().arrivedAtStoreStatusUid() : std::nullopt;
    if (!status || m_saleUid)
        return;
    m_saleUid = item.serviceOrderUid;
    render();
    QPointer<ServiceShipmentBoxView> self(this);
    auto setting = onSetServiceShipmentCaseReady(this, m_box, item, *status);
    spawn(
        [](QPointer<ServiceShipmentBoxView> view, QCoro::Task<void> task) -> QCoro::Task<void> {
            if (!view)
                co_return;
            auto running = view->m_scan->thenScan(std::move(task));
            co_await std::move(running);
            if (view) {
                view->m_saleUid.reset();
                view->render();
            }
        }(self, std::move(setting)),
        QStringLiteral("ServiceShipmentBox.saleReady"));
}

void ServiceShipmentBoxView::render()
{
    const ServiceShipmentState& s = m_box.cubit->state();
    if (!s.shipment.isComplete() || !s.shipment.data) {
        renderWaiting(s);
        m_stack->setCurrentWidget(m_waiting);
        placeSuppressor();
        return;
    }
    renderContent(s);
    m_stack->setCurrentWidget(m_content);
    placeSuppressor();
    // The first time the box shows, the scan field takes the focus unless a control of the box has it.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        QPointer<ServiceShipmentBoxView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->isVisible())
                return;
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus->isVisible() && self->isAncestorOf(focus) && !DialogHost::isPlacedFocus(focus))
                return;
            self->m_scan->refocusScanField();
        });
    }
}

void ServiceShipmentBoxView::renderWaiting(const ServiceShipmentState& s)
{
    const QString shape = QString::number(int(s.shipment.status)) + s.shipment.error.value_or(QString());
    if (m_waiting->property("shape").toString() == shape)
        return;
    m_waiting->setProperty("shape", shape);
    QLayout* column = m_waiting->layout();
    clearBoxLayout(column);
    const AppLocalizations& l = AppLocalizations::current();
    GlobalButton* backButton = boxBackButton(m_onClose);
    auto* row = new QHBoxLayout;
    row->addWidget(backButton);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(column)->addLayout(row);
    QWidget* middle = nullptr;
    if (s.shipment.isError()) {
        auto cubit = m_box.cubit;
        middle = new GlobalErrorWidget(
            l.somethingWentWrong(), s.shipment.error,
            {GlobalErrorActionItem{l.retry(),
                                   [cubit] { spawn(cubit->onInit(), QStringLiteral("ServiceShipmentBox.retry")); }}});
        middle->setObjectName(QStringLiteral("ServiceShipmentBoxError"));
    } else {
        middle = new GlobalWorkingIndicatorWidget(50);
        middle->setObjectName(QStringLiteral("ServiceShipmentBoxLoading"));
    }
    static_cast<QVBoxLayout*>(column)->addWidget(middle, 1, Qt::AlignCenter);
    if (!m_waitingIgnore) {
        m_waitingIgnore = new GlobalIgnoreScan(new QWidget, m_waiting);
        m_waitingIgnore->setFixedSize(0, 0);
    }
}

void ServiceShipmentBoxView::renderContent(const ServiceShipmentState& s)
{
    if (m_waitingIgnore)
        delete m_waitingIgnore.data();
    const ServiceShipment& box = *s.shipment.data;
    const ServiceShipmentActs a = serviceShipmentActs(box, m_box.user.storeUid);
    const AppLocalizations& l = AppLocalizations::current();
    renderHeader(s, a);

    const QList<QString> ticks = m_box.cubit->ticks();
    const int boxed = int(serviceShipmentBoxedItems(box.items).size());
    const int remaining = int(serviceShipmentRemainingItems(box.items).size());
    const bool scans = a.takesCases || a.takesTicks;
    m_scanBar->setVisible(scans);
    if (scans) {
        const QString info = a.takesCases ? l.serviceShipmentsScanInBox(boxed)
                                          : l.serviceShipmentsScanTickedCount(int(ticks.size()), remaining);
        m_scanBar->submitButton()->setText(a.takesCases ? l.add() : l.serviceShipmentsScanTick());
        if (m_scanBar->findButton())
            m_scanBar->findButton()->setVisible(a.takesCases);
        m_scanBar->setState(s.scanFeedback.value, s.scanRefusals, s.pendingScans > 0, info);
    }

    ServiceShipmentCasesInputs inputs;
    inputs.shipment = box;
    inputs.acts = a;
    inputs.ticks = ticks;
    std::weak_ptr<ServiceShipmentsOptionsCubit> weakOptions = m_options;
    inputs.serviceStatusFor = [weakOptions](const QString& uid) -> std::optional<ServiceStatus> {
        auto options = weakOptions.lock();
        return options ? options->state().serviceStatusFor(uid) : std::nullopt;
    };
    if (s.itemWrite.isInProgress() && s.itemWrite.subject.isValid())
        inputs.writingUid = s.itemWrite.subject.toString();
    if (m_options) {
        const ServiceShipmentsOptionsState& o = m_options->state();
        inputs.arrivalStatusUid = o.arrivedAtStoreStatusUid();
        inputs.arrivalStatusProblem = o.arrivedAtStoreStatusProblem();
        inputs.readingArrivalStatus = o.isReadingArrivedAtStoreStatus();
    }
    inputs.saleUid = m_saleUid;
    inputs.scanFeedback = s.scanFeedback.value;
    m_cases->setInputs(std::move(inputs));

    // The footer, built when the box's acts change what it holds; its buttons follow the state in
    // place (built again only when the receive button cannot take its new label).
    const QString receiveLabel = !a.takesTicks ? QString()
        : ticks.isEmpty()                      ? l.serviceShipmentsReceive()
                                               : l.serviceShipmentsReceiveCount(int(ticks.size()));
    const QString footerShape = QStringLiteral("%1%2").arg(a.maySend).arg(a.takesTicks);
    // A receive label on one plain line is set in place.
    const auto relabelled = [](GlobalButton* button, const QString& label) {
        auto* plain = qobject_cast<QLabel*>(button->labelView());
        if (!plain)
            return false;
        plain->setText(label);
        button->setText(label);
        return true;
    };
    if (footerShape != m_footerShape
        || (m_receive && m_receive->text() != receiveLabel && !relabelled(m_receive, receiveLabel))) {
        m_footerShape = footerShape;
        m_cases->setFooter(buildFooter(s, a));
    }
    const auto follow = [](GlobalButton* button, bool disabled) {
        if (button && button->isEnabled() == disabled)
            button->setButtonDisabled(disabled);
    };
    follow(m_send, boxed == 0 || sendWaits(s));
    follow(m_tickAll, remaining == 0 || serviceShipmentAllTicked(box.items, ticks).value_or(false));
    follow(m_clearTicks, ticks.isEmpty());
    follow(m_receive, ticks.isEmpty());
}

QWidget* ServiceShipmentBoxView::buildFooter(const ServiceShipmentState& s, const ServiceShipmentActs& a)
{
    m_send = m_receive = m_tickAll = m_clearTicks = nullptr;
    if (!a.maySend && !a.takesTicks)
        return nullptr;
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceShipment& box = *s.shipment.data;
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("ServiceShipmentBoxFooter"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 16, 0, 0);
    row->setSpacing(12);
    if (a.maySend) {
        row->addStretch(1);
        ButtonOptions o;
        o.large = true;
        o.symbol = kBoxLorryIcon;
        o.disabled = serviceShipmentBoxedItems(box.items).isEmpty() || sendWaits(s);
        m_send = new GlobalButton(
            GlobalButtonKind::primary, l.serviceShipmentsSend(),
            [this] {
                if (sendWaits(m_box.cubit->state()))
                    return;
                runThenScan(onSendServiceShipmentBox(this, m_box), QStringLiteral("ServiceShipmentBox.send"));
            },
            o);
        m_send->setObjectName(QStringLiteral("ServiceShipmentSend"));
        row->addWidget(m_send);
        return footer;
    }
    const QList<QString> ticks = m_box.cubit->ticks();
    const QList<ServiceShipmentItem> remaining = serviceShipmentRemainingItems(box.items);
    const bool allTicked = serviceShipmentAllTicked(box.items, ticks).value_or(false);
    auto cubit = m_box.cubit;
    ButtonOptions tickAll;
    tickAll.disabled = remaining.isEmpty() || allTicked;
    m_tickAll = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceShipmentsTickAll(),
        [this, cubit] { m_scan->thenScanNow([cubit] { cubit->onAllTicked(); }); }, tickAll);
    m_tickAll->setObjectName(QStringLiteral("ServiceShipmentTickAll"));
    row->addWidget(m_tickAll);
    ButtonOptions clear;
    clear.disabled = ticks.isEmpty();
    m_clearTicks = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceShipmentsClearTicks(),
        [this, cubit] { m_scan->thenScanNow([cubit] { cubit->onTicksCleared(); }); }, clear);
    m_clearTicks->setObjectName(QStringLiteral("ServiceShipmentClearTicks"));
    row->addWidget(m_clearTicks);
    row->addStretch(1);
    ButtonOptions receive;
    receive.large = true;
    receive.symbol = kBoxInboxIcon;
    receive.disabled = ticks.isEmpty();
    m_receive = new GlobalButton(
        GlobalButtonKind::primary,
        ticks.isEmpty() ? l.serviceShipmentsReceive() : l.serviceShipmentsReceiveCount(int(ticks.size())),
        [this, cubit] {
            runThenScan(onReceiveServiceShipmentBox(this, cubit), QStringLiteral("ServiceShipmentBox.receive"));
        },
        receive);
    m_receive->setObjectName(QStringLiteral("ServiceShipmentReceive"));
    row->addWidget(m_receive);
    return footer;
}

void ServiceShipmentBoxView::renderHeader(const ServiceShipmentState& s, const ServiceShipmentActs& a)
{
    const ServiceShipment& box = *s.shipment.data;
    const ServiceShipmentsOptionsState options = m_options ? m_options->state() : ServiceShipmentsOptionsState{};
    // The header shows of the cases only their counts and receivers: a new case, a tick or a
    // status of a case leaves it as it is.
    ServiceShipment boxFacts = box;
    boxFacts.items.clear();
    const QString caseFacts = QString::number(serviceShipmentAwaitingSaleCount(box.items)) + u'/'
        + (box.receivedAt ? serviceShipmentReceiverNames(box.items).join(u'\n') : QString());
    const QString countText =
        AppLocalizations::current().serviceShipmentsBoxCaseCount(int(serviceShipmentBoxedItems(box.items).size()));
    const QString shape = QStringLiteral("%1|%2|%3|%4|%5|%6")
                              .arg(QString::number(qulonglong(boxFacts.hash())) + u'/' + caseFacts)
                              .arg(int(s.factWrite.status))
                              .arg(s.factWrite.subject.toString())
                              .arg(int(s.deletion.status))
                              .arg(s.factRefusals)
                              .arg(QString::number(int(options.stores.status)) + u'/'
                                   + QString::number(options.stores.data ? options.stores.data->size() : 0) + u'/'
                                   + QString::number(int(options.externalWorkshops.status)));
    if (shape == m_headerShape && m_header) {
        // The count of boxed cases changes with every case packed: its text alone.
        if (m_headerCount && m_headerCount->text() != countText)
            m_headerCount->setText(countText);
        return;
    }
    m_headerShape = shape;
    const bool hadFocus = m_header && m_header->isAncestorOf(QApplication::focusWidget());
    // The old header leaves the layout at once: until it is deleted it would stand above the new one.
    if (m_header) {
        m_headerSlot->removeWidget(m_header);
        m_header->hide();
        m_header->deleteLater();
    }
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    const bool writingFact = s.factWrite.isInProgress();
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("ServiceShipmentBoxHeader"));
    auto* column = new QVBoxLayout(m_header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    GlobalButton* backButton = boxBackButton(m_onClose);
    top->addWidget(backButton, 0, Qt::AlignTop);

    auto* title = new QWidget;
    auto* titleColumn = new QVBoxLayout(title);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(4);
    auto* headingRow = new QWidget;
    auto* flow = new FlowLayout(headingRow, 12, 6);
    QLabel* heading = shipmentLabel(l.serviceShipmentsBoxHeading(box.shipmentNumber), 600);
    heading->setObjectName(QStringLiteral("ServiceShipmentBoxHeading"));
    QFont big = heading->font();
    scaleShipmentFont(big, 1.5);
    heading->setFont(big);
    flow->addWidget(heading);
    const bool toWorkshop = !box.receiverExternalWorkshopUid.isEmpty();
    flow->addWidget(new ServiceShipmentStatusChipWidget(box.status, toWorkshop));
    QLabel* count = shipmentLabel(countText);
    count->setObjectName(QStringLiteral("ServiceShipmentBoxCaseCount"));
    m_headerCount = count;
    flow->addWidget(count);
    if (const int waiting = serviceShipmentAwaitingSaleCount(box.items); waiting > 0)
        flow->addWidget(new ServiceShipmentWaitingChipWidget(waiting));
    titleColumn->addWidget(headingRow);
    const QString receiver = toWorkshop
        ? (box.receiverExternalWorkshopName.trimmed().isEmpty() ? QStringLiteral("—")
                                                                : box.receiverExternalWorkshopName)
        : boxStoreName(options, box.receiverStoreUid);
    QLabel* route = shipmentLabel(l.serviceShipmentsBoxRoute(boxStoreName(options, box.senderStoreUid), receiver), 400,
                                  palette.textMedium);
    route->setObjectName(QStringLiteral("ServiceShipmentBoxRoute"));
    titleColumn->addWidget(route);
    if (toWorkshop) {
        auto* contacts = new QWidget;
        auto* contactFlow = new FlowLayout(contacts, 20, 8);
        const std::pair<QString, QString> facts[] = {
            {l.serviceShipmentsContactPerson(), box.receiverExternalWorkshopContactName},
            {l.mobile(), shownPhoneNumber(box.receiverExternalWorkshopPhone)},
            {l.email(), box.receiverExternalWorkshopEmail},
        };
        bool any = false;
        for (const auto& [label, value] : facts) {
            if (value.trimmed().isEmpty())
                continue;
            any = true;
            contactFlow->addWidget(boxFact(label, value, 260));
        }
        if (any)
            titleColumn->addWidget(contacts);
        else
            delete contacts;
    }
    top->addWidget(title, 1);
    // A header button that runs action on the loaded shipment, then scans again.
    using ShipmentAction = QCoro::Task<void> (*)(QWidget*, ServiceShipmentBoxContext, ServiceShipment);
    const auto shipmentButton = [this, top](const QString& label, const ButtonOptions& o, ShipmentAction action,
                                            const QString& runName, const QString& name) {
        auto* button = new GlobalButton(
            GlobalButtonKind::secondary, label,
            [this, action, runName] {
                const auto& loaded = m_box.cubit->state().shipment;
                if (!loaded.data)
                    return;
                runThenScan(action(this, m_box, *loaded.data), runName);
            },
            o);
        button->setObjectName(name);
        top->addWidget(button, 0, Qt::AlignTop);
    };
    if (a.showsPackingList) {
        ButtonOptions o;
        o.symbol = ViewGlyph::print;
        shipmentButton(l.serviceShipmentsPackingList(), o, &onOpenServiceShipmentPackingList,
                       QStringLiteral("ServiceShipmentBox.packingList"), QStringLiteral("ServiceShipmentPackingList"));
    }
    if (a.mayDelete) {
        ButtonOptions o;
        o.symbol = ViewGlyph::deleteOutline;
        o.destructive = true;
        o.working = s.deletion.isInProgress();
        shipmentButton(l.serviceShipmentsDelete(), o, &onDeleteServiceShipment,
                       QStringLiteral("ServiceShipmentBox.delete"), QStringLiteral("ServiceShipmentDelete"));
    }
    column->addLayout(top);

    auto* factsBox = new QWidget;
    auto* facts = new FlowLayout(factsBox, 24, 12);
    if (a.mayChangeReceiver) {
        service_shipment_box_header::ServiceShipmentBoxReceiverPickerInputs picker;
        picker.shipment = box;
        picker.stores = options.stores.data.value_or(QList<ServiceStore>{});
        picker.externalWorkshops = options.externalWorkshops.data.value_or(QList<ServiceExternalWorkshop>{});
        picker.revision = s.factRefusals;
        picker.disabled = writingFact;
        picker.onPicked = [this](const ServiceShipmentReceiver& receiver) {
            runThenScan(m_box.cubit->onReceiverChanged(receiver), QStringLiteral("ServiceShipmentBox.receiver"));
        };
        auto* receiverPicker = new service_shipment_box_header::ServiceShipmentBoxReceiverPicker(picker);
        receiverPicker->setFixedWidth(320);
        facts->addWidget(receiverPicker);
    }
    GlobalButton* editTracking = nullptr;
    if (a.mayEditFacts) {
        ButtonOptions o;
        o.symbol = ViewGlyph::edit;
        o.compact = true;
        o.minimumWidth = 80;
        o.working = s.isWritingFact(ServiceShipmentFactENUM::trackingNumber);
        o.disabled = writingFact;
        editTracking = new GlobalButton(
            GlobalButtonKind::text, l.edit(),
            [this] {
                const auto& loaded = m_box.cubit->state().shipment;
                if (!loaded.data)
                    return;
                runThenScan(onEditServiceShipmentTrackingNumber(this, m_box, *loaded.data),
                            QStringLiteral("ServiceShipmentBox.tracking"));
            },
            o);
        editTracking->setObjectName(QStringLiteral("ServiceShipmentTrackingEdit"));
    }
    facts->addWidget(boxFact(l.serviceShipmentsTrackingNumber(), box.trackingNumber, 240, {}, editTracking,
                             QStringLiteral("ServiceShipmentTrackingFact")));
    facts->addWidget(boxFact(l.serviceShipmentsOpened(), shipmentEventAt(box.createdAt), 240, box.createdBy));
    if (box.sentAt)
        facts->addWidget(boxFact(l.sent(), shipmentEventAt(*box.sentAt), 240, box.sentBy));
    if (box.receivedAt)
        facts->addWidget(boxFact(l.serviceShipmentStatusReceivedLabel(), shipmentEventAt(*box.receivedAt), 320,
                                 serviceShipmentReceiverNames(box.items).join(QStringLiteral(", "))));
    column->addWidget(factsBox);

    const bool writingNote = s.isWritingFact(ServiceShipmentFactENUM::note);
    const auto editNote = [this] {
        const auto& loaded = m_box.cubit->state().shipment;
        if (!loaded.data)
            return;
        runThenScan(onEditServiceShipmentNote(this, m_box, *loaded.data), QStringLiteral("ServiceShipmentBox.note"));
    };
    if (!box.note.trimmed().isEmpty()) {
        GlobalEditableNoteOptions o;
        o.note = box.note;
        o.internal = true;
        o.title = l.note();
        if (a.mayEditFacts && !writingFact)
            o.onEdit = editNote;
        auto* note = new GlobalEditableNoteWidget(o);
        note->setObjectName(QStringLiteral("ServiceShipmentNote"));
        if (writingNote) {
            auto* holder = new QWidget;
            auto* stack = new QStackedLayout(holder);
            stack->setStackingMode(QStackedLayout::StackAll);
            auto* corner = new QWidget;
            auto* cornerRow = new QHBoxLayout(corner);
            cornerRow->addStretch(1);
            cornerRow->addWidget(new GlobalWorkingIndicatorWidget(16), 0, Qt::AlignTop);
            stack->addWidget(corner);
            stack->addWidget(note);
            column->addWidget(holder);
        } else {
            column->addWidget(note);
        }
    } else if (a.mayEditFacts) {
        ButtonOptions o;
        o.symbol = ViewGlyph::edit;
        o.compact = true;
        o.minimumWidth = 140;
        o.working = writingNote;
        o.disabled = writingFact;
        auto* add = new GlobalButton(GlobalButtonKind::text, l.addNote(), editNote, o);
        add->setObjectName(QStringLiteral("ServiceShipmentAddNote"));
        auto* row = new QHBoxLayout;
        row->addWidget(add);
        row->addStretch(1);
        column->addLayout(row);
    }
    if (a.mayChangeReceiver && options.externalWorkshops.isError())
        column->addWidget(new ServiceShipmentReadProblemWidget(options.externalWorkshops.error, m_options));
    m_headerSlot->addWidget(m_header);
    // Shown now, not on the next turn: the table below keeps its place and height.
    m_header->show();
    if (hadFocus)
        m_scan->refocusScanField();
}

void ServiceShipmentBoxView::placeSuppressor()
{
    const bool loaded = m_box.cubit->state().shipment.isComplete();
    const bool wanted = loaded && (!takesScans() || !m_scan->scanFieldHasFocus());
    if (wanted && !m_ignore) {
        m_ignore = new GlobalIgnoreScan(new QWidget, m_content);
        m_ignore->setFixedSize(0, 0);
        m_ignore->show();
    } else if (!wanted && m_ignore) {
        delete m_ignore.data();
    }
}

void ServiceShipmentBoxView::showMessages(const ServiceShipmentState& previous, const ServiceShipmentState& now)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto failed = [&](const auto& before, const auto& after) {
        if (!before.isError() && after.isError()) {
            GlobalBanner::showErrorBanner(failureText(after.error));
        }
    };
    failed(previous.itemWrite, now.itemWrite);
    failed(previous.factWrite, now.factWrite);
    failed(previous.refresh, now.refresh);
    failed(previous.deletion, now.deletion);
    if (!previous.deletion.isComplete() && now.deletion.isComplete()) {
        const QString number = now.shipment.data ? now.shipment.data->shipmentNumber : QString();
        GlobalBanner::showSuccessBanner(l.serviceShipmentsDeleted(number));
        if (m_onClose) {
            auto close = m_onClose;
            close();
        }
    }
}

} // namespace tallyra
