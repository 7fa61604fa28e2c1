#pragma once

// Where the unit is shelved: the shelf field's label and value in a box of the rail. With a save
// action the box takes the focus and edits the value in a one-line text dialog; a failed save
// shows its text in the error banner.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace tallyra {

class GlobalInfoBoxWidget;
class ServiceOrderCaseFocus;

class ServiceOrderCaseShelfBoxWidget : public QWidget {
    Q_OBJECT
public:
    // Completes with the write's error text, or none when it was saved.
    using Save = std::function<QCoro::Task<std::optional<QString>>(QString text)>;

    ServiceOrderCaseShelfBoxWidget(QString label, QString value, Save onSave = {}, QWidget* parent = nullptr);
    ~ServiceOrderCaseShelfBoxWidget() override;

    // The value the case now holds.
    void setValue(QString value);
    bool isEditable() const { return bool(m_onSave); }
    bool isSaving() const { return m_saving; }
    QString shownValue() const;
    // The focusable part.
    QWidget* box() const;
    QWidget* pencil() const { return m_pencil; }

    QCoro::Task<void> onEditPressed();

protected:
    bool event(QEvent* event) override;

private:
    void render();
    void syncCaseFocus();
    void focusBoxAfterFrame(bool onlyWhenFocusIsNowhere);
    QString m_label;
    QString m_value;
    Save m_onSave;
    bool m_saving = false;
    GlobalInfoBoxWidget* m_info = nullptr;
    QLabel* m_valueLabel = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_pencil = nullptr;
    QWidget* m_working = nullptr;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
};

} // namespace tallyra
