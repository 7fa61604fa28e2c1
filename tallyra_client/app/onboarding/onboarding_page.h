#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/loading_overlay.h"

class QStackedLayout;
class QToolButton;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;
class OnboardingCubit;
class TallyraSalesApp;

// The success view: a check mark, "Good work! The device is now ready for use!" and the focused
// button "Continue to login".
class OnboardingSuccessWidget : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingSuccessWidget(std::function<void()> onContinue, QWidget* parent = nullptr);
    GlobalButton* continueButton() const { return m_continue; }

private:
    GlobalButton* m_continue;
};

// The onboarding card: device code, user code and PIN, "Connect" (the production backend) and
// "Connect to another server"; while linking the loading overlay covers it, a failure shows the
// error banner and keeps the form; a link replaces the card by the success view.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    // onContinue: what the success view's button does after the controller was told.
    // inDialog: no margin around the card (the dialog frame has its own).
    OnboardingView(TallyraSalesApp& root, std::function<void()> onContinue, bool inDialog = false,
                   QWidget* parent = nullptr);
    ~OnboardingView() override;

    OnboardingCubit& cubit() const { return *m_cubit; }
    GlobalTextFieldWidget* deviceCodeField() const { return m_deviceCode; }
    GlobalTextFieldWidget* userCodeField() const { return m_userCode; }
    GlobalTextFieldWidget* pinField() const { return m_pin; }
    QToolButton* pinEyeButton() const { return m_eye; }
    GlobalButton* connectButton() const { return m_connect; }
    GlobalButton* otherServerButton() const { return m_otherServer; }
    OnboardingSuccessWidget* successView() const { return m_success; }
    QWidget* card() const { return m_card; }

    // Validates the three fields and, when they hold, links against the address (none: production).
    void submit(std::optional<QString> customUrl = std::nullopt);

private:
    void render();
    QCoro::Task<void> connectToOtherServer();

    std::shared_ptr<OnboardingCubit> m_cubit;
    std::function<void()> m_onContinue;
    QPointer<TallyraSalesApp> m_root;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_card = nullptr;
    GlobalTextFieldWidget* m_deviceCode = nullptr;
    GlobalTextFieldWidget* m_userCode = nullptr;
    GlobalTextFieldWidget* m_pin = nullptr;
    QToolButton* m_eye = nullptr;
    GlobalButton* m_connect = nullptr;
    GlobalButton* m_otherServer = nullptr;
    OnboardingSuccessWidget* m_success = nullptr;
    LoadingOverlayHold m_overlay;
    QString m_lastOtherServer;
    bool m_askingServer = false;
    bool m_inDialog = false;
};

// The page of "/onboarding" (and the content of the onboarding dialog): the card centred on the
// page background. When start-up kept a damaged store aside, a dialog over the page says so first.
class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPage(TallyraSalesApp& root, QWidget* parent = nullptr);
    OnboardingView* view() const { return m_view; }

    // The page in a dialog "Connection to store": true after the person continued from the
    // success view, none when it was closed.
    static QCoro::Task<std::optional<bool>> open(const QWidget* context);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The first time: tells what start-up kept aside of a damaged store, when it did.
    void showEvent(QShowEvent* event) override;

private:
    OnboardingView* m_view;
    bool m_toldKeptAside = false;
};

} // namespace tallyra
