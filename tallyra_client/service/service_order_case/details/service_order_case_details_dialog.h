#pragma once

// The details of an open case in a dialog over the case: service type, registration day,
// priority, coverage with the insurance rows, external number, estimated ready time, job types
// and prices. A user whose store may edit the case gets a keyboard-driven form that saves only
// what changed through the case controller; any other user sees the same rows read-only.

#include <QPointer>
#include <QTimeZone>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/details/service_order_case_details_cubit.h"
#include "widgets/dialog_host.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class ClockTween;
class FocusNode;
class GlobalButton;
class GlobalDialog;
class ServiceOrderCaseCubit;
class ServiceOrderCaseDetailRowWidget;
class ServiceOrderCaseReadyDateFieldWidget;
class ServiceOrderCaseDetailsTextFieldWidget;
class ServiceOrderCaseDetailsTraversalPolicy;
class ServiceOrderCaseJobTypesWidget;
class ServiceOrderReadyDateInputWidget;
class GlobalDropDownButtonBase;

class ServiceOrderCaseDetailsDialog : public QWidget {
    Q_OBJECT
public:
    // Shows the details of the case the controller holds, over context, and completes when the
    // dialog has closed; does nothing while the controller holds no case.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);

    ServiceOrderCaseDetailsDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                  std::shared_ptr<ServiceOrderCaseDetailsCubit> details, bool editable, QTimeZone zone,
                                  QString currencyCode, QWidget* parent = nullptr);
    ~ServiceOrderCaseDetailsDialog() override;

    // The layer the dialog sits on; saving waits while another layer is above it.
    void setLayer(DialogLayer* layer);
    GlobalDialog* frame() const { return m_frame; }
    bool isEditable() const { return m_editable; }
    const std::shared_ptr<ServiceOrderCaseDetailsCubit>& details() const { return m_details; }

    // The row of the key ("ServiceOrderCaseDetailsCoverage"), or null while it is not shown.
    ServiceOrderCaseDetailRowWidget* row(const QString& key) const;
    QScrollArea* rowsArea() const { return m_scroll; }
    ServiceOrderCaseReadyDateFieldWidget* readyDateInput() const { return m_readyInput; }
    ServiceOrderCaseJobTypesWidget* jobTypes() const { return m_jobTypes; }
    GlobalButton* saveButton() const { return m_saveButton; }
    GlobalButton* cancelButton() const { return m_cancelButton; }
    ServiceOrderCaseDetailsTraversalPolicy* traversalPolicy() const { return m_policy; }
    // The footer's error line, empty while hidden.
    QString saveErrorText() const;

    // The dialog's save: ignored while another layer is above the dialog.
    void onSaved();

private:
    struct Rows;
    void build();
    void buildReadOnly();
    void render();
    void renderReadOnly();
    void onDetailsChanged();
    void onCancelled();
    QCoro::Task<void> saveRun();
    void focusFirstRefused();
    void renderReadyDate(const ServiceOrderCaseDetailsState& s);
    QList<QWidget*> readyDateLines(const ServiceOrderCaseDetailsState& s) const;
    std::optional<qint64> storeWarningCount() const;
    void scrollReadOnlyBy(int delta);
    FocusNode* node(const char* label);

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderCaseDetailsCubit> m_details;
    bool m_editable;
    QTimeZone m_zone;
    QString m_currencyCode;
    QPointer<DialogLayer> m_layer;
    GlobalDialog* m_frame = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    std::unique_ptr<Rows> m_rows;
    ServiceOrderCaseDetailsState m_shown;
    bool m_built = false;

    FocusNode* m_priorityFocusNode = nullptr;
    FocusNode* m_coverageFocusNode = nullptr;
    FocusNode* m_insurerFocusNode = nullptr;
    FocusNode* m_deductibleFocusNode = nullptr;
    FocusNode* m_readyDayFocusNode = nullptr;
    FocusNode* m_readyTimeFocusNode = nullptr;
    FocusNode* m_maxPriceFocusNode = nullptr;
    FocusNode* m_estimatedPriceFocusNode = nullptr;
    FocusNode* m_saveFocusNode = nullptr;
    QWidget* m_fieldsNode = nullptr;
    QWidget* m_footerNode = nullptr;
    ServiceOrderCaseDetailsTraversalPolicy* m_policy = nullptr;

    // The priority row: shown once, shown for good; the decision final once the forms are read.
    bool m_priorityShown = false;
    bool m_priorityFinal = false;
    bool m_firstFocusDone = false;
    // The dropdown that starts focused.
    FocusNode* m_firstFocus = nullptr;
    int m_readyDateResets = 0;

    ServiceOrderCaseReadyDateFieldWidget* m_readyInput = nullptr;
    ServiceOrderCaseJobTypesWidget* m_jobTypes = nullptr;
    GlobalButton* m_saveButton = nullptr;
    GlobalButton* m_cancelButton = nullptr;
    QWidget* m_saveError = nullptr;
    ClockTween* m_scrollTween = nullptr;
    QString m_readOnlyShape;
};

} // namespace tallyra
