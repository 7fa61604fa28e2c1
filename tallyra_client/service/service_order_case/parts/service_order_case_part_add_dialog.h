#pragma once

// What a new line of a case needs beyond its product: the warehouse or the supplier for a stock
// product, the order item reference when the product requires one, and per unit the serial of
// the part put in and of the part taken out. Submitting writes one line per unit; written units
// lock and say so, a refused unit says why, and the dialog closes once every unit is written.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/scan_detector.h"
#include "data/models/product/store_product.h"
#include "data/models/tallyra_user.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/orders/order_item_reference_util.h"
#include "service/service_order_case/parts/service_order_case_part_add_cubit.h"
#include "service/service_order_case/rules/service_order_case_records.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalDropDownButtonBase;

class GlobalPhoneNumberInputWidget;
class GlobalTextFieldWidget;
class ServiceOrderIntakeCautionLineWidget;

struct ServiceOrderCasePartAddArgs {
    bool severalUnitsAllowed = true;
    bool asksSerials = false;
    ServiceOrderPartUnitSender sendUnit{};
    // The store in which the case is viewed.
    QString storeUid{};
    StoreProduct product{};
    QList<QString> caseSerials{};
    char32_t submitIcon = 0;
    QString submitLabel{};
    QString title{};
    // None for a product that takes no stock.
    std::optional<ServiceOrderPartWarehouseChoice> warehouseChoice{};
    QString initialOrderItemReferenceValue{};
    QString initialRemovedSerialNumber{};
    bool isLineFromSupplier = false;
    QString lineWarehouseUid{};
};

// One choice of the source field: a warehouse, or none for the supplier.
struct ServiceOrderCasePartSourceOption {
    std::optional<WarehouseAccess> warehouse{};
    bool operator==(const ServiceOrderCasePartSourceOption&) const = default;
};

class ServiceOrderCasePartAddView : public QWidget {
    Q_OBJECT
public:
    enum class FirstFocus { warehouse, reference, serial, submit };

    // onClosed: whether a line was written.
    ServiceOrderCasePartAddView(ServiceOrderCasePartAddArgs args, std::shared_ptr<ServiceOrderCasePartAddCubit> cubit,
                                std::shared_ptr<ServiceOrderCasePartWarehouseCubit> stock,
                                std::function<void(bool)> onClosed, QWidget* parent = nullptr);
    ~ServiceOrderCasePartAddView() override;

    // Builds the dialog's state holders from the arguments.
    static std::shared_ptr<ServiceOrderCasePartAddCubit> makeCubit(const ServiceOrderCasePartAddArgs& args,
                                                                   WarehouseRepository warehouses, TallyraUser user);

    const std::shared_ptr<ServiceOrderCasePartAddCubit>& cubit() const { return m_cubit; }
    FirstFocus firstFocus() const { return m_firstFocus; }
    // The control the dialog opens on.
    QWidget* initialFocus() const;
    GlobalDropDownButtonBase* sourceField() const;
    // The reference input: a text field, or the phone field for a phone number (the other is null).
    GlobalTextFieldWidget* referenceField() const { return m_reference; }
    GlobalPhoneNumberInputWidget* referencePhoneField() const { return m_referencePhone; }
    GlobalTextFieldWidget* quantityField() const { return m_quantity; }
    GlobalTextFieldWidget* serialField(int index) const;
    GlobalTextFieldWidget* removedSerialField(int index) const;
    int unitRowCount() const { return int(m_rows.size()); }
    GlobalButton* submitButton() const { return m_submit; }
    // Cancel while no unit is written, Close after.
    GlobalButton* closeButton() const { return m_cubit->state().hasAddedUnits() ? m_close : m_cancel; }
    bool isScanSuppressed() const { return m_ignoreScan != nullptr; }
    // The labels a source option shows, for tests.
    QString sourceLabel(const ServiceOrderCasePartSourceOption& option) const;
    QString stockLabel(const ServiceOrderCasePartSourceOption& option) const;

    void submit();
    void closeAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kMaxBodyHeight = 560;
    void fitScroll();
    struct UnitRow {
        QWidget* row = nullptr;
        GlobalTextFieldWidget* serial = nullptr;
        GlobalTextFieldWidget* removed = nullptr;
        QLabel* added = nullptr;
        ServiceOrderIntakeCautionLineWidget* refusal = nullptr;
    };

    void onStateChanged();
    void render();
    void syncUnitRows();
    void rebuildSource();
    QString sourceShape() const;
    bool isReferenceValid() const;
    bool asksQuantity() const;
    void focusAfterFrame(std::function<QWidget*()> target);
    void focusFirstOwedSerial();
    std::optional<int> nextOwedUnitIndex(int after) const;
    void focusFirstInvalidField(bool referenceValid);
    QWidget* nextFieldToFill() const;
    void onUnitEnter(int index);
    void onFocusChanged(QWidget* now);
    QString referenceText() const;
    QWidget* referenceInput() const;
    QWidget* referenceEditor() const;

    ServiceOrderCasePartAddArgs m_args;
    std::shared_ptr<ServiceOrderCasePartAddCubit> m_cubit;
    std::shared_ptr<ServiceOrderCasePartWarehouseCubit> m_stock;
    std::function<void(bool)> m_onClosed;
    ServiceOrderCasePartAddState m_shown;
    QList<WarehouseAccess> m_warehouses;
    ParsedOrderItemReference m_referenceFormat;
    FirstFocus m_firstFocus = FirstFocus::submit;
    bool m_closed = false;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_stale = nullptr;
    QWidget* m_sourceSlot = nullptr;
    // The source field, held by its base widget so that this header needs no dropdown header.
    QPointer<QWidget> m_sourceWidget;
    QPointer<QWidget> m_sourceHolder;
    QString m_sourceShapeShown;
    bool m_sourceRebuildPending = false;
    QLabel* m_referencePrompt = nullptr;
    GlobalTextFieldWidget* m_reference = nullptr;
    GlobalPhoneNumberInputWidget* m_referencePhone = nullptr;
    QWidget* m_referenceRead = nullptr;
    QLabel* m_referenceReadValue = nullptr;
    GlobalTextFieldWidget* m_quantity = nullptr;
    QWidget* m_unitsBox = nullptr;
    QVBoxLayout* m_unitsColumn = nullptr;
    QList<UnitRow> m_rows;
    ServiceOrderIntakeCautionLineWidget* m_formRefusal = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_close = nullptr;
    GlobalButton* m_submit = nullptr;
    QPointer<GlobalIgnoreScan> m_ignoreScan;
};

class ServiceOrderCasePartAddDialog {
public:
    // True when at least one line was written.
    static QCoro::Task<bool> open(const QWidget* context, ServiceOrderCasePartAddArgs args,
                                  WarehouseRepository warehouses, StockRepository stock, TallyraUser user);
};

} // namespace tallyra
