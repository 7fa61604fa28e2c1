/*
 * Declares a widget that is opened through a static coroutine and hands its outcome back as the
 * awaited bool. The widget shares ownership of the case cubit and the decision cubit, and points
 * weakly at the dialog around it.
 */
#pragma once

// "Record the customer's answer": approved or declined, and how the customer answered.

#include <QPointer>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalDialog;
class GlobalSegmentedRadioButtonsBase;
class ServiceOrderCaseCubit;
class ServiceOrderQuoteDecisionCubit;

class ServiceOrderQuoteDecisionDialog : public QWidget {
    Q_OBJECT
public:
    // True when the answer was recorded.
    static QCoro::Task<bool> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);

    ServiceOrderQuoteDecisionDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                    std::shared_ptr<ServiceOrderQuoteDecisionCubit> decision,
                                    QWidget* parent = nullptr);

    GlobalSegmentedRadioButtonsBase* decisionButtons() const { return m_decision; }
    GlobalSegmentedRadioButtonsBase* viaButtons() const { return m_via; }
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    QWidget* decisionMissing() const { return m_decisionMissing; }
    QWidget* viaMissing() const { return m_viaMissing; }
    const std::shared_ptr<ServiceOrderQuoteDecisionCubit>& decision() const { return m_decisionCubit; }

    // A QPointer, so it turns null once the surrounding dialog is destroyed; test it before use.
    QPointer<GlobalDialog> frame;
    void requestClose();

private:
    void render();
    void onDecisionChanged();

    // Shared ownership keeps both cubits alive for as long as the widget, whoever else lets go of
    // them.
    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderQuoteDecisionCubit> m_decisionCubit;
    FocusNode* m_firstDecision = nullptr;
    FocusNode* m_firstVia = nullptr;
    FocusNode* m_cancelNode = nullptr;
    // The raw pointers here start as null and carry no ownership of their own, so whatever deletes
    // one of these objects must also replace or clear its pointer.
    GlobalSegmentedRadioButtonsBase* m_decision = nullptr;
    GlobalSegmentedRadioButtonsBase* m_via = nullptr;
    QWidget* m_decisionMissing = nullptr;
    QWidget* m_viaMissing = nullptr;
    QWidget* m_refusal = nullptr;
    QString m_refusalShape;
    QString m_lastWrite;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_save = nullptr;
};

} // namespace tallyra
