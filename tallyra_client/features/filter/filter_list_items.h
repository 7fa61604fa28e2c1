#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/time/date_utils.h"
#include "data/models/store.h"
#include "data/models/supplier/supplier.h"
#include "data/models/tenant_user.h"
#include "data/models/warehouse/warehouse_access.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalCheckboxListTileWidget;
class GlobalDateRangeFieldWidget;
class GlobalExpansionPanelList;
class GlobalFilterListItem;
class StoreRepository;
class SupplierRepository;
class TenantRepository;
class WarehouseRepository;

// An expandable filter entry without its choice type: the header with the count, a select-all
// box and a box per choice, with group headings. It holds no filter: the dialog tells it the new
// count (refresh) after each change it reports.
class ExpansionListFilterItemBase : public QWidget {
    Q_OBJECT
public:
    ~ExpansionListFilterItemBase() override;

    GlobalFilterListItem* header() const { return m_header; }
    GlobalExpansionPanelList* panels() const { return m_panels; }
    bool isExpanded() const { return m_expandedPanels.contains(0); }
    // Opens or closes the entry as a tap on its header would.
    void setExpanded(bool expanded);
    GlobalCheckboxListTileWidget* selectAllBox() const { return m_selectAll; }
    const QList<GlobalCheckboxListTileWidget*>& choiceBoxes() const { return m_boxes; }
    // The group headings in the body, top to bottom.
    QStringList groupHeadings() const;
    bool isSelectAllTicked() const;
    // Shows the ticks again after the filter changed.
    void refresh(int activeCount, std::optional<bool> isAllChecked = std::nullopt);

    virtual int choiceCount() const = 0;
    virtual QString choiceLabel(int index) const = 0;
    virtual QWidget* choiceLabelView(int index) const = 0;
    virtual bool choiceChecked(int index) const = 0;
    virtual bool choiceDisabled(int index) const = 0;
    virtual std::optional<QString> choiceGroup(int index) const = 0;
    virtual void toggleChoice(int index) = 0;
    virtual std::optional<QString> defaultKey() const = 0;
    virtual void setValues(const QStringList& keys) = 0;

protected:
    struct Settings {
        bool autofocus = false;
        QString title;
        int activeCount = 0;
        std::optional<bool> isAllChecked;
        std::optional<QString> allLabel;
        // The boxes are made when the entry first opens (long lists).
        bool lazyBody = false;
    };
    ExpansionListFilterItemBase(Settings settings, QWidget* parent);
    // Builds the entry once the typed entry holds its choices (end of its constructor).
    void setUp();

private:
    void rebuildBody();
    // The ticks and looks again on the boxes there are; false when the boxes must be made anew.
    bool updateBody();
    void onSelectAll();
    Settings m_settings;
    bool m_bodyBuilt = false;
    QList<bool> m_disabledShown;
    QList<int> m_expandedPanels;
    GlobalExpansionPanelList* m_panels = nullptr;
    GlobalFilterListItem* m_header = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyColumn = nullptr;
    GlobalCheckboxListTileWidget* m_selectAll = nullptr;
    QList<GlobalCheckboxListTileWidget*> m_boxes;
    QList<QLabel*> m_headings;
};

template <class T>
struct ExpansionListFilterItemOptions {
    bool autofocus = false;
    QString title;
    int activeCount = 0;
    QList<T> items;
    std::function<bool(const T&)> isChecked;
    std::function<void(const T&)> onToggle;
    // Sets the chosen keys at once (select-all); an empty list is no restriction.
    std::function<void(const QStringList&)> onValuesChanged;
    std::function<QString(const T&)> itemLabel;
    std::function<QString(const T&)> itemKey;
    std::optional<T> defaultItem;
    // None: ticked exactly when activeCount is 0.
    std::optional<bool> isAllChecked;
    std::optional<QString> allLabel;
    // The boxes are made when the entry first opens.
    bool lazyBody = false;
    std::function<QWidget*(const T&)> itemLabelBuilder;
    std::function<bool(const T&)> isItemDisabled;
    std::function<std::optional<QString>(const T&)> itemGroup;
};

template <class T>
class ExpansionListFilterItem : public ExpansionListFilterItemBase {
public:
    explicit ExpansionListFilterItem(ExpansionListFilterItemOptions<T> o, QWidget* parent = nullptr)
        : ExpansionListFilterItemBase({o.autofocus, o.title, o.activeCount, o.isAllChecked, o.allLabel, o.lazyBody},
                                      parent),
          m_options(std::move(o))
    {
        setUp();
    }
    const QList<T>& items() const { return m_options.items; }

    int choiceCount() const override { return int(m_options.items.size()); }
    QString choiceLabel(int i) const override
    {
        return m_options.itemLabel ? m_options.itemLabel(m_options.items.at(i)) : QString();
    }
    QWidget* choiceLabelView(int i) const override
    {
        return m_options.itemLabelBuilder ? m_options.itemLabelBuilder(m_options.items.at(i)) : nullptr;
    }
    bool choiceChecked(int i) const override
    {
        return m_options.isChecked && m_options.isChecked(m_options.items.at(i));
    }
    bool choiceDisabled(int i) const override
    {
        return m_options.isItemDisabled && m_options.isItemDisabled(m_options.items.at(i));
    }
    std::optional<QString> choiceGroup(int i) const override
    {
        return m_options.itemGroup ? m_options.itemGroup(m_options.items.at(i)) : std::nullopt;
    }
    void toggleChoice(int i) override
    {
        if (m_options.onToggle)
            m_options.onToggle(m_options.items.at(i));
    }
    std::optional<QString> defaultKey() const override
    {
        if (!m_options.defaultItem || !m_options.itemKey)
            return std::nullopt;
        return m_options.itemKey(*m_options.defaultItem);
    }
    void setValues(const QStringList& keys) override
    {
        if (m_options.onValuesChanged)
            m_options.onValuesChanged(keys);
    }

private:
    ExpansionListFilterItemOptions<T> m_options;
};

// Holds a loading entry: a working indicator while the list is on its way, the error view when
// it fails, else the entry.
class ChoiceListFilterFrame : public QWidget {
    Q_OBJECT
public:
    QWidget* content() const { return m_content; }
    // The entry once loaded.
    ExpansionListFilterItemBase* entry() const { return m_entry; }
    void refresh(int activeCount, std::optional<bool> isAllChecked = std::nullopt);

protected:
    explicit ChoiceListFilterFrame(QWidget* parent);
    void setContent(QWidget* content);
    void showFailure(std::exception_ptr failure);
    void showEntry(ExpansionListFilterItemBase* entry);

private:
    QWidget* m_content = nullptr;
    ExpansionListFilterItemBase* m_entry = nullptr;
};

struct StoreFilterListItemOptions {
    const StoreRepository* repository = nullptr;
    bool autofocus = false;
    int activeCount = 0;
    // The store that unticking the select-all box narrows to (the device's).
    QString defaultStoreUid;
    std::function<void(const QStringList&)> onValuesChanged{};
    std::function<bool(const Store&)> isChecked{};
    std::function<void(const Store&)> onToggle{};
    std::optional<QString> title{};
};

// The stores of the device's organisation, the device's store first, then by name.
class StoreFilterListItem : public ChoiceListFilterFrame {
    Q_OBJECT
public:
    explicit StoreFilterListItem(StoreFilterListItemOptions options, QWidget* parent = nullptr);
    // The device's store first, then by name.
    static QList<Store> sortedStores(QList<Store> stores, const QString& deviceStoreUid);

private:
    static QCoro::Task<void> load(QPointer<StoreFilterListItem> self, StoreFilterListItemOptions options);
};

struct SupplierFilterListItemOptions {
    const SupplierRepository* repository = nullptr;
    int activeCount = 0;
    std::function<void(const QStringList&)> onValuesChanged{};
    std::function<bool(const Supplier&)> isChecked{};
    std::function<void(const Supplier&)> onToggle{};
};

// Every supplier, in the order of the answer; no default choice.
class SupplierFilterListItem : public ChoiceListFilterFrame {
    Q_OBJECT
public:
    explicit SupplierFilterListItem(SupplierFilterListItemOptions options, QWidget* parent = nullptr);

private:
    static QCoro::Task<void> load(QPointer<SupplierFilterListItem> self, SupplierFilterListItemOptions options);
};

struct TenantUserFilterListItemOptions {
    const TenantRepository* repository = nullptr;
    int activeCount = 0;
    std::function<void(const QStringList&)> onValuesChanged;
    std::function<bool(const TenantUser&)> isChecked;
    std::function<void(const TenantUser&)> onToggle;
};

// The tenant's users as sellers: the signed-in user first, then by display name.
class TenantUserFilterListItem : public ChoiceListFilterFrame {
    Q_OBJECT
public:
    explicit TenantUserFilterListItem(TenantUserFilterListItemOptions options, QWidget* parent = nullptr);
    static QList<TenantUser> sortedUsers(QList<TenantUser> users, const QString& signedInTenantUserUid);

private:
    static QCoro::Task<void> load(QPointer<TenantUserFilterListItem> self, TenantUserFilterListItemOptions options);
};

struct WarehouseFilterListItemOptions {
    const WarehouseRepository* repository = nullptr;
    bool autofocus = false;
    int activeCount = 0;
    std::function<void(const QStringList&)> onValuesChanged;
    std::function<bool(const WarehouseAccess&)> isChecked;
    std::function<void(const WarehouseAccess&)> onToggle;
    std::optional<bool> isAllChecked;
};

// The warehouses the device's store may reserve from: its own first (its default warehouse
// first), then by name; another store's labelled with the store's name in front.
class WarehouseFilterListItem : public ChoiceListFilterFrame {
    Q_OBJECT
public:
    explicit WarehouseFilterListItem(WarehouseFilterListItemOptions options, QWidget* parent = nullptr);
    static QList<WarehouseAccess> sortedWarehouses(QList<WarehouseAccess> warehouses, const QString& deviceStoreUid,
                                                   const QString& defaultWarehouseUid);
    static QString warehouseLabel(const WarehouseAccess& warehouse, const QString& deviceStoreUid);

private:
    static QCoro::Task<void> load(QPointer<WarehouseFilterListItem> self, WarehouseFilterListItemOptions options,
                                  QString defaultWarehouseUid);
};

struct DateRangeFilterListItemOptions {
    bool autofocus = false;
    QString title;
    std::function<void(const std::optional<DateRange>&)> onChanged{};
    QList<DateRangeIntervalTypeENUM> intervalTypes;
    std::optional<DateRange> value;
    FocusNode* focusNode = nullptr;
};

// A titled period field; a new period type from outside (a reset) builds the field afresh.
class DateRangeFilterListItem : public QWidget {
    Q_OBJECT
public:
    explicit DateRangeFilterListItem(DateRangeFilterListItemOptions options, QWidget* parent = nullptr);
    GlobalDateRangeFieldWidget* field() const { return m_field; }
    // The filter's period after a change or a reset.
    void setValue(std::optional<DateRange> value);

private:
    void buildField();
    DateRangeFilterListItemOptions m_options;
    QWidget* m_holder = nullptr;
    GlobalDateRangeFieldWidget* m_field = nullptr;
};

} // namespace tallyra
