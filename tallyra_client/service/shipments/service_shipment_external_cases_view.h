/*
 * Declares the widget for cases at external workshops. It draws on three shared cubits, for the
 * cases, the page's options and the ticks, and also acts as the scan host, so a scan and a click
 * on a tick box lead to the same screen. The table has its own render step beside the general one,
 * with a remembered shape string and the statuses last shown.
 */
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "service/shipments/scan/service_shipment_scan_capture.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalIgnoreScan;
class GlobalTextFieldWidget;
class ServiceShipmentCaseRows;
class ServiceShipmentExternalCasesCubit;
class ServiceShipmentScanBarWidget;
class ServiceShipmentTickBoxWidget;
class ServiceShipmentTicksCubit;
class ServiceShipmentsOptionsCubit;

// Fixed widths of the table of cases at external workshops.
struct ServiceShipmentExternalCasesTableFlex {
    static int number();
    static int note();
};

// The cases this store has at external workshops: ticked by scan or by hand, a note per ticked
// case, and received back together.
class ServiceShipmentExternalCasesView : public QWidget, public ServiceShipmentScanHost {
    Q_OBJECT
public:
    ServiceShipmentExternalCasesView(std::shared_ptr<ServiceShipmentExternalCasesCubit> cubit,
                                     std::shared_ptr<ServiceShipmentsOptionsCubit> options,
                                     std::shared_ptr<ServiceShipmentTicksCubit> ticks,
                                     std::function<void(const QString&)> onShipmentOpened, QWidget* parent = nullptr);
    // Declared here and defined elsewhere because ServiceShipmentCaseRows is just
    // forward-declared, and unique_ptr needs the complete type to delete it.
    ~ServiceShipmentExternalCasesView() override;

    bool takesScans() const override;
    void onScanned(const QString& text) override;
    bool takesScanInField(const QString& text) const override;

    // Dereferences m_scan, which starts as null, so it may be called once the capture has been
    // set.
    ServiceShipmentScanCapture& scan() { return *m_scan; }
    ServiceShipmentScanBarWidget* scanBar() const { return m_scanBar; }
    GlobalButton* receiveButton() const { return m_receive; }
    GlobalButton* tickAllButton() const { return m_tickAll; }
    GlobalButton* clearTicksButton() const { return m_clearTicks; }
    ServiceShipmentTickBoxWidget* tickAllBox() const { return m_tickAllBox; }
    // The note field of a trip, when shown.
    GlobalTextFieldWidget* noteField(const QString& tripKey) const;
    QWidget* rowOf(const QString& serviceOrderUid) const;
    std::optional<QString> flashedUid() const;
    // Derived from the guarded pointer: when the GlobalIgnoreScan object is destroyed, the answer
    // turns false by itself.
    bool suppressesScans() const { return m_ignore != nullptr; }

private:
    void render();
    void renderTable();
    void placeSuppressor();

    std::shared_ptr<ServiceShipmentExternalCasesCubit> m_cubit;
    std::shared_ptr<ServiceShipmentsOptionsCubit> m_options;
    std::shared_ptr<ServiceShipmentTicksCubit> m_ticks;
    std::function<void(const QString&)> m_onShipmentOpened;
    ServiceShipmentScanCapture* m_scan = nullptr;
    std::unique_ptr<ServiceShipmentCaseRows> m_rows;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_waiting = nullptr;
    QWidget* m_content = nullptr;
    ServiceShipmentScanBarWidget* m_scanBar = nullptr;
    QVBoxLayout* m_tableSlot = nullptr;
    QWidget* m_table = nullptr;
    QString m_tableShape;
    ServiceShipmentTickBoxWidget* m_tickAllBox = nullptr;
    GlobalButton* m_receive = nullptr;
    GlobalButton* m_tickAll = nullptr;
    GlobalButton* m_clearTicks = nullptr;
    // Note fields by trip key. The QPointers turn null when a field is deleted with its table, so
    // an entry can exist without a field.
    QHash<QString, QPointer<GlobalTextFieldWidget>> m_notes;
    QPointer<GlobalIgnoreScan> m_ignore;
    bool m_focusedOnce = false;
    // Both statuses are kept as int and start at -1, before one has been stored.
    int m_shownCasesStatus = -1;
    int m_shownRefreshStatus = -1;
};

} // namespace tallyra
