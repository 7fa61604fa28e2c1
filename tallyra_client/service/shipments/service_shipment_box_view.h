/*
 * Declares the view of one open box, which is a QWidget and also the ServiceShipmentScanHost that
 * answers whether scans are taken and receives their text. The view keeps its box context, a
 * revision number and the last state it holds as shown, and has separate render steps for waiting,
 * content, header and footer. The child widgets are reached through plain pointers that start out
 * null, so the accessors can hand out null.
 */
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/rules/service_shipment_acts.h"
#include "service/shipments/scan/service_shipment_scan_capture.h"
#include "service/shipments/ui_functions/service_shipment_box_actions.h"

// Only pointers and shared_ptr to these types are used here, so their names are enough. Code that
// calls into them has to include their own headers.
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalIgnoreScan;
class ServiceShipmentCasesWidget;
class ServiceShipmentScanBarWidget;
class ServiceShipmentTicksCubit;
class ServiceShipmentsOptionsCubit;

// One open box: the header with its facts and buttons, the scan bar while the box takes scans,
// its cases and the footer with Send, or with Tick all, Clear ticks and Receive. Every action
// gives the focus back to the scan field when it ends.
class ServiceShipmentBoxView : public QWidget, public ServiceShipmentScanHost {
    Q_OBJECT
public:
    ServiceShipmentBoxView(ServiceShipmentBoxContext box, std::shared_ptr<ServiceShipmentsOptionsCubit> options,
                           std::shared_ptr<ServiceShipmentTicksCubit> ticks, std::function<void()> onClose,
                           QWidget* parent = nullptr);
    ~ServiceShipmentBoxView() override;

    // A new revision reads the box again.
    void setRevision(int revision);

    bool takesScans() const override;
    void onScanned(const QString& text) override;

    std::optional<ServiceShipmentActs> acts() const;
    // This is a reference into m_box and lasts no longer than the view. Copy the shared_ptr where
    // the cubit must outlive it, for example in a callback.
    const std::shared_ptr<ServiceShipmentCubit>& cubit() const { return m_box.cubit; }
    // Dereferences m_scan without a test, so it may be called only once the capture has been set.
    ServiceShipmentScanCapture& scan() { return *m_scan; }
    ServiceShipmentScanBarWidget* scanBar() const { return m_scanBar; }
    ServiceShipmentCasesWidget* cases() const { return m_cases; }
    GlobalButton* sendButton() const { return m_send; }
    GlobalButton* receiveButton() const { return m_receive; }
    GlobalButton* tickAllButton() const { return m_tickAll; }
    GlobalButton* clearTicksButton() const { return m_clearTicks; }
    QWidget* header() const { return m_header; }
    // Follows m_ignore alone; m_waitingIgnore does not count here. Both are QPointers, so the
    // answer turns false by itself when the widget is destroyed.
    bool suppressesScans() const { return m_ignore != nullptr; }
    std::optional<QString> saleUid() const { return m_saleUid; }
    void onSaleReadyPressed(const ServiceShipmentItem& item);

private:
    void render();
    void renderWaiting(const ServiceShipmentState& s);
    void renderContent(const ServiceShipmentState& s);
    void renderHeader(const ServiceShipmentState& s, const ServiceShipmentActs& acts);
    QWidget* buildFooter(const ServiceShipmentState& s, const ServiceShipmentActs& acts);
    void placeSuppressor();
    void showMessages(const ServiceShipmentState& previous, const ServiceShipmentState& now);
    void runThenScan(QCoro::Task<void> action, const QString& name);
    bool sendWaits(const ServiceShipmentState& s) const;

    ServiceShipmentBoxContext m_box;
    std::shared_ptr<ServiceShipmentsOptionsCubit> m_options;
    std::shared_ptr<ServiceShipmentTicksCubit> m_ticks;
    std::function<void()> m_onClose;
    ServiceShipmentScanCapture* m_scan = nullptr;
    // Held by value, so it stays as it was while the cubit's own state moves on and the two can be
    // compared.
    ServiceShipmentState m_shown;
    int m_revision = 0;
    std::optional<QString> m_saleUid;
    bool m_focusedOnce = false;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_waiting = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_headerSlot = nullptr;
    QWidget* m_header = nullptr;
    // The header's count of boxed cases, set again in place.
    QLabel* m_headerCount = nullptr;
    QString m_headerShape;
    ServiceShipmentScanBarWidget* m_scanBar = nullptr;
    ServiceShipmentCasesWidget* m_cases = nullptr;
    QString m_footerShape;
    GlobalButton* m_send = nullptr;
    GlobalButton* m_receive = nullptr;
    GlobalButton* m_tickAll = nullptr;
    GlobalButton* m_clearTicks = nullptr;
    QPointer<GlobalIgnoreScan> m_ignore;
    QPointer<GlobalIgnoreScan> m_waitingIgnore;
};

} // namespace tallyra
