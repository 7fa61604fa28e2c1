#include "features/products/label_print/product_label_print_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/enums/product_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/models/product/store_product.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/printer/future_printer_dropdown.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/loading_overlay.h"
#include "widgets/scrolling.h"

namespace tallyra {

namespace {

constexpr int kLabelQuantityWidth = 110;
constexpr int kLabelPrintButtonWidth = 120;
constexpr int kLabelCellSpacing = 16;

// Prints the labels of one row, or of the marked rows without one; after a lost answer only on
// the user's yes, since the earlier labels may have printed. Asked on the dialog around at.
void printProductLabels(QWidget* at, const std::shared_ptr<ProductLabelPrintCubit>& cubit,
                        std::optional<ProductPrintActionItem> row)
{
    if (!cubit || cubit->state().printLabelsState.isInProgress())
        return;
    auto print = [cubit, row] { return row ? cubit->onPrintLabelsForProduct(*row) : cubit->onSubmitted(); };
    if (!cubit->state().earlierPrintMayHaveGone) {
        spawn(print(), QStringLiteral("print labels"));
        return;
    }
    if (GlobalDialog* dialog = dialogAround(at))
        at = dialog;
    const AppLocalizations& l = AppLocalizations::current();
    askThenSendAgain(at, l.printLabels(), l.printAgainAfterLostAnswer(), print);
}

QLabel* labelCellText(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The columns' widths: quantity and print fixed, SKU two shares, name three.
void labelColumns(QHBoxLayout* row, QWidget* quantity, QWidget* print, QWidget* sku, QWidget* name)
{
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kLabelCellSpacing);
    quantity->setFixedWidth(kLabelQuantityWidth);
    print->setFixedWidth(kLabelPrintButtonWidth);
    row->addWidget(quantity);
    row->addWidget(print);
    row->addWidget(sku, 2);
    row->addWidget(name, 3);
}

} // namespace

// ---- Form ---------------------------------------------------------------------------------------

ProductLabelPrintFormWidget::ProductLabelPrintFormWidget(std::shared_ptr<ProductLabelPrintCubit> cubit,
                                                         PrinterRepository printers, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("labelPrintForm"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* halves = new QHBoxLayout(this);
    halves->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    FuturePrinterDropdownOptions p;
    p.printAction = AvailablePrintActionENUM::product;
    p.label = l.labelPrintDialogPrinterDropdownLabel();
    p.selectedPrinter = m_cubit->state().selectedDevicePrinter;
    p.repository = std::move(printers);
    std::weak_ptr<ProductLabelPrintCubit> weak = m_cubit;
    p.onChanged = [weak](const std::optional<BasicPrinter>& printer) {
        if (auto c = weak.lock())
            spawn(c->onDevicePrinterChanged(printer), QStringLiteral("label printer"));
    };
    m_printer = new FuturePrinterDropdownWidget(p);
    column->addWidget(m_printer);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(16);
    auto* sizeHolder = new QWidget;
    m_sizeSlot = new QVBoxLayout(sizeHolder);
    m_sizeSlot->setContentsMargins(0, 0, 0, 0);
    auto* typeHolder = new QWidget;
    m_typeSlot = new QVBoxLayout(typeHolder);
    m_typeSlot->setContentsMargins(0, 0, 0, 0);
    choices->addWidget(sizeHolder, 1);
    choices->addWidget(typeHolder, 2);
    column->addLayout(choices);
    halves->addWidget(left, 1);
    halves->addStretch(1);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

void ProductLabelPrintFormWidget::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ProductLabelPrintState& s = m_cubit->state();
    m_printer->setSelectedPrinter(s.selectedDevicePrinter);
    const std::optional<QString> printerUid =
        s.selectedDevicePrinter ? std::optional<QString>(s.selectedDevicePrinter->printerUid) : std::nullopt;
    // Afresh when the printer changes, and while none is chosen when the sizes change.
    const bool sizeStale = !m_sizeBuilt || printerUid != m_sizePrinterUid
        || (!printerUid && m_sizesShown != s.selectableLabelSizes)
        || (m_size && (m_size->value() != s.selectedLabelSize || m_size->items() != s.selectableLabelSizes));
    if (sizeStale) {
        m_sizeBuilt = true;
        m_sizePrinterUid = printerUid;
        m_sizesShown = s.selectableLabelSizes;
        if (m_size) {
            m_size->hide();
            m_size->deleteLater();
        }
        GlobalDropDownButtonOptions<LabelSizeENUM> o;
        o.items = s.selectableLabelSizes;
        o.value = s.selectedLabelSize;
        o.label = l.size();
        o.itemLabel = [](LabelSizeENUM size) { return label(size); };
        o.showSearch = false;
        o.checkmarkAtEnd = true;
        std::weak_ptr<ProductLabelPrintCubit> weak = m_cubit;
        o.onChanged = [weak](const std::optional<LabelSizeENUM>& size) {
            if (auto c = weak.lock(); c && size)
                c->onSizeChanged(*size);
        };
        m_size = new GlobalDropDownButtonWidget<LabelSizeENUM>(o);
        m_size->setObjectName(QStringLiteral("labelSizeField"));
        m_sizeSlot->addWidget(m_size);
    }
    const bool typeDisabled = !s.selectedDevicePrinter || !s.selectedLabelSize;
    const bool typeStale = !m_type || m_type->items() != s.selectableLabels || m_type->value() != s.selectedLabel
        || m_type->isEnabled() == typeDisabled;
    if (typeStale) {
        if (m_type) {
            m_type->hide();
            m_type->deleteLater();
        }
        GlobalDropDownButtonOptions<LabelMetadata> o;
        o.items = s.selectableLabels;
        o.value = s.selectedLabel;
        o.label = l.type();
        o.itemLabel = [](const LabelMetadata& m) { return labelWithoutSize(m.key); };
        o.showSearch = false;
        o.checkmarkAtEnd = true;
        o.disabled = typeDisabled;
        std::weak_ptr<ProductLabelPrintCubit> weak = m_cubit;
        o.onChanged = [weak](const std::optional<LabelMetadata>& label) {
            if (auto c = weak.lock())
                spawn(c->onLabelChanged(label), QStringLiteral("label content"));
        };
        m_type = new GlobalDropDownButtonWidget<LabelMetadata>(o);
        m_type->setObjectName(QStringLiteral("labelTypeField"));
        m_type->setEnabled(!typeDisabled);
        m_typeSlot->addWidget(m_type);
    }
}

// ---- Header -------------------------------------------------------------------------------------

ProductLabelPrintTableHeaderWidget::ProductLabelPrintTableHeaderWidget(std::shared_ptr<ProductLabelPrintCubit> cubit,
                                                                       QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("labelPrintHeader"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QHBoxLayout(this);
    // In line with the rows' check boxes and cells.
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(3);
    std::weak_ptr<ProductLabelPrintCubit> weak = m_cubit;
    m_markAll = new GlobalCheckboxWidget({.value = m_cubit->state().isAllSelected(), .onChanged = [weak](bool) {
                                              if (auto c = weak.lock())
                                                  spawn(c->onItemSelectionToggledAll(), QStringLiteral("mark all"));
                                          }});
    m_markAll->setObjectName(QStringLiteral("labelMarkAll"));
    nameByCatalogue(m_markAll->box(), &AppLocalizations::markAll);
    row->addWidget(m_markAll);
    auto* titles = new QWidget;
    auto* columns = new QHBoxLayout(titles);
    auto bold = [](const QString& text) {
        auto* t = new QLabel(text);
        t->setTextFormat(Qt::PlainText);
        QFont f = t->font();
        f.setWeight(QFont::DemiBold);
        t->setFont(f);
        return t;
    };
    labelColumns(columns, bold(l.quantity()), new QWidget, bold(l.sku()), bold(l.name()));
    row->addWidget(titles, 1);
}

void ProductLabelPrintTableHeaderWidget::render(const ProductLabelPrintState& state)
{
    if (m_markAll->value() != state.isAllSelected())
        m_markAll->setValue(state.isAllSelected());
}

// ---- Rows ---------------------------------------------------------------------------------------

ProductLabelPrintItemTableRowWidget::ProductLabelPrintItemTableRowWidget(const ProductPrintActionItem& item,
                                                                         QWidget* row, QWidget* parent)
    : QWidget(parent), m_item(item), m_row(row)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(row);
}

void ProductLabelPrintItemTableRowWidget::update(const ProductPrintActionItem& item)
{
    m_item = item;
    if (m_print)
        m_print->setButtonDisabled(!item.isSelected());
    if (m_quantity && GlobalListItemNumberFieldWidget::valueOf(m_quantity->text()) != item.input.quantity)
        m_quantity->setInitialValue(item.input.quantity);
}

ProductLabelPrintTableRowsWidget::ProductLabelPrintTableRowsWidget(std::shared_ptr<ProductLabelPrintCubit> cubit,
                                                                   ProductLabelPrintFocusManager* focus,
                                                                   QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_focus(focus)
{
    setObjectName(QStringLiteral("labelPrintRows"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_column->addStretch(1);
    render(m_cubit->state());
}

ProductLabelPrintItemTableRowWidget* ProductLabelPrintTableRowsWidget::makeRow(const ProductPrintActionItem& item)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString uid = item.itemUid();
    std::weak_ptr<ProductLabelPrintCubit> weak = m_cubit;
    QPointer<ProductLabelPrintFocusManager> focus = m_focus;

    auto* cells = new QWidget;
    auto* cellRow = new QHBoxLayout(cells);
    GlobalListItemNumberFieldOptions q;
    q.initialValue = item.input.quantity;
    q.allowDecimal = false;
    q.focusNode = m_focus ? m_focus->getItemFocusNode(uid) : nullptr;
    q.onChanged = [weak, uid](qint64 value) {
        if (auto c = weak.lock())
            c->onItemChanged(uid, {value});
    };
    // Enter in the number moves on, as the row's own Arrow Down does.
    q.onSubmitted = [focus] {
        if (focus)
            focus->onFocusNext(QApplication::focusWidget());
    };
    auto* quantity = new GlobalListItemNumberFieldWidget(q);
    quantity->setObjectName(QStringLiteral("labelQuantity"));
    quantity->setFixedHeight(48);
    auto* print = new GlobalButton(
        GlobalButtonKind::outline, l.print(),
        [this, weak, uid] {
            auto c = weak.lock();
            if (!c)
                return;
            if (const auto current = c->state().getItem(uid); current && current->isSelected())
                printProductLabels(this, c, *current);
        },
        ButtonOptions{.disabled = !item.isSelected(), .symbol = ViewGlyph::print, .compact = true});
    print->setObjectName(QStringLiteral("labelRowPrint"));
    nameRowButton(print, &AppLocalizations::print, [row = item.item.name] { return row; });
    QLabel* sku = labelCellText(item.item.sku, "labelSku");
    QLabel* name = labelCellText(item.item.name, "labelName");
    labelColumns(cellRow, quantity, print, sku, name);
    // The quantity read by the header's title and the product: "Quantity, Bicycle helmet".
    nameCellControls({quantity, print, sku, name}, {l.quantity(), QString(), l.sku(), l.name()}, 3);

    GlobalItemsActionDialogActionItemOptions o;
    o.isSelected = item.isSelected();
    o.child = cells;
    o.onFocused = [weak, focus, uid](QWidget*) {
        if (auto c = weak.lock(); c && focus)
            if (const auto line = c->state().getItem(uid))
                focus->onItemFocused(*line);
    };
    o.onFocusNext = [focus](QWidget* from) {
        if (focus)
            focus->onFocusNext(from);
    };
    o.onToggle = [weak, uid](QWidget*) {
        if (auto c = weak.lock())
            spawn(c->onItemSelectionToggled(uid), QStringLiteral("mark label row"));
    };
    auto* actionRow = new GlobalItemsActionDialogActionItemWidget(o);
    actionRow->setObjectName(QStringLiteral("labelRow"));
    actionRow->setProperty("productUid", uid);
    auto* row = new ProductLabelPrintItemTableRowWidget(item, actionRow);
    row->m_quantity = quantity;
    row->m_print = print;
    return row;
}

void ProductLabelPrintTableRowsWidget::render(const ProductLabelPrintState& state)
{
    const QList<ProductPrintActionItem> visible = state.visibleItems();
    QStringList uids;
    for (const ProductPrintActionItem& i : visible)
        uids << i.itemUid();
    QWidget* focused = QApplication::focusWidget();
    QString focusedUid;
    bool focusOnField = false;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (focused && it.value()->isAncestorOf(focused)) {
            focusedUid = it.key();
            focusOnField = it.value()->quantityField()->isAncestorOf(focused);
        }
    }
    const auto restoreFocus = [&](const QString& uid) {
        ProductLabelPrintItemTableRowWidget* r = m_rows.value(uid);
        if (!r || uid != focusedUid)
            return;
        if (focusOnField)
            FocusNodeX::requestFocus(r->quantityField()->lineEdit());
        else if (auto* item = static_cast<GlobalItemsActionDialogActionItemWidget*>(r->actionRow())->listItem())
            FocusNodeX::requestFocus(item->rowButton());
    };
    if (uids != m_uids) {
        for (ProductLabelPrintItemTableRowWidget* r : std::as_const(m_rows)) {
            r->hide();
            r->deleteLater();
        }
        m_rows.clear();
        m_uids = uids;
        int at = 0;
        for (const ProductPrintActionItem& i : visible) {
            auto* r = makeRow(i);
            m_rows.insert(i.itemUid(), r);
            m_column->insertWidget(at++, r);
        }
        if (!focusedUid.isEmpty())
            restoreFocus(focusedUid);
        return;
    }
    int at = 0;
    for (const ProductPrintActionItem& i : visible) {
        ProductLabelPrintItemTableRowWidget* r = m_rows.value(i.itemUid());
        if (r && r->item().isSelected() == i.isSelected()) {
            r->update(i);
        } else {
            if (r) {
                r->hide();
                r->deleteLater();
            }
            r = makeRow(i);
            m_rows.insert(i.itemUid(), r);
            m_column->insertWidget(at, r);
            restoreFocus(i.itemUid());
        }
        ++at;
    }
}

// ---- Body ---------------------------------------------------------------------------------------

ProductLabelPrintBodyWidget::ProductLabelPrintBodyWidget(std::shared_ptr<ProductLabelPrintCubit> cubit,
                                                         ProductLabelPrintFocusManager* focus,
                                                         PrinterRepository printers, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_focus(focus)
{
    setObjectName(QStringLiteral("labelPrintBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_form = new ProductLabelPrintFormWidget(m_cubit, std::move(printers));
    column->addWidget(m_form);
    column->addSpacing(20);
    m_header = new ProductLabelPrintTableHeaderWidget(m_cubit);
    column->addWidget(m_header);
    column->addSpacing(8);
    m_rows = new ProductLabelPrintTableRowsWidget(m_cubit, focus);
    column->addWidget(new GlobalSingleChildScrollViewWidget(m_rows), 1);
    column->addSpacing(12);
    m_hintsSlot = new QVBoxLayout;
    column->addLayout(m_hintsSlot);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        m_header->render(m_cubit->state());
        m_rows->render(m_cubit->state());
    });
    if (m_focus)
        connect(m_focus, &ItemsActionFocusManagerBase::changed, this, [this] { rebuildHints(); });
    m_header->render(m_cubit->state());
    rebuildHints();
}

void ProductLabelPrintBodyWidget::rebuildHints()
{
    if (m_hints) {
        m_hints->hide();
        m_hints->deleteLater();
    }
    const bool lineFocused = m_focus && m_focus->focusedLine().has_value();
    auto* hints = new GlobalItemsActionDialogSelectionShortcutHintsWidget(lineFocused, {});
    hints->setObjectName(QStringLiteral("labelPrintHints"));
    m_hints = hints;
    m_hintsSlot->addWidget(hints);
}

// ---- Dialog -------------------------------------------------------------------------------------

namespace {

using LabelPrintDialogFrame = GlobalItemsActionDialog<ProductLabelPrintCubit, ProductLabelPrintFocusManager>;

struct LabelPrintDialogParts {
    std::shared_ptr<ProductLabelPrintCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QPointer<QWidget> context;
    LoadingOverlayHold overlay;
    AsyncStatus shownPrint = AsyncStatus::idle;

    void reactToPrint()
    {
        const AsyncState<>& print = cubit->state().printLabelsState;
        if (print.status == shownPrint)
            return;
        shownPrint = print.status;
        const AppLocalizations& l = AppLocalizations::current();
        if (print.isInProgress()) {
            if (GlobalLoadingOverlayWidget* o = GlobalLoadingOverlayWidget::of(dialog ? dialog.data() : context.data()))
                overlay = o->hold();
        } else if (print.isComplete()) {
            overlay.release();
            GlobalBanner::showSuccessBanner(l.labelPrintDialogLabelsPrintedBanner());
            if (dialog)
                dialog->pop();
        } else if (print.isError()) {
            overlay.release();
            GlobalBanner::showErrorBanner(failureText(print.error));
        }
    }
};

QCoro::Task<void> addMoreLabelProducts(QPointer<QWidget> context, std::weak_ptr<ProductLabelPrintCubit> weak)
{
    auto cubit = weak.lock();
    if (!cubit || !context)
        co_return;
    StoreProductSearchSelectDialogArgs args;
    args.title = AppLocalizations::current().addProducts();
    args.excludedProductUids = cubit->state().productUids();
    auto picking = openerSet<FeatureDialogOpeners>().openStoreProductSearchSelectDialog(context, args);
    const QList<StoreProduct> chosen = co_await std::move(picking);
    if (!chosen.isEmpty())
        cubit->onProductsAdded(chosen);
}

} // namespace

QString ProductLabelPrintDialog::printAllLabel(const ProductLabelPrintState& state)
{
    return QStringLiteral("%1 (%2)").arg(AppLocalizations::current().printLabels()).arg(state.totalLabelsToPrint());
}

QCoro::Task<void> ProductLabelPrintDialog::open(QWidget* context, ProductLabelPrintDialogArgs args)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<LabelPrintDialogParts>();
    const PrinterRepository printers = args.repositories.printers;
    parts->cubit = ProductLabelPrintCubit::create(std::move(args.repositories), std::move(args.labelPrintProducts),
                                                  std::move(args.productUids));
    parts->context = context;
    const auto cubit = parts->cubit;
    std::weak_ptr<ProductLabelPrintCubit> weakCubit = cubit;
    std::weak_ptr<LabelPrintDialogParts> weak = parts;

    LabelPrintDialogFrame::Options o;
    o.title = l.printLabels();
    o.onClose = [weak] {
        auto p = weak.lock();
        if (!p || p->cubit->state().printLabelsState.isInProgress())
            return;
        if (p->dialog)
            p->dialog->pop();
    };
    // The keyboard's submit and the print-all button: after a lost answer, on the user's yes.
    o.canSubmit = [weak](const ProductLabelPrintState& s) {
        if (!s.earlierPrintMayHaveGone)
            return true;
        if (auto p = weak.lock(); p && p->dialog)
            printProductLabels(p->dialog, p->cubit, std::nullopt);
        return false;
    };
    o.focusManagerBuilder = decltype(o)::focusManagerOn(weakCubit);
    o.bodyBuilder = [weakCubit, printers](ProductLabelPrintFocusManager* focus) -> QWidget* {
        auto c = weakCubit.lock();
        return c ? new ProductLabelPrintBodyWidget(c, focus, printers) : nullptr;
    };
    o.selectedActionsBuilder = [weakCubit, weak](const ProductLabelPrintState& state, std::function<void()> submit,
                                                 ProductLabelPrintFocusManager* focus) -> QList<QWidget*> {
        QList<QWidget*> out;
        const bool several = state.selectedItems().size() > 1;
        ButtonOptions addOptions;
        addOptions.icon = QStringLiteral("+");
        if (!several && focus)
            addOptions.focusNode = focus->selectedActionInitialFocusNode();
        auto* add = new GlobalButton(
            GlobalButtonKind::secondary,
            AppLocalizations::current().productPrintLabelsDialogAddMoreProductsButtonLabel(),
            [weakCubit, weak] {
                if (auto p = weak.lock())
                    spawn(addMoreLabelProducts(p->dialog.data(), weakCubit), QStringLiteral("add label products"));
            },
            addOptions);
        add->setObjectName(QStringLiteral("labelAddProducts"));
        out << add;
        if (several) {
            ButtonOptions submitOptions;
            if (focus)
                submitOptions.focusNode = focus->selectedActionInitialFocusNode();
            auto* all = GlobalButtonPrimary::submit(std::move(submit), submitOptions, printAllLabel(state));
            all->setObjectName(QStringLiteral("labelPrintAll"));
            out << all;
        }
        return out;
    };
    auto* frame = LabelPrintDialogFrame::create(cubit, std::move(o));
    parts->dialog = frame->dialog();
    parts->dialog->setObjectName(QStringLiteral("productLabelPrintDialog"));
    QObject::connect(cubit.get(), &CubitBase::changed, parts->dialog, [weak] {
        if (auto p = weak.lock())
            p->reactToPrint();
    });

    auto waiting = openLayer(context, parts->dialog->makeLayer(false));
    co_await std::move(waiting);
    parts->overlay.release();
    cubit->close();
}

} // namespace tallyra
