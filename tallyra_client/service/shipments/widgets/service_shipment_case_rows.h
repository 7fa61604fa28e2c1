#pragma once

#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "service/shipments/rules/service_shipment_scan_feedback.h"

#include <QScrollArea>

namespace tallyra {

// One focusable row of a shipment's cases: Enter, Space and their repeats go to the table, a
// press to its tap action. Its cells are replaced as the case changes; the row itself stays.
class ServiceShipmentCaseRowWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    explicit ServiceShipmentCaseRowWidget(const QString& uid, QWidget* parent = nullptr);
    const QString& uid() const { return m_uid; }
    void setBackground(std::optional<QColor> color);
    std::optional<QColor> background() const { return m_background; }

    std::function<KeyResult()> onEnter;
    std::function<KeyResult()> onSpace;
    std::function<void()> onTap;

    // Rows are of a fixed height: their cells' text is not measured again to lay out the table.
    bool hasHeightForWidth() const override { return false; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_uid;
    std::optional<QColor> m_background;
};

// The row mechanics shared by the cases table of a box and the table of cases at external
// workshops: rows kept by case uid for the table's life, the flash of the row a scan answered
// (1.5 s on the app's clock, scrolled into view), and the keyboard rules of a row.
class ServiceShipmentCaseRows {
public:
    static constexpr int kFlashMs = 1500;

    explicit ServiceShipmentCaseRows(QWidget* table);
    ~ServiceShipmentCaseRows();

    // The row of the uid, made on first use.
    ServiceShipmentCaseRowWidget* row(const QString& uid);
    ServiceShipmentCaseRowWidget* existingRow(const QString& uid) const { return m_rows.value(uid); }
    void setScrollArea(QScrollArea* scroll) { m_scroll = scroll; }

    // Flashes the row of a new answer that names a case; the same turn again flashes nothing.
    void flashScanned(const std::optional<ServiceShipmentScanFeedback>& feedback);
    std::optional<QString> flashedUid() const { return m_flashed; }
    std::function<void()> onFlashChanged;

    // Awaits the open; then gives the focus back to the row when nothing else holds it.
    QCoro::Task<void> openCaseByKeyboard(QString uid, QCoro::Task<void> open);
    KeyResult onRowEnter(const QString& uid, const std::function<void()>& open, const std::function<void()>& toggle);
    KeyResult onRowSpace(const QString& uid, const std::function<void()>& toggle);
    static KeyResult onRowKeyRepeated(const QKeyEvent& event);

private:
    void scrollToRow(const QString& uid);

    QPointer<QWidget> m_table;
    QPointer<QScrollArea> m_scroll;
    QHash<QString, QPointer<ServiceShipmentCaseRowWidget>> m_rows;
    std::optional<QString> m_flashed;
    std::optional<int> m_lastTurn;
    TimerHandle m_flashTimer;
};

} // namespace tallyra
