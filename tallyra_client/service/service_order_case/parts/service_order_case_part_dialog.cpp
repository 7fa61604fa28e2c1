/*
 * Shows one part line of a service order in a dialog where its quantity, unit price, discount and
 * removed serial can be edited or the line removed, and runs the flow that swaps the fitted serial
 * for another unit. flags() works out what is allowed from the line, its sales orders and the
 * current field texts; build() makes the widgets once and render() redraws them after edits and
 * around writes. save() and remove() check first, then spawn coroutines that write through the
 * parts cubit and report through done(), whose callback closes the dialog with an outcome. The
 * replaceFittedSerial outcome writes nothing by itself: the swap is the separate coroutine at the
 * end, which drives the add-part dialog. Callbacks and coroutines hold guarded pointers, because
 * the widgets can be gone by the time they run.
 */
#include "service/service_order_case/parts/service_order_case_part_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/models/service/service_order.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/parts/on_add_service_order_case_part.h"
#include "service/service_order_case/parts/service_order_case_part_add_dialog.h"
#include "service/service_order_case/parts/service_order_case_part_price_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/rules/service_order_case_items.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_case/rules/service_order_part_rules.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/state/service_order_case_stores.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "tallyra_api/api_helper.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

constexpr char32_t kSwapGlyph = 0xE8D4;
constexpr char32_t kSaveGlyph = 0xE161;
constexpr char32_t kDeleteGlyph = 0xE872;
constexpr char32_t kMinusGlyph = 0xE15B;
constexpr char32_t kPlusGlyph = 0xE145;

// Money in the value rows: grouped, "," decimals, ",00" for whole amounts.
QString valueMoney(qint64 amount) { return Price::fromInt(amount).displayable(); }

// The label has no parent yet; the layout it is added to takes it over. Plain text format matters
// because notes and references pass through here, and Qt would otherwise render text that looks
// like markup.
QLabel* secondaryLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ControlStyles::label(label, ControlText::body, ThemeManager::instance().palette().textMedium);
    return label;
}

// A label at the left and its value at the right.
QWidget* valueRow(const QString& label, const QString& value, const QString& key)
{
    auto* row = new QWidget;
    row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(label);
    name->setTextFormat(Qt::PlainText);
    ControlStyles::label(name, ControlText::body, ThemeManager::instance().palette().textMedium);
    auto* shown = new QLabel(value);
    // render() finds the line total by this derived name: the key ServiceOrderCasePartLineTotal
    // gives the child ServiceOrderCasePartLineTotalValue. Changing the suffix here without
    // changing that lookup would leave the total frozen at its first text.
    shown->setObjectName(key + QStringLiteral("Value"));
    shown->setTextFormat(Qt::PlainText);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ControlStyles::label(shown, ControlText::body, ThemeManager::instance().palette().onSurface);
    line->addWidget(name);
    line->addStretch(1);
    line->addWidget(shown);
    return row;
}

// Blank text and text the parser rejects both come back empty, so callers can tell "nothing usable
// typed" from a typed zero. The quantity validator refuses both, while stepQuantity() turns the
// empty case into 0.
std::optional<qint64> typedHundredths(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return api::parseStringToApiDecimalValueOrNull(trimmed);
}

// Used both to fill the price field and, in flags(), to compare the field with the stored price.
// The two uses must format alike, or an untouched field would count as an unsaved edit.
QString priceFieldText(qint64 price) { return Price::fromInt(price).displayableRaw(); }

} // namespace

QString serviceOrderCasePartQuantityText(qint64 hundredths) { return displayableQuantity(hundredths); }

// Steps by one whole unit, which is 100 hundredths. Going up has no upper bound and keeps the
// fraction, so 150 becomes 250.
qint64 serviceOrderCasePartQuantityStep(qint64 hundredths, int direction)
{
    if (direction > 0)
        return hundredths + 100;
    // Going down stops at one unit, or at the present value if that is already below one unit, and
    // the result is at least 1 hundredth. So 250 gives 150, 150 gives 100 and not 50, 50 stays 50,
    // and 0 gives 1.
    return std::max<qint64>(std::max(hundredths - 100, std::min<qint64>(hundredths, 100)), 1);
}

ServiceOrderCasePartDialog::ServiceOrderCasePartDialog(ServiceOrderCasePartDialogArgs args,
                                                       std::function<void(ServiceOrderCasePartOutcomeENUM)> onDone,
                                                       QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_onDone(std::move(onDone))
{
    // The order in this body matters: flags() reads the reason list, the price and the reason
    // code, and build() calls flags(), so those are set first. render() uses the details box, the
    // fitted serial button and the error line without a null test, so it has to come after
    // build().
    setObjectName(QStringLiteral("ServiceOrderCasePartDialog"));
    // Reasons whose behaviour is priceReduction are not offered. If this leaves the list empty,
    // flags() never reports a reduction, and a lower price then asks for no reason.
    for (const DeviceReason& reason : m_args.deviceDiscountReasons)
        if (reason.discountBehavior != DiscountReasonBehaviorENUM::priceReduction)
            m_discountReasons.append(reason);
    m_currentPrice = m_args.item.price;
    m_reasonCode = m_args.item.discountReasonCode;
    // The focus nodes belong to the dialog and not to the fields. The reason dropdown is deleted
    // and made again by render(), and each new one is given the same m_reasonNode.
    m_priceNode = new FocusNode(this);
    m_priceNode->setObjectName(QStringLiteral("ServiceOrderCasePartPrice"));
    m_reasonNode = new FocusNode(this);
    m_reasonNode->setObjectName(QStringLiteral("ServiceOrderCasePartReason"));
    m_referenceNode = new FocusNode(this);
    m_referenceNode->setObjectName(QStringLiteral("ServiceOrderCasePartReference"));
    m_saveNode = new FocusNode(this);
    m_saveNode->setObjectName(QStringLiteral("ServiceOrderCasePartSave"));
    build();
    render();
}

ServiceOrderCasePartDialog::~ServiceOrderCasePartDialog() = default;

// The reasons on offer, plus the one already stored on the line when the constructor filtered it
// out, so that a line with such a reason can still show it as selected. The contains() test keeps
// a stored reason that is already offered from appearing twice. A stored code the device list does
// not have adds nothing.
QList<DeviceReason> ServiceOrderCasePartDialog::reasonItems() const
{
    QList<DeviceReason> items = m_discountReasons;
    const QString stored = m_args.item.discountReasonCode;
    if (!stored.isEmpty())
        for (const DeviceReason& reason : m_args.deviceDiscountReasons)
            if (reason.code == stored && !items.contains(reason))
                items.append(reason);
    return items;
}

// Computed afresh on each call from the arguments and the current field texts. build() calls it
// before any field exists, so each text falls back to the stored value and nothing counts as
// edited at that point. The can... flags depend on the arguments alone, which is why build() can
// use them to decide which widgets exist.
ServiceOrderCasePartDialog::Flags ServiceOrderCasePartDialog::flags() const
{
    const ServiceOrderItem& item = m_args.item;
    const bool canEdit = m_args.canEdit;
    const bool hasSerial = !item.serialNumber.isEmpty();
    Flags f;
    // A billed line is closed to all the edits below: removal, price, quantity and both serials
    // test this flag.
    f.isBilled = serviceOrderItemIsBilled(item, m_args.salesOrders);
    f.canRemove = canEdit && !f.isBilled;
    // The price is open only for a line that is not from a supplier and whose priceOverride is
    // set. For an unbilled line without it, render() adds the fixed price text to the details.
    f.canChangePrice = canEdit && !f.isBilled && !item.fromSupplier && item.priceOverride;
    // Quantity and removed serial exclude each other: a line with a fitted serial keeps its
    // quantity and offers the removed serial, a line without one does the reverse.
    f.canChangeQuantity = canEdit && !f.isBilled && !hasSerial;
    f.canChangeRemovedSerial = canEdit && hasSerial && !f.isBilled;
    f.canReplaceFittedSerial = canEdit && hasSerial && !f.isBilled;
    // Since an editable, unbilled line has either the quantity or the removed serial open, this
    // comes out the same as canRemove. The footer therefore shows Cancel, Save and Remove
    // together, or Close alone.
    f.canSave = f.canChangeQuantity || f.canChangePrice || f.canChangeRemovedSerial;
    // A reduction is measured against the original price, not the stored one. With original 10000
    // and stored 9000, the dialog opens on a reduction already; typing 10000 ends it. An original
    // price of 0 gives nothing to measure against, so it never counts.
    f.isReduction = f.canChangePrice && !m_discountReasons.isEmpty() && item.originalPrice != 0
        && m_currentPrice < item.originalPrice;
    // A reduction that was already stored does not force a reason. With original 10000 and stored
    // 9000, leaving 9000 asks for none, while typing 8000 makes the reason mandatory.
    f.requiresReason = f.isReduction && m_currentPrice != item.price;
    f.needsReference = f.isReduction && serviceOrderDiscountReasonNeedsReference(m_reasonCode, reasonItems());
    const QString referenceText = m_reference ? m_reference->text() : item.discountReference;
    // Price, reason and reference count together as the discount. The reference is demanded only
    // once one of them has changed, so a line stored without its reference can still have its
    // quantity saved.
    f.isDiscountEdited = m_currentPrice != item.price || m_reasonCode != item.discountReasonCode
        || referenceText != item.discountReference;
    f.requiresReference = f.needsReference && f.isDiscountEdited;
    // True when a reason is selected that asks for no reference. save() then sends the stored
    // reference back along with the edit, and render() may show it as text because the field is
    // hidden.
    f.keepsStoredReference = !f.needsReference && !m_reasonCode.isEmpty();
    // False once the price has been changed to one that is no longer a reduction; render() then
    // stops listing the stored reason and reference, as they no longer belong to the price in the
    // field.
    f.keepsStoredDiscount = f.isReduction || m_currentPrice == item.price;
    const QString quantityText = m_quantity ? m_quantity->text() : serviceOrderCasePartQuantityText(item.quantity);
    const QString priceText = m_price ? m_price->text() : priceFieldText(item.price);
    const QString removedText = m_removedSerial ? m_removedSerial->text() : item.removedSerialNumber;
    // Compares texts, not amounts, so the same price written in another form counts as an edit
    // here although m_currentPrice has not moved. The flag only decides whether the fitted serial
    // button is shown.
    f.hasUnsavedEdits = quantityText != serviceOrderCasePartQuantityText(item.quantity)
        || priceText != priceFieldText(item.price) || m_reasonCode != item.discountReasonCode
        || referenceText != item.discountReference || removedText != item.removedSerialNumber;
    // The button ends the dialog without saving, so it is hidden while there are typed edits that
    // would be lost. render() shows the serial as a plain detail line in its place.
    f.showsFittedSerialControl = f.canReplaceFittedSerial && !f.hasUnsavedEdits;
    return f;
}

// Runs once. Fields the line may not change are not created at all and their members stay null,
// which is why render(), save() and flags() test each pointer before using it. What can change
// while the dialog is open, such as visibility, labels and disabled states, is left to render().
void ServiceOrderCasePartDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderItem& item = m_args.item;
    const Flags f = flags();
    // Handed to the callbacks in place of a raw this; each one tests it, because a callback or
    // timer may still fire after the dialog has been destroyed.
    QPointer<ServiceOrderCasePartDialog> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_detailsBox = new QWidget;
    m_detailsBox->setObjectName(QStringLiteral("ServiceOrderCasePartDetails"));
    auto* details = new QVBoxLayout(m_detailsBox);
    details->setContentsMargins(0, 0, 0, 4);
    details->setSpacing(2);
    column->addWidget(m_detailsBox);

    // The fitted serial, replaced through the add-part dialog.
    m_fittedSerial = new GlobalButton(
        GlobalButtonKind::outline, l.serviceOrderCasePartsSerialFitted(item.serialNumber),
        [self] {
            // The busy test keeps the dialog from closing under a running write, whose result
            // would then have nowhere to be shown.
            if (self && !self->isBusy())
                self->done(ServiceOrderCasePartOutcomeENUM::replaceFittedSerial);
        },
        ButtonOptions{.symbol = kSwapGlyph});
    m_fittedSerial->setObjectName(QStringLiteral("ServiceOrderCasePartFittedSerial"));
    m_fittedSerial->setToolTip(l.serviceOrderCasePartsFittedSerial());
    column->addWidget(m_fittedSerial);

    // Every edit draws the flags again; the fields themselves stay, so the caret stays.
    auto edited = [self](const QString&) {
        if (self)
            self->render();
    };

    if (f.canChangeRemovedSerial) {
        m_removedSerialRow = new QWidget;
        auto* row = new QHBoxLayout(m_removedSerialRow);
        row->setContentsMargins(0, 0, 0, 0);
        GlobalTextFieldOptions serial;
        serial.label = l.serviceOrderCasePartsRemovedSerial();
        serial.initialText = item.removedSerialNumber;
        // The dialog wants a single autofocus field, in the order quantity, price, removed serial.
        // initialFocus() follows the same order and has to be kept in step with these conditions.
        serial.autofocus = !f.canChangeQuantity && !f.canChangePrice;
        serial.onChanged = edited;
        serial.onSubmitted = [self](const QString&) {
            if (self)
                self->save();
        };
        m_removedSerial = new GlobalTextFieldWidget(std::move(serial));
        m_removedSerial->setObjectName(QStringLiteral("ServiceOrderCasePartRemovedSerial"));
        auto* info = new SymbolIconView(ViewGlyph::info, 16, ThemeManager::instance().palette().textMedium);
        info->setObjectName(QStringLiteral("ServiceOrderCasePartRemovedSerialInfo"));
        info->setToolTip(l.serviceOrderCasePartsRemovedSerialInfo());
        row->addWidget(m_removedSerial, 1);
        row->addWidget(info, 0, Qt::AlignVCenter);
        column->addWidget(m_removedSerialRow);
    }

    if (f.canChangeQuantity) {
        m_quantityEdit = new QWidget;
        auto* row = new QHBoxLayout(m_quantityEdit);
        row->setContentsMargins(0, 0, 0, 0);
        m_minus = new GlobalButton(
            GlobalButtonKind::secondary, QString(),
            [self] {
                if (self)
                    self->stepQuantity(-1);
            },
            ButtonOptions{.symbol = kMinusGlyph});
        m_minus->setObjectName(QStringLiteral("ServiceOrderCasePartQuantityDecrease"));
        nameByCatalogue(m_minus, &AppLocalizations::quantityFewerButtonName);
        m_plus = new GlobalButton(
            GlobalButtonKind::secondary, QString(),
            [self] {
                if (self)
                    self->stepQuantity(1);
            },
            ButtonOptions{.symbol = kPlusGlyph});
        m_plus->setObjectName(QStringLiteral("ServiceOrderCasePartQuantityIncrease"));
        nameByCatalogue(m_plus, &AppLocalizations::quantityMoreButtonName);
        GlobalTextFieldOptions quantity;
        quantity.label = l.serviceOrderCasePartsQuantity();
        quantity.initialText = serviceOrderCasePartQuantityText(item.quantity);
        quantity.autofocus = true;
        quantity.required = true;
        quantity.textAlign = Qt::AlignCenter;
        quantity.validationMode = FieldValidationMode::onUserInteraction;
        // The smallest quantity accepted is 1 hundredth. Blank text, unreadable text, zero and
        // negative values all fail here, and save() runs this validator again through validate().
        quantity.validator = [](const QString& text) -> std::optional<QString> {
            const std::optional<qint64> q = typedHundredths(text);
            if (!q || *q < 1)
                return AppLocalizations::current().serviceOrderCasePartsQuantity();
            return std::nullopt;
        };
        quantity.leftTraversal = quantity.rightTraversal = quantity.upTraversal = quantity.downTraversal = true;
        quantity.onChanged = edited;
        quantity.onSubmitted = [self](const QString&) {
            if (!self)
                return;
            // Enter moves on to the price when the line has a price field, and saves straight away
            // when the quantity is the last thing to fill in.
            if (self->flags().canChangePrice && self->m_price)
                FocusNodeX::requestFocus(self->m_price->editor(), Qt::TabFocusReason);
            else
                self->save();
        };
        m_quantity = new GlobalTextFieldWidget(std::move(quantity));
        m_quantity->setObjectName(QStringLiteral("ServiceOrderCasePartQuantity"));
        row->addWidget(m_minus);
        row->addWidget(m_quantity, 1);
        row->addWidget(m_plus);
        column->addWidget(m_quantityEdit);
    } else {
        m_quantityRow = valueRow(l.serviceOrderCasePartsQuantity(), serviceOrderCasePartQuantityText(item.quantity),
                                 QStringLiteral("ServiceOrderCasePartQuantityRow"));
        column->addWidget(m_quantityRow);
    }

    if (f.canChangePrice) {
        GlobalTextFieldOptions price;
        price.label = l.serviceOrderCasePartsUnitPrice();
        price.initialText = priceFieldText(item.price);
        price.autofocus = !f.canChangeQuantity;
        price.required = true;
        price.focusNode = m_priceNode;
        price.validationMode = FieldValidationMode::onUserInteraction;
        price.validator = [](const QString& text) { return serviceOrderCaseTypedPrice(text).error; };
        const DeviceManager& device = DeviceManager::instance();
        // Without device info there is no currency code, and the price field is then built without
        // a suffix.
        const QString currency = device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
        if (!currency.isEmpty())
            price.suffixBuilder = [currency](bool) {
                auto* suffix = new QLabel(currency);
                suffix->setTextFormat(Qt::PlainText);
                ControlStyles::label(suffix, ControlText::body, ThemeManager::instance().palette().textHint);
                return suffix;
            };
        // m_currentPrice is the one number that flags(), the line total and save() read, so it has
        // to be updated before render(). The field's text is checked separately by its validator.
        price.onChanged = [self](const QString& text) {
            if (!self)
                return;
            // The built money parser; text that does not read keeps the line's price.
            self->m_currentPrice = serviceOrderCaseTypedPrice(text).price.value_or(self->m_args.item.price);
            self->render();
        };
        price.onSubmitted = [self](const QString&) {
            if (!self)
                return;
            // Enter goes to the reason when the typed price has just made one necessary and none
            // is chosen. The m_reason test matters because the dropdown does not exist until
            // render() has met a reduction.
            if (self->flags().requiresReason && self->m_reasonCode.isEmpty() && self->m_reason)
                FocusNodeX::requestFocus(self->m_reason, Qt::TabFocusReason);
            else
                self->save();
        };
        m_price = new GlobalTextFieldWidget(std::move(price));
        m_price->setObjectName(QStringLiteral("ServiceOrderCasePartPrice"));
        column->addWidget(m_price);
    } else {
        m_priceRow = valueRow(l.serviceOrderCasePartsUnitPrice(),
                              item.fromSupplier ? l.serviceOrderCasePartsFromSupplier() : valueMoney(item.price),
                              QStringLiteral("ServiceOrderCasePartPriceRow"));
        column->addWidget(m_priceRow);
    }

    // Decided once from the stored prices. Typing a new price neither adds nor removes this row.
    if (item.originalPrice != item.price) {
        m_originalPriceRow = valueRow(l.serviceOrderCasePartsOriginalPrice(), valueMoney(item.originalPrice),
                                      QStringLiteral("ServiceOrderCasePartOriginalPrice"));
        column->addWidget(m_originalPriceRow);
    }

    if (f.canChangePrice) {
        // The holder starts empty and keeps the dropdown's place between price and reference.
        // render() creates the dropdown inside it and can replace it without disturbing the
        // column's order.
        m_reasonHolder = new QWidget;
        auto* holder = new QVBoxLayout(m_reasonHolder);
        holder->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_reasonHolder);
        GlobalTextFieldOptions reference;
        reference.label = l.reference();
        reference.initialText = item.discountReference;
        reference.focusNode = m_referenceNode;
        reference.validationMode = FieldValidationMode::onUserInteraction;
        reference.validator = [self](const QString& text) -> std::optional<QString> {
            if (!self)
                return std::nullopt;
            // The flags are read at validation time, not captured at build time, because whether a
            // reference is needed changes with each reason picked and each price typed.
            const Flags now = self->flags();
            if (now.needsReference && now.isDiscountEdited && text.trimmed().isEmpty())
                return AppLocalizations::current().serviceOrderCasePartsReferenceNeeded();
            return std::nullopt;
        };
        reference.onChanged = edited;
        reference.onSubmitted = [self](const QString&) {
            if (self)
                self->save();
        };
        m_reference = new GlobalTextFieldWidget(std::move(reference));
        m_reference->setObjectName(QStringLiteral("ServiceOrderCasePartReference"));
        column->addWidget(m_reference);
    }

    // A supplier line shows a text here instead of an amount, and render() skips recalculating it
    // for that reason. For other lines this is the stored total until an edit changes it.
    m_lineTotalRow = valueRow(l.serviceOrderCasePartsLineTotal(),
                              item.fromSupplier ? l.serviceOrderCasePartsFromSupplier() : valueMoney(item.totalPrice),
                              QStringLiteral("ServiceOrderCasePartLineTotal"));
    column->addWidget(m_lineTotalRow);

    m_errorLine = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::warning);
    m_errorLine->setObjectName(QStringLiteral("ServiceOrderCasePartError"));
    column->addWidget(m_errorLine);

    auto* footer = new QHBoxLayout;
    // Exactly one of the two footers is built, so m_save and m_cancel exist together and m_close
    // exists only without them. render() relies on this when it uses m_cancel after testing m_save
    // alone.
    if (f.canSave) {
        m_cancel = GlobalButtonSecondary::closeOrDismiss(l.cancel(), [self] {
            if (self && !self->isBusy())
                self->done(ServiceOrderCasePartOutcomeENUM::closed);
        });
        m_cancel->setObjectName(QStringLiteral("ServiceOrderCasePartCancel"));
        m_save = GlobalButtonPrimary::withShortcutHint(
            l.save(),
            [self] {
                if (self)
                    self->save();
            },
            ShortcutConfig(Qt::Key_Return, true), ButtonOptions{.symbol = kSaveGlyph, .focusNode = m_saveNode});
        m_save->setObjectName(QStringLiteral("ServiceOrderCasePartSave"));
        footer->addWidget(m_cancel);
        footer->addStretch(1);
        footer->addWidget(m_save);
    } else {
        m_close = GlobalButtonSecondary::closeOrDismiss(
            l.close(),
            [self] {
                if (self && !self->isBusy())
                    self->done(ServiceOrderCasePartOutcomeENUM::closed);
            },
            ButtonOptions{.autofocus = true});
        m_close->setObjectName(QStringLiteral("ServiceOrderCasePartClose"));
        footer->addStretch(1);
        footer->addWidget(m_close);
    }
    column->addLayout(footer);
    if (f.canRemove) {
        m_remove = new GlobalButton(
            GlobalButtonKind::outline, l.remove(),
            [self] {
                if (self)
                    self->remove();
            },
            ButtonOptions{.destructive = true, .expandWidth = true, .symbol = kDeleteGlyph});
        m_remove->setObjectName(QStringLiteral("ServiceOrderCasePartRemove"));
        column->addWidget(m_remove);
    }
    column->addStretch(1);
}

// Brings the existing widgets in line with flags(), the busy state and m_error. It is called after
// each change of state, so it must stay cheap and must leave the text of the input fields alone.
void ServiceOrderCasePartDialog::render()
{
    // A setter below that triggers a change callback would lead back into this method. The guard
    // drops that inner call, so widgets are not rebuilt while they are being updated.
    if (m_rendering)
        return;
    m_rendering = true;
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderItem& item = m_args.item;
    const Flags f = flags();
    const bool busy = isBusy();

    // The line total follows the typed quantity and price (the stored total while either does not read).
    if (m_lineTotalRow && !item.fromSupplier) {
        const std::optional<qint64> quantity =
            f.canChangeQuantity && m_quantity ? typedHundredths(m_quantity->text()) : std::optional(item.quantity);
        // Without an edit the stored total is shown as it is, so opening the dialog cannot make
        // the figure jump if it was not computed by this formula.
        const bool edited = (quantity && *quantity != item.quantity) || m_currentPrice != item.price;
        // Hundredths of a unit times the unit price, rounded half away from zero.
        const qint64 total = quantity && edited ? (m_currentPrice * *quantity + 50) / 100 : item.totalPrice;
        if (auto* shown = m_lineTotalRow->findChild<QLabel*>(QStringLiteral("ServiceOrderCasePartLineTotalValue")))
            shown->setText(valueMoney(total));
    }

    // The detail lines, made again only when their texts change.
    QList<QString> lines;
    if (!item.sku.isEmpty())
        lines.append(item.sku);
    if (f.isBilled) {
        QString number;
        // The loop does not stop at the first match, so if several orders share the uid the last
        // one's number is shown. No match, or a match with an empty number, leads to the text for
        // an unknown sales order.
        if (m_args.salesOrders)
            for (const Order& order : *m_args.salesOrders)
                if (order.orderUid == item.salesOrderUid)
                    number = order.orderNumber;
        lines.append(number.isEmpty() ? l.serviceOrderCasePartsOnSalesOrderUnknown()
                                      : l.serviceOrderCasePartsOnSalesOrder(number));
    }
    // The fitted serial appears either on the button or as this line, never both. The removed
    // serial below works the same way with its input field.
    if (!item.serialNumber.isEmpty() && !f.showsFittedSerialControl)
        lines.append(l.serviceOrderCasePartsSerialFitted(item.serialNumber));
    if (!item.removedSerialNumber.isEmpty() && !f.canChangeRemovedSerial)
        lines.append(l.serviceOrderCasePartsSerialRemoved(item.removedSerialNumber));
    if (item.fromSupplier)
        lines.append(l.serviceOrderCasePartsFromSupplier());
    else if (!item.warehouseName.isEmpty())
        lines.append(l.serviceOrderCasePartsFromWarehouse(item.warehouseName));
    if (!m_args.stockStoreName.isEmpty())
        lines.append(l.serviceOrderCasePartsTakenFor(m_args.stockStoreName));
    if (!item.orderItemReferenceValue.isEmpty())
        lines.append(l.serviceOrderCasePartsProductReference(item.orderItemReferenceValue));
    if (!item.note.isEmpty())
        lines.append(item.note);
    // The stored reason is shown as text when the dropdown is hidden because the price is no
    // reduction, and only while the stored price still stands.
    if (!f.isReduction && f.keepsStoredDiscount && !item.discountReasonCode.isEmpty())
        lines.append(l.serviceOrderCasePartsDiscountReason(
            serviceOrderDiscountReasonLabel(item.discountReasonCode, m_args.deviceDiscountReasons)));
    if (f.keepsStoredReference && f.keepsStoredDiscount && !item.discountReference.isEmpty())
        lines.append(l.serviceOrderCasePartsDiscountReference(item.discountReference));
    if (!f.isBilled && !item.fromSupplier && !item.priceOverride)
        lines.append(l.serviceOrderCasePartsPriceFixed());
    // The labels themselves are the record of what is shown: detailLines() reads their texts back,
    // so no second list has to be kept in step. Deleting a label also takes it out of the layout.
    if (lines != detailLines()) {
        qDeleteAll(m_details);
        m_details.clear();
        for (const QString& text : lines) {
            QLabel* label = secondaryLabel(text);
            m_detailsBox->layout()->addWidget(label);
            m_details.append(label);
        }
    }
    m_detailsBox->setVisible(!lines.isEmpty());

    m_fittedSerial->setVisible(f.showsFittedSerialControl);
    m_fittedSerial->setButtonDisabled(busy);
    if (m_removedSerial)
        m_removedSerial->setReadOnly(busy);
    if (m_quantity) {
        m_quantity->setReadOnly(busy);
        m_minus->setButtonDisabled(busy);
        m_plus->setButtonDisabled(busy);
    }
    if (m_price)
        m_price->setReadOnly(busy);

    if (m_reasonHolder) {
        // The shape is a fingerprint of everything the dropdown was built from: required or not,
        // the selected code and the codes on offer. A required dropdown with A chosen out of A and
        // B gives 1/A/A/B. A different string means the dropdown must be rebuilt, since its
        // options are passed in at construction.
        const QList<DeviceReason> items = reasonItems();
        QString shape = QString::number(f.requiresReason) + QLatin1Char('/') + m_reasonCode;
        for (const DeviceReason& reason : items)
            shape += QLatin1Char('/') + reason.code;
        // The dropdown is built only during a reduction. When the price stops being one, the old
        // dropdown stays in its hidden holder and is reused if the shape is the same when the
        // reduction returns.
        if (f.isReduction && (!m_reason || shape != m_reasonShape)) {
            // Deleting the focused dropdown would drop the keyboard focus, so the state is noted
            // first and the focus is given to the new one afterwards.
            const bool hadFocus = m_reason && m_reason->hasFocus();
            delete m_reason;
            DeviceReasonDropdownOptions options;
            options.reasons = items;
            if (!m_reasonCode.isEmpty())
                options.selectedCode = m_reasonCode;
            options.isRequired = f.requiresReason;
            options.focusNode = m_reasonNode;
            QPointer<ServiceOrderCasePartDialog> self(this);
            options.onChanged = [self](const std::optional<DeviceReason>& reason) {
                if (!self)
                    return;
                self->m_reasonJustPicked = true;
                self->setReasonCode(reason ? reason->code : QString());
                // On to the reference, or to Save, once the menu has given the focus back.
                QTimer::singleShot(0, self.data(), [self] {
                    if (!self || !self->m_reasonJustPicked)
                        return;
                    self->m_reasonJustPicked = false;
                    if (self->flags().needsReference && self->m_reference)
                        FocusNodeX::requestFocus(self->m_reference->editor(), Qt::TabFocusReason);
                    else if (self->m_save)
                        FocusNodeX::requestFocus(self->m_save, Qt::TabFocusReason);
                });
            };
            m_reason = new DeviceReasonDropdownWidget(std::move(options));
            m_reason->setObjectName(QStringLiteral("ServiceOrderCasePartReason"));
            m_reasonHolder->layout()->addWidget(m_reason);
            m_reasonShape = shape;
            if (hadFocus)
                FocusNodeX::requestFocus(m_reason);
        }
        m_reasonHolder->setVisible(f.isReduction);
        if (m_reason)
            m_reason->setEnabled(!busy);
    }
    if (m_reference) {
        // This visibility also steers save(), which leaves hidden fields out of validation. A
        // reference typed earlier stays in the hidden field and returns if a reason that needs it
        // is picked again.
        m_reference->setVisible(f.needsReference);
        m_reference->setLabel(l.reference() + (f.requiresReference ? QStringLiteral(" *") : QString()));
        m_reference->setReadOnly(busy);
    }
    m_errorLine->textLabel()->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
    if (m_save) {
        // The running action's button shows the working state and the other one is disabled, so a
        // save and a removal cannot be started side by side.
        m_save->setWorking(m_saving);
        m_save->setButtonDisabled(m_removing);
        m_cancel->setButtonDisabled(busy);
    }
    if (m_close)
        m_close->setButtonDisabled(busy);
    if (m_remove) {
        m_remove->setWorking(m_removing);
        m_remove->setButtonDisabled(m_saving);
    }
    m_rendering = false;
}

QList<QString> ServiceOrderCasePartDialog::detailLines() const
{
    QList<QString> out;
    for (const QLabel* label : m_details)
        out.append(label->text());
    return out;
}

QWidget* ServiceOrderCasePartDialog::reasonDropdown() const { return m_reason; }

// The widget open() hands to the dialog layer for its first focus. The first field present wins; a
// line with no editable field lands on Close.
QWidget* ServiceOrderCasePartDialog::initialFocus() const
{
    if (m_quantity)
        return m_quantity->editor();
    if (m_price)
        return m_price->editor();
    if (m_removedSerial)
        return m_removedSerial->editor();
    return m_close ? static_cast<QWidget*>(m_close) : static_cast<QWidget*>(m_save);
}

// Picking a reason changes whether a reference is needed and the dropdown's shape, so the whole
// dialog is drawn again. An empty code means no reason.
void ServiceOrderCasePartDialog::setReasonCode(const QString& code)
{
    m_reasonCode = code;
    render();
}

void ServiceOrderCasePartDialog::stepQuantity(int direction)
{
    if (!m_quantity || isBusy())
        return;
    // Blank or unreadable text counts as 0, so plus gives one unit and minus gives 1 hundredth.
    // That also lets the buttons repair a field that does not read.
    const qint64 q = typedHundredths(m_quantity->text()).value_or(0);
    m_quantity->setText(serviceOrderCasePartQuantityText(serviceOrderCasePartQuantityStep(q, direction)));
    render();
}

// Reports the outcome and nothing more. Closing is up to the callback, which in open() pops the
// dialog.
void ServiceOrderCasePartDialog::done(ServiceOrderCasePartOutcomeENUM outcome)
{
    if (m_onDone)
        m_onDone(outcome);
}

// Reached from the Save button, from Enter in the fields and from the form shortcut, so all checks
// sit here and not with the callers. One snapshot of the flags is used throughout, which keeps
// validation and the values sent in agreement.
void ServiceOrderCasePartDialog::save()
{
    const Flags f = flags();
    if (isBusy() || !f.canSave)
        return;
    bool valid = true;
    // validate() yields something when the field has an error. The loop carries on after a failure
    // so that each faulty field shows its own message, and it skips fields that were never built
    // or are hidden.
    for (GlobalTextFieldWidget* field : {m_quantity, m_price, m_reference, m_removedSerial})
        if (field && !field->isHidden() && field->validate())
            valid = false;
    if (f.requiresReason && m_reasonCode.isEmpty())
        valid = false;
    // An empty field skips its validator: the reference a reason asks for is checked here.
    if (m_reference && f.needsReference && f.isDiscountEdited && m_reference->text().trimmed().isEmpty()) {
        m_reference->setErrorText(AppLocalizations::current().serviceOrderCasePartsReferenceNeeded());
        valid = false;
    }
    if (!valid) {
        render();
        return;
    }
    // Holds only what the line allows: quantity, price and removed serial stay unset when they
    // cannot be changed. The reason code is passed along in any case.
    ServiceOrderPartEdit edit;
    if (f.canChangeQuantity && m_quantity)
        edit.quantity = typedHundredths(m_quantity->text());
    if (f.canChangePrice)
        edit.unitPrice = m_currentPrice;
    edit.discountReasonCode = m_reasonCode;
    // Three cases: a reason that needs a reference sends the typed text, a reason that needs none
    // sends the stored reference back, and without either the reference stays unset.
    if (f.needsReference && m_reference)
        edit.discountReference = m_reference->text();
    else if (f.keepsStoredReference)
        edit.discountReference = m_args.item.discountReference;
    edit.isReduction = f.isReduction;
    if (f.canChangeRemovedSerial && m_removedSerial)
        edit.removedSerialNumber = m_removedSerial->text();
    const std::optional<ServiceOrderItemUpdate> update = serviceOrderPartUpdate(m_args.item, edit);
    // An empty update means there is nothing to write. The dialog then ends as closed, not saved,
    // so the caller does not take it for a change.
    if (!update) {
        done(ServiceOrderCasePartOutcomeENUM::closed);
        return;
    }
    m_saving = true;
    m_error.reset();
    // saving() receives only the dialog pointer and picks the update up from this member, so it
    // must be set before the spawn.
    m_pendingUpdate = *update;
    render();
    spawn(saving(QPointer<ServiceOrderCasePartDialog>(this)), QStringLiteral("ServiceOrderCasePartSave"));
}

// Works through the guarded pointer and not through this. Item, update and cubit are copied into
// locals before the wait, so the write does not depend on the dialog staying alive.
QCoro::Task<void> ServiceOrderCasePartDialog::saving(QPointer<ServiceOrderCasePartDialog> self)
{
    const auto parts = self->m_args.parts;
    const ServiceOrderItem item = self->m_args.item;
    const ServiceOrderItemUpdate update = self->m_pendingUpdate;
    if (!parts) {
        self->m_saving = false;
        self->m_error = AppLocalizations::current().somethingWentWrong();
        self->render();
        co_return;
    }
    auto writing = parts->onPartChanged(item, update);
    const AsyncState<> result = co_await std::move(writing);
    if (!self)
        co_return;
    // m_saving is left set on success, so the controls stay locked while the dialog closes. Only a
    // failure clears it, which makes the fields editable again with the typed values intact and
    // the error shown.
    if (result.isComplete()) {
        self->done(ServiceOrderCasePartOutcomeENUM::saved);
        co_return;
    }
    self->m_saving = false;
    self->m_error = failureText(result.error);
    self->render();
}

void ServiceOrderCasePartDialog::remove()
{
    if (isBusy() || !flags().canRemove)
        return;
    spawn(removing(QPointer<ServiceOrderCasePartDialog>(this)), QStringLiteral("ServiceOrderCasePartRemove"));
}

QCoro::Task<void> ServiceOrderCasePartDialog::removing(QPointer<ServiceOrderCasePartDialog> self)
{
    GlobalConfirmDialogOptions options;
    options.title = AppLocalizations::current().serviceOrderCasePartsRemove(self->m_args.item.name);
    auto asking = GlobalConfirmDialog::open(self.data(), GlobalConfirmDialogType::remove, std::move(options));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // The busy test is repeated because a save could have started while the question was open.
    // Dismissing the question gives no value and counts as a no.
    if (!self || !confirmed.value_or(false) || self->isBusy())
        co_return;
    const auto parts = self->m_args.parts;
    if (!parts)
        co_return;
    // Set only after the confirmation, so the dialog is not locked while the question is merely
    // being asked. As with saving, success leaves it set and failure clears it.
    self->m_removing = true;
    self->m_error.reset();
    self->render();
    auto deleting = parts->onPartDeleted(self->m_args.item);
    const AsyncState<> result = co_await std::move(deleting);
    if (!self)
        co_return;
    if (result.isComplete()) {
        self->done(ServiceOrderCasePartOutcomeENUM::removed);
        co_return;
    }
    self->m_removing = false;
    self->m_error = failureText(result.error);
    self->render();
}

QCoro::Task<std::optional<ServiceOrderCasePartOutcomeENUM>>
ServiceOrderCasePartDialog::open(const QWidget* context, ServiceOrderCasePartDialogArgs args)
{
    GlobalDialogOptions frame;
    // The name has to be read here, because args is moved into the view further down.
    frame.dialogTitle = args.item.name;
    frame.width = 560;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    // The close handler goes into the frame before the dialog and the view exist, so it gets a
    // shared slot that is filled in once they are made. The slot holds guarded pointers, so it
    // keeps neither of them alive.
    auto closing = std::make_shared<std::pair<QPointer<GlobalDialog>, QPointer<ServiceOrderCasePartDialog>>>();
    // Escape and the close control wait while a write runs.
    frame.onClose = [closing] {
        if (closing->first && (!closing->second || !closing->second->isBusy()))
            closing->first->pop(QVariant::fromValue(int(ServiceOrderCasePartOutcomeENUM::closed)));
    };
    auto* dialog = new GlobalDialog(frame, holder);
    QPointer<GlobalDialog> guard(dialog);
    closing->first = dialog;
    // Outcomes travel through the dialog as an int in a QVariant and are turned back into the enum
    // at the end of this coroutine. The guard covers a report that arrives after the dialog has
    // gone.
    auto* view = new ServiceOrderCasePartDialog(std::move(args), [guard](ServiceOrderCasePartOutcomeENUM outcome) {
        if (guard)
            guard->pop(QVariant::fromValue(int(outcome)));
    });
    closing->second = view;
    QPointer<ServiceOrderCasePartDialog> viewGuard(view);
    FormShortcutCallbacks keys;
    keys.onSubmit = [viewGuard] {
        if (viewGuard)
            viewGuard->save();
    };
    column->addWidget(new GlobalFormShortcuts(keys, view));
    DialogLayer* layer = dialog->makeLayer(false);
    // Passed on as a property of the layer. The view must be built by now, since initialFocus()
    // chooses among its finished widgets.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->initialFocus()));
    auto shown = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(shown);
    // A dialog that went away without popping an outcome gives an empty result, which differs from
    // closed; onOpenServiceOrderCasePart treats the two alike.
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return ServiceOrderCasePartOutcomeENUM(result->toInt());
}

namespace {

QString stockStoreNameOf(const ServiceOrderItem& item, const ServiceOrderCaseState& s)
{
    const QString stockStore = serviceOrderPartStockStoreUid(item, s.storeUid);
    // An empty name makes render() leave out the line that tells which store the part was taken
    // for.
    if (stockStore.isEmpty())
        return QString();
    return serviceOrderCaseStoreNamer(serviceOrderCaseStores(s))(stockStore);
}

// Without device info the list is empty, and an empty list means the dialog never treats a lower
// price as a reduction that needs a reason.
QList<DeviceReason> deviceDiscountReasons()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().availableReasons.discount : QList<DeviceReason>{};
}

// What the add-part dialog hears of one replacement; the last one written is kept.
ServiceOrderPartAddOutcome replaceAnswer(const ServiceOrderPartReplaceOutcome& outcome,
                                         std::optional<ServiceOrderPartReplaceOutcome>& last)
{
    ServiceOrderPartAddOutcome add;
    add.message = outcome.message;
    add.serviceOrderItemUid = outcome.serviceOrderItemUid;
    switch (outcome.kind) {
    // A kept old line still counts as added, because the new part was written and the add dialog
    // should finish normally. The difference survives in last, from which the caller builds its
    // warning.
    case ServiceOrderPartReplaceENUM::replaced:
    case ServiceOrderPartReplaceENUM::oldLineKept:
        add.kind = ServiceOrderPartAddENUM::added;
        last = outcome;
        break;
    case ServiceOrderPartReplaceENUM::priceRequired:
        // Nothing written yet: the price question follows.
        add.kind = ServiceOrderPartAddENUM::priceRequired;
        break;
    case ServiceOrderPartReplaceENUM::notAdded:
        add.kind = ServiceOrderPartAddENUM::notAdded;
        // A failure is recorded too, so it is what the caller gets if the user then gives up. A
        // later attempt that succeeds overwrites it.
        last = outcome;
        break;
    }
    return add;
}

} // namespace

QCoro::Task<ServiceOrderCasePartOutcomeENUM>
onOpenServiceOrderCasePart(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                           std::shared_ptr<ServiceOrderCasePartsCubit> parts, ServiceOrderItem item)
{
    if (!context || !caseCubit)
        co_return ServiceOrderCasePartOutcomeENUM::closed;
    // The state reference is read only before the wait below. Anything needed later must go into
    // args first, as the cubit's state can change while the dialog is open.
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    ServiceOrderCasePartDialogArgs args;
    // Editing needs a loaded order and a known reach whose store is not other. When any of these
    // is lacking the dialog still opens, but with nothing editable and only a Close button.
    args.canEdit = s.serviceOrder.data && reach && reach->caseStore != ServiceOrderCaseStoreENUM::other;
    args.salesOrders = s.salesOrders.data;
    // Must stay ahead of the line that moves item into args.
    args.stockStoreName = stockStoreNameOf(item, s);
    args.deviceDiscountReasons = deviceDiscountReasons();
    // May be null, as it is not checked on entry; the dialog then opens normally and saving()
    // reports an error in place of writing.
    args.parts = std::move(parts);
    args.item = std::move(item);
    auto opening = ServiceOrderCasePartDialog::open(context, std::move(args));
    const std::optional<ServiceOrderCasePartOutcomeENUM> outcome = co_await std::move(opening);
    co_return outcome.value_or(ServiceOrderCasePartOutcomeENUM::closed);
}

QCoro::Task<std::optional<ServiceOrderPartReplaceOutcome>>
onReplaceServiceOrderCasePartSerial(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                    std::shared_ptr<ServiceOrderCasePartsCubit> parts, ServiceOrderItem item)
{
    if (!context || !caseCubit || !parts)
        co_return std::nullopt;
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    // The conditions are checked anew rather than taken from the dialog that offered the swap,
    // since the case may have changed in between. A busy parts cubit also ends the flow quietly.
    if (!s.serviceOrder.data || !reach || reach->caseStore == ServiceOrderCaseStoreENUM::other
        || !serviceOrderItemCanReplaceFittedSerial(item, s.salesOrders.data) || parts->state().isBusy())
        co_return std::nullopt;
    // Order and store uid are copied out of the state here, because several waits follow and the
    // reference should not be relied on after them.
    const ServiceOrder serviceOrder = *s.serviceOrder.data;
    const QString storeUid = s.storeUid;
    // Created before the product read and awaited further down only for a stock product, so the
    // warehouse choice need not begin after the read has finished.
    const ServiceOrderCasePendingWarehouseChoice pending =
        ServiceOrderCasePendingWarehouseChoice::start(caseCubit, parts);
    auto reading = parts->onPartProductRead(item);
    const AsyncData<StoreProduct> read = co_await std::move(reading);
    // An idle result ends the flow without a message, unlike an error or missing data, which
    // raises the banner below.
    if (!context || read.isIdle())
        co_return std::nullopt;
    if (read.isError() || !read.data) {
        GlobalBanner::showErrorBanner(failureText(read.error));
        co_return std::nullopt;
    }
    auto checking = serviceOrderCasePartProductToAdd(context, parts, *read.data, storeUid);
    const std::optional<StoreProduct> product = co_await std::move(checking);
    if (!product || !context)
        co_return std::nullopt;
    std::optional<ServiceOrderPartWarehouseChoice> choice;
    // A product that is not stock needs no warehouse, so choice stays empty and a problem with the
    // warehouses cannot stop its replacement.
    if (product->isStock()) {
        auto waiting = pending.result();
        choice = co_await std::move(waiting);
        if (!context)
            co_return std::nullopt;
        if (choice->problem) {
            GlobalBanner::showErrorBanner(failureText(choice->problem));
            co_return std::nullopt;
        }
    }

    // Shared between the two senders below and this coroutine. The add dialog only learns a
    // simplified answer, so the full outcome of the replacement is collected here and read once
    // the dialog has closed.
    auto last = std::make_shared<std::optional<ServiceOrderPartReplaceOutcome>>();
    // The send callbacks take the cubit weakly and do not extend its life. If it is gone they
    // answer with a default outcome and leave last as it was.
    std::weak_ptr<ServiceOrderCasePartsCubit> weak = parts;
    const StoreProduct picked = *product;
    ServiceOrderPartAdd add = [weak, item,
                               last](ServiceOrderPartDraft draft) -> QCoro::Task<ServiceOrderPartAddOutcome> {
        const auto cubit = weak.lock();
        if (!cubit)
            co_return ServiceOrderPartAddOutcome{};
        auto replacing = cubit->onPartReplaced(item, std::move(draft));
        const ServiceOrderPartReplaceOutcome outcome = co_await std::move(replacing);
        co_return replaceAnswer(outcome, *last);
    };
    // The second attempt, made with a price the first one lacked. A swap that needs a price runs
    // as priceRequired, which leaves last untouched, then this call, whose replaced or notAdded
    // outcome is stored.
    ServiceOrderPartPrice priced = [weak, item, last](ServiceOrderPartDraft draft, QString uid,
                                                      qint64 price) -> QCoro::Task<ServiceOrderPartAddOutcome> {
        const auto cubit = weak.lock();
        if (!cubit)
            co_return ServiceOrderPartAddOutcome{};
        auto replacing = cubit->onPartReplacedPriced(item, std::move(draft), price, std::move(uid));
        const ServiceOrderPartReplaceOutcome outcome = co_await std::move(replacing);
        co_return replaceAnswer(outcome, *last);
    };
    ServiceOrderPartPriceQuestion askPrice =
        [context, picked](ServiceOrderPartPricedSend send) -> QCoro::Task<std::optional<qint64>> {
        if (!context)
            co_return std::nullopt;
        auto asking = ServiceOrderCasePartPriceDialog::open(context, std::move(send), picked.name);
        co_return co_await std::move(asking);
    };
    const ServiceOrderPartUnitSender sender = serviceOrderPartUnitSender(askPrice, picked.isStock(), add, priced);
    // The new line keeps what the old one had; the unit brings its source and serials.
    ServiceOrderPartUnitSender sendUnit = [sender, item](ServiceOrderPartDraft unit) {
        ServiceOrderPartDraft draft = serviceOrderPartReplacementDraft(
            item, unit.fromSupplier, item.note, unit.removedSerialNumber, unit.serialNumber, unit.warehouseUid);
        // Set apart from the draft call because the reference comes from the unit entered in the
        // dialog, not from the old line. The dialog starts with the old line's value, so leaving
        // it alone keeps it.
        draft.orderItemReferenceValue = unit.orderItemReferenceValue;
        return sender(draft);
    };

    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrderCasePartAddArgs args;
    // One fitted serial is exchanged for one unit, so the dialog must not collect several.
    args.severalUnitsAllowed = false;
    args.asksSerials = true;
    args.sendUnit = sendUnit;
    args.storeUid = storeUid;
    args.product = picked;
    // The serials come from the order copied before the waits, so parts added to the case since
    // then are not among them.
    args.caseSerials = serviceOrderItemSerials(serviceOrder.items);
    args.submitIcon = kSwapGlyph;
    args.submitLabel = l.serviceOrderCasePartsReplaceAction();
    args.title = l.serviceOrderCasePartsReplaceTitle(item.name);
    if (picked.isStock())
        args.warehouseChoice = choice;
    args.initialOrderItemReferenceValue = item.orderItemReferenceValue;
    args.initialRemovedSerialNumber = item.removedSerialNumber;
    args.isLineFromSupplier = item.fromSupplier;
    args.lineWarehouseUid = item.warehouseUid;
    auto opening = ServiceOrderCasePartAddDialog::open(context, std::move(args), parts->warehouseRepository(),
                                                       parts->stockRepository(), parts->user());
    // The dialog's own result is ignored on purpose of the flow: whether something was replaced is
    // read from last.
    co_await std::move(opening);
    if (context && *last && (*last)->kind == ServiceOrderPartReplaceENUM::oldLineKept) {
        // Joins the server-side message, if there is one, with the fixed notice that the old line
        // is still there. Blank texts are skipped so that the banner has no stray space.
        QStringList texts;
        for (const QString& text : {(*last)->message.value_or(QString()), l.serviceOrderCasePartsReplaceOldLineKept()})
            if (!text.trimmed().isEmpty())
                texts.append(text.trimmed());
        GlobalBanner::showWarningBanner(texts.join(QLatin1Char(' ')));
    }
    // Empty when the dialog was closed without a replacement attempt, or when the attempt got no
    // further than the price question. A failed attempt returns its notAdded outcome, so a value
    // here does not by itself mean success.
    co_return *last;
}

} // namespace tallyra
