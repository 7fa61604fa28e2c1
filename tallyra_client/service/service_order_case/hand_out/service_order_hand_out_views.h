#pragma once

// The views of a hand-out: one button per billed case that may be handed out (the first shows
// Ctrl+U), a green line for a case handed out, the delivery's hand-out dialog, and the case
// header's hand-out button.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/shortcuts.h"
#include "service/service_order_case/hand_out/service_order_hand_out_cubit.h"

namespace tallyra {

class GlobalButton;
class ServiceOrderCaseFocus;

struct ServiceOrderHandOutOffersInputs {
    std::function<void(ServiceOrderHandOutOffer)> onHandOut{};
    bool showsBilledCases = true;
    // The case the sale came from, with its action and key.
    std::optional<QString> backToCaseUid{};
    std::function<void(ServiceOrderLink)> onBackToCase{};
    std::optional<ShortcutConfig> backToCaseShortcut{};
    std::function<void()> onNewServiceOrder{};
    // When given, the new-service-order action shows only while it holds for the state.
    std::function<bool(const ServiceOrderHandOutState&)> offersNewServiceOrder{};
};

class ServiceOrderHandOutOffersWidget : public QWidget {
    Q_OBJECT
public:
    // Starts the controller's read after the first frame.
    ServiceOrderHandOutOffersWidget(std::shared_ptr<ServiceOrderHandOutCubit> cubit,
                                    ServiceOrderHandOutOffersInputs inputs, QWidget* parent = nullptr);

    // The hand-out button of the case, null when none shows.
    GlobalButton* handOutButton(const QString& caseUid) const;
    // Builds the view again (what its inputs answer changed).
    void refresh();

private:
    void render();

    std::shared_ptr<ServiceOrderHandOutCubit> m_cubit;
    ServiceOrderHandOutOffersInputs m_inputs;
    ServiceOrderHandOutState m_shown;
    bool m_rendered = false;
    QWidget* m_body = nullptr;
};

class ServiceOrderHandOutDialog : public QWidget {
    Q_OBJECT
public:
    // Shows the controller's offers until "Done"; never closes while a hand-out runs.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<ServiceOrderHandOutCubit> cubit);

    explicit ServiceOrderHandOutDialog(std::shared_ptr<ServiceOrderHandOutCubit> cubit, QWidget* parent = nullptr);

    std::function<void()> onFinished;
    GlobalButton* doneButton() const { return m_done; }
    void requestClose();

private:
    void handOut(const ServiceOrderHandOutOffer& offer);

    std::shared_ptr<ServiceOrderHandOutCubit> m_cubit;
    QPointer<GlobalButton> m_done;
    bool m_closed = false;
};

// "Mark as" and the hand-out status of a paid case ready for pickup, a state chip stop of the case.
class ServiceOrderCaseHandOutButtonWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseHandOutButtonWidget(QString label, bool working, std::function<void()> onPressed,
                                        QWidget* parent = nullptr);
    ~ServiceOrderCaseHandOutButtonWidget() override;

    void setWorking(bool working);
    const QString& label() const { return m_label; }
    GlobalButton* button() const { return m_button; }

protected:
    bool event(QEvent* event) override;

private:
    void syncCaseFocus();

    GlobalButton* m_button = nullptr;
    QString m_label;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
};

} // namespace tallyra
