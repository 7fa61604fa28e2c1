#pragma once

// The parts controller of an open case dialog: made with the dialog's first look at it, given the
// case controller's reread as its after-write step, and closed with the dialog.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "data/models/tallyra_user.h"

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;
class ServiceOrderCasePartsCubit;

class ServiceOrderCasePartsHolder : public QObject {
    Q_OBJECT
public:
    // The dialog's holder, made on first use as a child of the dialog.
    static ServiceOrderCasePartsHolder* of(QWidget* dialog, const std::shared_ptr<ServiceOrderCaseCubit>& caseCubit,
                                           const TallyraUser& user);
    // The one already made, or null.
    static ServiceOrderCasePartsHolder* find(const QWidget* dialog);
    ~ServiceOrderCasePartsHolder() override;

    const std::shared_ptr<ServiceOrderCasePartsCubit>& cubit() const { return m_cubit; }
    // The add-line command of the dialog (Ctrl+Shift+P).
    std::function<void()> addAction() const;

private:
    ServiceOrderCasePartsHolder(QWidget* dialog, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                std::shared_ptr<ServiceOrderCasePartsCubit> cubit);

    QPointer<QWidget> m_dialog;
    std::weak_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderCasePartsCubit> m_cubit;
};

} // namespace tallyra
