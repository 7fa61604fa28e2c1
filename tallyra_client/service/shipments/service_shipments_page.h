#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/root/app_root.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class ServiceIntakeIdempotencyKeys;
class ServiceShipmentBoxView;
class ServiceShipmentExternalCasesCubit;
class ServiceShipmentExternalCasesView;
class ServiceShipmentTicksCubit;
class ServiceShipmentsCubit;
class ServiceShipmentsOptionsCubit;
class ServiceShipmentsToolbarWidget;

// What another part of the app asks the shipments page to show; compared by identity, so every
// call makes a new one.
struct ServiceShipmentsOpenRequest {
    ServiceShipmentsViewENUM view = ServiceShipmentsViewENUM::notSent;
    // The box to open at once; none shows the list.
    std::optional<QString> serviceShipmentUid;
};
using ServiceShipmentsOpenRequestPtr = std::shared_ptr<const ServiceShipmentsOpenRequest>;

struct ServiceShipmentsPageServices {
    ServiceRepository repository;
    TallyraUser user;
    // The app-wide ticks holder.
    std::shared_ptr<ServiceShipmentTicksCubit> ticks;
};

// The store's shipment boxes by view (not sent, sent, incoming, at external workshops), or one
// open box; creates boxes (Ctrl+N) and opens the service inbox (Ctrl+I).
class ServiceShipmentsPage : public QWidget {
    Q_OBJECT
public:
    ServiceShipmentsPage(ServiceShipmentsPageServices services, ServiceShipmentsOpenRequestPtr request = nullptr,
                         QWidget* parent = nullptr);
    ~ServiceShipmentsPage() override;

    // The page shown again with a request: handled when it is not the one handled last.
    void setRequest(ServiceShipmentsOpenRequestPtr request);

    const std::shared_ptr<ServiceShipmentsOptionsCubit>& options() const { return m_options; }
    const std::shared_ptr<ServiceShipmentsCubit>& list() const { return m_list; }
    const std::shared_ptr<ServiceShipmentExternalCasesCubit>& externalCases() const { return m_external; }
    std::optional<QString> openBoxUid() const { return m_openBox; }
    int boxRevision() const { return m_boxRevision; }
    ServiceShipmentBoxView* boxView() const;
    QWidget* listView() const { return m_listView; }
    ServiceShipmentExternalCasesView* externalCasesView() const;
    ServiceShipmentsToolbarWidget* toolbar() const { return m_toolbar; }
    // The page's rows: 48 times the size factor, and 12.
    static double rowHeight();

    void openShipment(const QString& serviceShipmentUid);
    void closeBox();
    void onCaseChanged();
    void onCreatePressed();
    void openInbox();

    // The page this window shows now, if any.
    static ServiceShipmentsPage* shownIn(const QWidget* context);

private:
    void render();
    void renderBody();
    void handle(ServiceShipmentsOpenRequestPtr request, bool first);
    void dropRequestAfterFrame();
    ServiceShipmentsViewENUM view() const;

    ServiceShipmentsPageServices m_services;
    std::shared_ptr<ServiceShipmentsOptionsCubit> m_options;
    std::shared_ptr<ServiceShipmentsCubit> m_list;
    std::shared_ptr<ServiceShipmentExternalCasesCubit> m_external;
    std::shared_ptr<ServiceIntakeIdempotencyKeys> m_keys;
    ServiceShipmentsOpenRequestPtr m_handled;
    std::optional<QString> m_openBox;
    int m_boxRevision = 0;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<ServiceShipmentBoxView> m_boxView;
    QPointer<QWidget> m_listView;
    QPointer<ServiceShipmentExternalCasesView> m_externalView;
    QPointer<ServiceShipmentsToolbarWidget> m_toolbar;
    QString m_shownBody;
};

// The title with New shipment and the inbox button, and the view tabs with Show received.
class ServiceShipmentsToolbarWidget : public QWidget {
    Q_OBJECT
public:
    ServiceShipmentsToolbarWidget(std::shared_ptr<ServiceShipmentsCubit> list,
                                  std::shared_ptr<ServiceShipmentsOptionsCubit> options, std::function<void()> onCreate,
                                  std::function<void()> onCaseChanged, QWidget* parent = nullptr);
    GlobalButton* createButton() const { return m_create; }
    QWidget* tabs() const { return m_tabs; }
    QWidget* showReceived() const { return m_showReceived; }
    // The labels of the tabs as shown.
    QStringList tabLabels() const { return m_labels; }

private:
    void renderTabs();

    std::shared_ptr<ServiceShipmentsCubit> m_list;
    std::shared_ptr<ServiceShipmentsOptionsCubit> m_options;
    GlobalButton* m_create = nullptr;
    QVBoxLayout* m_tabsSlot = nullptr;
    QWidget* m_tabs = nullptr;
    QWidget* m_showReceived = nullptr;
    QStringList m_labels;
    QString m_tabsShape;
};

// Makes the shipments page the active main page with a new request: the page shown already
// takes it; else the page is built for it. Completes at once.
void onOpenServiceShipmentsPage(QWidget* context, ServiceShipmentsViewENUM view,
                                std::optional<QString> serviceShipmentUid = std::nullopt);

// The page for the menu row and for requests; the app registers it with the page's services,
// none once the run's are gone (then no page is built).
struct ServiceShipmentsPageRegistration {
    std::function<std::optional<ServiceShipmentsPageServices>()> services;
};

} // namespace tallyra
