#pragma once

#include <QEasingCurve>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/time/clock.h"

class QLineEdit;

namespace rlottie {
class Animation;
}

namespace tallyra {

// A value from 0 to 1 that runs to a target over a time on the app clock (virtual time in
// tests); the value picks an animation's frame.
class MossbitController : public QObject {
    Q_OBJECT
public:
    explicit MossbitController(int durationMs, QObject* parent = nullptr);

    double value() const { return m_value; }
    bool isAnimating() const { return m_ticks.isActive(); }
    int durationMs() const { return m_duration; }

    // Runs to target in the given time; without one, in the share of the whole duration that the
    // distance is. done runs when it gets there (not when stopped).
    void animateTo(double target, std::optional<int> durationMs = std::nullopt,
                   QEasingCurve curve = QEasingCurve::Linear, std::function<void()> done = {});
    void forward(std::function<void()> done = {})
    {
        animateTo(1.0, std::nullopt, QEasingCurve::Linear, std::move(done));
    }
    void reverse(std::function<void()> done = {})
    {
        animateTo(0.0, std::nullopt, QEasingCurve::Linear, std::move(done));
    }
    // Sets the value at once, stopping a run.
    void jumpTo(double value);
    void stop();

Q_SIGNALS:
    void valueChanged(double value);

private:
    void step();

    int m_duration;
    double m_value = 0;
    double m_from = 0;
    double m_to = 0;
    int m_runMs = 0;
    qint64 m_startedAt = 0;
    QEasingCurve m_curve;
    std::function<void()> m_done;
    TimerHandle m_ticks;
};

// One of the program's vector animations, drawn at the frame its controller's value selects,
// scaled to fit the given height and centred.
class MossbitLottieView : public QWidget {
    Q_OBJECT
public:
    MossbitLottieView(const QString& assetPath, MossbitController* controller, int height, QWidget* parent = nullptr);
    ~MossbitLottieView() override;

    QString assetPath() const { return m_path; }
    bool hasAnimation() const { return m_animation != nullptr; }
    // The frame drawn for the controller's value.
    int currentFrame() const;
    QSize sizeHint() const override { return {m_height, m_height}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    QPointer<MossbitController> m_controller;
    int m_height;
    std::unique_ptr<rlottie::Animation> m_animation;
    QImage m_frame;
    int m_frameNumber = -1;
};

class LoginMossbitUsernameAnimation : public MossbitLottieView {
    Q_OBJECT
public:
    static QString asset() { return QStringLiteral("assets/lottie/mossbit_username.json"); }
    explicit LoginMossbitUsernameAnimation(MossbitController* c, int size = 150, QWidget* parent = nullptr)
        : MossbitLottieView(asset(), c, size, parent)
    {}
};

class LoginMossbitPasswordAnimation : public MossbitLottieView {
    Q_OBJECT
public:
    static QString asset() { return QStringLiteral("assets/lottie/mossbit_password.json"); }
    LoginMossbitPasswordAnimation(MossbitController* c, int size, QWidget* parent = nullptr)
        : MossbitLottieView(asset(), c, size, parent)
    {}
};

class LoginMossbitKnockingAnimation : public MossbitLottieView {
    Q_OBJECT
public:
    static QString asset() { return QStringLiteral("assets/lottie/mossbit_knocking.json"); }
    explicit LoginMossbitKnockingAnimation(MossbitController* c, int size = 150, QWidget* parent = nullptr)
        : MossbitLottieView(asset(), c, size, parent)
    {}
};

class LoginMossbitWatchAnimation : public MossbitLottieView {
    Q_OBJECT
public:
    static QString asset() { return QStringLiteral("assets/lottie/mossbit_watch.json"); }
    explicit LoginMossbitWatchAnimation(MossbitController* c, int size = 150, QWidget* parent = nullptr)
        : MossbitLottieView(asset(), c, size, parent)
    {}
};

// The idle mascot over the form: knocks after 10 s without activity, looks at its watch 20 s
// later, and starts waiting again on any change of focus or of the user code.
class MossbitIdleAnimationWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIdleMs = 10000;
    static constexpr int kWatchAfterKnockMs = 20000;

    MossbitIdleAnimationWidget(QLineEdit* userCode, QWidget* parent = nullptr);

    bool isKnocking() const { return m_knocking; }
    bool isWatching() const { return m_watching; }
    bool isIdleTimerRunning() const { return m_idle.isActive(); }
    MossbitController* knockController() const { return m_knock; }
    MossbitController* watchController() const { return m_watch; }

private:
    void onActivity();
    void restartIdleTimer();
    void knock();
    void watch();
    void showFlags();

    QPointer<QLineEdit> m_userCode;
    MossbitController* m_knock;
    MossbitController* m_watch;
    LoginMossbitKnockingAnimation* m_knockView;
    LoginMossbitWatchAnimation* m_watchView;
    TimerHandle m_idle;
    TimerHandle m_watchTimer;
    bool m_knocking = false;
    bool m_watching = false;
};

// The mascot over the keyboard form: looks along the user code while it is typed and covers its
// eyes while the PIN field has the focus.
class LoginMossbitFormUserWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIntroDelayMs = 200;
    static constexpr int kIntroMs = 600;

    LoginMossbitFormUserWidget(QLineEdit* userCode, QWidget* passwordField, QWidget* parent = nullptr);

    // The position that a user code of this length gives.
    static double positionForLength(int length);

    bool isIntro() const { return m_intro; }
    bool showsUserCodeAnimation() const { return m_useUserCode; }
    MossbitController* userCodeController() const { return m_userCodeController; }
    MossbitController* passwordController() const { return m_passwordController; }
    MossbitIdleAnimationWidget* idle() const { return m_idle; }

private:
    void onTextChanged(const QString& text);
    void onFocusChanged(QWidget* old, QWidget* now);
    void setUseUserCode(bool on);

    QPointer<QLineEdit> m_userCode;
    QPointer<QWidget> m_password;
    MossbitController* m_userCodeController;
    MossbitController* m_passwordController;
    LoginMossbitUsernameAnimation* m_userCodeView;
    LoginMossbitPasswordAnimation* m_passwordView;
    MossbitIdleAnimationWidget* m_idle;
    TimerHandle m_introTimer;
    bool m_useUserCode = true;
    bool m_intro = true;
};

// The mascot with its eyes covered, for PIN dialogs.
class MossbitPasswordEyesClosedWidget : public QWidget {
    Q_OBJECT
public:
    explicit MossbitPasswordEyesClosedWidget(int size, QWidget* parent = nullptr);
    MossbitController* controller() const { return m_controller; }

private:
    MossbitController* m_controller;
    TimerHandle m_start;
};

// Reads the four login animations on a worker, so that the login form finds them read.
void warmUpMossbitInBackground();

} // namespace tallyra
