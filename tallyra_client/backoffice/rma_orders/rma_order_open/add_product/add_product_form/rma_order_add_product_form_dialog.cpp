/*
 * Shows the form that adds a product line to a return or edits one, and reports whether it was
 * saved. Opening it starts the form cubit's first read and builds a content widget that follows
 * that cubit through loading, error and form. Edits go to the form cubit, while submitting hands
 * its data to the order's cubit, which does the writing. The dialog watches the matching write
 * state of the order's cubit, and the form cubit is closed once the dialog has ended.
 */
#include "backoffice/rma_orders/rma_order_open/add_product/add_product_form/rma_order_add_product_form_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/warehouse/warehouse_access.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/products/widgets/list_item_body_product.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kRmaAddProductFormLogName = QStringLiteral("RMAOrderAddProductFormDialog");

QString rmaOrderAddProductGrouped(qint64 whole) { return groupThousands(QString::number(whole)); }

// The typed text in hundredths; text that is no number counts as 0.
qint64 rmaOrderAddProductParsed(const QString& text)
{
    return api::parseStringToApiDecimalValueOrNull(text).value_or(0);
}

// The form of a loaded product line: built once, its total follows the form data.
class RMAOrderAddProductFormContent : public QWidget {
public:
    // The signal reports only later changes, so render() is also called once here to show the
    // state the cubit already has. Passing this as the context ends the connection when the widget
    // is destroyed.
    RMAOrderAddProductFormContent(std::shared_ptr<RMAOrderOpenCubit> order,
                                  std::shared_ptr<RMAOrderAddProductFormCubit> form,
                                  RMAOrderAddProductRepositories repositories)
        : m_order(std::move(order)), m_form(std::move(form)), m_repositories(std::move(repositories))
    {
        setObjectName(QStringLiteral("rmaOrderAddProductFormContent"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        connect(m_form.get(), &CubitBase::changed, this, [this] { render(); });
        render();
    }

    // Does nothing while the form is loading or has failed, as there is no scope then, nor while a
    // write is running, so a second key press can't send the line twice. For a new line the data
    // carries the uid made with the form cubit, so another try after a failed write sends the same
    // uid.
    void submit()
    {
        if (!m_scope || m_submitting())
            return;
        if (!m_scope->validate())
            return;
        const RMAOrderItemFormData data = m_form->state().rmaOrderItemFormData;
        if (m_form->isNewLine())
            spawn(m_order->onAddRMAOrderItem(data, m_form->state().product.productUid), kRmaAddProductFormLogName);
        else
            spawn(m_order->onUpdateRMAOrderItem(data, m_form->item()->rmaOrderItemUid), kRmaAddProductFormLogName);
    }

    // A stand-alone default; open() replaces it with a check of the order's cubit before the
    // dialog is shown.
    std::function<bool()> m_submitting = [] { return false; };

private:
    // Rebuilds the body only when the read's status changes. An ordinary edit keeps the status and
    // just refreshes the total, so the field being typed in keeps its focus and cursor.
    void render()
    {
        const RMAOrderAddProductFormState& s = m_form->state();
        if (s.initState.status != m_shownInit || !m_body) {
            m_shownInit = s.initState.status;
            rebuild();
        }
        // Comes after a possible rebuild, because buildForm() creates the label without text and
        // this gives it its first value.
        if (m_total)
            m_total->setText(s.rmaOrderItemFormData.totalPrice().displayable());
    }

    void rebuild()
    {
        // The retry button of the old body can itself lead here, through onInit and the state it
        // publishes. The body is therefore hidden now and deleted later from the event loop, not
        // destroyed while its own click is still being handled.
        if (m_body) {
            m_body->hide();
            m_body->deleteLater();
        }
        // Both point into the old body. Clearing them keeps submit() and render() away from
        // widgets that are about to go; only the form branch below sets them again.
        m_scope = nullptr;
        m_total = nullptr;
        const AppLocalizations& l = AppLocalizations::current();
        const RMAOrderAddProductFormState& s = m_form->state();
        // The callbacks hold the cubit weakly, so a widget waiting for deletion does not prolong
        // its life.
        std::weak_ptr<RMAOrderAddProductFormCubit> weak = m_form;
        if (s.initState.isError()) {
            m_body = GlobalErrorWidget::retry(
                [weak] {
                    if (auto c = weak.lock())
                        spawn(c->onInit(), kRmaAddProductFormLogName);
                },
                l.somethingWentWrong(), true, s.initState.error.value_or(QString()));
            m_body->setObjectName(QStringLiteral("rmaOrderAddProductFormError"));
        } else if (!s.initState.isComplete()) {
            auto* box = new QWidget;
            auto* center = new QHBoxLayout(box);
            center->addStretch(1);
            center->addWidget(new GlobalWorkingIndicatorWidget(50));
            center->addStretch(1);
            box->setMinimumHeight(160);
            box->setObjectName(QStringLiteral("rmaOrderAddProductFormLoading"));
            m_body = box;
        } else {
            m_scope = new GlobalFormScope(buildForm());
            m_body = m_scope;
        }
        m_column->addWidget(m_body);
    }

    // Fields take their initial text from the state once, here, and afterwards only report to the
    // cubit. That is why the trimming of the note does not alter the text while it is being typed.
    QWidget* buildForm()
    {
        const AppLocalizations& l = AppLocalizations::current();
        const RMAOrderAddProductFormState& s = m_form->state();
        std::weak_ptr<RMAOrderAddProductFormCubit> weak = m_form;
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(20);
        column->addWidget(new GlobalListItemBodyProduct(s.product, {}, false));

        FutureWarehouseAccessDropdownOptions warehouse;
        // The dropdown receives addresses inside m_repositories, so that member must stay in place
        // and not be replaced while the dropdown is in use.
        warehouse.warehouseRepository = &m_repositories.warehouses;
        warehouse.stockRepository = &m_repositories.stock;
        warehouse.storeUid = m_order->state().isLoaded() ? m_order->state().rmaOrder().storeUid : QString();
        warehouse.role = WarehouseAccessRoleENUM::reserve;
        warehouse.productUid = s.product.productUid;
        // An empty uid means that no warehouse has been chosen yet, so the selection stays unset
        // instead of naming a warehouse with an empty uid.
        if (!s.rmaOrderItemFormData.warehouseUid.isEmpty())
            warehouse.selectedWarehouseUid = s.rmaOrderItemFormData.warehouseUid;
        warehouse.autofocus = true;
        warehouse.onChanged = [weak](const std::optional<WarehouseAccess>& chosen) {
            if (auto c = weak.lock(); c && chosen)
                c->onWarehouseUidChanged(chosen->warehouseUid);
        };
        auto* warehouses = new FutureWarehouseAccessDropdownWidget(warehouse);
        warehouses->setObjectName(QStringLiteral("rmaOrderAddProductWarehouse"));
        column->addWidget(warehouses);

        GlobalTextFieldOptions note;
        note.label = l.note();
        note.initialText = s.rmaOrderItemFormData.note;
        note.minLines = 3;
        note.maxLines = 6;
        note.onChanged = [weak](const QString& text) {
            if (auto c = weak.lock())
                c->onNoteChanged(text);
        };
        auto* noteField = new GlobalTextFieldWidget(note);
        noteField->setObjectName(QStringLiteral("rmaOrderAddProductNote"));
        column->addWidget(noteField);

        auto* numbers = new QWidget;
        auto* row = new QHBoxLayout(numbers);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        GlobalAmountTextFieldOptions quantity;
        // The label brings its own star, so the field's required mark is hidden to avoid showing
        // two.
        quantity.label = l.quantity() + QStringLiteral(" *");
        quantity.hideRequiredMark = true;
        quantity.initialText = rmaOrderAddProductFormValueText(s.rmaOrderItemFormData.requestedQuantity);
        quantity.required = true;
        quantity.allowDecimal = true;
        quantity.textAlign = Qt::AlignHCenter;
        quantity.defaultErrorText = l.invalidNumber();
        // As the lines table checks it: not 0 and not negative.
        quantity.extraValidator = [](const QString& text) {
            return FormValidator::ensureQuantity(text, false, {.allowNegative = false});
        };
        // Text that can't be read as a number puts 0 in the form data, so the total follows it at
        // once; the validator judges the text itself on submit.
        quantity.onChanged = [weak](const QString& text) {
            if (auto c = weak.lock())
                c->onRequestedQuantityChanged(rmaOrderAddProductParsed(text));
        };
        auto* quantityField = new GlobalAmountTextFieldWidget(quantity);
        quantityField->setObjectName(QStringLiteral("rmaOrderAddProductQuantity"));
        row->addWidget(quantityField, 1);
        GlobalAmountTextFieldOptions price;
        price.label = l.costPrice() + QStringLiteral(" *");
        price.hideRequiredMark = true;
        price.initialText = rmaOrderAddProductFormValueText(s.rmaOrderItemFormData.requestedUnitPrice);
        price.required = true;
        price.allowDecimal = true;
        // A new line is priced 0 when the supplier does not offer the product, so zero must pass
        // or the prefilled form could not be submitted as it stands.
        price.allowZero = true;
        price.textAlign = Qt::AlignRight;
        price.defaultErrorText = l.invalidAmount();
        const DeviceManager& device = DeviceManager::instance();
        price.prefix = device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
        price.onChanged = [weak](const QString& text) {
            if (auto c = weak.lock())
                c->onRequestedUnitPriceChanged(rmaOrderAddProductParsed(text));
        };
        auto* priceField = new GlobalAmountTextFieldWidget(price);
        priceField->setObjectName(QStringLiteral("rmaOrderAddProductCostPrice"));
        row->addWidget(priceField, 1);
        column->addWidget(numbers);

        auto* totalRow = new QWidget;
        auto* totalLine = new QHBoxLayout(totalRow);
        totalLine->setContentsMargins(0, 0, 0, 0);
        auto* totalLabel = new QLabel(l.total());
        totalLabel->setTextFormat(Qt::PlainText);
        totalLine->addWidget(totalLabel);
        totalLine->addStretch(1);
        m_total = new QLabel;
        m_total->setTextFormat(Qt::PlainText);
        m_total->setObjectName(QStringLiteral("rmaOrderAddProductTotal"));
        QFont bold = m_total->font();
        bold.setBold(true);
        m_total->setFont(bold);
        totalLine->addWidget(m_total);
        column->addWidget(totalRow);

        // The button variable hides the method of the same name, hence this->submit() in the
        // callback.
        auto* submit = GlobalButtonPrimary::submit([this] { this->submit(); }, {.expandWidth = true},
                                                   m_form->isNewLine() ? l.add() : l.update());
        submit->setObjectName(QStringLiteral("rmaOrderAddProductSubmit"));
        column->addWidget(submit);
        return body;
    }

    std::shared_ptr<RMAOrderOpenCubit> m_order;
    std::shared_ptr<RMAOrderAddProductFormCubit> m_form;
    RMAOrderAddProductRepositories m_repositories;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    // The same widget as m_body while the form is shown, else null; submit() uses it to tell
    // whether there is a form.
    GlobalFormScope* m_scope = nullptr;
    QLabel* m_total = nullptr;
    // The status the present body was built for. Its first value does not matter, since render()
    // builds a body whenever there is none.
    AsyncStatus m_shownInit = AsyncStatus::idle;
};

} // namespace

// Turns hundredths into the text of an amount field, leaving out decimals that are zero: 300 gives
// 3 and 1205 gives 12,05. The sign is taken off first because integer division would lose it: -5 /
// 100 is 0, whereas the magnitude 5 gives 0,05 and the minus is put back, making -0,05.
QString rmaOrderAddProductFormValueText(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    const qint64 magnitude = negative ? -hundredths : hundredths;
    QString text = rmaOrderAddProductGrouped(magnitude / 100);
    if (magnitude % 100 != 0)
        text += QStringLiteral(",%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return negative ? QStringLiteral("-") + text : text;
}

QCoro::Task<std::optional<bool>> RMAOrderAddProductFormDialog::open(QWidget* context,
                                                                    std::shared_ptr<RMAOrderOpenCubit> order,
                                                                    RMAOrderAddProductRepositories repositories,
                                                                    std::optional<RMAOrderItem> item,
                                                                    StoreProduct product)
{
    // The supplier is read while order is still held here, as the pointer is moved into the other
    // overload below. An order that isn't loaded gives an empty uid.
    const QString supplierUid = order->state().isLoaded() ? order->state().rmaOrder().supplierUid : QString();
    auto form = std::make_shared<RMAOrderAddProductFormCubit>(std::move(product), std::move(item),
                                                              order->repositories().suppliers, supplierUid);
    return open(context, std::move(order), std::move(repositories), std::move(form));
}

// The cubits are taken by value, so the coroutine's frame keeps both alive while it waits for the
// dialog. The given form cubit is closed at the end, so a caller must not go on using it.
QCoro::Task<std::optional<bool>> RMAOrderAddProductFormDialog::open(QWidget* context,
                                                                    std::shared_ptr<RMAOrderOpenCubit> order,
                                                                    RMAOrderAddProductRepositories repositories,
                                                                    std::shared_ptr<RMAOrderAddProductFormCubit> form)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The read may publish before the content exists; nothing is missed, as the content's
    // constructor renders whatever state has been reached.
    spawn(form->onInit(), kRmaAddProductFormLogName);
    auto* content = new RMAOrderAddProductFormContent(order, form, std::move(repositories));
    attachSubmitKeys(content);
    std::weak_ptr<RMAOrderOpenCubit> weakOrder = order;
    // Either kind of write blocks a new submit, not just the one this dialog starts, because the
    // order's cubit is shared. A cubit that is gone counts as busy.
    content->m_submitting = [weakOrder] {
        auto c = weakOrder.lock();
        return !c || c->state().addRMAOrderItemState.isInProgress()
            || c->state().updateRMAOrderItemState.isInProgress();
    };
    const bool isNew = form->isNewLine();
    // Picks by member pointer the state this dialog follows, both for its outcome and for the
    // success text. A new line follows addRMAOrderItemState, and updateRMAOrderItemState then goes
    // to alsoWriting below; for an existing line the two swap places.
    const auto writeState =
        isNew ? &RMAOrderOpenState::addRMAOrderItemState : &RMAOrderOpenState::updateRMAOrderItemState;
    WriteDialogOptions options;
    options.frame.dialogTitle = isNew ? l.add() : l.edit();
    options.frame.width = 560;
    options.objectName = QStringLiteral("rmaOrderAddProductFormDialog");
    // The backend's own text of what was saved.
    options.successMessage = [weakOrder, writeState] {
        auto c = weakOrder.lock();
        return c ? (c->state().*writeState).result.value_or(QString()) : QString();
    };
    // The order's cubit lives on.
    options.closeCubit = false;
    options.alsoWriting = writesRunning(
        weakOrder, isNew ? &RMAOrderOpenState::updateRMAOrderItemState : &RMAOrderOpenState::addRMAOrderItemState);
    auto saving = openWriteDialog(context, order, content, writeState, std::move(options));
    const std::optional<QString> saved = co_await std::move(saving);
    form->close();
    // Only the presence of a text is tested, so an empty success text still counts as saved. The
    // result is true or none, never false.
    if (saved)
        co_return true;
    co_return std::nullopt;
}

} // namespace tallyra
