#pragma once

// The log's place in the case's work column: the heading with a working indicator while the
// entries are read, the error with "Try again" when they could not be, and the log once they are.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "service/service_order_case/timeline/service_order_case_timeline_widget.h"
#include "widgets/buttons.h"

namespace tallyra {

class FocusNode;
class ServiceOrderCaseCubit;
struct ServiceOrderCaseState;

// The tenant's zone, the computer's own before the device knows it.
QTimeZone serviceOrderCaseLogZone();

class ServiceOrderCaseLogSectionWidget : public QWidget {
    Q_OBJECT
public:
    using Open = ServiceOrderCaseTimelineWidget::Open;
    ServiceOrderCaseLogSectionWidget(std::shared_ptr<ServiceOrderCaseCubit> cubit, Open onEntryOpened,
                                     QWidget* parent = nullptr);

    // Shows what the state says; the timeline and its rows are kept while the entries are read.
    void setState(const ServiceOrderCaseState& state);
    // The open action of a timeline not made yet.
    void setOnEntryOpened(Open onEntryOpened) { m_onEntryOpened = std::move(onEntryOpened); }
    // The Note button's action; none shows no button.
    void setOnNote(std::function<void()> onNote);

    ServiceOrderCaseTimelineWidget* timeline() const { return m_timeline; }
    ServiceOrderCaseLogWidget* log() const { return m_log; }
    GlobalButton* retryButton() const { return m_retry; }
    QWidget* workingView() const { return m_working; }
    QWidget* errorView() const { return m_error; }
    FocusNode* noteFocusNode() const { return m_noteNode; }

private:
    void clearTransient();
    void onRetried();
    void makeLog();
    std::shared_ptr<ServiceOrderCaseCubit> m_cubit;
    Open m_onEntryOpened;
    std::function<void()> m_onNote;
    // Whether the Message button shows: the case's owner store only.
    bool m_canMessage = false;
    FocusNode* m_noteNode = nullptr;
    QPointer<ServiceOrderCaseTimelineWidget> m_timeline;
    QPointer<ServiceOrderCaseLogWidget> m_log;
    QPointer<QWidget> m_working;
    QPointer<QWidget> m_error;
    QPointer<GlobalButton> m_retry;
    QString m_errorText;
};

// The dialog's log section: made on first use into slot, then given the state.
ServiceOrderCaseLogSectionWidget* serviceOrderCaseLogSection(QPointer<ServiceOrderCaseLogSectionWidget>& slot,
                                                             const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                                             const ServiceOrderCaseState& state,
                                                             ServiceOrderCaseLogSectionWidget::Open onEntryOpened);

} // namespace tallyra
