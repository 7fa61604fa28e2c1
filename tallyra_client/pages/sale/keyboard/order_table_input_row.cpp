/*
 * Builds the entry row of the keyboard order table, where a quantity and a product search together
 * put new lines into the order. The quantity cell and the search's quantity callback both write
 * one stored quantity, which the adding coroutine hands to the add chain with the chosen product.
 * Each change of the sale comes back through one handler that sets the widths, the completion hint
 * and the reset after an addition. Callbacks and coroutines hold guarded pointers, since the row
 * may be destroyed while they wait.
 */
#include "pages/sale/keyboard/order_table_input_row.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>

#include "core/extensions/string_extensions.h"
#include "core/extensions/view_context_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_sizes.h"
#include "core/ui/accessible.h"
#include "core/ui/application_focus.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "l10n/app_localizations.h"
#include "pages/sale/keyboard/order_table.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "widgets/shortcut_hint.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

// Bound as the key and shown in the hint from this one value, so the two can't drift apart.
const ShortcutConfig kCompleteSaleShortcut{Qt::Key_Return, false, true};

// QString::toInt refuses inner spaces, so a grouped "1 000" has to become "1000" before it is
// parsed or tested as an EAN.
QString withoutWhitespace(QString text)
{
    return withoutAmountGrouping(text.remove(QRegularExpression(QStringLiteral("\\s"))));
}

} // namespace

ProductSearchAddFieldWidget::ProductSearchAddFieldWidget(
    KeyboardSaleContext context, FocusNode* focusNode, std::function<void(int)> onQuantity,
    std::function<QCoro::Task<bool>(StoreProduct, std::shared_ptr<const StoreProductSearchFilter>)> onProduct,
    QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("productSearchAddField"));
    m_hint = GlobalShortcutHintTextWidget::custom(kCompleteSaleShortcut, AppLocalizations::current().complete());
    m_hint->setObjectName(QStringLiteral("completeSaleHint"));
    GlobalTypeAheadSearchFieldStoreProductOptions options;
    options.focusNode = focusNode;
    options.searchOnEmptySubmit = true;
    options.squareBorders = true;
    options.shortcutHint = m_hint;
    options.onQuantityChanged = std::move(onQuantity);
    options.addProduct = std::move(onProduct);
    m_field = new GlobalTypeAheadSearchFieldStoreProductWidget(*m_context.products, std::move(options));
    m_hint->setVisible(false);

    // The binding checks this guard on each press, and it reads the open order and the text then,
    // not when the shortcut is bound.
    QPointer<ProductSearchAddFieldWidget> self(this);
    ShortcutBindings bindings{kCompleteSaleShortcut.bind([self] {
        if (!self || !self->m_context.actions.openExitModal)
            return;
        if (self->m_context.sale->state().hasOpenOrder() && self->text().isEmpty())
            spawn(self->m_context.actions.openExitModal(self), QStringLiteral("ProductSearch.complete"));
    })};
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlobalCallbackShortcuts(bindings, m_field));
    // Focus given to this wrapper lands in the search field itself.
    setFocusProxy(m_field);
    connect(m_field->field()->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        const bool empty = text.isEmpty();
        // Signals only when the text turns empty or stops being empty: typing "a" emits once,
        // going on to "ab" emits nothing. m_empty starts true to match a field without text.
        if (empty != m_empty) {
            m_empty = empty;
            Q_EMIT textEmptinessChanged(empty);
        }
    });
}

void ProductSearchAddFieldWidget::takeScan(const QString& code, bool held) { m_field->submitText(code, held); }

QString ProductSearchAddFieldWidget::text() const { return m_field->field()->text(); }

void ProductSearchAddFieldWidget::clear() { m_field->field()->clear(); }

void ProductSearchAddFieldWidget::setCompletionHintShown(bool shown)
{
    // Kept apart from the widget's own visibility, which also reads false while a parent is
    // hidden.
    m_hintShown = shown;
    m_hint->setVisible(shown);
}

OrderTableInputRowWidget::OrderTableInputRowWidget(KeyboardSaleContext context, OrderViewFocus* focus, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_focus(focus)
{
    setObjectName(QStringLiteral("orderTableInputRow"));
    const double s = AppSizesScaler::instance().factor();
    QPointer<OrderTableInputRowWidget> self(this);

    GlobalEditableTableCellOptions quantity;
    quantity.value = QStringLiteral("1");
    quantity.alignment = Qt::AlignRight | Qt::AlignVCenter;
    quantity.textAlign = Qt::AlignRight;
    quantity.inputFormatters = {std::make_shared<NumberInputFormatter>(NumberInputOptions{.allowDecimal = false})};
    quantity.validator = [](const QString& text) { return FormValidator::ensureQuantity(text, false); };
    // Only the latest text counts: an EAN typed here is remembered for quantityEditingComplete,
    // and the next text that isn't one forgets it.
    quantity.onChanged = [self](const QString& text) {
        if (!self)
            return;
        const QString bare = withoutWhitespace(text);
        if (StringX::isEanNumberFormat(bare))
            self->m_mistypedEan = bare;
        else
            self->m_mistypedEan.reset();
    };
    quantity.onSubmitted = [self](const QString& text) {
        if (!self)
            return;
        bool ok = false;
        // Text that doesn't fit an int, such as the 13 digits 9999999999999, leaves ok false; the
        // stored quantity and the focus then stay as they are.
        const int number = withoutWhitespace(text).toInt(&ok);
        if (ok) {
            self->setQuantity(number);
            if (self->m_focus)
                self->m_focus->focusProducts();
        }
    };
    quantity.onEditingComplete = [self] {
        if (self)
            spawn(self->quantityEditingComplete(), QStringLiteral("InputRow.quantity"));
    };
    m_quantityCell = new GlobalEditableTableCellWidget(std::move(quantity));
    m_quantityCell->setObjectName(QStringLiteral("inputRowQuantity"));
    nameByCatalogue(m_quantityCell, &AppLocalizations::quantity);

    // The field takes the shared product search node, so OrderViewFocus::focusProducts reaches it.
    // Without a focus object it gets a null node.
    m_search = new ProductSearchAddFieldWidget(
        m_context, m_focus ? m_focus->productSearch() : nullptr,
        [self](int q) {
            if (self)
                self->setQuantity(q);
        },
        [self](StoreProduct product, std::shared_ptr<const StoreProductSearchFilter> filter) {
            return addProduct(self, std::move(product), std::move(filter));
        });
    // The hint depends on text, focus and lines. The first two are followed here, the lines in
    // onSaleChanged.
    connect(m_search, &ProductSearchAddFieldWidget::textEmptinessChanged, this, [this] { updateHint(); });
    onApplicationFocusChange(this, [this] { updateHint(); });

    const ColorTheme& colors = BuildContextX::colorTheme(this, false);
    auto* shaded = new GlobalTableCellWidget(GlobalTableCellOptions{.backgroundColor = colors.tileBackground}, nullptr);
    m_shaded = shaded;
    // The fixed widths repeat those of the order lines' columns so that the cells stand in line
    // with them; the two flexible cells share the rest 4 to 6.
    QList<GlobalTableCell> cells{
        GlobalTableCell::ofWidth(int(OrderTableDimensions::select * s), new GlobalTableCellWidget({}, nullptr)),
        GlobalTableCell::ofWidth(int(OrderTableDimensions::deleteColumn * s), new GlobalTableCellWidget({}, nullptr)),
        // not an amount column here: an input, sized as the lines' quantities in onSaleChanged
        GlobalTableCell::ofWidth(int(OrderTableDimensions::quantity * s), m_quantityCell),
        GlobalTableCell::ofWidth(OrderTableDimensions::imageWidth(), new GlobalTableCellWidget({}, nullptr)),
        GlobalTableCell::ofFlex(4, m_search),
        GlobalTableCell::ofFlex(6, shaded),
    };
    auto* row = new QWidget;
    layoutTableCells(row, cells);
    row->setFixedHeight(int(48 * s));

    KeyboardHandlerOptions keys;
    // Reports the key as handled even when no order line could take the focus; it is ignored only
    // once the row is gone.
    keys.onArrowDown = [self]() -> KeyResult {
        if (!self)
            return KeyResult::ignored;
        // The first order line is directly below.
        if (self->m_focus && self->m_focus->focusFirstOrderLine)
            self->m_focus->focusFirstOrderLine();
        return KeyResult::handled;
    };
    keys.onArrowUp = [self]() -> KeyResult {
        if (!self || !self->m_focus)
            return KeyResult::ignored;
        if (self->m_context.sale->state().hasCustomerAny())
            self->m_focus->activeCustomer()->requestFocus(Qt::ShortcutFocusReason);
        else
            self->m_focus->customerSearch()->requestFocus(Qt::ShortcutFocusReason);
        return KeyResult::handled;
    };
    auto* handled = new GlobalKeyboardHandlerWidget(keys, row);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(handled);

    // The signal tells only of later changes, so the handler is also run once by hand. It touches
    // the quantity cell, the search and the shaded cell, so this has to stay after all three are
    // made.
    connect(m_context.sale.get(), &CubitBase::changed, this, [this] { onSaleChanged(m_context.sale->state()); });
    onSaleChanged(m_context.sale->state());
}

// Keeps the stored number and the shown text in step. addProduct reads the number, so text still
// being typed has no effect on an addition.
void OrderTableInputRowWidget::setQuantity(int quantity)
{
    m_quantity = quantity;
    m_quantityCell->setValue(QString::number(quantity));
}

void OrderTableInputRowWidget::updateHint()
{
    const bool focused = m_focus && m_focus->productSearch()->hasFocus();
    m_search->setCompletionHintShown(focused && m_hasLines && m_search->text().isEmpty());
}

void OrderTableInputRowWidget::onSaleChanged(const SaleState& state)
{
    // The quantity under the lines' quantities, the shade under their columns of amounts.
    const QStringList widest = orderTableWidestAmounts(state.getOrderLines());
    if (widest != m_widestAmounts) {
        m_widestAmounts = widest;
        // The scaled default is a lower bound: at factor 1.25 it is int(87.5) = 87, and an amount
        // needing 95 widens the cell to 95. value(0) also copes with an empty list.
        m_quantityCell->setFixedWidth(
            std::max(int(OrderTableDimensions::quantity * AppSizesScaler::instance().factor()),
                     amountCellWidth(m_quantityCell, widest.value(0))));
        int shade = 0;
        // Starts at 1 because entry 0 is the quantity, which has its own cell above.
        for (int at = 1; at < widest.size(); ++at)
            shade += amountCellWidth(m_shaded, widest.at(at));
        m_shaded->setMinimumWidth(shade);
    }
    const bool hasLines = state.canPark();
    if (hasLines != m_hasLines) {
        m_hasLines = hasLines;
        updateHint();
    }
    const bool complete = state.productAddState.isComplete();
    // Acts only on the step into complete. Further changes while the state stays complete must not
    // reset a quantity entered for the next product.
    if (complete && !m_lastAddComplete) {
        setQuantity(1);
        // While entered texts are being added, the field holds the next one, typed since.
        if (m_search->field()->pendingSubmits() == 0)
            m_search->clear();
    }
    m_lastAddComplete = complete;
}

QCoro::Task<void> OrderTableInputRowWidget::quantityEditingComplete()
{
    QPointer<OrderTableInputRowWidget> self(this);
    if (m_mistypedEan && m_context.makeAddProduct) {
        // Copied before the wait, because typing in the cell meanwhile can replace or clear the
        // member.
        const QString code = *m_mistypedEan;
        auto chain = m_context.makeAddProduct();
        auto asking = chain->onMistypedEanNumberEntered(this, AppLocalizations::current().quantity(), code);
        const bool found = co_await std::move(asking);
        if (!self)
            co_return;
        // When no product came of the code, the cell goes back to editing and the remembered EAN
        // stays, so completing the edit again asks again. The focus doesn't move on.
        if (!found) {
            self->m_quantityCell->enableEditMode();
            co_return;
        }
        self->m_mistypedEan.reset();
        self->setQuantity(1);
    }
    if (self && self->m_focus)
        self->m_focus->focusProducts();
}

// Static with a guarded pointer, so nothing after the waits relies on the row. The sale and the
// chain are held by shared pointers in the coroutine and outlive it if need be.
QCoro::Task<bool> OrderTableInputRowWidget::addProduct(QPointer<OrderTableInputRowWidget> self, StoreProduct product,
                                                       std::shared_ptr<const StoreProductSearchFilter> filter)
{
    if (!self || !self->m_context.makeAddProduct)
        co_return false;
    std::shared_ptr<AddProductToOrder> chain = self->m_context.makeAddProduct();
    std::shared_ptr<SaleCubit> sale = self->m_context.sale;
    // Whether the chain started an addition, and whether one completed.
    auto tried = std::make_shared<bool>(false);
    // Shared flags, since the connected lambdas write them while this coroutine is suspended.
    auto completed = std::make_shared<bool>(false);
    // A raw pointer for the lambda: a shared one stored in the sale's own connection would keep
    // the sale alive until the disconnect.
    SaleCubit* watched = sale.get();
    const QMetaObject::Connection watchTried = QObject::connect(watched, &CubitBase::changed, [watched, tried] {
        if (watched->state().productAddState.isInProgress())
            *tried = true;
    });
    const QMetaObject::Connection watchDone =
        QObject::connect(sale.get(), &SaleCubit::productAddCompleted, [completed] { *completed = true; });
    auto adding = chain->onAddProductToOrder(self.data(), std::move(filter), std::move(product), self->m_quantity);
    co_await std::move(adding);
    // The lines the chain started are in the sale's queue of writes: done when it has come to them.
    auto written = sale->whenOrderWritesEnded();
    co_await std::move(written);
    // These connections have no receiver object to end them, so without this they would last as
    // long as the sale.
    QObject::disconnect(watchTried);
    QObject::disconnect(watchDone);
    // False only when an addition started and none completed. If the chain ended without starting
    // one, nothing failed and the result is true.
    co_return !*tried || *completed;
}

} // namespace tallyra
