#pragma once

#include <QWidget>

namespace tallyra {

struct ChildCategory;
struct OrderItemAddon;
struct ProductGroup;
struct StoreProduct;
class WrapTileTextView;

// Tile bodies for catalogue records: add-ons, quick-sale categories and products, store products.
class GlobalWrapItemBodyOrderItemAddon : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWrapItemBodyOrderItemAddon(const OrderItemAddon& addon, QWidget* parent = nullptr);
};

class GlobalWrapItemBodyQuickSaleCategory : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWrapItemBodyQuickSaleCategory(const ChildCategory& category, QWidget* parent = nullptr);
};

// A product group: the folder and the name, like a quick-sale category.
class GlobalWrapItemBodyProductGroup : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWrapItemBodyProductGroup(const ProductGroup& group, QWidget* parent = nullptr);
};

class GlobalWrapItemBodyQuickSaleProduct : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWrapItemBodyQuickSaleProduct(const StoreProduct& product, QWidget* parent = nullptr);
    // The product was read with store details and they name a campaign.
    static bool showsCampaign(const StoreProduct& product);
};

class GlobalWrapItemBodyStoreProduct : public QWidget {
    Q_OBJECT
public:
    explicit GlobalWrapItemBodyStoreProduct(const StoreProduct& product, QWidget* parent = nullptr);
};

} // namespace tallyra
