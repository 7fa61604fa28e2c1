#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "data/models/service/service_shipment.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/shipments/cubit/service_shipment_create_cubit.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;
class ServiceIntakeIdempotencyKeys;
class ServiceShipmentReceiverPickerWidget;
class ServiceShipmentsCubit;
class ServiceShipmentsOptionsCubit;

// What the create dialog needs of its page.
struct ServiceShipmentCreatePage {
    ServiceRepository repository;
    TallyraUser user;
    std::shared_ptr<ServiceShipmentsOptionsCubit> options;
    std::shared_ptr<ServiceIntakeIdempotencyKeys> keys;
    // The page's list, shown afresh when a create may have happened unseen; may be null.
    std::shared_ptr<ServiceShipmentsCubit> list{};
};

// A new, empty box: its receiver, tracking number and note. Cannot be closed while the create runs.
class ServiceShipmentCreateDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kTouchWidth = 640;
    static int width();

    static QCoro::Task<ServiceShipmentCreateEnd> open(QWidget* context, ServiceShipmentCreatePage page);

    ServiceShipmentCreateDialog(std::shared_ptr<ServiceShipmentsOptionsCubit> options,
                                std::shared_ptr<ServiceShipmentCreateCubit> create, QString ownStoreUid,
                                std::function<void(ServiceShipment)> onCreated, QWidget* parent = nullptr);
    ~ServiceShipmentCreateDialog() override;

    void submit();
    bool canCreate() const;
    bool isCreating() const;

    // The picker, none while another receiver view shows.
    ServiceShipmentReceiverPickerWidget* picker() const { return m_picker; }
    QWidget* receiverField() const { return m_receiver; }
    GlobalTextFieldWidget* trackingField() const { return m_tracking; }
    GlobalTextFieldWidget* noteField() const { return m_note; }
    GlobalButton* submitButton() const { return m_submit; }
    GlobalButton* cancelButton() const { return m_cancel; }
    // Asked by the frame and the Cancel button.
    std::function<void()> onCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Lists;
    // Both buttons as wide as the wider label with its hint needs.
    void evenButtons();
    Lists lists() const;
    std::optional<QString> chosenUid(const Lists& lists) const;
    void render();
    void renderReceiver();
    void onCreateChanged();

    std::shared_ptr<ServiceShipmentsOptionsCubit> m_options;
    std::shared_ptr<ServiceShipmentCreateCubit> m_create;
    QString m_ownStoreUid;
    std::function<void(ServiceShipment)> m_onCreated;
    std::optional<ServiceShipmentReceiverKindENUM> m_kind;
    std::optional<QString> m_storeUid;
    std::optional<QString> m_externalWorkshopUid;
    bool m_showsRequired = false;
    bool m_pickerShown = false;
    AsyncStatus m_shownWrite = AsyncStatus::idle;
    QString m_receiverShape;

    QVBoxLayout* m_receiverSlot = nullptr;
    QWidget* m_receiver = nullptr;
    ServiceShipmentReceiverPickerWidget* m_picker = nullptr;
    GlobalTextFieldWidget* m_tracking = nullptr;
    GlobalTextFieldWidget* m_note = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_submit = nullptr;
};

// Shows the create dialog with the page out of focus; when it ends without a box but the create
// may have happened, the list shows the not-sent view afresh.
QCoro::Task<std::optional<ServiceShipment>> onCreateServiceShipment(QWidget* context, ServiceShipmentCreatePage page);

} // namespace tallyra
