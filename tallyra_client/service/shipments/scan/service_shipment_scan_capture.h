#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/scan_detector.h"

namespace tallyra {

class GlobalTextFieldWidget;

// Marks its one text field as one that takes scans: a scan made in it is the view's when the view
// agrees (takesScanInField), else it is typed into the field.
class ServiceShipmentScanTakingField : public QWidget {
    Q_OBJECT
public:
    // onChanged is what the field calls on every change; it is called again with the restored text.
    ServiceShipmentScanTakingField(GlobalTextFieldWidget* field, std::function<void(const QString&)> onChanged,
                                   QWidget* parent = nullptr);
    GlobalTextFieldWidget* field() const { return m_field; }
    void changed(const QString& text) const
    {
        if (m_onChanged)
            m_onChanged(text);
    }

private:
    GlobalTextFieldWidget* m_field;
    std::function<void(const QString&)> m_onChanged;
};

// What a view that takes scans tells its capture.
class ServiceShipmentScanHost {
public:
    virtual ~ServiceShipmentScanHost() = default;
    virtual bool takesScans() const = 0;
    // The text as captured, untrimmed.
    virtual void onScanned(const QString& text) = 0;
    // Whether a burst typed into a scan-taking field is taken out of it as a scan.
    virtual bool takesScanInField(const QString& text) const
    {
        Q_UNUSED(text);
        return true;
    }
};

// The keyboard side of a view that takes scans: the scan area around its content, registered as a
// place that takes whole scans while the view is in front and takes scans (the app's scan detector
// tells scanner bursts from typing, wherever the focus is in the area), the focus flags that place
// the scan suppressor, and the return of the focus to the scan field after actions.
class ServiceShipmentScanCapture : public QObject {
    Q_OBJECT
public:
    ServiceShipmentScanCapture(QWidget* view, ServiceShipmentScanHost& host);
    ~ServiceShipmentScanCapture() override;

    // Wraps the view's content; scans made while a control inside has the focus are the view's.
    QWidget* scanArea(QWidget* child);
    QWidget* scanAreaWidget() const { return m_area; }
    // The field of the scan bar, kept by the view.
    void setScanField(GlobalTextFieldWidget* field);
    GlobalTextFieldWidget* scanField() const;

    void refocusScanField();
    // Awaits the action; then, after the current frame and while the view is shown, the scan field.
    QCoro::Task<void> thenScan(QCoro::Task<void> action);
    // Runs the action without awaiting it and moves the focus to the scan field at once.
    void thenScanNow(const std::function<void()>& action);
    // Clears the field, keeps the focus there and hands the text on.
    void onScanSubmitted(const QString& text);

    bool scanFieldHasFocus() const { return m_scanFieldHasFocus; }
    bool takingFieldHasFocus() const { return m_takingFieldHasFocus; }
    // Called when either focus flag changes.
    std::function<void()> onFocusFlagsChanged;

private:
    bool isShown() const;
    bool routeIsCurrent() const;
    // The whole scan the detector hands the area; false leaves it to the field it was made in.
    bool take(const ScanArrival& scan);
    ServiceShipmentScanTakingField* takingFieldOf(const QWidget* widget) const;
    void onFocusMoved();

    QPointer<QWidget> m_view;
    ServiceShipmentScanHost& m_host;
    QPointer<QWidget> m_area;
    QPointer<GlobalTextFieldWidget> m_field;
    bool m_scanFieldHasFocus = false;
    bool m_takingFieldHasFocus = false;
};

} // namespace tallyra
