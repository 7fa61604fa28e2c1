#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/delivery_changes/timeslots_cubits.h"
#include "features/sale/order_delivery/order_delivery_state.h"

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalCheckboxWidget;
class GlobalDateFieldWidget;
class GlobalTextFieldWidget;
class OrderDeliveryCubit;
class TimeslotRepository;

// The tile's one focus handle, given to the address button or the address row's edit action.
class OrderDeliveryFocusManager {
public:
    OrderDeliveryFocusManager();
    ~OrderDeliveryFocusManager();
    OrderDeliveryFocusManager(const OrderDeliveryFocusManager&) = delete;
    OrderDeliveryFocusManager& operator=(const OrderDeliveryFocusManager&) = delete;

    FocusNode* node() const { return m_node; }
    void dispose();

private:
    FocusNode* m_node = nullptr;
};

struct OrderDeliveryFormContext {
    std::shared_ptr<OrderDeliveryCubit> cubit;
    // Opens the delivery options lookup for the tile.
    std::function<void()> onFindDeliveryOption;
    const TimeslotRepository* timeslots = nullptr;
    OrderDeliveryFocusManager* focusManager = nullptr;
};

// The customer and delivery address: "Add address", or the address with its edit action.
class OrderDeliveryCustomerWidget : public QWidget {
    Q_OBJECT
public:
    OrderDeliveryCustomerWidget(OrderDeliveryFormContext context, QWidget* parent = nullptr);
    QWidget* addButton() const { return m_add; }
    QWidget* addressRow() const { return m_row; }

    // The addresses offered: the tile's chosen customer's, else the order's customer's.
    static QList<CustomerAddress> selectableAddresses(const OrderDeliveryState& state);
    // The name line of an address row.
    static QString addressName(const OrderDeliveryAddress& address);

private:
    QCoro::Task<void> onEditAddressPressed();
    QCoro::Task<void> onOpenAddressOptionsDialog();
    QCoro::Task<void> onOpenSearchForCustomerDialog();
    QCoro::Task<void> onOpenAddressFormDialog(std::optional<Customer> customer, std::optional<CustomerContact> contact);

    OrderDeliveryFormContext m_context;
    QWidget* m_add = nullptr;
    QWidget* m_row = nullptr;
};

// The delivery date, the method's week list and the free slots of the chosen day.
class OrderDeliveryTimeslotsWidget : public QWidget {
    Q_OBJECT
public:
    OrderDeliveryTimeslotsWidget(OrderDeliveryFormContext context, QWidget* parent = nullptr);
    ~OrderDeliveryTimeslotsWidget() override;
    GlobalDateFieldWidget* dateField() const { return m_date; }
    // Null unless shown.
    QWidget* timeslotListButton() const { return m_list; }
    QWidget* timeslotDropdown() const { return m_dropdown; }

    static std::optional<SelectedTimeslot> selectedTimeslot(const OrderDeliveryState& state);

private:
    void rebuildSlots();

    OrderDeliveryFormContext m_context;
    GlobalDateFieldWidget* m_date = nullptr;
    QWidget* m_slotsHolder = nullptr;
    QPointer<QWidget> m_slots;
    QWidget* m_list = nullptr;
    QWidget* m_dropdown = nullptr;
    std::unique_ptr<OrderDeliveryState> m_shown;
};

// The lower part of a selected shipping tile: address, method, then dates or the lookup, the
// warehouse warnings and choice, and the external reference.
class OrderDeliveryFormWidget : public QWidget {
    Q_OBJECT
public:
    explicit OrderDeliveryFormWidget(OrderDeliveryFormContext context, QWidget* parent = nullptr);
    ~OrderDeliveryFormWidget() override;

    QWidget* customerBlock() const { return m_customer; }
    QWidget* providerDropdown() const { return m_provider; }
    // Null unless a method is chosen.
    QWidget* timeslotsBlock() const;
    QWidget* warehouseBlock() const;
    QWidget* lookupBlock() const;
    GlobalCheckboxWidget* sameWarehouseCheckbox() const;
    QWidget* warehouseDropdown() const;
    GlobalButton* findButton() const;
    // The hint under a disabled find button, empty without one.
    QString findHintText() const;
    QStringList warningTexts() const;
    GlobalTextFieldWidget* referenceField() const { return m_reference; }

    // The hint line of a reason.
    static QString findHint(OrderDeliveryState::FindHint hint);
    // The chosen option's lines under its name.
    static QStringList chosenOptionLines(const OrderDeliveryFormData& form);

private:
    void rebuild();
    void rebuildCustomer();
    void rebuildProvider();
    void rebuildTimeslots();
    void rebuildMethodArea();

    OrderDeliveryFormContext m_context;
    std::unique_ptr<OrderDeliveryState> m_shown;
    QWidget* m_customerHolder = nullptr;
    QWidget* m_providerHolder = nullptr;
    QWidget* m_timeslotsHolder = nullptr;
    QWidget* m_methodHolder = nullptr;
    QPointer<QWidget> m_customer;
    QPointer<QWidget> m_provider;
    QPointer<QWidget> m_timeslots;
    QPointer<QWidget> m_methodArea;
    GlobalTextFieldWidget* m_reference = nullptr;
    QWidget* m_referenceHolder = nullptr;
};

} // namespace tallyra
