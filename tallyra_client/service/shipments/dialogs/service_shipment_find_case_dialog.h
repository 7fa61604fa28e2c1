#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/debouncer.h"
#include "data/models/service/service_order.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/shipments/ui_functions/service_shipment_box_actions.h"

class QVBoxLayout;

namespace tallyra {

class GlobalTextFieldSearchWidget;
class ServiceShipmentsOptionsCubit;

struct ServiceShipmentFindCaseState {
    // The last searched text, trimmed.
    QString query;
    AsyncData<QList<ServiceOrder>> results{};

    bool operator==(const ServiceShipmentFindCaseState&) const = default;
};

// The open cases located at the user's store, newest first, 50 at most; a newer search wins.
class ServiceShipmentFindCaseCubit : public Cubit<ServiceShipmentFindCaseState> {
public:
    static constexpr int kPageSize = 50;
    static std::shared_ptr<ServiceShipmentFindCaseCubit> create(TallyraUser user, ServiceRepository repository);
    ServiceShipmentFindCaseCubit(TallyraUser user, ServiceRepository repository);

    QCoro::Task<void> onSearched(QString text);

private:
    TallyraUser m_user;
    ServiceRepository m_repository;
    int m_generation = 0;
};

// Finds a case by number or title among the open cases at the store that are not in the box yet.
class ServiceShipmentFindCaseDialog : public QWidget {
    Q_OBJECT
public:
    static int width();
    static int numberWidth();
    // The picked case, or none.
    static QCoro::Task<std::optional<ServiceOrder>> open(QWidget* context, QSet<QString> boxCaseUids,
                                                         ServiceShipmentBoxContext box,
                                                         std::shared_ptr<ServiceShipmentsOptionsCubit> options);

    ServiceShipmentFindCaseDialog(std::shared_ptr<ServiceShipmentFindCaseCubit> cubit, QSet<QString> boxCaseUids,
                                  std::shared_ptr<ServiceShipmentsOptionsCubit> options,
                                  std::function<void(ServiceOrder)> onPicked, QWidget* parent = nullptr);
    ~ServiceShipmentFindCaseDialog() override;

    GlobalTextFieldSearchWidget* searchField() const { return m_search; }
    QList<QWidget*> tiles() const { return m_tiles; }
    QWidget* resultsView() const { return m_results; }
    void cancelSearch() { m_debouncer.cancel(); }

private:
    void render();

    std::shared_ptr<ServiceShipmentFindCaseCubit> m_cubit;
    QSet<QString> m_boxCaseUids;
    std::shared_ptr<ServiceShipmentsOptionsCubit> m_options;
    std::function<void(ServiceOrder)> m_onPicked;
    SearchDebouncer m_debouncer;
    GlobalTextFieldSearchWidget* m_search = nullptr;
    QVBoxLayout* m_resultsSlot = nullptr;
    QWidget* m_results = nullptr;
    QList<QWidget*> m_tiles;
};

// The scan bar's Find a case: the dialog over the box; a picked case is queued for the box.
QCoro::Task<void> onFindServiceShipmentCase(QWidget* context, ServiceShipmentBoxContext box,
                                            std::shared_ptr<ServiceShipmentsOptionsCubit> options);

} // namespace tallyra
