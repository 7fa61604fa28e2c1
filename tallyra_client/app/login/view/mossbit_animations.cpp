#include "app/login/view/mossbit_animations.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <rlottie.h>

#include "core/ui/application_focus.h"

namespace tallyra {

namespace {
constexpr int kMossbitFrameMs = 16;
qint64 mossbitNowMs() { return appClock().now().toMSecsSinceEpoch(); }

std::unique_ptr<rlottie::Animation> loadMossbit(const QString& assetPath)
{
    QFile file(QStringLiteral(":/") + assetPath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray json = file.readAll();
    return rlottie::Animation::loadFromData(json.toStdString(), assetPath.toStdString(), std::string(), false);
}

// Players read ahead on a worker, each taken by the first view of its file.
struct ReadAheadMossbits {
    std::mutex mutex;
    std::map<QString, std::unique_ptr<rlottie::Animation>> players;
};

ReadAheadMossbits& readAheadMossbits()
{
    static auto* readAhead = new ReadAheadMossbits; // kept to the end of the process
    return *readAhead;
}

// A player of its own for each view: the one read ahead, or else one read now.
std::unique_ptr<rlottie::Animation> takeMossbit(const QString& assetPath)
{
    ReadAheadMossbits& readAhead = readAheadMossbits();
    {
        std::lock_guard lock(readAhead.mutex);
        if (auto it = readAhead.players.find(assetPath); it != readAhead.players.end()) {
            auto player = std::move(it->second);
            readAhead.players.erase(it);
            return player;
        }
    }
    return loadMossbit(assetPath);
}
} // namespace

void warmUpMossbitInBackground()
{
    static std::once_flag started;
    std::call_once(started, [] {
        QThreadPool::globalInstance()->start([] {
            for (const QString& asset : {LoginMossbitUsernameAnimation::asset(), LoginMossbitPasswordAnimation::asset(),
                                         LoginMossbitKnockingAnimation::asset(), LoginMossbitWatchAnimation::asset()})
                if (auto player = loadMossbit(asset)) {
                    ReadAheadMossbits& readAhead = readAheadMossbits();
                    std::lock_guard lock(readAhead.mutex);
                    readAhead.players.try_emplace(asset, std::move(player));
                }
        });
    });
}

MossbitController::MossbitController(int durationMs, QObject* parent) : QObject(parent), m_duration(durationMs) {}

void MossbitController::animateTo(double target, std::optional<int> durationMs, QEasingCurve curve,
                                  std::function<void()> done)
{
    target = std::clamp(target, 0.0, 1.0);
    m_ticks.cancel();
    m_from = m_value;
    m_to = target;
    m_curve = curve;
    m_runMs = durationMs.value_or(int(std::lround(m_duration * std::abs(target - m_value))));
    if (m_runMs <= 0 || m_from == m_to) {
        // Already there: done runs at once (jumpTo forgets any pending one).
        jumpTo(target);
        if (done)
            done();
        return;
    }
    m_done = std::move(done);
    m_startedAt = mossbitNowMs();
    m_ticks = appClock().periodic(kMossbitFrameMs, [this] { step(); });
}

void MossbitController::jumpTo(double value)
{
    m_ticks.cancel();
    m_done = {};
    value = std::clamp(value, 0.0, 1.0);
    m_from = m_to = value;
    if (m_value != value) {
        m_value = value;
        Q_EMIT valueChanged(m_value);
    }
}

void MossbitController::stop()
{
    m_ticks.cancel();
    m_done = {};
}

void MossbitController::step()
{
    const double t = std::clamp(double(mossbitNowMs() - m_startedAt) / m_runMs, 0.0, 1.0);
    m_value = t >= 1.0 ? m_to : m_from + (m_to - m_from) * m_curve.valueForProgress(t);
    Q_EMIT valueChanged(m_value);
    if (t < 1.0)
        return;
    m_ticks.cancel();
    if (auto finished = std::move(m_done))
        finished();
}

MossbitLottieView::MossbitLottieView(const QString& assetPath, MossbitController* controller, int height,
                                     QWidget* parent)
    : QWidget(parent), m_path(assetPath), m_controller(controller), m_height(height),
      m_animation(takeMossbit(assetPath))
{
    setFixedSize(height, height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (controller)
        connect(controller, &MossbitController::valueChanged, this, [this] {
            if (currentFrame() != m_frameNumber)
                update();
        });
}

MossbitLottieView::~MossbitLottieView() = default;

int MossbitLottieView::currentFrame() const
{
    if (!m_animation)
        return 0;
    const double value = m_controller ? m_controller->value() : 0.0;
    const int last = int(m_animation->totalFrame()) - 1;
    return std::clamp(int(std::lround(value * last)), 0, std::max(0, last));
}

void MossbitLottieView::paintEvent(QPaintEvent*)
{
    if (!m_animation)
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const int frame = currentFrame();
    if (m_frame.size() != pixels || frame != m_frameNumber) {
        m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_frame.fill(Qt::transparent);
        rlottie::Surface surface(reinterpret_cast<uint32_t*>(m_frame.bits()), size_t(pixels.width()),
                                 size_t(pixels.height()), size_t(m_frame.bytesPerLine()));
        m_animation->renderSync(size_t(frame), surface);
        m_frame.setDevicePixelRatio(dpr);
        m_frameNumber = frame;
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_frame);
}

MossbitIdleAnimationWidget::MossbitIdleAnimationWidget(QLineEdit* userCode, QWidget* parent)
    : QWidget(parent), m_userCode(userCode), m_knock(new MossbitController(3000, this)),
      m_watch(new MossbitController(1200, this))
{
    setObjectName(QStringLiteral("mossbitIdle"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(150, 150);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_knockView = new LoginMossbitKnockingAnimation(m_knock);
    m_watchView = new LoginMossbitWatchAnimation(m_watch);
    grid->addWidget(m_knockView, 0, 0);
    grid->addWidget(m_watchView, 0, 0);
    showFlags();
    if (userCode)
        connect(userCode, &QLineEdit::textChanged, this, &MossbitIdleAnimationWidget::onActivity);
    onApplicationFocusChange(this, [this] { onActivity(); });
    restartIdleTimer();
}

void MossbitIdleAnimationWidget::onActivity()
{
    m_idle.cancel();
    m_watchTimer.cancel();
    m_knock->stop();
    m_watch->stop();
    m_knocking = m_watching = false;
    showFlags();
    restartIdleTimer();
}

void MossbitIdleAnimationWidget::restartIdleTimer()
{
    m_idle.cancel();
    QWidget* focus = QApplication::focusWidget();
    const bool idleFocus = !focus || focus == m_userCode || focus->focusPolicy() == Qt::NoFocus;
    if (!idleFocus)
        return;
    m_idle = appClock().singleShot(kIdleMs, [this] { knock(); });
}

void MossbitIdleAnimationWidget::knock()
{
    m_knocking = true;
    m_watching = false;
    showFlags();
    m_knock->animateTo(0.8, std::nullopt, QEasingCurve::InOutCubic, [this] {
        m_knock->jumpTo(0.15);
        m_knock->animateTo(0.0, std::nullopt, QEasingCurve::InOutCubic);
        m_watchTimer = appClock().singleShot(kWatchAfterKnockMs, [this] { watch(); });
    });
}

void MossbitIdleAnimationWidget::watch()
{
    m_watching = true;
    m_knocking = false;
    showFlags();
    m_watch->jumpTo(0.0);
    m_watch->forward([this] { m_watch->reverse([this] { restartIdleTimer(); }); });
}

void MossbitIdleAnimationWidget::showFlags()
{
    m_knockView->setVisible(m_knocking);
    m_watchView->setVisible(m_watching);
}

double LoginMossbitFormUserWidget::positionForLength(int length) { return std::clamp(length / 30.0, 0.15, 0.64); }

LoginMossbitFormUserWidget::LoginMossbitFormUserWidget(QLineEdit* userCode, QWidget* passwordField, QWidget* parent)
    : QWidget(parent), m_userCode(userCode), m_password(passwordField),
      m_userCodeController(new MossbitController(1000, this)), m_passwordController(new MossbitController(500, this))
{
    setObjectName(QStringLiteral("loginMossbit"));
    setFixedSize(155, 155);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_userCodeView = new LoginMossbitUsernameAnimation(m_userCodeController, 150);
    m_passwordView = new LoginMossbitPasswordAnimation(m_passwordController, 150);
    m_idle = new MossbitIdleAnimationWidget(userCode);
    grid->addWidget(m_userCodeView, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_passwordView, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_idle, 0, 0, Qt::AlignCenter);
    setUseUserCode(true);
    if (userCode)
        connect(userCode, &QLineEdit::textChanged, this, &LoginMossbitFormUserWidget::onTextChanged);
    onApplicationFocusChange(this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
    m_introTimer = appClock().singleShot(kIntroDelayMs, [this] {
        m_userCodeController->animateTo(0.15, kIntroMs, QEasingCurve::InOutCubic, [this] {
            m_intro = false;
            setUseUserCode(m_userCode && m_userCode->hasFocus());
        });
    });
}

void LoginMossbitFormUserWidget::setUseUserCode(bool on)
{
    m_useUserCode = on;
    m_userCodeView->setVisible(on);
    m_passwordView->setVisible(!on);
}

void LoginMossbitFormUserWidget::onTextChanged(const QString& text)
{
    if (m_intro)
        return;
    m_userCodeController->jumpTo(positionForLength(int(text.size())));
}

void LoginMossbitFormUserWidget::onFocusChanged(QWidget* old, QWidget* now)
{
    if (m_intro)
        return;
    QWidget* code = m_userCode.data();
    QWidget* password = m_password.data();
    if (code && old == code && now != code) {
        m_userCodeController->animateTo(0.0, 200, QEasingCurve::InOutCubic);
        setUseUserCode(false);
    }
    if (password && old == password && now != password)
        m_passwordController->animateTo(0.0, 200, QEasingCurve::InOutCubic);
    if (code && now == code) {
        setUseUserCode(true);
        if (!m_userCode->text().isEmpty())
            m_userCodeController->jumpTo(positionForLength(int(m_userCode->text().size())));
        else
            m_userCodeController->animateTo(0.15, 400, QEasingCurve::InOutCubic);
    }
    if (password && now == password) {
        setUseUserCode(false);
        m_passwordController->animateTo(0.3, 400, QEasingCurve::InOutCubic);
    }
}

MossbitPasswordEyesClosedWidget::MossbitPasswordEyesClosedWidget(int size, QWidget* parent)
    : QWidget(parent), m_controller(new MossbitController(1000, this))
{
    setObjectName(QStringLiteral("mossbitEyesClosed"));
    setFixedSize(size, size);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new LoginMossbitPasswordAnimation(m_controller, size), 0, 0);
    m_start = appClock().singleShot(400, [this] { m_controller->animateTo(0.3, 600, QEasingCurve::InOutCubic); });
}

} // namespace tallyra
