#pragma once

// "How does the customer accept?": the QR code of a signing session, "Sign on this screen" on a
// touch registration, and "Accepted in the store"; it ends with what happened.

#include <QImage>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/terms/service_order_terms_signing_cubit.h"

class QLabel;

namespace tallyra {

class DialogLayer;
class GlobalButton;
class GlobalDialog;
class GlobalWorkingIndicatorWidget;
class ServiceIntakeIdempotencyKeys;
class ServiceOrderIntakeCautionLineWidget;
struct ServiceOrder;

// What opening the signing dialog needs besides the case.
struct ServiceOrderTermsSigningPage {
    ServiceRepository repository;
    TallyraUser user;
    QString storeUid;
    // The retry-safe uids of the acceptance; none mints new ones for this opening.
    std::shared_ptr<ServiceIntakeIdempotencyKeys> keys{};
    bool touchMode = false;
};

// The session's code (224 px, dimmed while ended or renewing), its end time and "New code".
class ServiceOrderTermsQrWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderTermsQrWidget(std::function<void()> onNewCode, QWidget* parent = nullptr);

    void render(const ServiceOrderTermsSigningState& state);
    GlobalButton* newCodeButton() const { return m_newCode; }
    QWidget* code() const { return m_code; }
    QLabel* statusLabel() const { return m_status; }
    // The opacity the code is drawn with.
    double codeOpacity() const;

private:
    QWidget* m_spinnerBox;
    QWidget* m_code;
    QLabel* m_status;
    QLabel* m_waiting;
    ServiceOrderIntakeCautionLineWidget* m_openError;
    ServiceOrderIntakeCautionLineWidget* m_pollError;
    GlobalButton* m_newCode;
    QString m_shownUrl;
};

class ServiceOrderTermsSigningDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<ServiceOrderTermsSigningOutcomeENUM> open(QWidget* context, ServiceOrderTermsSigningPage page,
                                                                 ServiceOrder serviceOrder);

    ServiceOrderTermsSigningDialog(std::shared_ptr<ServiceOrderTermsSigningCubit> signing, QString termsText,
                                   QString termsUrl, bool touchMode, QWidget* parent = nullptr);

    ServiceOrderTermsQrWidget* qr() const { return m_qr; }
    GlobalButton* signHereButton() const { return m_signHere; }
    GlobalButton* inStoreButton() const { return m_inStore; }
    GlobalButton* closeButton() const { return m_close; }
    const std::shared_ptr<ServiceOrderTermsSigningCubit>& signing() const { return m_signing; }

    // Set by open: the frame and the layer this dialog ends.
    QPointer<GlobalDialog> frame;
    QPointer<DialogLayer> layer;

    void requestClose();

private:
    void render();
    void onChanged();
    void pop(ServiceOrderTermsSigningOutcomeENUM outcome);
    void openSignature();

    std::shared_ptr<ServiceOrderTermsSigningCubit> m_signing;
    QString m_termsText;
    QString m_termsUrl;
    ServiceOrderTermsQrWidget* m_qr;
    GlobalButton* m_signHere = nullptr;
    GlobalButton* m_inStore;
    ServiceOrderIntakeCautionLineWidget* m_writeError;
    GlobalButton* m_close;
    ServiceOrderTermsSigningOutcomeENUM m_outcome = ServiceOrderTermsSigningOutcomeENUM::none;
    bool m_popped = false;
};

// The tenant's time zone for the terms' times; the system's until the registration is read.
QTimeZone serviceOrderTermsTenantZone();

// Opens the signing dialog and shows the banner of a signature or a recording.
QCoro::Task<ServiceOrderTermsSigningOutcomeENUM>
onGetServiceOrderTermsSignature(QWidget* context, ServiceOrderTermsSigningPage page, ServiceOrder serviceOrder);
// Asks, then records that the customer accepted in the store.
QCoro::Task<void> onAcceptServiceOrderTermsInStore(QWidget* context,
                                                   std::shared_ptr<ServiceOrderTermsSigningCubit> signing);

} // namespace tallyra
