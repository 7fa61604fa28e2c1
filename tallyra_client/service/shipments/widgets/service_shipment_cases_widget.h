#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_configuration.h"
#include "data/models/service/service_shipment.h"
#include "service/shipments/rules/service_shipment_acts.h"
#include "service/shipments/rules/service_shipment_scan_feedback.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class ServiceShipmentCaseRows;
class ServiceShipmentCaseRowWidget;
class ServiceShipmentTickBoxWidget;

// Fixed widths of the cases table.
struct ServiceShipmentCasesTableFlex {
    static int number();
    static int action();
};

struct ServiceShipmentCasesInputs {
    ServiceShipment shipment;
    ServiceShipmentActs acts;
    QList<QString> ticks;
    std::function<std::optional<ServiceStatus>(const QString&)> serviceStatusFor;
    std::optional<QString> writingUid;
    std::optional<QString> arrivalStatusUid;
    std::optional<QString> arrivalStatusProblem;
    bool readingArrivalStatus = false;
    std::optional<QString> saleUid;
    std::optional<ServiceShipmentScanFeedback> scanFeedback;
};

struct ServiceShipmentCasesActions {
    std::function<void(const ServiceShipmentItem&)> open;
    std::function<QCoro::Task<void>(ServiceShipmentItem)> openByKeyboard;
    std::function<void(const QString& uid, bool ticked)> tick;
    std::function<void(const QString& uid, bool ticked)> tickByKeyboard;
    std::function<void(bool all)> tickAll;
    std::function<void(const ServiceShipmentItem&)> takeOut;
    std::function<void(const ServiceShipmentItem&)> takeBack;
    std::function<void(const ServiceShipmentItem&)> saleAction;
};

// The cases of one box: number, title, direction, status, received state and the one action the
// user may take, with a tick per remaining case while the box is received; the row a scan
// answered flashes and scrolls into view; rows are worked from the keyboard.
class ServiceShipmentCasesWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceShipmentCasesWidget(ServiceShipmentCasesActions actions, QWidget* parent = nullptr);
    ~ServiceShipmentCasesWidget() override;

    // 48 times the size factor, and 12.
    static double rowHeight();

    void setInputs(ServiceShipmentCasesInputs inputs);
    // The footer under the rows; the table takes it over.
    void setFooter(QWidget* footer);

    ServiceShipmentCaseRowWidget* rowOf(const QString& uid) const;
    std::optional<QString> flashedUid() const;
    ServiceShipmentTickBoxWidget* tickAllBox() const { return m_tickAll; }
    QWidget* emptyView() const { return m_empty; }
    QScrollArea* scrollArea() const { return m_scroll; }
    ServiceShipmentCaseRows& rows() { return *m_rows; }

private:
    struct Shape;
    // What a row's cells were built from; its background (flash, tick) is set apart.
    struct RowShape {
        QString common;
        std::size_t item = 0;
        bool tickable = false;
        bool ticked = false;
        bool writingThis = false;
        bool writingOther = false;
        bool saleThis = false;
        QString status;
        bool operator==(const RowShape&) const = default;
    };
    void render();
    void renderHeader(const Shape& shape);
    std::optional<QColor> rowBackground(const ServiceShipmentItem& item, bool ticked, bool flashed) const;
    // The flash moved: the rows it left and reached get their background again.
    void showFlash();
    void renderRow(const ServiceShipmentItem& item, const Shape& shape);
    QWidget* receivedCell(const ServiceShipmentItem& item, bool ticked, const Shape& shape) const;
    // The row's pointer and keyboard actions for its case and tick.
    void bindRow(ServiceShipmentCaseRowWidget* row, const ServiceShipmentItem& item, bool tickable, bool ticked);

    ServiceShipmentCasesActions m_actions;
    ServiceShipmentCasesInputs m_inputs;
    std::unique_ptr<ServiceShipmentCaseRows> m_rows;
    QWidget* m_header = nullptr;
    ServiceShipmentTickBoxWidget* m_tickAll = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_rowsBox = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_footerBox = nullptr;
    QString m_headerShape;
    QHash<QString, RowShape> m_rowShapes;
    // The part of every row's shape that the table's inputs give, worked out once per render.
    QString m_rowsCommon;
    QString m_order;
    // The row whose background shows the flash.
    std::optional<QString> m_shownFlash;
};

// A check box that takes no focus: ticked, empty, or mixed (none).
class ServiceShipmentTickBoxWidget : public QWidget {
    Q_OBJECT
public:
    ServiceShipmentTickBoxWidget(std::optional<bool> value, std::function<void()> onPressed, QWidget* parent = nullptr);
    std::optional<bool> value() const { return m_value; }
    void setState(std::optional<bool> value, std::function<void()> onPressed);
    void press();
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<bool> m_value;
    std::function<void()> m_onPressed;
};

} // namespace tallyra
