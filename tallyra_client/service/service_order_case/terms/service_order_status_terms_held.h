#pragma once

// The notice a status change shows when the backend held a move into work for the terms: the
// refusal, "Record acceptance" (which records it and sends the same status again) and "Cancel".

#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"

class QLabel;

namespace tallyra {

class GlobalButton;
class ServiceOrderStatusChangeCubit;

class ServiceOrderStatusTermsHeldWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderStatusTermsHeldWidget(const QString& message, bool isWorking, std::function<void()> onRecord,
                                      std::function<void()> onCancel, QWidget* parent = nullptr);

    GlobalButton* recordButton() const { return m_record; }
    GlobalButton* cancelButton() const { return m_cancel; }
    QLabel* messageLabel() const { return m_message; }

private:
    QLabel* m_message;
    GlobalButton* m_record;
    GlobalButton* m_cancel;
};

// Records the acceptance through the signing dialog with the status change's terms keys; any
// acceptance (recorded, signed or found accepted) sends the chosen status again.
QCoro::Task<void> onFixServiceOrderStatusTerms(QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                               ServiceRepository repository, TallyraUser user, bool touchMode);

} // namespace tallyra
