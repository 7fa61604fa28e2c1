#pragma once

// Before a case is set ready or complete: every checklist it still owes is answered checkpoint by
// checkpoint, or skipped as a whole, with a note each, and Save hands them to the status change,
// which records one checklist entry per checklist on the case log.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/rules/service_order_checklist_card.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class ServiceOrderStatusChangeCubit;

class ServiceOrderChecklistPromptDialog : public QWidget {
    Q_OBJECT
public:
    // True once every owed checklist is recorded; false when the user closed it.
    static QCoro::Task<std::optional<bool>> open(QWidget* context, QList<ServiceOrderOwedChecklist> owed,
                                                 std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                                 QString statusName);

    ServiceOrderChecklistPromptDialog(QList<ServiceOrderOwedChecklist> owed,
                                      std::shared_ptr<ServiceOrderStatusChangeCubit> change, QWidget* parent = nullptr);

    std::function<void(bool)> onFinished;

    void requestClose();
    void save();
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    QScrollArea* bodyScroll() const { return m_scroll; }
    int unanswered() const;
    bool canSave() const;
    // The window height less the keyboard and the frame, at least 120.
    static int maxBodyHeight(int windowHeight);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<ServiceOrderOwedChecklist> owedNow() const;
    void rebuild();
    void onStateChanged();
    void onAnswered(const QString& uid, int position, std::optional<bool> answer);
    void onSkipChanged(const QString& uid, bool skipped);
    QWidget* section(const ServiceOrderOwedChecklist& checklist, bool firstAsking);
    void fitHeight();

    QList<ServiceOrderOwedChecklist> m_checklists;
    std::shared_ptr<ServiceOrderStatusChangeCubit> m_change;
    QHash<QString, QList<std::optional<bool>>> m_answers;
    QSet<QString> m_skipped;
    QHash<QString, QString> m_notes;
    QVBoxLayout* m_sections = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_count = nullptr;
    GlobalButton* m_save = nullptr;
    GlobalButton* m_cancel = nullptr;
    QPointer<QWidget> m_firstAnswer;
    bool m_closed = false;
    bool m_firstFocusDone = false;
};

} // namespace tallyra
