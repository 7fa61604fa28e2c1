#pragma once

// One line of a case opened from its parts: what is known about it, the quantity, the unit price
// with a discount reason and reference, the serial of the removed part, and removing the line.
// A line with a fitted serial offers to replace the fitted unit; the caller then runs the
// replacement, which adds the new line through the add-part dialog and deletes the old one.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/service/service_order_item.h"
#include "data/models/service/service_order_requests.h"

class QLabel;
class QToolButton;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;
class DeviceReasonDropdownWidget;
class FocusNode;
class ServiceOrderCaseCubit;
class ServiceOrderCasePartsCubit;
class ServiceOrderIntakeCautionLineWidget;
struct ServiceOrderPartReplaceOutcome;

enum class ServiceOrderCasePartOutcomeENUM { saved, removed, replaceFittedSerial, closed };

// The line's quantity in hundredths as the field shows it: "2", "1,5", "0,25".
QString serviceOrderCasePartQuantityText(qint64 hundredths);
// A minus (-1) or plus (+1) step on the typed quantity in hundredths.
qint64 serviceOrderCasePartQuantityStep(qint64 hundredths, int direction);

struct ServiceOrderCasePartDialogArgs {
    bool canEdit = false;
    ServiceOrderItem item{};
    // None while unread.
    std::optional<QList<Order>> salesOrders{};
    // The store the part's stock was taken from when another than this device's; else "".
    QString stockStoreName{};
    // Every discount reason of the device.
    QList<DeviceReason> deviceDiscountReasons{};
    std::shared_ptr<ServiceOrderCasePartsCubit> parts{};
};

class ServiceOrderCasePartDialog : public QWidget {
    Q_OBJECT
public:
    struct Flags {
        bool isBilled = false, canRemove = false, canChangePrice = false, canChangeQuantity = false,
             canChangeRemovedSerial = false, canReplaceFittedSerial = false, canSave = false, isReduction = false,
             requiresReason = false, needsReference = false, isDiscountEdited = false, requiresReference = false,
             keepsStoredReference = false, keepsStoredDiscount = false, hasUnsavedEdits = false,
             showsFittedSerialControl = false;
    };

    ServiceOrderCasePartDialog(ServiceOrderCasePartDialogArgs args,
                               std::function<void(ServiceOrderCasePartOutcomeENUM)> onDone, QWidget* parent = nullptr);
    ~ServiceOrderCasePartDialog() override;

    // The outcome, none when dismissed.
    static QCoro::Task<std::optional<ServiceOrderCasePartOutcomeENUM>> open(const QWidget* context,
                                                                            ServiceOrderCasePartDialogArgs args);

    Flags flags() const;
    bool isBusy() const { return m_saving || m_removing; }
    void save();
    void remove();
    void stepQuantity(int direction);

    // The shown detail lines, in order.
    QList<QString> detailLines() const;
    GlobalTextFieldWidget* quantityField() const { return m_quantity; }
    GlobalTextFieldWidget* priceField() const { return m_price; }
    GlobalTextFieldWidget* referenceField() const { return m_reference; }
    GlobalTextFieldWidget* removedSerialField() const { return m_removedSerial; }
    // The reason dropdown, null until a reduction asks for it.
    QWidget* reasonDropdown() const;
    GlobalButton* fittedSerialButton() const { return m_fittedSerial; }
    GlobalButton* minusButton() const { return m_minus; }
    GlobalButton* plusButton() const { return m_plus; }
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    GlobalButton* closeButton() const { return m_close; }
    GlobalButton* removeButton() const { return m_remove; }
    ServiceOrderIntakeCautionLineWidget* errorLine() const { return m_errorLine; }
    QWidget* quantityValueRow() const { return m_quantityRow; }
    QWidget* priceValueRow() const { return m_priceRow; }
    // The control the dialog opens on.
    QWidget* initialFocus() const;
    const QString& currentReasonCode() const { return m_reasonCode; }
    void setReasonCode(const QString& code);

private:
    void build();
    void render();
    void done(ServiceOrderCasePartOutcomeENUM outcome);
    QList<DeviceReason> reasonItems() const;
    static QCoro::Task<void> saving(QPointer<ServiceOrderCasePartDialog> self);
    static QCoro::Task<void> removing(QPointer<ServiceOrderCasePartDialog> self);

    ServiceOrderCasePartDialogArgs m_args;
    std::function<void(ServiceOrderCasePartOutcomeENUM)> m_onDone;
    // The device's discount reasons that are not price reductions.
    QList<DeviceReason> m_discountReasons;
    qint64 m_currentPrice = 0;
    QString m_reasonCode;
    bool m_reasonJustPicked = false;
    bool m_saving = false;
    bool m_removing = false;
    std::optional<QString> m_error;
    bool m_rendering = false;
    ServiceOrderItemUpdate m_pendingUpdate{};

    QWidget* m_detailsBox = nullptr;
    QList<QLabel*> m_details;
    GlobalButton* m_fittedSerial = nullptr;
    QWidget* m_removedSerialRow = nullptr;
    GlobalTextFieldWidget* m_removedSerial = nullptr;
    QWidget* m_quantityEdit = nullptr;
    GlobalButton* m_minus = nullptr;
    GlobalTextFieldWidget* m_quantity = nullptr;
    GlobalButton* m_plus = nullptr;
    QWidget* m_quantityRow = nullptr;
    GlobalTextFieldWidget* m_price = nullptr;
    QWidget* m_priceRow = nullptr;
    QWidget* m_lineTotalRow = nullptr;
    QWidget* m_originalPriceRow = nullptr;
    DeviceReasonDropdownWidget* m_reason = nullptr;
    QString m_reasonShape;
    GlobalTextFieldWidget* m_reference = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_errorLine = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_save = nullptr;
    GlobalButton* m_close = nullptr;
    GlobalButton* m_remove = nullptr;
    FocusNode* m_priceNode = nullptr;
    FocusNode* m_reasonNode = nullptr;
    FocusNode* m_referenceNode = nullptr;
    FocusNode* m_saveNode = nullptr;
    QWidget* m_reasonHolder = nullptr;
};

// Opens the line's dialog with what the case controller holds; closed when it is dismissed.
QCoro::Task<ServiceOrderCasePartOutcomeENUM>
onOpenServiceOrderCasePart(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                           std::shared_ptr<ServiceOrderCasePartsCubit> parts, ServiceOrderItem item);

// Another unit in place of the line's fitted one; none when it stopped before anything was written.
QCoro::Task<std::optional<ServiceOrderPartReplaceOutcome>>
onReplaceServiceOrderCasePartSerial(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                    std::shared_ptr<ServiceOrderCasePartsCubit> parts, ServiceOrderItem item);

} // namespace tallyra
