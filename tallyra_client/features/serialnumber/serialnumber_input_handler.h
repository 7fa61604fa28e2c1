#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "core/state/cubit.h"
#include "data/repository/warehouse_repository.h"
#include "features/serialnumber/serialnumber_input_service.h"

namespace tallyra {

namespace serialnumber_handler {

struct SerialnumberInputState {
    // The request being shown, none between requests.
    std::optional<SerialnumberRequest> serialnumberItem;
    bool operator==(const SerialnumberInputState&) const = default;
};

// Listens to the service from its creation until it is closed.
class SerialnumberInputCubit : public Cubit<SerialnumberInputState> {
    Q_OBJECT
public:
    static std::shared_ptr<SerialnumberInputCubit> create(SerialnumberInputService& service)
    {
        return std::shared_ptr<SerialnumberInputCubit>(new SerialnumberInputCubit(service));
    }
    void close() override;
    void clear() { emit({}); }

private:
    explicit SerialnumberInputCubit(SerialnumberInputService& service);
    QMetaObject::Connection m_subscription;
};

} // namespace serialnumber_handler

// Shows its child unchanged and answers each request of the serial number service with the
// single dialog when one piece is expected, else with the multi dialog.
class SerialnumberInputHandler : public QWidget {
    Q_OBJECT
public:
    SerialnumberInputHandler(QWidget* child, WarehouseRepository warehouses, QWidget* parent = nullptr);
    ~SerialnumberInputHandler() override;

    QWidget* child() const { return m_child; }

private:
    void onStateChanged();
    SerialnumberInputService* m_service;
    WarehouseRepository m_warehouses;
    std::shared_ptr<serialnumber_handler::SerialnumberInputCubit> m_cubit;
    std::optional<SerialnumberRequest> m_previous;
    QWidget* m_child;
};

} // namespace tallyra
