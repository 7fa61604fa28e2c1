/*
 * Shows a dialog in which lines of an order are selected and discounted, and campaign codes are
 * activated or removed. User actions go to a DiscountCubit; each change it signals runs
 * DiscountDialogParts::render, which compares the new state with what is already on screen and
 * rebuilds or updates only what differs. After drawing, react turns changes of status into
 * overlays, banners and the closing of the dialog. The open coroutine owns the shared parts until
 * the dialog is gone, while the widgets' callbacks hold them weakly. It has to create the slots
 * and fixed widgets before the first render, which fills them.
 */
#include "features/sale/discount/sale_discount_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/campaigns/campaign_name_chip.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/fitted_text_label.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/shortcut_hint.h"
#include "widgets/text_field.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

// The header and each row are laid out on their own, so these fixed widths are what keeps the
// titles above their cells.
constexpr int kDiscountQuantityWidth = 80;
constexpr int kDiscountChipWidth = 120;
constexpr int kDiscountPriceWidth = 160;

QLabel* discountCellLabel(Qt::Alignment align)
{
    auto* label = new QLabel;
    // With its default format a QLabel may take a text containing tags for rich text; plain text
    // shows a product name as it is.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// A column of a fixed width with the value before over the value after.
QWidget* discountBeforeAfterCell(int width, Qt::Alignment align, QLabel*& before, QLabel*& after)
{
    auto* cell = new QWidget;
    cell->setFixedWidth(width);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both labels go back through the reference parameters and belong to the cell, so they must
    // not be used after it is deleted.
    before = discountCellLabel(align);
    after = discountCellLabel(align);
    column->addWidget(before);
    column->addWidget(after);
    return cell;
}

// A campaign name in at most three lines of its column.
class DiscountCampaignLabel : public WrappedLinesLabel {
public:
    DiscountCampaignLabel() : WrappedLinesLabel(3, Qt::AlignLeft | Qt::AlignVCenter) {}
};

void discountSetStyle(QLabel* label, const QColor& color, bool struck)
{
    ControlStyles::textStyle(label, ThemeManager::instance().theme().textTheme.bodyMedium.withColor(color));
    // The style sets no decoration: the struck line is the font's own.
    if (label->font().strikeOut() != struck) {
        QFont font = label->font();
        font.setStrikeOut(struck);
        label->setFont(font);
    }
}

// Text in a colour of the theme, struck through when asked.
void discountSetText(QLabel* label, const QString& text, const QColor& color, bool struck = false)
{
    // Runs for each state, so the text is set only when it differs. An empty text hides the label,
    // and its neighbour in a before/after cell closes up. The label must already have a parent, as
    // Qt shows a parentless widget as a window of its own.
    discountSetStyle(label, color, struck);
    if (label->text() != text)
        label->setText(text);
    label->setVisible(!text.isEmpty());
}

void discountSetText(DiscountCampaignLabel* label, const QString& text, const QColor& color)
{
    // This overload is picked for the campaign label because its text goes through setShownText
    // rather than QLabel::setText.
    discountSetStyle(label, color, false);
    label->setShownText(text);
    label->setVisible(!text.isEmpty());
}

// The typed value as the holder reads it: "." decimals, no blanks.
QString discountNormalInput(QString text)
{
    // The comma is replaced first, so "12,5" goes into the grouping step as "12.5".
    text.replace(u',', u'.');
    return withoutAmountGrouping(text);
}

// Refuses a keystroke that would make a percentage above 100.
class DiscountPercentCapFormatter : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override
    {
        // The value read is in hundredths, so 100 percent is 10000: "100.5" reads as 10050 and the
        // old text stays. A text that can't be read yet passes here and is left to the field's
        // validator.
        const std::optional<qint64> value = readDiscountInput(discountNormalInput(newValue.text));
        return value && *value > 10000 ? oldValue : newValue;
    }
    std::optional<QString> refusalText(const TextEditValue&, const TextEditValue&) const override
    {
        return FormValidator::text(
            ValidationMessage::of(ValidationMessage::Key::percentageMustBeAtMost, QStringLiteral("100")));
    }
};

// The five columns of the header and of every row.
struct DiscountColumns {
    // The labels are children of this widget and go with it. A rebuilt row therefore takes a whole
    // new set instead of keeping single pointers.
    QWidget* widget = nullptr;
    QLabel* description = nullptr;
    // Shown in the header only; rows set it to an empty text, which hides it and leaves the slot
    // to the chip.
    DiscountCampaignLabel* campaign = nullptr;
    // A row's campaign: the name chip, in the column the header's title heads.
    QVBoxLayout* campaignChipSlot = nullptr;
    QPointer<CampaignNameChipWidget> campaignChip;
    QLabel* quantity = nullptr;
    QLabel* oldDiscount = nullptr;
    QLabel* newDiscount = nullptr;
    QLabel* oldPrice = nullptr;
    QLabel* newPrice = nullptr;
};

DiscountColumns discountColumns()
{
    DiscountColumns c;
    // Header and rows both come from here, so a change of spacing, stretch or width reaches both
    // and the columns stay aligned.
    c.widget = new QWidget;
    auto* row = new QHBoxLayout(c.widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The two free columns share the width 3 : 2 whatever their texts.
    c.description = discountCellLabel(Qt::AlignLeft);
    c.description->setWordWrap(true);
    c.description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(c.description, 3);
    // The label sits in a holder of its own so that a chip can take its place without touching the
    // row's layout or the 3 : 2 split.
    auto* campaignColumn = new QWidget;
    campaignColumn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    c.campaignChipSlot = new QVBoxLayout(campaignColumn);
    c.campaignChipSlot->setContentsMargins(0, 0, 0, 0);
    c.campaign = new DiscountCampaignLabel;
    c.campaignChipSlot->addWidget(c.campaign);
    row->addWidget(campaignColumn, 2);
    c.quantity = discountCellLabel(Qt::AlignHCenter);
    c.quantity->setFixedWidth(kDiscountQuantityWidth);
    row->addWidget(c.quantity);
    row->addWidget(discountBeforeAfterCell(kDiscountChipWidth, Qt::AlignHCenter, c.oldDiscount, c.newDiscount));
    row->addWidget(discountBeforeAfterCell(kDiscountPriceWidth, Qt::AlignRight, c.oldPrice, c.newPrice));
    return c;
}

// One line of the table: the list row, rebuilt when its selection changes, and its cells,
// updated in place on every state.
struct DiscountRowSlot {
    QString uid;
    // Keeps the row's place in the list while the item inside it is replaced.
    QWidget* holder = nullptr;
    QVBoxLayout* layout = nullptr;
    GlobalListItem* item = nullptr;
    DiscountColumns cells;
    // Empty until the first item is built. Together with shownCheckbox it records what the item
    // was built with, and a difference from the state triggers a rebuild.
    std::optional<bool> shownSelected;
    bool shownCheckbox = false;
};

// The widgets of one open dialog and a record of what they show. It has to be owned by a
// shared_ptr, because the render methods hand out weak_from_this to callbacks. Members starting
// with "shown" hold the values last drawn; changing a widget without its record makes a later
// render skip or repeat work.
struct DiscountDialogParts : std::enable_shared_from_this<DiscountDialogParts> {
    SaleDiscountDialogArgs args;
    std::shared_ptr<DiscountCubit> cubit;
    // The state of the previous render, empty before the first one; react finds transitions by
    // comparing with it.
    std::optional<DiscountState> shown;
    QPointer<GlobalDialog> dialog;
    // Separate holds, so the end of an activation doesn't lift the overlay of a discount write
    // that is still running.
    LoadingOverlayHold writeOverlay;
    LoadingOverlayHold activationOverlay;

    QVBoxLayout* headerSlot = nullptr;
    QWidget* header = nullptr;
    std::optional<std::pair<bool, bool>> shownHeader;
    QWidget* rows = nullptr;
    QVBoxLayout* rowsLayout = nullptr;
    QList<DiscountRowSlot> rowSlots;
    QList<QString> shownLineUids;
    QWidget* markAllHint = nullptr;

    QVBoxLayout* actionsSlot = nullptr;
    // Null while no line is selected. The fields and buttons below live inside this widget and go
    // with it, hence the QPointers.
    QPointer<QWidget> actions;
    GlobalFormScope* actionsForm = nullptr;
    QVBoxLayout* valueSlot = nullptr;
    QPointer<QWidget> typeField;
    QPointer<GlobalTextFieldWidget> valueField;
    // The type the value field was built for; empty forces a new field.
    std::optional<DiscountType> shownType;
    QPointer<GlobalTextFieldWidget> referenceField;
    QPointer<GlobalButton> confirm;
    QPointer<GlobalButton> remove;

    GlobalTextFieldWidget* campaignField = nullptr;
    GlobalButton* activate = nullptr;
    QVBoxLayout* campaignListSlot = nullptr;
    QPointer<QWidget> campaignList;
    std::optional<QList<OrderDiscount>> shownCampaignCodes;

    void render();
    void react(const DiscountState& s);
    void renderHeader(const DiscountState& s);
    void renderRows(const DiscountState& s);
    void renderRow(DiscountRowSlot& slot, const OrderItem& line, const DiscountState& s, bool isLast);
    void renderActions(const DiscountState& s);
    void buildValueField(const DiscountState& s);
    void renderCampaignCodes(const DiscountState& s);
    void toggle(const OrderItem& line);
    void focusValueField();
    void submit();
    void deleteDiscounts();
    void activateCode();
    void close();
};

// Works on a copy, so the steps agree on one state even if one of them changes the cubit. The
// state is recorded as shown only after react, since recording it earlier would hide each
// transition from react.
void DiscountDialogParts::render()
{
    const DiscountState s = cubit->state();
    renderHeader(s);
    renderRows(s);
    renderActions(s);
    renderCampaignCodes(s);
    react(s);
    shown = s;
}

void DiscountDialogParts::react(const DiscountState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto onWrite = [&](const AsyncState<>& now, const AsyncState<>& before) {
        // Renders also come from typing and selecting; without this check an old error would show
        // its banner again on each of them.
        if (now.status == before.status)
            return;
        if (now.isInProgress()) {
            if (GlobalLoadingOverlayWidget* o = GlobalLoadingOverlayWidget::of(dialog.data()))
                writeOverlay = o->hold();
            return;
        }
        // The overlay goes before the outcome is handled. An error leaves the dialog open with its
        // input for another try, while a success closes it.
        writeOverlay.release();
        if (now.isError()) {
            GlobalBanner::showErrorBanner(failureText(now.error));
        } else if (now.isComplete()) {
            GlobalBanner::showSuccessBanner(l.saleDiscountWasUpdated());
            if (dialog)
                dialog->pop();
        }
    };
    // The first render compares with a default state. It also doesn't report the order, because
    // that is the one the caller passed in.
    const DiscountState before = shown.value_or(DiscountState{});
    if (!shown || s.order != before.order) {
        if (shown && s.order && args.onOrderUpdated)
            args.onOrderUpdated(*s.order);
    }
    onWrite(s.orderDiscountRemoveState, before.orderDiscountRemoveState);
    onWrite(s.orderDiscountUpdateState, before.orderDiscountUpdateState);
    const AsyncState<>& activation = s.orderCampaignCodeActivationState;
    if (activation.status != before.orderCampaignCodeActivationState.status) {
        if (activation.isInProgress()) {
            if (GlobalLoadingOverlayWidget* o = GlobalLoadingOverlayWidget::of(dialog.data()))
                activationOverlay = o->hold();
        } else {
            activationOverlay.release();
            if (activation.isError())
                GlobalBanner::showErrorBanner(failureText(activation.error));
            else if (activation.isComplete() && campaignField) {
                // Unlike a discount write, an activation keeps the dialog open. The button is
                // disabled directly, so this doesn't depend on setText reporting a change.
                campaignField->setText(QString());
                activate->setButtonDisabled(true);
            }
        }
    }
}

void DiscountDialogParts::renderHeader(const DiscountState& s)
{
    // The header depends on these two values alone, so typing a discount or toggling a line that
    // leaves both unchanged doesn't rebuild it.
    const std::pair<bool, bool> now{s.hasSelectableOrderItems(), s.isAllSelected()};
    if (shownHeader == now)
        return;
    shownHeader = now;
    const AppLocalizations& l = AppLocalizations::current();
    DiscountColumns titles = discountColumns();
    const ColorTheme& c = ThemeManager::instance().palette();
    discountSetText(titles.description, l.description(), c.textHigh);
    discountSetText(titles.campaign, l.campaign(), c.textHigh);
    discountSetText(titles.quantity, l.quantity(), c.textHigh);
    discountSetText(titles.oldDiscount, l.discount(), c.textHigh);
    discountSetText(titles.oldPrice, l.price(), c.textHigh);
    // The second line of the discount and price cells stays empty in the header.
    titles.newDiscount->hide();
    titles.newPrice->hide();
    GlobalListHeaderOptions o;
    o.selectable = now.first;
    o.selectionDisabled = !now.first;
    o.allSelected = now.second;
    o.columns = titles.widget;
    std::weak_ptr<DiscountCubit> weak = cubit;
    o.onSelectAllToggled = [weak] {
        if (auto cb = weak.lock())
            cb->onItemAllSelectionToggled();
    };
    auto* header = new GlobalListHeaderWidget(o);
    header->setObjectName(QStringLiteral("discountItemsHeader"));
    // The rebuild can start from this header's own select-all callback, so the old widget is
    // hidden at once but deleted only when control is back in the event loop.
    if (this->header) {
        this->header->hide();
        this->header->deleteLater();
    }
    this->header = header;
    headerSlot->addWidget(header);
    // Selecting all makes sense only with a selectable line. The hint has to exist before the
    // first render.
    markAllHint->setVisible(now.first);
}

void DiscountDialogParts::renderRows(const DiscountState& s)
{
    const QList<OrderItem> lines = s.order ? s.order->items : QList<OrderItem>{};
    QList<QString> uids;
    for (const OrderItem& line : lines)
        uids.append(line.orderItemUid);
    // Added, removed or reordered lines rebuild all rows. With the same uids in the same order the
    // slots stay, and so do focus and scroll position.
    if (uids != shownLineUids) {
        for (DiscountRowSlot& slot : rowSlots) {
            slot.holder->hide();
            slot.holder->deleteLater();
        }
        rowSlots.clear();
        for (const QString& uid : uids) {
            DiscountRowSlot slot;
            slot.uid = uid;
            slot.holder = new QWidget;
            slot.holder->setObjectName(QStringLiteral("discountRow_") + uid);
            slot.layout = new QVBoxLayout(slot.holder);
            slot.layout->setContentsMargins(0, 0, 0, 0);
            // The last entry of the layout is the stretch added in open. Inserting before it keeps
            // the rows in order and pushed to the top.
            rowsLayout->insertWidget(rowsLayout->count() - 1, slot.holder);
            rowSlots.append(slot);
        }
        shownLineUids = uids;
    }
    // After the check above slot i belongs to line i, so the two lists can be walked by one index.
    for (int i = 0; i < lines.size(); ++i)
        renderRow(rowSlots[i], lines[i], s, i + 1 == lines.size());
}

void DiscountDialogParts::renderRow(DiscountRowSlot& slot, const OrderItem& line, const DiscountState& s, bool isLast)
{
    const ColorTheme& c = ThemeManager::instance().palette();
    const bool selected = s.isItemSelected(line);
    const bool checkbox = s.hasSelectableOrderItems();
    // Only a change of selection or of checkbox visibility needs a new item; other changes go into
    // the existing cells further down.
    if (!slot.item || slot.shownSelected != selected || slot.shownCheckbox != checkbox) {
        // Read before the old item is hidden, since hiding a widget takes its focus away. The new
        // item gets the focus back at the end of the rebuild.
        const bool hadFocus = slot.item && slot.item->rowButton()->hasFocus();
        // The new set starts without a chip, so the code below makes one again for a line with a
        // campaign.
        slot.cells = discountColumns();
        GlobalListItemOptions o;
        o.body = slot.cells.widget;
        o.selectable = checkbox;
        o.selectionDisabled = !line.isDiscountAllowed();
        o.selected = selected;
        std::weak_ptr<DiscountDialogParts> weak = weak_from_this();
        if (line.isDiscountAllowed()) {
            // The callback keeps the uid and looks up the line when it runs. The order may have
            // been replaced since, and a stored copy would toggle outdated data. If the uid is
            // gone, nothing happens.
            const QString uid = line.orderItemUid;
            const auto toggleLine = [weak, uid] {
                auto p = weak.lock();
                if (!p || !p->cubit->state().order)
                    return;
                for (const OrderItem& item : p->cubit->state().order->items)
                    if (item.orderItemUid == uid)
                        return p->toggle(item);
            };
            o.onTap = toggleLine;
            o.onSelectionToggled = toggleLine;
        }
        auto* item = new GlobalListItem(o);
        item->setObjectName(QStringLiteral("discountItem"));
        markFocusRecord(item, line.orderItemUid);
        ShortcutBindings keys{ShortcutConfig(Qt::Key_Right, false).bind([weak] {
            if (auto p = weak.lock())
                FocusNodeX::requestFocus(p->campaignField->editor(), Qt::TabFocusReason);
        })};
        // Fixing this at build time is enough: a line becomes or stops being the last one only
        // when the uids change, and then all rows are built anew.
        if (isLast)
            keys.append(ShortcutConfig(Qt::Key_Down, false).bind([weak] {
                if (auto p = weak.lock())
                    p->focusValueField();
            }));
        GlobalCallbackShortcuts::attach(item->rowButton(), keys);
        // The tap that caused this rebuild may still be running inside the old item, so it must
        // not be deleted directly.
        if (slot.item) {
            slot.item->hide();
            slot.item->deleteLater();
        }
        slot.item = item;
        slot.layout->addWidget(item);
        slot.shownSelected = selected;
        slot.shownCheckbox = checkbox;
        if (hadFocus)
            FocusNodeX::requestFocus(item->rowButton());
    }
    // A reference, not a copy: the chip cleared through slot.cells below is seen as null by the
    // next check, which then makes the new one.
    const DiscountColumns& cells = slot.cells;
    discountSetText(cells.description, line.name, c.textHigh);
    const std::optional<OrderDiscount> campaign = s.getOrderItemCampaignDiscount(line);
    discountSetText(cells.campaign, QString(), c.textHigh);
    const QString campaignName = campaign ? campaign->name : QString();
    // The chip is replaced only when the name changes. From one campaign to another the old chip
    // goes and a new one is made; without a campaign the name is empty and the chip just goes.
    if (cells.campaignChip && cells.campaignChip->name() != campaignName) {
        cells.campaignChip->hide();
        cells.campaignChip->deleteLater();
        slot.cells.campaignChip = nullptr;
    }
    if (!campaignName.isEmpty() && !cells.campaignChip) {
        slot.cells.campaignChip = new CampaignNameChipWidget(campaignName);
        slot.cells.campaignChipSlot->addWidget(slot.cells.campaignChip);
    }
    discountSetText(cells.quantity, api::formatDisplayNumber(line.quantityOrderedDisplayableDecimal()), c.textHigh);
    // With an input for a selected line the existing discount turns red and struck through above
    // the new one; otherwise it stands alone in the positive colour.
    const bool withInput = s.isItemSelectedWithDiscountInput(line);
    discountSetText(cells.oldDiscount,
                    s.showItemDiscount(line) ? s.getOriginalItemDiscountDisplayable(line) : QString(),
                    withInput ? destructiveRed() : orderPositiveText(), withInput);
    discountSetText(cells.newDiscount, withInput ? s.getNewItemDiscountDisplayable(line) : QString(),
                    orderPositiveText());
    discountSetText(cells.oldPrice,
                    s.showItemOriginalTotalPrice(line)
                        ? Price::fromInt(s.getOriginalItemPriceWithoutDiscount(line)).displayable()
                        : QString(),
                    destructiveRed(), true);
    // The price after the discount is shown for each line, selected or not, and turns red below
    // zero.
    const qint64 newPrice = s.getNewItemPrice(line);
    discountSetText(cells.newPrice, Price::fromInt(newPrice).displayable(),
                    newPrice < 0 ? destructiveRed() : c.textHigh);
}

void DiscountDialogParts::toggle(const OrderItem& line)
{
    // Selection and focus are read before the cubit is called: its change signal can render at
    // once, which flips the selection and replaces the row that has the focus.
    const DiscountState& s = cubit->state();
    const bool selecting = !s.isItemSelected(line);
    QWidget* focus = QApplication::focusWidget();
    const bool focusInRows = focus && rows->isAncestorOf(focus);
    int index = -1;
    for (int i = 0; i < rowSlots.size(); ++i)
        if (rowSlots[i].uid == line.orderItemUid)
            index = i;
    cubit->onItemSelectionToggled(line);
    // The focus moves on only when a line is being selected from within the rows. Deselecting, or
    // toggling while the focus is elsewhere, leaves it alone.
    if (!selecting || !focusInRows || index < 0)
        return;
    // With three rows, selecting the first moves to the second, and selecting the third goes on to
    // the value field.
    if (index + 1 < rowSlots.size()) {
        if (rowSlots[index + 1].item)
            FocusNodeX::requestFocus(rowSlots[index + 1].item->rowButton(), Qt::TabFocusReason);
        return;
    }
    // The value field is made by this state; it takes the focus once it is laid out.
    std::weak_ptr<DiscountDialogParts> weak = weak_from_this();
    // Passing rows as the context drops the call if the rows are destroyed first.
    QTimer::singleShot(0, rows, [weak] {
        if (auto p = weak.lock())
            p->focusValueField();
    });
}

void DiscountDialogParts::focusValueField()
{
    // Null until a line has been selected, so Down on the last row does nothing before that.
    if (valueField)
        FocusNodeX::requestFocus(valueField->editor(), Qt::TabFocusReason);
}

// Label, prefix and formatters are given to the field when it is created, so a change of type
// replaces the whole field. The new one starts with the input held by the cubit.
void DiscountDialogParts::buildValueField(const DiscountState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<DiscountDialogParts> weak = weak_from_this();
    GlobalTextFieldOptions o;
    o.label = requiredFieldLabel(s.type == DiscountType::amount ? l.discountAmount() : discountTypeLabel(s.type), true);
    o.prefix = s.type == DiscountType::percentage ? QStringLiteral("%") : args.currencyCode + QLatin1Char(' ');
    o.initialText = s.discountInput;
    o.required = true;
    o.requiredMessage = l.fieldIsRequired();
    o.upTraversal = true;
    o.inputFormatters.push_back(std::make_shared<NumberInputFormatter>(NumberInputOptions{}));
    // Only percentages have a fixed cap that can be enforced while typing. The limit of an amount
    // comes from the cubit and is checked by the validator.
    if (s.type == DiscountType::percentage)
        o.inputFormatters.push_back(std::make_shared<DiscountPercentCapFormatter>());
    o.validationMode = FieldValidationMode::onUserInteraction;
    o.validator = [weak](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return AppLocalizations::current().fieldIsRequired();
        auto p = weak.lock();
        const std::optional<qint64> value = readDiscountInput(discountNormalInput(text));
        if (!p || !value)
            return AppLocalizations::current().invalid();
        // Type and maximum are read when the check runs, because the selected lines can change
        // while the field stays. The value must be above 0 and at most the maximum: as a
        // percentage "12,5" reads as 1250 and passes, while "0" is refused.
        const DiscountState& now = p->cubit->state();
        const qint64 max = now.type == DiscountType::percentage ? 10000 : now.maxDiscountAmount();
        if (*value <= 0 || *value > max)
            return AppLocalizations::current().invalid();
        return std::nullopt;
    };
    o.onChanged = [weak](const QString& text) {
        auto p = weak.lock();
        // A text with an error isn't passed on, so the cubit keeps the last accepted input. That
        // is why submit validates the field once more before it sends anything.
        if (!p || !p->valueField || p->valueField->validationError())
            return;
        const QString normal = discountNormalInput(text);
        if (readDiscountInput(normal))
            p->cubit->onDiscountInputChanged(normal);
    };
    o.onFocusChanged = [weak](bool focused) {
        auto p = weak.lock();
        if (!p || !focused || !p->valueField)
            return;
        // A QLineEdit selects its whole text when it gets the focus by Tab, and the next key would
        // replace it. One turn later end(false) drops the selection and puts the cursor at the
        // end.
        if (QLineEdit* line = p->valueField->lineEdit())
            QTimer::singleShot(0, line, [line] { line->end(false); });
    };
    o.onSubmitted = [weak](const QString&) {
        // Enter in this field goes on to the field on its right.
        if (auto p = weak.lock(); p && p->valueField)
            moveFocusInDirection(p->valueField->editor(), FocusDirection::right);
    };
    auto* field = new GlobalTextFieldWidget(o);
    field->setObjectName(QStringLiteral("discountValueField"));
    field->setFixedWidth(140);
    // A number of every kind: a touch screen's keyboard opens on its number pad.
    if (QLineEdit* line = field->lineEdit())
        line->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
    // Happens on a change of type. The old field is hidden at once so that two don't show side by
    // side until it is deleted.
    if (valueField) {
        valueField->hide();
        valueField->deleteLater();
    }
    valueField = field;
    valueSlot->addWidget(field);
    // Made after the fields to its right: Tab reaches it right after the type, as it stands.
    if (typeField) {
        // The type field may consist of several widgets. The loop ends with the last child that
        // takes Tab, or the type field itself if there is none, and the value field follows that
        // one.
        QWidget* before = typeField;
        for (QWidget* w : typeField->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus)
                before = w;
        QWidget::setTabOrder(before, field->editor());
    }
    shownType = s.type;
}

void DiscountDialogParts::renderActions(const DiscountState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Without a selection there is nothing to discount, so the whole box goes. A later selection
    // builds a new one with values from the state.
    if (s.selectedItems.isEmpty()) {
        if (actions) {
            actions->hide();
            actions->deleteLater();
            // Cleared by hand because deleteLater acts only in the event loop. A selection made
            // before that must find null here and build a new box.
            actions = nullptr;
        }
        return;
    }
    std::weak_ptr<DiscountDialogParts> weak = weak_from_this();
    if (!actions) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("discountSelectedActions"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 8, 0, 0);
        column->setSpacing(8);
        auto* fields = new QHBoxLayout;
        fields->setSpacing(16);
        column->addLayout(fields);

        GlobalDropDownButtonOptions<DiscountType> type;
        type.label = l.type();
        type.searchHintText = l.search();
        type.items = allDiscountTypes();
        type.itemLabel = [](const DiscountType& t) { return discountTypeLabel(t); };
        type.value = s.type;
        type.isRequired = true;
        type.width = 160;
        type.onChanged = [weak](const std::optional<DiscountType>& t) {
            auto p = weak.lock();
            if (!p || !t)
                return;
            p->cubit->onDiscountTypeChanged(*t);
            // The change of type replaces the value field, so the focus is requested one turn
            // later and finds the new one.
            QTimer::singleShot(0, p->rows, [weak] {
                if (auto q = weak.lock())
                    q->focusValueField();
            });
        };
        auto* typeField = new GlobalDropDownButtonWidget<DiscountType>(type);
        typeField->setObjectName(QStringLiteral("discountTypeField"));
        this->typeField = typeField;
        fields->addWidget(typeField, 0, Qt::AlignTop);

        auto* valueHolder = new QWidget;
        valueSlot = new QVBoxLayout(valueHolder);
        valueSlot->setContentsMargins(0, 0, 0, 0);
        fields->addWidget(valueHolder, 0, Qt::AlignTop);
        // The new box has an empty value slot. Without the reset, a type equal to the one shown
        // before would leave it without a field.
        shownType.reset();

        GlobalTextFieldOptions ref;
        ref.label = requiredFieldLabel(l.reference(), true);
        ref.required = true;
        ref.requiredMessage = l.fieldIsRequired();
        ref.validationMode = FieldValidationMode::onUserInteraction;
        ref.leftTraversal = true;
        ref.rightTraversal = true;
        ref.onChanged = [weak](const QString& text) {
            if (auto p = weak.lock())
                p->cubit->onDiscountReferenceChanged(text);
        };
        auto* reference = new GlobalTextFieldWidget(ref);
        reference->setObjectName(QStringLiteral("discountReferenceField"));
        reference->setFixedWidth(160);
        // Built in any case and shown or hidden at the end of this method, so a typed reference
        // survives a switch between reasons.
        referenceField = reference;
        fields->addWidget(reference, 0, Qt::AlignTop);

        DeviceReasonDropdownOptions reason;
        reason.reasons = s.reasons();
        reason.selectedCode = s.reasonCode;
        // A device without reasons has nothing to choose from, so the choice isn't required there.
        reason.isRequired = !s.reasons().isEmpty();
        reason.onChanged = [weak](const std::optional<DeviceReason>& r) {
            // Clearing the choice passes nullopt on, so the cubit doesn't keep the previous code.
            if (auto p = weak.lock())
                p->cubit->onDiscountReasonChanged(r ? std::optional<QString>(r->code) : std::nullopt);
        };
        auto* reasonField = new DeviceReasonDropdownWidget(reason);
        reasonField->setObjectName(QStringLiteral("discountReasonField"));
        reasonField->setMaximumWidth(480);
        fields->addWidget(reasonField, 1, Qt::AlignTop);

        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(16);
        buttons->addStretch(1);
        auto* remove = GlobalButtonSecondary::desctructive(l.remove(), [weak] {
            if (auto p = weak.lock())
                p->deleteDiscounts();
        });
        remove->setObjectName(QStringLiteral("discountRemove"));
        this->remove = remove;
        buttons->addWidget(remove);
        auto* confirm = GlobalButtonPrimary::submit([weak] {
            if (auto p = weak.lock())
                p->submit();
        });
        confirm->setObjectName(QStringLiteral("discountConfirm"));
        this->confirm = confirm;
        buttons->addWidget(confirm);
        column->addLayout(buttons);

        auto* form = new GlobalFormScope(box);
        actionsForm = form;
        auto* keys = new GlobalCallbackShortcuts(GlobalFormShortcuts::bindingsFor({.onSubmit =
                                                                                       [weak] {
                                                                                           if (auto p = weak.lock())
                                                                                               p->submit();
                                                                                       }}),
                                                 form);
        // The shortcuts wrap the form and the form wraps the box. Keeping the outermost widget
        // means that hiding or deleting it takes all of them along.
        actions = keys;
        actionsSlot->addWidget(keys);
    }
    // Has to follow the creation of the box, because valueSlot belongs to it. The early return
    // above keeps this from running without a selection.
    if (shownType != s.type)
        buildValueField(s);
    if (referenceField)
        referenceField->setVisible(s.requireReasonReference());
    if (confirm) {
        // Button states are refreshed on each render, as they depend on input, reason, reference
        // and running writes rather than on the selection alone.
        confirm->setButtonDisabled(!s.isConfirmAllowed());
        confirm->setWorking(s.orderDiscountUpdateState.isInProgress());
    }
    if (remove) {
        remove->setButtonDisabled(!s.isDeleteAllowed());
        remove->setWorking(s.orderDiscountRemoveState.isInProgress());
    }
}

void DiscountDialogParts::renderCampaignCodes(const DiscountState& s)
{
    const QList<OrderDiscount> codes = s.campaignCodeDiscounts();
    // The record is empty at first, so the first render passes even without codes. After that an
    // unchanged list keeps its widgets, while any difference rebuilds all of them.
    if (shownCampaignCodes == codes)
        return;
    shownCampaignCodes = codes;
    if (campaignList) {
        campaignList->hide();
        campaignList->deleteLater();
        campaignList = nullptr;
    }
    // Without codes not even the title is shown.
    if (codes.isEmpty())
        return;
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("discountCampaignCodes"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    column->addWidget(styledLabel(l.orderDiscountDialogActiveCampaignCodesLabel(),
                                  [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; }));
    std::weak_ptr<DiscountCubit> weak = cubit;
    for (const OrderDiscount& d : codes) {
        auto* row = new QHBoxLayout;
        auto* code = plainLabel(d.discountCode);
        code->setTextFormat(Qt::PlainText);
        code->setObjectName(QStringLiteral("discountCampaignCode"));
        row->addWidget(code, 1);
        // Copied for the callback, since the loop's reference points into a list that ends with
        // this method.
        const QString uid = d.orderDiscountUid;
        auto* remove = new GlobalButton(GlobalButtonKind::outline, l.remove(), [weak, uid] {
            if (auto c = weak.lock())
                spawn(c->onCampaignCodeDiscountRemoved(uid), QStringLiteral("DiscountDialog.removeCode"));
        });
        remove->setObjectName(QStringLiteral("discountCampaignCodeRemove"));
        nameRowButton(remove, &AppLocalizations::remove, [row = d.discountCode] { return row; });
        row->addWidget(remove);
        column->addLayout(row);
    }
    campaignList = box;
    campaignListSlot->addWidget(box);
}

void DiscountDialogParts::submit()
{
    // The submit shortcut gets here without the button, so disabling the button alone wouldn't
    // stop it.
    if (!cubit->state().isConfirmAllowed() || !valueField)
        return;
    // The fields shown: the reference only while the reason asks for one.
    bool valid = !valueField->validate();
    // validate returns an error or nothing. The call stands before "&& valid" so that it also runs
    // after a bad value: with both fields empty, both show their message at once.
    if (referenceField && cubit->state().requireReasonReference())
        valid = !referenceField->validate() && valid;
    if (!valid)
        return;
    // Started without waiting. The outcome comes back as a state change, which react turns into a
    // banner and, on success, the closing of the dialog.
    spawn(cubit->onSubmitted(), QStringLiteral("DiscountDialog.submit"));
}

void DiscountDialogParts::deleteDiscounts()
{
    // The delete shortcut of the table gets here too, whatever the state of the remove button or
    // even without one.
    if (!cubit->state().isDeleteAllowed())
        return;
    spawn(cubit->onDiscountDeleted(), QStringLiteral("DiscountDialog.delete"));
}

void DiscountDialogParts::activateCode()
{
    const QString code = campaignField->text();
    // The button is enabled for any non-empty text, so a text of blanks can get this far and stops
    // here.
    if (code.trimmed().isEmpty())
        return;
    spawn(cubit->onCampaignCodeDiscountActivated(code), QStringLiteral("DiscountDialog.activate"));
}

void DiscountDialogParts::close()
{
    const DiscountState& s = cubit->state();
    // Keeps the dialog open until a running update or removal has ended, so its outcome can still
    // be shown in it.
    if (s.orderDiscountUpdateState.isInProgress() || s.orderDiscountRemoveState.isInProgress())
        return;
    if (dialog)
        dialog->pop();
}

// Creates the fixed widgets of the campaign side and stores them in parts. It must run before the
// first render, which adds the list of codes to campaignListSlot. The callbacks get the weak
// pointer, as the reference is good only for this call.
QWidget* discountCampaignSection(DiscountDialogParts& parts, std::weak_ptr<DiscountDialogParts> weak)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("discountCampaignSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    GlobalTextFieldOptions o;
    o.label = l.campaignCode();
    o.onChanged = [weak](const QString& text) {
        if (auto p = weak.lock())
            p->activate->setButtonDisabled(text.isEmpty());
    };
    o.onSubmitted = [weak](const QString&) {
        if (auto p = weak.lock())
            p->activateCode();
    };
    auto* field = new GlobalTextFieldWidget(o);
    field->setObjectName(QStringLiteral("discountCampaignCodeField"));
    parts.campaignField = field;
    row->addWidget(field, 1, Qt::AlignBottom);
    // The field starts empty, so the button starts disabled; onChanged enables it with the first
    // character.
    ButtonOptions disabled;
    disabled.disabled = true;
    auto* activate = new GlobalButton(
        GlobalButtonKind::primary, l.activate(),
        [weak] {
            if (auto p = weak.lock())
                p->activateCode();
        },
        disabled);
    activate->setObjectName(QStringLiteral("discountActivate"));
    parts.activate = activate;
    row->addWidget(activate, 0, Qt::AlignBottom);
    column->addLayout(row);
    parts.campaignListSlot = new QVBoxLayout;
    column->addLayout(parts.campaignListSlot);
    column->addStretch(1);
    return section;
}

} // namespace

QCoro::Task<void> SaleDiscountDialog::open(QWidget* context, SaleDiscountDialogArgs args)
{
    auto parts = std::make_shared<DiscountDialogParts>();
    std::optional<QString> preselected;
    // A line that allows no discount isn't preselected; the dialog then opens without a selection
    // from the caller.
    if (args.orderItem && args.orderItem->isDiscountAllowed())
        preselected = args.orderItem->orderItemUid;
    // The cubit is created before args is moved into parts, because its members are empty or
    // unspecified after the move.
    parts->cubit = DiscountCubit::create(args.order, args.backend, preselected, args.discountReasons, args.tenantUid);
    parts->args = std::move(args);
    std::weak_ptr<DiscountDialogParts> weak = parts;
    std::weak_ptr<DiscountCubit> weakCubit = parts->cubit;

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("discountDialogBody"));
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);

    // The items table section.
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("discountItemsSection"));
    auto* tableColumn = new QVBoxLayout(table);
    tableColumn->setContentsMargins(20, 20, 20, 20);
    tableColumn->setSpacing(8);
    parts->headerSlot = new QVBoxLayout;
    tableColumn->addLayout(parts->headerSlot);
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("discountItemsRows"));
    parts->rows = rows;
    parts->rowsLayout = new QVBoxLayout(rows);
    parts->rowsLayout->setContentsMargins(0, 0, 0, 0);
    parts->rowsLayout->setSpacing(8);
    // This stretch has to stay the last entry, as renderRows inserts its rows just before it.
    parts->rowsLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("discountItemsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, rows));
    tableColumn->addWidget(scroll, 1);
    parts->markAllHint = GlobalShortcutHintTextWidget::markAll();
    tableColumn->addWidget(parts->markAllHint, 0, Qt::AlignLeft);
    parts->actionsSlot = new QVBoxLayout;
    tableColumn->addLayout(parts->actionsSlot);
    // These shortcuts belong to the table side only, so the keys keep their usual meaning while
    // the campaign code is being edited.
    auto* tableKeys = new GlobalCallbackShortcuts(GlobalFormShortcuts::bindingsFor({
                                                      .onDelete =
                                                          [weak] {
                                                              if (auto p = weak.lock())
                                                                  p->deleteDiscounts();
                                                          },
                                                      .onSelectAll =
                                                          [weakCubit] {
                                                              if (auto c = weakCubit.lock())
                                                                  c->onItemAllSelectionToggled();
                                                          },
                                                  }),
                                                  table);
    bodyRow->addWidget(tableKeys, 5);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setObjectName(QStringLiteral("discountDivider"));
    bodyRow->addWidget(divider);
    bodyRow->addWidget(discountCampaignSection(*parts, weak), 2);

    QWidget* window = context ? context->window() : nullptr;
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().discount();
    // 80 percent of the caller's window. Without one, 1280 x 720 is assumed, which gives 1024 x
    // 576.
    frame.width = int((window ? window->width() : 1280) * 0.8);
    frame.height = int((window ? window->height() : 720) * 0.8);
    frame.contentPadding = QMargins(0, 0, 0, 0);
    frame.onClose = closeUnlessWriting(
        writesRunning(std::weak_ptr<DiscountCubit>(parts->cubit), &DiscountState::orderDiscountUpdateState,
                      &DiscountState::orderDiscountRemoveState, &DiscountState::orderCampaignCodeActivationState,
                      &DiscountState::orderCampaignCodeRemoveState),
        [weak] {
            if (auto p = weak.lock())
                p->close();
        });
    auto* dialog = new GlobalDialog(frame, body);
    dialog->setObjectName(QStringLiteral("saleDiscountDialog"));
    parts->dialog = dialog;
    // With the dialog as the context Qt ends the connection when the dialog is destroyed, so a
    // late change doesn't draw into deleted widgets.
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    // The signal reports only later changes, so the first state is drawn by hand. By now the
    // dialog, the slots and the hint are set, and render uses all of them.
    parts->render();
    if (!parts->rowSlots.isEmpty() && parts->rowSlots.first().item)
        FocusNodeX::requestFocusNextTurn(dialog, [weak]() -> QWidget* {
            // Looked up again when the request runs, since a render in between may have replaced
            // the first row or removed it.
            auto p = weak.lock();
            if (p && !p->rowSlots.isEmpty() && p->rowSlots.first().item)
                return p->rowSlots.first().item->rowButton();
            return nullptr;
        });

    auto waiting = openLayer(context, dialog->makeLayer(false));
    // The local shared_ptr keeps the parts and the cubit alive while the dialog is open; the weak
    // callbacks find nothing once this coroutine has ended.
    co_await std::move(waiting);
    // The dialog can go while a hold is still set, so both are released here, before the cubit is
    // closed.
    parts->writeOverlay.release();
    parts->activationOverlay.release();
    parts->cubit->close();
}

QCoro::Task<void> SaleDiscountDialog::openForSale(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                  const OrderRepository& orders, std::optional<OrderItem> orderItem)
{
    // Without a loaded order there is nothing to discount, and the call ends without a dialog.
    if (!sale || !sale->state().order.data)
        co_return;
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    SaleDiscountDialogArgs args;
    args.order = *sale->state().order.data;
    args.backend = DiscountBackend::of(orders);
    args.orderItem = std::move(orderItem);
    args.discountReasons = device.availableReasons.discount;
    args.tenantUid = device.tenantInfo.tenantUid;
    args.currencyCode = device.currencyCode();
    std::weak_ptr<SaleCubit> weakSale = sale;
    // Each order the dialog receives later goes back to the sale through this callback, also while
    // the dialog stays open, as after a campaign code. If the sale is gone, the update is dropped.
    args.onOrderUpdated = [weakSale](const Order& order) {
        if (auto s = weakSale.lock())
            spawn(s->onUpdateOrder(order), QStringLiteral("DiscountDialog.updateSale"));
    };
    auto dialog = open(context, std::move(args));
    co_await std::move(dialog);
}

} // namespace tallyra
