/*
 * Draws the product group tree with a search field and a confirm button, and opens it as a dialog
 * that returns the chosen groups. User actions go to the cubit; its change signal leads to
 * render(), which rebuilds the rows or updates them in place. Confirming passes
 * selectedGroupNodes() to a callback, which stores them and pops the dialog so that the waiting
 * coroutine can return them. The search and row callbacks hold the cubit weakly and leave it alone
 * once it is gone.
 */
#include "features/product_groups/product_group_selection_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {
constexpr int kProductGroupChildIndent = 20;
} // namespace

ProductGroupSelectionView::ProductGroupSelectionView(std::shared_ptr<ProductGroupSelectionCubit> cubit,
                                                     std::function<void(QList<ProductGroup>)> onConfirmed,
                                                     QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_onConfirmed(std::move(onConfirmed))
{
    setObjectName(QStringLiteral("productGroupSelectionView"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_confirm = GlobalButtonPrimary::submit([this] { confirm(); });
    m_confirm->setObjectName(QStringLiteral("productGroupSelectionConfirm"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_confirm);
    top->addStretch(1);
    column->addLayout(top);

    GlobalTextFieldSearchOptions search;
    search.hint = l.search();
    search.autofocus = true;
    std::weak_ptr<ProductGroupSelectionCubit> weak = m_cubit;
    search.onChanged = [this, weak](const QString& text) {
        // A new search text rebuilds the whole tree, so typing goes through the debouncer.
        m_debouncer.run([weak, text] {
            if (auto c = weak.lock())
                c->onSearchTextChanged(text);
        });
    };
    search.onCleared = [this, weak] {
        // Cancelled first, or a text still pending could reach the cubit after the empty one and
        // start the search again.
        m_debouncer.cancel();
        if (m_search)
            m_search->setText(QString());
        if (auto c = weak.lock())
            c->onSearchTextChanged(QString());
    };
    m_search = new GlobalTextFieldSearchWidget(search);
    m_search->setObjectName(QStringLiteral("productGroupSelectionSearch"));
    column->addWidget(m_search);

    auto* treeHost = new QWidget;
    m_treeColumn = new QVBoxLayout(treeHost);
    m_treeColumn->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new GlobalSingleChildScrollViewWidget(treeHost, Qt::Vertical, true);
    scroll->setObjectName(QStringLiteral("productGroupSelectionScroll"));
    column->addWidget(new GlobalKeyboardTraversalWidget({}, scroll), 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalFormShortcuts({.onSubmit = [this] { confirm(); }}, body));

    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The cubit filled in its state during construction, before this connection, so the first
    // drawing is done by hand.
    render();
}

// Stops a pending search from changing the cubit after the view is gone.
ProductGroupSelectionView::~ProductGroupSelectionView() { m_debouncer.cancel(); }

QList<std::pair<QString, int>> ProductGroupSelectionView::shownRows() const
{
    QList<std::pair<QString, int>> out;
    for (const auto& [uid, depth] : m_order) {
        GlobalListItem* row = m_rows.value(uid);
        // isVisibleTo() asks whether the row would show if this view did, so the result doesn't
        // depend on the dialog being on screen, and rows under a hidden parent are left out.
        if (row && row->isVisibleTo(const_cast<ProductGroupSelectionView*>(this)))
            out.append({uid, depth});
    }
    return out;
}

std::optional<bool> ProductGroupSelectionView::markOf(const ProductGroup& group) const
{
    const ProductGroupSelectionState& s = m_cubit->state();
    // Partial is asked first because an unmarked group with all its descendants marked is full as
    // well; it gets the empty value.
    if (s.isPartiallySelected(group))
        return std::nullopt;
    return s.isFullySelected(group);
}

void ProductGroupSelectionView::render()
{
    const ProductGroupSelectionState& s = m_cubit->state();
    m_confirm->setVisible(!s.selectedGroups.isEmpty());
    // Which rows exist depends on the tree and the search; marks and expansion don't change that,
    // so for them the existing widgets are kept and updated.
    const bool structure = !m_shown || m_shown->searchMatchingUids != s.searchMatchingUids
        || m_shown->searchText != s.searchText || m_shown->tree != s.tree;
    if (structure) {
        rebuildTree();
    } else {
        for (const ProductGroup& group : s.productGroups()) {
            GlobalListItem* row = m_rows.value(group.productGroupUid);
            // Groups filtered out by the search have no row.
            if (!row)
                continue;
            row->setSelected(markOf(group));
            if (row->options().expanded != s.isExpanded(group))
                row->setExpanded(s.isExpanded(group));
        }
    }
    m_shown = s;
}

void ProductGroupSelectionView::rebuildTree()
{
    if (m_tree) {
        // Hidden at once because deleteLater() waits for the event loop, and both trees would
        // otherwise share the column until then.
        m_tree->hide();
        m_tree->deleteLater();
    }
    // These refer to rows of the old tree and must go before it is deleted.
    m_rows.clear();
    m_order.clear();
    auto* tree = new QWidget;
    tree->setObjectName(QStringLiteral("productGroupSelectionTree"));
    auto* rows = new QVBoxLayout(tree);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (const ProductGroup& root : m_cubit->state().visibleRootGroups())
        rows->addWidget(makeNode(root, 0));
    rows->addStretch(1);
    m_tree = tree;
    m_treeColumn->addWidget(tree);
}

QWidget* ProductGroupSelectionView::makeNode(const ProductGroup& group, int depth)
{
    const ProductGroupSelectionState& s = m_cubit->state();
    // Added before the recursion, so m_order lists a parent ahead of its children, from top to
    // bottom as drawn; roots have depth 0.
    m_order.append({group.productGroupUid, depth});
    const QList<ProductGroup> children = s.getVisibleChildren(group);
    QWidget* childBox = nullptr;
    if (!children.isEmpty()) {
        childBox = new QWidget;
        auto* childRows = new QVBoxLayout(childBox);
        childRows->setContentsMargins(kProductGroupChildIndent, 8, 0, 0);
        childRows->setSpacing(8);
        for (const ProductGroup& child : children)
            childRows->addWidget(makeNode(child, depth + 1));
    }
    std::weak_ptr<ProductGroupSelectionCubit> weak = m_cubit;
    GlobalListItemOptions item;
    QLabel* name = plainLabel(group.name, true);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("productGroupName"));
    item.body = name;
    item.selectable = true;
    item.selected = markOf(group);
    // Holds a copy of the group, since the reference ends with the list it came from while the row
    // lives on.
    item.onSelectionToggled = [weak, group] {
        if (auto c = weak.lock())
            c->toggleSelection(group);
    };
    item.onTap = [weak, group] {
        if (auto c = weak.lock())
            c->toggleExpansion(group);
    };
    // Asks the whole tree, while childBox holds just the children that pass the search; it is null
    // when none does, though the row stays expandable.
    if (s.hasChildren(group)) {
        item.expandable = true;
        item.expanded = s.isExpanded(group);
        item.onExpansionChanged = item.onTap;
        item.expandedContent = childBox;
    }
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(group.productGroupUid);
    m_rows.insert(group.productGroupUid, row);
    return row;
}

void ProductGroupSelectionView::confirm()
{
    if (m_onConfirmed)
        m_onConfirmed(m_cubit->state().selectedGroupNodes());
}

QCoro::Task<std::optional<QList<ProductGroup>>> openProductGroupSelectionDialog(QWidget* context, QString title,
                                                                                QList<QString> selectedUids,
                                                                                QList<ProductGroup> productGroups)
{
    auto cubit = std::make_shared<ProductGroupSelectionCubit>(std::move(productGroups), selectedUids);
    // Shared with the callback, which writes the choice here before pop() ends the wait.
    auto out = std::make_shared<std::optional<QList<ProductGroup>>>();
    // The view's callback needs the dialog, but the dialog is built around the view; this shared
    // pointer is filled in once both exist.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new ProductGroupSelectionView(cubit, [out, dialogRef](QList<ProductGroup> chosen) {
        if (!*dialogRef)
            return;
        *out = std::move(chosen);
        (*dialogRef)->pop(QVariant(true));
    });
    GlobalDialogOptions o;
    o.dialogTitle = title;
    o.fullWidth = true;
    o.fullHeight = true;
    o.insetPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(o, view);
    dialog->setObjectName(QStringLiteral("productGroupSelectionDialog"));
    *dialogRef = dialog;
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->searchField()->lineEdit()));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    cubit->close();
    // Closing without a result gives no value, which callers can tell apart from a confirmed empty
    // list.
    if (!ended)
        co_return std::nullopt;
    co_return *out;
}

} // namespace tallyra
