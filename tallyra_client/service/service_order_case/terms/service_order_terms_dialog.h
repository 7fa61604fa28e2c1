#pragma once

// "Terms": the case's terms, whether they are accepted, the standing acceptance with its
// signature, the earlier (voided) ones, recording an acceptance and voiding the standing one.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/service_order_case/rules/service_order_case_reach.h"

class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalDialog;
class ServiceOrderCaseCubit;
class ServiceOrderTermsCubit;
struct ServiceTermsAcceptance;

struct ServiceOrderTermsDialogPage {
    ServiceRepository repository;
    TallyraUser user;
    QString storeUid;
    ServiceOrderCaseReach reach;
    ServiceOrder serviceOrder;
    std::optional<ServiceSettings> serviceSettings{};
    bool touchMode = false;
};

class ServiceOrderTermsDialog : public QWidget {
    Q_OBJECT
public:
    // True when something about the case changed while the dialog was open.
    static QCoro::Task<bool> open(QWidget* context, ServiceOrderTermsDialogPage page);

    ServiceOrderTermsDialog(std::shared_ptr<ServiceOrderTermsCubit> terms, bool isOwner,
                            std::optional<ServiceSettings> serviceSettings, ServiceRepository repository,
                            TallyraUser user, bool touchMode, QWidget* parent = nullptr);

    GlobalButton* recordButton() const { return m_record; }
    GlobalButton* voidButton() const { return m_void; }
    GlobalButton* closeButton() const { return m_close; }
    GlobalButton* historyButton() const { return m_history; }
    const std::shared_ptr<ServiceOrderTermsCubit>& terms() const { return m_terms; }

    QPointer<GlobalDialog> frame;
    void requestClose();
    // Runs the record action (also Ctrl+Enter while recording is offered).
    void record();

private:
    void render();
    void onChanged();
    bool canRecord() const;
    void focusAfterChange();
    void fitScroll();

    std::shared_ptr<ServiceOrderTermsCubit> m_terms;
    bool m_isOwner;
    std::optional<ServiceSettings> m_settings;
    ServiceRepository m_repository;
    TallyraUser m_user;
    bool m_touchMode;
    bool m_showsHistory = false;
    bool m_accepted = false;
    QWidget* m_chip = nullptr;
    QVBoxLayout* m_chipSlot;
    GlobalButton* m_record;
    QVBoxLayout* m_content;
    QScrollArea* m_scroll = nullptr;
    GlobalButton* m_void = nullptr;
    GlobalButton* m_history = nullptr;
    GlobalButton* m_close;
};

// From the case: opens the dialog for a loaded case with terms and rereads the case after a change.
QCoro::Task<void> onOpenServiceOrderCaseTerms(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                              ServiceRepository repository, TallyraUser user, bool touchMode);
QCoro::Task<void> onRecordServiceOrderTermsAcceptance(QWidget* context, std::shared_ptr<ServiceOrderTermsCubit> terms,
                                                      ServiceRepository repository, TallyraUser user, bool touchMode);
QCoro::Task<void> onVoidServiceOrderTermsAcceptance(QWidget* context, std::shared_ptr<ServiceOrderTermsCubit> terms,
                                                    ServiceTermsAcceptance acceptance);

} // namespace tallyra
