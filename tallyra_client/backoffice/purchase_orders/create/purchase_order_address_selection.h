#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "backoffice/purchase_orders/create/purchase_order_delivery_info.h"
#include "data/models/store/store_address.h"
#include "features/dropdowns/record_dropdowns.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalHDividerWidget;
class GlobalTextFieldWidget;

struct PurchaseOrderAddressSelectionInputs {
    QList<StoreAddress> invoiceAddresses;
    QList<StoreAddress> deliveryAddresses;
    // None: the invoice goes to the delivery address.
    std::optional<StoreAddress> selectedInvoiceAddress;
    // None: the delivery address is typed in.
    std::optional<StoreAddress> selectedDeliveryAddress;
    PurchaseOrderDeliveryInfo deliveryInfo;
    std::function<void(const std::optional<StoreAddress>&)> onInvoiceAddressChanged;
    std::function<void(const std::optional<StoreAddress>&)> onDeliveryAddressChanged;
    std::function<void(const PurchaseOrderDeliveryInfo&)> onDeliveryInfoChanged;
    bool showInvoiceSection = false;
    // The caller's handle of the company name field.
    FocusNode* nameFocusNode = nullptr;
};

// The invoice and delivery address part of a purchase order form: the store's addresses to choose
// from, or the delivery address typed in. It keeps nothing: it shows what it is given and reports
// every choice and keystroke.
class PurchaseOrderAddressSelectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseOrderAddressSelectionWidget(PurchaseOrderAddressSelectionInputs inputs, QWidget* parent = nullptr);

    // Shows new inputs; a dropdown is made again when its chosen address changed.
    void setInputs(PurchaseOrderAddressSelectionInputs inputs);

    StoreAddressDropdownWidget* invoiceDropdown() const { return m_invoice; }
    StoreAddressDropdownWidget* deliveryDropdown() const { return m_delivery; }
    GlobalTextFieldWidget* nameField() const { return m_name; }
    GlobalTextFieldWidget* addressField() const { return m_address; }
    GlobalTextFieldWidget* postalCodeField() const { return m_postalCode; }
    GlobalTextFieldWidget* cityField() const { return m_city; }
    QWidget* manualFields() const { return m_manual; }

private:
    bool shouldShowInvoiceSection() const;
    bool shouldShowDeliveryDropdown() const;
    void rebuildInvoice();
    void rebuildDelivery();
    void showInputs();
    void edited(const PurchaseOrderDeliveryInfo& info);

    PurchaseOrderAddressSelectionInputs m_inputs;
    QVBoxLayout* m_invoiceSlot = nullptr;
    QVBoxLayout* m_deliverySlot = nullptr;
    QWidget* m_invoiceSection = nullptr;
    QPointer<StoreAddressDropdownWidget> m_invoice;
    QPointer<StoreAddressDropdownWidget> m_delivery;
    QWidget* m_manual = nullptr;
    GlobalTextFieldWidget* m_name = nullptr;
    GlobalTextFieldWidget* m_address = nullptr;
    GlobalTextFieldWidget* m_postalCode = nullptr;
    GlobalTextFieldWidget* m_city = nullptr;
    QString m_shownInvoiceUid;
    QString m_shownDeliveryUid;
    bool m_built = false;
};

} // namespace tallyra
