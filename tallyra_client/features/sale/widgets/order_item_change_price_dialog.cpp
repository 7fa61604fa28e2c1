/*
 * Builds the dialog that changes a line's price and, where the line allows it, its cost price and
 * name, then hands the result to the sale. PriceDialogParts holds what the fields share: each edit
 * updates it and calls refresh(), which decides what is visible and whether the button is enabled.
 * submit() validates and starts the change but does not close the dialog; the watch made by
 * watchOrderItemPriceChange() does that when the sale's state reports the outcome. The coroutine
 * open() owns the parts until the dialog is gone, and the widget callbacks hold them only weakly.
 */
#include "features/sale/widgets/order_item_change_price_dialog.h"

#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/keyboard/scan_detector.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/dropdowns/reason_reference_field.h"
#include "features/sale/lines/list_item_body_order_item.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_dialogs/sale_operation_watch.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Only a leading star counts, so "*2" is a factor while "2*" or " *2" is not.
bool priceDialogIsFactor(const QString& text) { return text.startsWith(QLatin1Char('*')); }

// State shared by the dialog's callbacks. The widget pointers do not own anything: the widgets
// belong to the form's Qt tree, so they may be used only while the dialog exists.
struct PriceDialogParts {
    std::shared_ptr<SaleCubit> sale;
    OrderItem item;
    QList<DeviceReason> reasons;
    // The last price read from the price field, in hundredths. It keeps its value while a factor
    // is being typed, so it can differ from what the field shows.
    qint64 price = 0;
    std::optional<QString> code;
    // Reference texts by reason code, so switching to another reason and back brings the typed
    // text back.
    QMap<QString, QString> references;

    QPointer<GlobalDialog> dialog;
    GlobalAmountTextFieldWidget* priceField = nullptr;
    QLabel* factorHint = nullptr;
    // This field, its hint and nameField stay null when the line does not allow them; check before
    // use.
    GlobalAmountTextFieldWidget* costField = nullptr;
    QLabel* costFactorHint = nullptr;
    GlobalTextFieldWidget* nameField = nullptr;
    QWidget* reduction = nullptr;
    DeviceReasonDropdownWidget* reason = nullptr;
    GlobalTextFieldWidget* reference = nullptr;
    GlobalButton* submitButton = nullptr;
    std::unique_ptr<SaleOperationWatch> watch;
    // Set while refresh() runs. It stops refresh() from entering itself and keeps the text it puts
    // into the reference field from being stored as typed input.
    bool refreshing = false;

    bool anyFactor() const
    {
        return priceDialogIsFactor(priceField->text()) || (costField && priceDialogIsFactor(costField->text()));
    }
    // Whether the price counts as a reduction that needs a reason. With an original price of 1000,
    // a price of 900 does and 1000 does not; an original price of 0 gives nothing to compare with,
    // so it never does.
    bool reductionHolds() const
    {
        return !reasons.isEmpty() && item.originalItemPrice != 0 && price < item.originalItemPrice;
    }
    // Finds the reason for the current code; none when no code is chosen or the device's list does
    // not contain it.
    std::optional<DeviceReason> chosenReason() const
    {
        for (const DeviceReason& r : reasons) {
            if (code && r.code == *code)
                return r;
        }
        return std::nullopt;
    }
    bool referenceShown() const
    {
        const std::optional<DeviceReason> r = chosenReason();
        return r && r->requiresReference;
    }

    // Brings visibility and the button in line with the current state. It reads the price field,
    // factorHint, reduction, reference and submitButton without null checks, so it may run only
    // after all of them are made.
    void refresh()
    {
        if (refreshing)
            return;
        refreshing = true;
        factorHint->setVisible(priceDialogIsFactor(priceField->text()));
        if (costFactorHint)
            costFactorHint->setVisible(priceDialogIsFactor(costField->text()));
        // The factor check is needed besides reductionHolds(), because price still holds the value
        // from before the star was typed.
        const bool showReduction = reductionHolds() && !priceDialogIsFactor(priceField->text());
        reduction->setVisible(showReduction);
        const bool showReference = showReduction && referenceShown();
        // The kept text is loaded only when the field is about to appear. Doing it on each refresh
        // would rewrite the field while the seller is typing in it.
        if (showReference && !reference->isVisible())
            reference->setText(references.value(*code));
        reference->setVisible(showReference);
        // A factor has to be turned into an amount with Enter before the change can be sent.
        submitButton->setEnabled(!anyFactor());
        refreshing = false;
    }

    // The submit key of the price or the cost field.
    void fieldSubmitted(GlobalAmountTextFieldWidget* field)
    {
        const QString text = field->text();
        // A lone star has no factor yet and falls through; submit() then refuses it, or the focus
        // moves on.
        if (priceDialogIsFactor(text) && text.size() > 1) {
            // Both fields multiply the line's stored cost price, not a cost just typed into the
            // cost field.
            const std::optional<qint64> amount = OrderItemChangePriceDialog::factorAmount(text, item.itemCost);
            if (!amount)
                return;
            field->field()->setText(Price::fromInt(*amount).displayableRaw());
            // Set directly, so the refresh below sees the new amount whether or not setText
            // reports a change. A factor in the cost field leaves the price alone.
            if (field == priceField)
                price = *amount;
            refresh();
            return;
        }
        // With neither a cost nor a name field nor a reason to give, the price is the only input,
        // so Enter sends it at once.
        if (!item.isCostPriceAllowed() && !item.isProductNameAllowed() && !reductionHolds()) {
            submit();
            return;
        }
        // Not the last field: Enter goes on to the next one.
        moveFocusInOrder(field->field()->editor(), true);
    }

    // Validates the fields that apply, collects what differs and starts the change. The dialog
    // stays open until the watch closes it.
    void submit()
    {
        // Checked here as well as through the disabled button, because Enter in a field and the
        // form shortcut reach this method without the button.
        if (anyFactor())
            return;
        // No early return between the checks, so each field that applies is validated in the same
        // attempt.
        bool valid = !priceField->validate().has_value();
        if (costField && costField->validate())
            valid = false;
        const bool holds = reductionHolds();
        // A hidden reason or reference is not validated, as it would block the submit with an
        // error the seller cannot see.
        if (holds) {
            if (reason->validate())
                valid = false;
            if (referenceShown() && reference->validate())
                valid = false;
        }
        if (!valid)
            return;
        const qint64 newPrice = api::parseStringToApiDecimalValue(priceField->text());
        PriceChangeOptions options;
        if (costField && !costField->text().trimmed().isEmpty()) {
            const qint64 cost = api::parseStringToApiDecimalValue(costField->text());
            // The cost is sent only when it differs from the stored one; a blank field sends no
            // cost at all.
            if (cost != item.itemCost)
                options.itemCostPrice = cost;
        }
        if (nameField && !nameField->text().isEmpty())
            options.productName = nameField->text();
        // The reason is left out when the price is no reduction, even if one was chosen before the
        // price was raised again.
        if (holds) {
            options.discountReasonCode = code;
            if (code)
                options.discountReference = references.value(*code);
        }
        spawn(sale->onOrderItemPriceChanged(item, newPrice, options), QStringLiteral("OrderItemChangePriceDialog"));
    }
};

// Makes a hint that starts hidden; refresh() shows it while its field holds a factor.
QLabel* priceDialogHint(const QString& name)
{
    auto* hint =
        styledLabel(AppLocalizations::current().priceFactorInstruction(),
                    [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.textMedium); });
    hint->setObjectName(name);
    hint->setTextFormat(Qt::PlainText);
    hint->setVisible(false);
    return hint;
}

} // namespace

// Example: "*1,15" with a cost of 333 reads the factor as 115; 333 * 115 is 38295, plus 50 is
// 38345, and the division gives 383. With a cost of -333 the same steps give -383.
std::optional<qint64> OrderItemChangePriceDialog::factorAmount(const QString& text, qint64 itemCost)
{
    if (!priceDialogIsFactor(text) || text.size() < 2)
        return std::nullopt;
    const QString rest = text.mid(1).trimmed();
    // Only digits, comma and point pass, so a sign or an inner space gives none: "*-2" is no
    // factor.
    for (const QChar ch : rest) {
        if (!ch.isDigit() && ch != QLatin1Char(',') && ch != QLatin1Char('.'))
            return std::nullopt;
    }
    const std::optional<qint64> factor = api::parseStringToApiDecimalValueOrNull(rest);
    if (!factor)
        return std::nullopt;
    // The factor is in hundredths; the product rounds half away from zero to a hundredth.
    const qint64 scaled = itemCost * *factor;
    // Integer division cuts towards zero, so the half must carry the sign of the product to round
    // negative amounts away from zero too.
    const qint64 half = scaled < 0 ? -50 : 50;
    return (scaled + half) / 100;
}

std::unique_ptr<SaleOperationWatch> watchOrderItemPriceChange(std::shared_ptr<SaleCubit> sale, GlobalDialog* dialog,
                                                              std::optional<QVariant> popWith)
{
    // The dialog can be destroyed before the sale answers. The guard then turns null: the banner
    // is still shown and only the pop is skipped.
    QPointer<GlobalDialog> dialogGuard(dialog);
    return std::make_unique<SaleOperationWatch>(
        std::move(sale), dialog,
        [](const SaleState& s) {
            return SaleOperationWatch::Outcome{s.orderItemUpdateState.status, s.orderItemUpdateState.error,
                                               std::nullopt};
        },
        [dialogGuard, popWith](const SaleOperationWatch::Outcome&) {
            openerSet<SaleActionDialogs>().showSuccessBanner(
                AppLocalizations::current().orderItemChangePriceDialogUpdatedBanner());
            if (dialogGuard)
                dialogGuard->pop(popWith);
        });
}

// The arguments are taken by value because the coroutine uses them after it has suspended.
QCoro::Task<void> OrderItemChangePriceDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<PriceDialogParts>();
    parts->sale = sale;
    parts->item = item;
    parts->reasons = DeviceManager::instance().deviceInfo().availableReasons.discount;
    parts->price = item.itemPrice;
    // A line that was reduced before opens with its reason and reference filled in, so a further
    // change does not ask for them again.
    if (const std::optional<DeviceReason> known = SaleCubit::orderItemPriceReductionReason(item, parts->reasons)) {
        parts->code = known->code;
        parts->references.insert(known->code, item.priceReductionReference);
    }
    // The callbacks live in the widgets. Weak pointers let the parts end with this coroutine, and
    // a late callback then does nothing.
    std::weak_ptr<PriceDialogParts> weak = parts;
    const auto refresh = [weak] {
        if (auto p = weak.lock())
            p->refresh();
    };
    const auto submit = [weak] {
        if (auto p = weak.lock())
            p->submit();
    };

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("orderItemChangePrice"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* row = new GlobalListItemBodyOrderItemBasic(item, 64, form);
    row->setFocusPolicy(Qt::NoFocus);
    column->addWidget(row);

    GlobalAmountTextFieldOptions po;
    po.autofocus = true;
    po.initialText = Price::fromInt(item.itemPrice).displayableRaw();
    po.label = l.amount();
    po.textAlign = Qt::AlignCenter;
    po.validationMode = FieldValidationMode::onUserInteraction;
    po.required = true;
    po.allowDecimal = true;
    po.allowZero = true;
    po.allowNegative = item.isNegativePriceAllowed();
    po.allowMultiplyCharacter = true;
    po.onChanged = [weak](const QString& text) {
        auto p = weak.lock();
        if (!p)
            return;
        // A factor leaves the price as it was. Blank text counts as 0, so with an original price
        // of 1000 clearing the field brings up the reason; other unreadable text keeps the last
        // price.
        if (!priceDialogIsFactor(text)) {
            if (const std::optional<qint64> read = api::parseStringToApiDecimalValueOrNull(text))
                p->price = *read;
            else if (text.trimmed().isEmpty())
                p->price = 0;
        }
        p->refresh();
    };
    po.onSubmitted = [weak](const QString&) {
        if (auto p = weak.lock())
            p->fieldSubmitted(p->priceField);
    };
    parts->priceField = new GlobalAmountTextFieldWidget(po, form);
    parts->priceField->setObjectName(QStringLiteral("changePriceAmount"));
    column->addWidget(parts->priceField);
    parts->factorHint = priceDialogHint(QStringLiteral("changePriceFactorHint"));
    column->addWidget(parts->factorHint);

    if (item.isCostPriceAllowed()) {
        GlobalAmountTextFieldOptions co;
        // A stored cost of 0 starts as a blank field, because a typed zero is refused here and
        // blank means no cost is sent.
        co.initialText = Price::fromInt(item.itemCost).displayableRawEmptyIfZero();
        co.label = l.costPrice();
        co.validationMode = FieldValidationMode::onUserInteraction;
        co.required = false;
        co.allowDecimal = true;
        co.allowNegative = true;
        co.allowZero = false;
        co.zeroErrorText = l.amountCannotBeZeroOrLeaveEmpty();
        co.allowMultiplyCharacter = true;
        // The cost has no part in the reduction; the refresh is for its factor hint and the
        // button.
        co.onChanged = [refresh](const QString&) { refresh(); };
        co.onSubmitted = [weak](const QString&) {
            if (auto p = weak.lock())
                p->fieldSubmitted(p->costField);
        };
        parts->costField = new GlobalAmountTextFieldWidget(co, form);
        parts->costField->setObjectName(QStringLiteral("changePriceCost"));
        column->addWidget(parts->costField);
        parts->costFactorHint = priceDialogHint(QStringLiteral("changePriceCostFactorHint"));
        column->addWidget(parts->costFactorHint);
    }
    if (item.isProductNameAllowed()) {
        GlobalTextFieldOptions no;
        no.initialText = item.name;
        no.label = l.productName();
        parts->nameField = new GlobalTextFieldWidget(no, form);
        parts->nameField->setObjectName(QStringLiteral("changePriceName"));
        column->addWidget(parts->nameField);
    }

    parts->reduction = new QWidget(form);
    parts->reduction->setObjectName(QStringLiteral("changePriceReduction"));
    auto* reductionColumn = new QVBoxLayout(parts->reduction);
    reductionColumn->setContentsMargins(0, 0, 0, 0);
    reductionColumn->setSpacing(12);
    DeviceReasonDropdownOptions ro;
    ro.reasons = parts->reasons;
    ro.selectedCode = parts->code;
    ro.isRequired = true;
    ro.onChanged = [weak](const std::optional<DeviceReason>& reason) {
        auto p = weak.lock();
        if (!p)
            return;
        p->code = reason ? std::optional<QString>(reason->code) : std::nullopt;
        // Hidden first so that refresh() sees it as about to appear and loads the text kept for
        // the new reason. Without this the previous reason's text would stay in the field.
        p->reference->setVisible(false);
        p->refresh();
        if (p->reference->isVisible())
            FocusNodeX::requestFocus(p->reference->editor(), Qt::TabFocusReason);
        else if (p->submitButton->isEnabled())
            FocusNodeX::requestFocus(p->submitButton, Qt::TabFocusReason);
    };
    parts->reason = new DeviceReasonDropdownWidget(ro, parts->reduction);
    parts->reason->setObjectName(QStringLiteral("changePriceReason"));
    reductionColumn->addWidget(parts->reason);
    const GlobalTextFieldOptions refOptions = reasonReferenceFieldOptions(
        [weak](const QString& text) {
            auto p = weak.lock();
            if (p && p->code && !p->refreshing)
                p->references.insert(*p->code, text);
        },
        submit);
    parts->reference = new GlobalTextFieldWidget(refOptions, parts->reduction);
    parts->reference->setObjectName(QStringLiteral("changePriceReference"));
    parts->reference->setVisible(false);
    reductionColumn->addWidget(parts->reference);
    column->addWidget(parts->reduction);
    // Where the line's price can go below its original price the reason's place is kept while
    // it is hidden, so typing the price does not make the dialog grow and move its button.
    if (!parts->reasons.isEmpty() && item.originalItemPrice != 0) {
        QSizePolicy keep = parts->reduction->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        parts->reduction->setSizePolicy(keep);
    }

    ButtonOptions submitOptions;
    submitOptions.preferredWidth = 280;
    parts->submitButton = GlobalButtonPrimary::submit(submit, submitOptions);
    parts->submitButton->setObjectName(QStringLiteral("changePriceSubmit"));
    column->addWidget(parts->submitButton, 0, Qt::AlignRight);
    GlobalCallbackShortcuts::attach(form, GlobalFormShortcuts::bindingsFor({.onSubmit = [weak] {
                                        auto p = weak.lock();
                                        if (p && !p->anyFactor())
                                            p->submit();
                                    }}));
    // The first refresh sets the starting visibility. Nothing is on screen yet, so isVisible() is
    // false and a known reference gets loaded here.
    parts->refresh();

    GlobalDialogOptions frame;
    frame.dialogTitle = l.orderItemChangePriceDialogTitle();
    frame.width = 500;
    auto* ignore = new GlobalIgnoreScan(form);
    auto* dialog = new GlobalDialog(frame, ignore);
    dialog->setObjectName(QStringLiteral("orderItemChangePriceDialog"));
    parts->dialog = dialog;
    // The watch is made before the dialog opens, so it is in place before any submit can run.
    parts->watch = watchOrderItemPriceChange(sale, dialog);
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(parts->priceField->field()->editor()));
    auto showing = openLayer(context, layer);
    // Suspends until the dialog is closed; the local shared pointer keeps the parts alive
    // meanwhile.
    co_await std::move(showing);
    // Dropped with the dialog, so a later price change from elsewhere does not bring up this
    // dialog's banner.
    parts->watch.reset();
}

} // namespace tallyra
