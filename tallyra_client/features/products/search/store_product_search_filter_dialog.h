#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "core/state/debouncer.h"
#include "data/models/brand/brand.h"
#include "data/models/product_group/product_group.h"

class QVBoxLayout;

namespace tallyra {

class GlobalExpansionPanelList;
class GlobalFilterListItem;
class GlobalTextFieldSearchWidget;
class RepositoryHolder;
class StoreProductInfinitePaginationSearchCubit;

struct BrandFilterSearchState {
    QList<Brand> allItems;
    QList<Brand> filteredItems;
    QString searchText;
    bool isExpanded = false;
    bool operator==(const BrandFilterSearchState&) const = default;
};

// The brand section's own search over the brands it was given.
class BrandFilterSearchCubit final : public Cubit<BrandFilterSearchState> {
public:
    BrandFilterSearchCubit(QList<Brand> brands, const QList<QString>& selectedBrandUids);
    void onSearchTextChanged(const QString& text);
    void toggleExpansion();
    void close() override;

private:
    SearchDebouncer m_debouncer;
};

// The key of the product group panel itself among the expanded groups.
inline constexpr char kProductGroupListExpandedKey[] = "productGroupListExpanded";

struct ProductGroupFilterSearchState {
    QList<ProductGroup> allItems;
    QList<ProductGroup> filteredItems;
    QString searchText;
    // Uids of the open groups, and the panel's key while the panel is open.
    QSet<QString> expandedGroups;
    bool operator==(const ProductGroupFilterSearchState&) const = default;
};

// The product group section's own search and which groups of its tree are open.
class ProductGroupFilterSearchCubit final : public Cubit<ProductGroupFilterSearchState> {
public:
    ProductGroupFilterSearchCubit(QList<ProductGroup> groups, const QList<ProductGroup>& selectedGroups);
    void onSearchTextChanged(const QString& text);
    void toggleExpansion(const QString& uid);
    void toggleMainExpansion();
    void close() override;

    // From the top groups down: a group whose name holds the text (any case) is taken without its
    // subtree, else its children are searched; optionally without repeated uids.
    static QList<ProductGroup> matchingGroups(const QList<ProductGroup>& all, const QString& text, bool dropRepeats);

private:
    SearchDebouncer m_debouncer;
    QSet<QString> m_expanded;
};

enum class ProductGroupTick { unticked, mixed, ticked };
// Ticked: chosen, and without children or with every child ticked; mixed: it or a descendant is
// chosen but it is not ticked.
ProductGroupTick productGroupTick(const ProductGroup& group, const QList<ProductGroup>& all,
                                  const QList<ProductGroup>& selected);

// A brand section: the panel header with the count, a search field and the brands as ticks.
class BrandFilterDropdownSearchWidget : public QWidget {
    Q_OBJECT
public:
    BrandFilterDropdownSearchWidget(QList<Brand> brands, int activeCount, const QString& label,
                                    std::function<void(const Brand&)> onChanged, QList<QString> selectedBrandUids,
                                    QWidget* parent = nullptr);
    ~BrandFilterDropdownSearchWidget() override;
    // The search's filter changed: new ticks and count.
    void setSelected(QList<QString> selectedBrandUids, int activeCount);
    BrandFilterSearchCubit& cubit() const { return *m_cubit; }
    GlobalFilterListItem* header() const { return m_header; }
    GlobalTextFieldSearchWidget* searchField() const { return m_field; }

private:
    void render();
    std::shared_ptr<BrandFilterSearchCubit> m_cubit;
    std::function<void(const Brand&)> m_onChanged;
    QList<QString> m_selected;
    std::shared_ptr<int> m_activeCount;
    GlobalExpansionPanelList* m_panels = nullptr;
    GlobalFilterListItem* m_header = nullptr;
    GlobalTextFieldSearchWidget* m_field = nullptr;
    QWidget* m_boxes = nullptr;
};

// A product group section: the panel header with the count, a search field and the group tree.
class ProductGroupFilterWidget : public QWidget {
    Q_OBJECT
public:
    ProductGroupFilterWidget(const QString& label, int activeCount, QList<ProductGroup> groups,
                             QList<ProductGroup> selectedGroups, std::function<void(const ProductGroup&)> onChanged,
                             QWidget* parent = nullptr);
    ~ProductGroupFilterWidget() override;
    void setSelected(QList<ProductGroup> selectedGroups, int activeCount);
    ProductGroupFilterSearchCubit& cubit() const { return *m_cubit; }
    GlobalFilterListItem* header() const { return m_header; }
    GlobalTextFieldSearchWidget* searchField() const { return m_field; }

private:
    void render();
    std::shared_ptr<ProductGroupFilterSearchCubit> m_cubit;
    std::function<void(const ProductGroup&)> m_onChanged;
    QList<ProductGroup> m_selected;
    std::shared_ptr<int> m_activeCount;
    GlobalExpansionPanelList* m_panels = nullptr;
    GlobalFilterListItem* m_header = nullptr;
    GlobalTextFieldSearchWidget* m_field = nullptr;
    QVBoxLayout* m_treeSlot = nullptr;
    QWidget* m_tree = nullptr;
};

struct ProductGroupFilterLevelOptions {
    // Empty for the top level.
    QString parentUid;
    QList<ProductGroup> allGroups;
    QList<ProductGroup> filteredGroups;
    QList<ProductGroup> selectedGroups;
    QSet<QString> expandedGroups;
    std::function<void(const ProductGroup&)> onChanged;
    std::function<void(const QString& uid)> onToggleExpansion;
    QString searchText;
};

// One level of the product group tree, with the open groups' next levels below them.
class ProductGroupFilterChildrenCheckboxesWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProductGroupFilterChildrenCheckboxesWidget(ProductGroupFilterLevelOptions options,
                                                        QWidget* parent = nullptr);
    // The level's groups, in the order shown.
    static QList<ProductGroup> rowsOf(const ProductGroupFilterLevelOptions& options);
};

// The side dialog that changes the criteria of the store product search around context; every
// control calls the search's operations. Completes when it closes.
class StoreProductSearchFilterDialog {
public:
    static QCoro::Task<void> open(QWidget* context, RepositoryHolder& repositories,
                                  std::optional<QString> overrideConfirmButtonLabel = std::nullopt);
    // For a search that is not shown in a product search view.
    static QCoro::Task<void> openFor(QWidget* context,
                                     std::shared_ptr<StoreProductInfinitePaginationSearchCubit> search,
                                     RepositoryHolder& repositories,
                                     std::optional<QString> overrideConfirmButtonLabel = std::nullopt);
};

} // namespace tallyra
