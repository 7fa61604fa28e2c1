#pragma once

// "Add diagnosis" / "Add resolution": one text event of the case, for staff only or for the
// customer (then in the portal and on the service papers).

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"

namespace tallyra {

class GlobalButton;
class GlobalDialog;
class GlobalSegmentedRadioButtonsBase;
class GlobalTextFieldWidget;
class ServiceOrderCaseCubit;

class ServiceOrderCaseTextEventDialog : public QWidget {
    Q_OBJECT
public:
    // True when the event was written.
    static QCoro::Task<bool> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                  ServiceEventTypeENUM eventType);

    ServiceOrderCaseTextEventDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit, ServiceEventTypeENUM eventType,
                                    QWidget* parent = nullptr);

    static QString titleOf(ServiceEventTypeENUM eventType);

    GlobalTextFieldWidget* textField() const { return m_text; }
    GlobalSegmentedRadioButtonsBase* audience() const { return m_audience; }
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    VisibilityENUM visibility() const { return m_visibility; }

    QPointer<GlobalDialog> frame;
    void requestClose();
    void save();

private:
    QCoro::Task<void> saveRun();
    void render();

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    ServiceEventTypeENUM m_eventType;
    VisibilityENUM m_visibility = VisibilityENUM::internal;
    bool m_isSaving = false;
    std::optional<QString> m_noteError;
    std::optional<QString> m_saveError;
    GlobalTextFieldWidget* m_text = nullptr;
    GlobalSegmentedRadioButtonsBase* m_audience = nullptr;
    QWidget* m_cautions = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_save = nullptr;
};

// From the case's texts: opens the dialog once the case's reach is known and its store takes part.
QCoro::Task<void> onWriteServiceOrderCaseTextEvent(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                   ServiceEventTypeENUM eventType);

} // namespace tallyra
