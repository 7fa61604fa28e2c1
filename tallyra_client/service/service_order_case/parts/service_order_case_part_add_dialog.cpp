/*
 * Shows the form for adding a part and keeps its widgets in step with two cubits. Input goes from
 * a field to the cubit, the cubit emits, and onStateChanged calls render, which pushes the state
 * back into fields, rows and buttons; it then moves the focus or closes when a submit has ended.
 * The source dropdown is rebuilt rather than updated, after the first time in a later turn. submit
 * checks the form and starts the cubit's run, whose outcome comes back as state. The open function
 * wires cubits, view and layer together and answers whether a line was written.
 */
#include "service/service_order_case/parts/service_order_case_part_add_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_context_helpers.h"
#include "features/sale/widgets/product_notice_dialogs.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_dropdown_traversal.h"
#include "service/service_order_intake/widgets/service_order_intake_info_icon.h"
#include "tallyra_api/api_helper.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/rich_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QString kPartAddLog = QStringLiteral("ServiceOrderCasePartAdd");

// Null on either side gives false, so callers may pass a field the form does not have.
bool isInside(QWidget* w, QWidget* container)
{
    return w && container && (w == container || container->isAncestorOf(w));
}

QLabel* plainLabel(const QString& text, ControlText style, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, style, color);
    return label;
}

} // namespace

// Must run before the view is built, which reads its first state from this cubit. Without a
// warehouse choice the initial warehouse is empty, and a stock line not from the supplier then
// needs a pick before it can be written.
std::shared_ptr<ServiceOrderCasePartAddCubit>
ServiceOrderCasePartAddView::makeCubit(const ServiceOrderCasePartAddArgs& args, WarehouseRepository warehouses,
                                       TallyraUser user)
{
    const bool stock = args.product.isStock();
    ServiceOrderCasePartAddSetup setup;
    setup.productUid = args.product.productUid;
    setup.storeUid = args.storeUid;
    setup.isStockProduct = stock;
    // Both conditions are needed: a product that takes no stock has no warehouse to look its
    // serial up in.
    setup.checksSerialsInWarehouse = stock && args.product.serialNoRequired == SerialNoRequiredENUM::onReceive;
    setup.caseSerials = args.caseSerials;
    setup.initialRemovedSerialNumber = args.initialRemovedSerialNumber;
    // A product that takes no stock never comes from the supplier.
    setup.isLineFromSupplier = stock && args.isLineFromSupplier;
    setup.initialWarehouseUid = args.warehouseChoice
        ? args.warehouseChoice->initialWarehouseUid(setup.isLineFromSupplier, args.lineWarehouseUid)
        : QString();
    return std::make_shared<ServiceOrderCasePartAddCubit>(std::move(warehouses), std::move(user), setup, args.sendUnit);
}

ServiceOrderCasePartAddView::ServiceOrderCasePartAddView(ServiceOrderCasePartAddArgs args,
                                                         std::shared_ptr<ServiceOrderCasePartAddCubit> cubit,
                                                         std::shared_ptr<ServiceOrderCasePartWarehouseCubit> stock,
                                                         std::function<void(bool)> onClosed, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_cubit(std::move(cubit)), m_stock(std::move(stock)),
      m_onClosed(std::move(onClosed))
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    setObjectName(QStringLiteral("ServiceOrderCasePartAddView"));
    // The state last drawn; onStateChanged compares against it to see that a submit has just
    // ended.
    m_shown = m_cubit->state();
    if (m_args.warehouseChoice)
        m_warehouses = m_args.warehouseChoice->warehouses;
    if (m_args.product.hasOrderItemReferenceRequirement())
        m_referenceFormat = OrderItemReferenceUtil::parseReference(*m_args.product.requirements.orderItemReference);
    const bool stockProduct = m_args.product.isStock();
    const bool referenceRequired = m_args.product.hasOrderItemReferenceRequirement();
    // The first thing still owed gets the focus, in the order warehouse, reference, serial. A
    // stock product with a known warehouse and a blank required reference therefore opens on the
    // reference.
    if (stockProduct && m_shown.warehouseUid.isEmpty() && !m_shown.isFromSupplier)
        m_firstFocus = FirstFocus::warehouse;
    else if (referenceRequired && m_args.initialOrderItemReferenceValue.trimmed().isEmpty())
        m_firstFocus = FirstFocus::reference;
    else if (m_args.asksSerials)
        m_firstFocus = FirstFocus::serial;

    // The fields scroll once they are higher than 560; the buttons stay under them.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("ServiceOrderCasePartAddScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The dialog's own surface shows through.
    QPalette clear = m_scroll->palette();
    clear.setColor(QPalette::Window, ThemeManager::instance().palette().transparent);
    m_scroll->setPalette(clear);
    m_scroll->viewport()->setPalette(clear);
    m_body = new QWidget;
    m_body->setAutoFillBackground(false);
    // Layout requests of the body reach eventFilter, which refits the height when a field shows or
    // hides.
    m_body->installEventFilter(this);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    m_scroll->setWidget(m_body);
    outer->addWidget(m_scroll);

    m_stale = new ServiceOrderIntakeCautionLineWidget(l.serviceOrderCasePartsWarehouseSettingStale(), cautionAmber(),
                                                      ViewGlyph::warning);
    m_stale->setObjectName(QStringLiteral("ServiceOrderCasePartAddStale"));
    m_column->addWidget(m_stale);
    // Shown only when there are warehouses to pick from; an empty list has its own text below.
    m_stale->setVisible(stockProduct && m_args.warehouseChoice && m_args.warehouseChoice->isSettingStale
                        && !m_warehouses.isEmpty());

    if (stockProduct) {
        auto* sourceRow = new QHBoxLayout;
        sourceRow->setSpacing(8);
        m_sourceSlot = new QWidget;
        auto* slotLayout = new QVBoxLayout(m_sourceSlot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        sourceRow->addWidget(m_sourceSlot, 1);
        const QString supplier = l.serviceOrderCasePartsFromSupplier();
        // The supplier choice's label, put in and emphasised.
        const QString info = l.serviceOrderCasePartsFromSupplierInfo(QStringLiteral("\x01"));
        QList<SimpleTextSpanItem> spans;
        // The control character stands where the label belongs, so the split leaves the label
        // between two pieces. A translation that begins with the label gives an empty first piece,
        // which is skipped while the label still comes before the second.
        const QStringList pieces = info.split(QChar(0x01));
        for (int i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                spans.append(SimpleTextSpanItem{supplier, PartStyle{.fontWeight = 600}, {}});
            if (!pieces.at(i).isEmpty())
                spans.append(SimpleTextSpanItem{pieces.at(i), std::nullopt, {}});
        }
        auto* infoIcon = new ServiceOrderIntakeInfoIconWidget(std::nullopt, spans);
        infoIcon->setObjectName(QStringLiteral("ServiceOrderCasePartAddWarehouseInfo"));
        sourceRow->addWidget(infoIcon, 0, Qt::AlignTop);
        m_column->addLayout(sourceRow);
        if (m_warehouses.isEmpty()) {
            auto* none = plainLabel(l.serviceOrderCasePartsNoWarehouses(), ControlText::body, palette.textHint);
            none->setObjectName(QStringLiteral("ServiceOrderCasePartAddNoWarehouses"));
            m_column->addWidget(none);
        }
        // Called directly this once, as the first focus may go to the dropdown and it must exist
        // by then.
        rebuildSource();
    }

    if (referenceRequired) {
        m_referencePrompt =
            plainLabel(orderItemReferencePrompt(m_referenceFormat), ControlText::body, palette.onSurface);
        m_column->addWidget(m_referencePrompt);
        // Enter in the reference goes on to the first open serial, or submits when the form asks
        // none.
        const auto onReferenceSubmitted = [this] {
            if (m_args.asksSerials)
                focusFirstOwedSerial();
            else
                submit();
        };
        if (m_referenceFormat.type == OrderItemReferenceTypeEnum::phone) {
            // A phone number is checked by the phone field itself and sent in international form.
            const QString initial = m_args.initialOrderItemReferenceValue.trimmed();
            m_referencePhone = new GlobalPhoneNumberInputWidget(
                {.value = initial.isEmpty() ? std::nullopt : std::optional<QString>(initial),
                 .labelText = l.telephoneNumber(),
                 .onSubmitted = onReferenceSubmitted,
                 .required = true});
            m_referencePhone->setObjectName(QStringLiteral("ServiceOrderCasePartAddReference"));
            m_column->addWidget(m_referencePhone);
        } else {
            GlobalTextFieldOptions reference;
            reference.label = l.reference();
            reference.initialText = m_args.initialOrderItemReferenceValue;
            reference.required = true;
            const ParsedOrderItemReference format = m_referenceFormat;
            reference.validator = [format](const QString& text) { return orderItemReferenceError(format, text); };
            reference.onSubmitted = [onReferenceSubmitted](const QString&) { onReferenceSubmitted(); };
            m_reference = new GlobalTextFieldWidget(std::move(reference));
            m_reference->setObjectName(QStringLiteral("ServiceOrderCasePartAddReference"));
            ScanDetector::takeScansIn(m_reference);
            m_column->addWidget(m_reference);
        }
        // Stands in for the reference field once a unit is written, when the value can no longer
        // change.
        m_referenceRead = new QWidget;
        auto* readRow = new QHBoxLayout(m_referenceRead);
        readRow->setContentsMargins(0, 0, 0, 0);
        readRow->addWidget(plainLabel(l.reference(), ControlText::body, palette.textHint));
        m_referenceReadValue = plainLabel(QString(), ControlText::body, palette.onSurface);
        readRow->addWidget(m_referenceReadValue, 1);
        m_referenceRead->hide();
        m_column->addWidget(m_referenceRead);
    }

    if (asksQuantity()) {
        GlobalTextFieldOptions quantity;
        quantity.label = l.serviceOrderCasePartsQuantity();
        quantity.initialText = QStringLiteral("1");
        quantity.selectAllOnFocus = true;
        quantity.inputFormatters = {std::make_shared<IntegerInputFormatter>()};
        quantity.validationMode = FieldValidationMode::onUserInteraction;
        quantity.validator = [](const QString& text) {
            QuantityValidationOptions o;
            o.allowNegative = false;
            o.minQuantity = 1;
            o.maxQuantity = ServiceOrderCasePartAddCubit::kMaxUnits;
            return FormValidator::ensureQuantity(text, false, o);
        };
        // Text that is no number, such as an empty field, leaves the units as they are. A 25 lies
        // above the validator's limit, and the cubit meanwhile cuts it to 20 rows.
        quantity.onChanged = [this](const QString& text) {
            bool ok = false;
            const int count = text.trimmed().toInt(&ok);
            if (ok)
                m_cubit->onUnitCountChanged(count);
        };
        quantity.onSubmitted = [this](const QString&) { focusFirstOwedSerial(); };
        m_quantity = new GlobalTextFieldWidget(std::move(quantity));
        m_quantity->setObjectName(QStringLiteral("ServiceOrderCasePartAddUnits"));
        m_column->addWidget(m_quantity);
    }

    if (m_args.asksSerials) {
        m_unitsBox = new QWidget;
        m_unitsColumn = new QVBoxLayout(m_unitsBox);
        m_unitsColumn->setContentsMargins(0, 0, 0, 0);
        m_unitsColumn->setSpacing(8);
        m_column->addWidget(m_unitsBox);
    }

    // Carries a write refusal only when no serials are asked; otherwise each unit row shows its
    // own.
    m_formRefusal = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::error);
    m_formRefusal->setObjectName(QStringLiteral("ServiceOrderCasePartAddRefusal"));
    m_formRefusal->hide();
    m_column->addWidget(m_formRefusal);

    auto* buttons = new QHBoxLayout;
    // Cancel and Close do the same thing; render shows one of them, by whether a unit has been
    // written.
    m_cancel = GlobalButtonSecondary::closeOrDismiss(l.cancel(), [this] { closeAsked(); });
    m_cancel->setObjectName(QStringLiteral("ServiceOrderCasePartAddCancel"));
    m_close = GlobalButtonSecondary::closeOrDismiss(l.close(), [this] { closeAsked(); });
    m_close->setObjectName(QStringLiteral("ServiceOrderCasePartAddClose"));
    buttons->addWidget(m_cancel);
    m_submit = GlobalButtonPrimary::withShortcutHint(
        m_args.submitLabel, [this] { submit(); }, ShortcutConfig(Qt::Key_Return, true),
        ButtonOptions{.symbol = m_args.submitIcon});
    m_submit->setObjectName(QStringLiteral("ServiceOrderCasePartAddSubmit"));
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    buttons->addWidget(m_submit);
    outer->addLayout(buttons);

    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderCasePartAddView::onStateChanged);
    if (m_stock)
        connect(m_stock.get(), &CubitBase::changed, this, [this] { render(); });
    // Focus is followed for the whole application, because leaving a field matters as much as
    // entering one. Naming this as the receiver ends the connection with the view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    // No change has been signalled to this view yet, so the first fill is asked for here; it also
    // makes the unit rows that initialFocus needs.
    render();
    fitScroll();
}

ServiceOrderCasePartAddView::~ServiceOrderCasePartAddView() { delete m_ignoreScan.data(); }

bool ServiceOrderCasePartAddView::eventFilter(QObject* watched, QEvent* event)
{
    // The refit waits for the next turn so that the body's layout has taken in the request and its
    // size hint is current. The event itself passes on untouched.
    if (watched == m_body && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, [this] { fitScroll(); });
    return QWidget::eventFilter(watched, event);
}

// Takes the height of the content up to kMaxBodyHeight; beyond that the height stands still and
// the fields scroll.
void ServiceOrderCasePartAddView::fitScroll()
{
    m_scroll->setFixedHeight(std::min(m_body->sizeHint().height(), kMaxBodyHeight));
}

bool ServiceOrderCasePartAddView::asksQuantity() const { return m_args.asksSerials && m_args.severalUnitsAllowed; }

// Call it after construction. Each case falls back to the submit button when its field is not
// there, so there is always a widget to focus.
QWidget* ServiceOrderCasePartAddView::initialFocus() const
{
    switch (m_firstFocus) {
    case FirstFocus::warehouse:
        return sourceField() ? sourceField()->focusTarget() : m_submit;
    case FirstFocus::reference:
        return referenceEditor() ? referenceEditor() : m_submit;
    case FirstFocus::serial:
        return !m_rows.isEmpty() ? m_rows.first().serial->editor() : m_submit;
    case FirstFocus::submit:
        break;
    }
    return m_submit;
}

// The cast rests on rebuildSource being the place that sets m_sourceWidget, and with a dropdown.
// Null when there is no source row or the field is gone.
GlobalDropDownButtonBase* ServiceOrderCasePartAddView::sourceField() const
{
    return static_cast<GlobalDropDownButtonBase*>(m_sourceWidget.data());
}

GlobalTextFieldWidget* ServiceOrderCasePartAddView::serialField(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).serial : nullptr;
}

GlobalTextFieldWidget* ServiceOrderCasePartAddView::removedSerialField(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index).removed : nullptr;
}

// An option without a warehouse stands for the supplier. A warehouse of another store gets its
// owner's name added, unless that name is blank.
QString ServiceOrderCasePartAddView::sourceLabel(const ServiceOrderCasePartSourceOption& option) const
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!option.warehouse)
        return l.serviceOrderCasePartsFromSupplier();
    const WarehouseAccess& w = *option.warehouse;
    if (w.storeUid != m_args.storeUid && !w.storeName.trimmed().isEmpty())
        return w.warehouseName + QStringLiteral(" · ") + l.serviceOrderCasePartsWarehouseOwnedBy(w.storeName);
    return w.warehouseName;
}

QString ServiceOrderCasePartAddView::stockLabel(const ServiceOrderCasePartSourceOption& option) const
{
    if (!option.warehouse || !m_stock || !m_stock->state().stock.isComplete() || !m_stock->state().stock.data)
        return {};
    const qint64 available = m_stock->state().stock.data->value(option.warehouse->warehouseUid, 0);
    const AppLocalizations& l = AppLocalizations::current();
    return available > 0 ? l.serviceOrderCasePartsStockAvailable(displayableQuantity(available))
                         : l.serviceOrderCasePartsOutOfStock();
}

// Joins what the dropdown's look depends on, so that comparing two strings tells whether it must
// be rebuilt. With warehouse w1 a submit turns "w1|0|0" into "w1|1|0", and the field comes back
// disabled; the last part is the stock status, or -1 without a stock cubit.
QString ServiceOrderCasePartAddView::sourceShape() const
{
    const ServiceOrderCasePartAddState& s = m_cubit->state();
    QString shape = QStringLiteral("%1|%2|%3|%4")
                        .arg(s.isFromSupplier ? QStringLiteral("*") : s.warehouseUid)
                        .arg(s.isSubmitting() || s.hasAddedUnits())
                        .arg(s.isWarehouseMissing)
                        .arg(m_stock ? int(m_stock->state().stock.status) : -1);
    return shape;
}

void ServiceOrderCasePartAddView::rebuildSource()
{
    // Cleared before the early returns, or render would never schedule another rebuild.
    m_sourceRebuildPending = false;
    if (!m_sourceSlot)
        return;
    const QString shape = sourceShape();
    // Several changes may have cancelled out by the time a scheduled rebuild runs; the field, and
    // any focus in it, is then left alone.
    if (m_sourceHolder && shape == m_sourceShapeShown)
        return;
    m_sourceShapeShown = shape;
    // Read before the old holder is hidden, because hiding a widget takes the focus from it.
    const bool hadFocus = m_sourceHolder && isInside(QApplication::focusWidget(), m_sourceHolder);
    const ServiceOrderCasePartAddState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    GlobalDropDownButtonOptions<ServiceOrderCasePartSourceOption> options;
    options.label = l.selectWarehouse() + QStringLiteral(" *");
    options.searchHintText = l.warehouseSearchHintText();
    // No blank choice: a source is picked or the supplier.
    options.isRequired = true;
    options.disabled = s.isSubmitting() || s.hasAddedUnits();
    if (s.isWarehouseMissing)
        options.errorText = l.fieldIsRequired();
    options.pinnedItem = ServiceOrderCasePartSourceOption{};
    for (const WarehouseAccess& w : m_warehouses)
        options.items.append(ServiceOrderCasePartSourceOption{w});
    // A warehouse uid that is not among the offered ones leaves the value unset, so the field
    // starts without a choice.
    if (s.isFromSupplier)
        options.value = ServiceOrderCasePartSourceOption{};
    else
        for (const WarehouseAccess& w : m_warehouses)
            if (w.warehouseUid == s.warehouseUid) {
                options.value = ServiceOrderCasePartSourceOption{w};
                break;
            }
    options.itemLabel = [this](const ServiceOrderCasePartSourceOption& o) { return sourceLabel(o); };
    options.itemSuffixBuilder = [this](const ServiceOrderCasePartSourceOption& o) -> QWidget* {
        const QString text = stockLabel(o);
        if (text.isEmpty())
            return nullptr;
        return plainLabel(text, ControlText::body, ThemeManager::instance().palette().textHint);
    };
    // The pick and its delayed focus step can come after the view is gone, so they hold a guarded
    // pointer and check it.
    QPointer<ServiceOrderCasePartAddView> self(this);
    options.onChanged = [self](const std::optional<ServiceOrderCasePartSourceOption>& picked) {
        if (!self || !picked)
            return;
        if (picked->warehouse)
            self->m_cubit->onWarehouseChanged(picked->warehouse->warehouseUid);
        else
            self->m_cubit->onFromSupplierChosen();
        // The focus moves on once the menu has given it back.
        self->focusAfterFrame([self]() -> QWidget* {
            // When the user has already moved elsewhere, no new target is given.
            if (!self || !self->m_sourceHolder || !isInside(QApplication::focusWidget(), self->m_sourceHolder))
                return nullptr;
            return self->nextFieldToFill();
        });
    };
    // The traversal widget builds the field through this function, and each build records the
    // field in m_sourceWidget so that sourceField finds the current one.
    auto* holder = new ServiceOrderIntakeDropdownTraversalWidget(
        [options, self](std::function<void()>) -> GlobalDropDownButtonBase* {
            auto* field = new GlobalDropDownButtonWidget<ServiceOrderCasePartSourceOption>(options);
            field->setObjectName(QStringLiteral("ServiceOrderCasePartAddWarehouse"));
            if (self)
                self->m_sourceWidget = field;
            return field;
        });
    if (m_sourceHolder) {
        m_sourceHolder->hide();
        m_sourceHolder->deleteLater();
    }
    m_sourceHolder = holder;
    m_sourceSlot->layout()->addWidget(holder);
    // Shown now, so that it can take the focus in this turn.
    holder->show();
    // Without this, a rebuild caused by a pick or by the stock arriving would drop the keyboard
    // focus.
    if (hadFocus && sourceField())
        FocusNodeX::requestFocus(sourceField()->focusTarget());
}

// Rows follow the units by position, and are added and removed only at the end. That is what lets
// each row's callbacks keep the index they were made with.
void ServiceOrderCasePartAddView::syncUnitRows()
{
    if (!m_unitsColumn)
        return;
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    const QList<ServiceOrderCasePartAddUnit>& units = m_cubit->state().units;
    while (m_rows.size() > units.size()) {
        UnitRow gone = m_rows.takeLast();
        gone.row->hide();
        // Gone after the frame, so that nothing still holds it.
        gone.row->deleteLater();
    }
    while (m_rows.size() < units.size()) {
        const int index = int(m_rows.size());
        UnitRow r;
        r.row = new QWidget;
        r.row->setObjectName(QStringLiteral("ServiceOrderCasePartAddUnit%1").arg(index));
        auto* rowColumn = new QVBoxLayout(r.row);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(4);
        auto* fields = new QHBoxLayout;
        fields->setSpacing(8);
        GlobalTextFieldOptions serial;
        serial.required = true;
        serial.initialText = units.at(index).serialNumber;
        serial.rightTraversal = true;
        serial.onChanged = [this, index](const QString& text) { m_cubit->onSerialNumberChanged(index, text); };
        serial.onSubmitted = [this, index](const QString&) { onUnitEnter(index); };
        r.serial = new GlobalTextFieldWidget(std::move(serial));
        r.serial->setObjectName(QStringLiteral("ServiceOrderCasePartAddSerial%1").arg(index));
        ScanDetector::takeScansIn(r.serial);
        GlobalTextFieldOptions removed;
        removed.initialText = units.at(index).removedSerialNumber;
        removed.leftTraversal = true;
        removed.onChanged = [this, index](const QString& text) { m_cubit->onRemovedSerialNumberChanged(index, text); };
        removed.onSubmitted = [this, index](const QString&) { onUnitEnter(index); };
        r.removed = new GlobalTextFieldWidget(std::move(removed));
        r.removed->setObjectName(QStringLiteral("ServiceOrderCasePartAddRemovedSerial%1").arg(index));
        ScanDetector::takeScansIn(r.removed);
        // The two fields point at each other, so each holds a guarded pointer in case the other is
        // deleted first.
        QPointer<GlobalTextFieldWidget> serialGuard(r.serial);
        QPointer<GlobalTextFieldWidget> removedGuard(r.removed);
        r.serial->setRightTraversal(true, [removedGuard] {
            if (removedGuard)
                FocusNodeX::requestFocus(removedGuard->editor());
        });
        r.removed->setLeftTraversal(true, [serialGuard] {
            if (serialGuard)
                FocusNodeX::requestFocus(serialGuard->editor());
        });
        fields->addWidget(r.serial, 1);
        fields->addWidget(r.removed, 1);
        auto* info = new ServiceOrderIntakeInfoIconWidget(l.serviceOrderCasePartsRemovedSerialInfo());
        fields->addWidget(info, 0, Qt::AlignTop);
        rowColumn->addLayout(fields);
        r.added = plainLabel(QStringLiteral("\u2714 ") + l.alreadyAdded(), ControlText::body,
                             ThemeManager::instance().palette().success);
        r.added->setObjectName(QStringLiteral("ServiceOrderCasePartAddAdded%1").arg(index));
        r.added->hide();
        rowColumn->addWidget(r.added);
        r.refusal = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::error);
        r.refusal->hide();
        rowColumn->addWidget(r.refusal);
        m_unitsColumn->addWidget(r.row);
        m_rows.append(r);
        Q_UNUSED(palette);
    }
    const bool one = units.size() == 1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const UnitRow& r = m_rows.at(i);
        const ServiceOrderCasePartAddUnit& u = units.at(i);
        // Labels are set on every pass because they depend on the count: going from one unit to
        // two turns the first row's plain label into the one for unit 1.
        r.serial->setLabel((one ? l.serialNumber() : l.serviceOrderCasePartsSerialForUnit(i + 1))
                           + QStringLiteral(" *"));
        r.removed->setLabel(one ? l.serviceOrderCasePartsRemovedSerial()
                                : l.serviceOrderCasePartsRemovedSerialForUnit(i + 1));
        // Typed text has already reached the state through onChanged, so field and state agree and
        // the field is not rewritten while the user types.
        if (r.serial->text() != u.serialNumber)
            r.serial->setText(u.serialNumber);
        if (r.removed->text() != u.removedSerialNumber)
            r.removed->setText(u.removedSerialNumber);
        const bool locked = u.isAdded || m_cubit->state().isSubmitting();
        r.serial->setReadOnly(locked);
        r.removed->setReadOnly(locked);
        // The two refusals have separate places: the serial's on its own field, the write's in the
        // line below both fields.
        r.serial->setErrorText(u.serialRefusal);
        r.added->setVisible(u.isAdded);
        r.refusal->textLabel()->setText(u.writeRefusal.value_or(QString()));
        r.refusal->setVisible(u.writeRefusal.has_value());
    }
}

// Still reads the input after it is hidden, so units written later carry the same reference as the
// first.
QString ServiceOrderCasePartAddView::referenceText() const
{
    if (m_referencePhone)
        return m_referencePhone->lastReported();
    return m_reference ? m_reference->text() : m_args.initialOrderItemReferenceValue;
}

QWidget* ServiceOrderCasePartAddView::referenceInput() const
{
    if (m_referencePhone)
        return m_referencePhone;
    return m_reference;
}

QWidget* ServiceOrderCasePartAddView::referenceEditor() const
{
    if (m_referencePhone)
        return m_referencePhone->numberEditor();
    return m_reference ? m_reference->editor() : nullptr;
}

void ServiceOrderCasePartAddView::render()
{
    const ServiceOrderCasePartAddState& s = m_cubit->state();
    // The flag keeps several changes in one turn to a single rebuild.
    if (m_sourceSlot && !m_sourceRebuildPending && sourceShape() != m_sourceShapeShown) {
        // Not inside the field's own callback.
        m_sourceRebuildPending = true;
        QTimer::singleShot(0, this, [this] { rebuildSource(); });
    }
    // Once a unit is written the input gives way to its value as plain text, which keeps the
    // reference the same for the units still to come.
    if (QWidget* input = referenceInput()) {
        const bool added = s.hasAddedUnits();
        input->setVisible(!added);
        if (m_referencePrompt)
            m_referencePrompt->setVisible(!added);
        m_referenceRead->setVisible(added);
        m_referenceReadValue->setText(referenceText().trimmed());
        if (m_reference)
            m_reference->setReadOnly(s.isSubmitting());
        else
            m_referencePhone->numberEditor()->setReadOnly(s.isSubmitting());
    }
    if (m_quantity)
        m_quantity->setReadOnly(s.isSubmitting() || s.hasAddedUnits());
    syncUnitRows();
    // Without serials there are no rows, and the quantity is not asked either, so the first unit
    // is the only one and its refusal speaks for the form.
    const std::optional<QString> formRefusal =
        !m_args.asksSerials && !s.units.isEmpty() ? s.units.first().writeRefusal : std::nullopt;
    m_formRefusal->textLabel()->setText(formRefusal.value_or(QString()));
    m_formRefusal->setVisible(formRefusal.has_value());
    // Cancel until a unit is written, then Close.
    m_cancel->setVisible(!s.hasAddedUnits());
    m_close->setVisible(s.hasAddedUnits());
    m_cancel->setButtonDisabled(s.isSubmitting());
    m_close->setButtonDisabled(s.isSubmitting());
    m_submit->setWorking(s.isSubmitting());
    // Refusals and rows change the height of the fields: the scroll area follows after layout.
    QTimer::singleShot(0, this, [this] { fitScroll(); });
}

// Acts on changes, not on states: a focus move or a close follows only when a submit has just
// ended or the warehouse has just been found missing. An ordinary edit is drawn and nothing more.
void ServiceOrderCasePartAddView::onStateChanged()
{
    const ServiceOrderCasePartAddState previous = m_shown;
    const ServiceOrderCasePartAddState& s = m_cubit->state();
    m_shown = s;
    render();
    const bool submitEnded = previous.isSubmitting() && !s.isSubmitting();
    const bool warehouseMissingNow = !previous.isWarehouseMissing && s.isWarehouseMissing;
    if (!submitEnded && !warehouseMissingNow)
        return;
    if (submitEnded && s.submit.isComplete() && s.isDone()) {
        if (!m_closed && m_onClosed) {
            m_closed = true;
            // The callback is copied to a local first, since running it can take the view down,
            // and m_onClosed with it. m_closed is set before it so that closeAsked cannot report a
            // second time.
            auto closed = m_onClosed;
            closed(true);
        }
        return;
    }
    if (s.isWarehouseMissing) {
        focusAfterFrame([this]() -> QWidget* { return sourceField() ? sourceField()->focusTarget() : nullptr; });
        return;
    }
    if (const auto refused = s.firstRefusedUnitIndex()) {
        const int index = *refused;
        // With serial rows the focus goes where the refused number can be corrected; without them
        // it goes to the submit button, ready for another try.
        focusAfterFrame([this, index]() -> QWidget* {
            if (m_args.asksSerials && serialField(index))
                return serialField(index)->editor();
            return m_submit;
        });
    }
}

// The target is worked out in the next turn, when rows and fields have settled. Because self is
// tested first, targets may capture this without a guard of their own.
void ServiceOrderCasePartAddView::focusAfterFrame(std::function<QWidget*()> target)
{
    QPointer<ServiceOrderCasePartAddView> self(this);
    FocusNodeX::requestFocusNextTurn(this, [self, target]() -> QWidget* {
        if (!self)
            return nullptr;
        if (QWidget* w = target())
            return w;
        return nullptr;
    });
}

// Looks strictly after the given index, so -1 starts at the first unit. With unit 0 written and
// units 1 and 2 open, -1 gives 1 and 1 gives 2.
std::optional<int> ServiceOrderCasePartAddView::nextOwedUnitIndex(int after) const
{
    const auto& units = m_cubit->state().units;
    for (int i = after + 1; i < units.size(); ++i)
        if (!units.at(i).isAdded)
            return i;
    return std::nullopt;
}

void ServiceOrderCasePartAddView::focusFirstOwedSerial()
{
    focusAfterFrame([this]() -> QWidget* {
        const auto next = nextOwedUnitIndex(-1);
        if (next && serialField(*next))
            return serialField(*next)->editor();
        return m_submit;
    });
}

// Enter moves on to the next open unit, filled or not, and submits after the last. With three open
// units it goes from 0 to 1 to 2 and then submits.
void ServiceOrderCasePartAddView::onUnitEnter(int index)
{
    const auto next = nextOwedUnitIndex(index);
    if (next && serialField(*next)) {
        FocusNodeX::requestFocus(serialField(*next)->editor());
        return;
    }
    submit();
}

// Follows the form from top to bottom: a blank reference, then the first open unit with a blank
// serial, then the submit button. The quantity is not looked at; it starts at 1.
QWidget* ServiceOrderCasePartAddView::nextFieldToFill() const
{
    const ServiceOrderCasePartAddState& s = m_cubit->state();
    if (referenceInput() && !s.hasAddedUnits() && referenceText().trimmed().isEmpty())
        return referenceEditor();
    if (m_args.asksSerials)
        for (int i = 0; i < s.units.size(); ++i)
            if (!s.units.at(i).isAdded && s.units.at(i).serialNumber.trimmed().isEmpty() && serialField(i))
                return serialField(i)->editor();
    return m_submit;
}

// After the first written unit the input is hidden and its value settled, so it is not judged
// again; a form without a reference counts as valid too.
bool ServiceOrderCasePartAddView::isReferenceValid() const
{
    if (!referenceInput() || m_cubit->state().hasAddedUnits())
        return true;
    if (m_referencePhone)
        return !m_referencePhone->validationError().has_value();
    return !m_reference->validationError().has_value();
}

// Checks in the order the fields stand in the form, so the topmost problem gets the focus. A
// missing warehouse is taken here only when another field is wrong as well; on its own it passes
// submit and is found by the cubit.
void ServiceOrderCasePartAddView::focusFirstInvalidField(bool referenceValid)
{
    const ServiceOrderCasePartAddState& s = m_cubit->state();
    if (m_args.product.isStock() && s.warehouseUid.isEmpty() && !s.isFromSupplier && sourceField()) {
        FocusNodeX::requestFocus(sourceField()->focusTarget());
        return;
    }
    if (!referenceValid && referenceEditor()) {
        FocusNodeX::requestFocus(referenceEditor());
        return;
    }
    if (m_quantity && !s.hasAddedUnits() && m_quantity->validationError()) {
        FocusNodeX::requestFocus(m_quantity->editor());
        return;
    }
    if (m_args.asksSerials)
        for (int i = 0; i < s.units.size(); ++i)
            if (!s.units.at(i).isAdded && s.units.at(i).serialNumber.trimmed().isEmpty() && serialField(i)) {
                FocusNodeX::requestFocus(serialField(i)->editor());
                return;
            }
}

// Every field is validated before the result is judged, so one try covers them all. For the
// quantity and the serials, validate answers with the error, so a value there means the field is
// wrong.
void ServiceOrderCasePartAddView::submit()
{
    const ServiceOrderCasePartAddState& s = m_cubit->state();
    if (s.isSubmitting())
        return;
    const bool referenceValid = isReferenceValid();
    if (m_reference && !s.hasAddedUnits())
        m_reference->validate();
    if (m_referencePhone && !s.hasAddedUnits())
        m_referencePhone->validate();
    bool formValid = true;
    if (m_quantity && !s.hasAddedUnits() && m_quantity->validate())
        formValid = false;
    // Written units are locked and their serials are not judged again. The two bounds keep the
    // index inside both lists.
    for (int i = 0; i < m_rows.size() && i < s.units.size(); ++i)
        if (!s.units.at(i).isAdded && m_rows.at(i).serial->validate())
            formValid = false;
    if (!referenceValid || !formValid) {
        focusFirstInvalidField(referenceValid);
        return;
    }
    // A product that asks no reference passes the initial value on untouched; trimming applies
    // only to one the form asked for.
    const QString reference = m_args.product.hasOrderItemReferenceRequirement() ? referenceText().trimmed()
                                                                                : m_args.initialOrderItemReferenceValue;
    // Not awaited: progress and outcome arrive through onStateChanged.
    spawn(m_cubit->onSubmitted(m_args.asksSerials, reference), kPartAddLog);
}

// Refused while a submit runs, so the answer is given only after the outcome of the unit being
// sent is known. It is true after a partial run too: one of three units written still reports a
// written line.
void ServiceOrderCasePartAddView::closeAsked()
{
    if (m_cubit->state().isSubmitting() || m_closed)
        return;
    m_closed = true;
    if (m_onClosed) {
        auto closed = m_onClosed;
        closed(m_cubit->state().hasAddedUnits());
    }
}

// One zero-size marker widget exists while the focus is in the reference, the quantity or a
// removed serial, and is deleted when the focus leaves them. The serial fields do not bring it up.
void ServiceOrderCasePartAddView::onFocusChanged(QWidget* now)
{
    bool suppress = isInside(now, referenceInput()) || isInside(now, m_quantity);
    for (const UnitRow& r : m_rows)
        suppress = suppress || isInside(now, r.removed);
    if (suppress && !m_ignoreScan) {
        m_ignoreScan = new GlobalIgnoreScan(new QWidget, this);
        m_ignoreScan->setFixedSize(0, 0);
        m_ignoreScan->show();
    } else if (!suppress && m_ignoreScan) {
        delete m_ignoreScan.data();
    }
}

// Answers only once the layer has closed. The cubits are shared with the view and stay alive in
// this frame until then.
QCoro::Task<bool> ServiceOrderCasePartAddDialog::open(const QWidget* context, ServiceOrderCasePartAddArgs args,
                                                      WarehouseRepository warehouses, StockRepository stock,
                                                      TallyraUser user)
{
    auto cubit = ServiceOrderCasePartAddView::makeCubit(args, warehouses, user);
    std::shared_ptr<ServiceOrderCasePartWarehouseCubit> stockCubit;
    // Started without waiting, so the dialog opens without the stock and the texts appear in the
    // dropdown when the read is done. Without a warehouse choice the list is empty and the read
    // ends at once.
    if (args.product.isStock()) {
        stockCubit = std::make_shared<ServiceOrderCasePartWarehouseCubit>(
            user, std::move(stock), args.product.productUid,
            args.warehouseChoice ? args.warehouseChoice->warehouses : QList<WarehouseAccess>{});
        spawn(stockCubit->onInit(), kPartAddLog);
    }
    GlobalDialogOptions frame;
    frame.dialogTitle = args.title;
    frame.width = isTouchModeActive() ? 760 : 640;
    // The frame options are needed before the view exists, so onClose looks through a shared slot
    // that is filled once the view is made.
    auto closing = std::make_shared<QPointer<ServiceOrderCasePartAddView>>();
    frame.onClose = [closing] {
        if (*closing)
            (*closing)->closeAsked();
    };
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(frame, holder);
    QPointer<GlobalDialog> guard(dialog);
    auto* view = new ServiceOrderCasePartAddView(args, cubit, stockCubit, [guard](bool written) {
        if (guard)
            guard->pop(QVariant(written));
    });
    *closing = view;
    QPointer<ServiceOrderCasePartAddView> viewGuard(view);
    FormShortcutCallbacks keys;
    keys.onSubmit = [viewGuard] {
        if (viewGuard)
            viewGuard->submit();
    };
    column->addWidget(new GlobalFormShortcuts(keys, view));
    DialogLayer* layer = dialog->makeLayer(false);
    // Set after the view is built, since initialFocus points at fields its constructor makes.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->initialFocus()));
    auto shown = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(shown);
    // Closed only once the layer has given its result; until then the view still draws from both
    // cubits.
    cubit->close();
    if (stockCubit)
        stockCubit->close();
    // A layer closed without a value counts as nothing written.
    co_return result && result->toBool();
}

} // namespace tallyra
