#include "widgets/transitions.h"

#include <algorithm>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>

#include "core/root/app_root.h"
#include "core/theme/app_theme.h"
#include "widgets/styled_text.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

// Fades the page with the progress as its opacity; a fully shown page drops the effect.
void fadePage(QWidget* page, double progress)
{
    if (!page)
        return;
    if (progress >= 1) {
        page->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect;
        page->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(progress, 0.0, 1.0));
}

} // namespace

// ---- Page stack ----

GlobalCustomTransitionPageWidget fadeTransitionPage(QWidget* child)
{
    GlobalCustomTransitionPageWidget page;
    page.child = child;
    page.transitionsBuilder = fadePage;
    return page;
}

GlobalCustomTransitionPageWidget GlobalFadeTransitionPageRoute(QWidget* content)
{
    GlobalCustomTransitionPageWidget page = fadeTransitionPage(content);
    page.maintainState = true;
    page.fullscreenDialog = false;
    page.barrierDismissible = false;
    return page;
}

GlobalPageStackWidget::GlobalPageStackWidget(QWidget* parent)
    : QWidget(parent), m_tween(new ClockTween(0, QEasingCurve::Linear, 1, this))
{}

void GlobalPageStackWidget::runTween(int durationMs, double from, double to)
{
    // Each run has the duration of the page it moves.
    delete m_tween;
    m_tween = new ClockTween(durationMs, QEasingCurve::Linear, from, this);
    connect(m_tween, &ClockTween::valueChanged, this, &GlobalPageStackWidget::apply);
    connect(m_tween, &ClockTween::finished, this, [this] {
        if (m_leaving)
            finishPop();
    });
    apply();
    m_tween->animateTo(to);
}

GlobalPageStackWidget::~GlobalPageStackWidget() = default;

void GlobalPageStackWidget::push(GlobalCustomTransitionPageWidget page)
{
    if (!page.child)
        return;
    if (m_leaving)
        finishPop();
    if (!m_pages.isEmpty()) {
        QWidget* below = m_pages.last().child;
        if (m_pages.last().maintainState) {
            below->hide();
        } else {
            // A page that does not keep its state while covered is let go.
            delete below;
            m_pages.removeLast();
        }
    }
    page.child->setParent(this);
    page.child->setGeometry(rect());
    m_pages.append(page);
    page.child->show();
    page.child->raise();
    runTween(page.forwardMs, 0, 1);
}

bool GlobalPageStackWidget::pop()
{
    if (m_leaving)
        finishPop();
    if (m_pages.size() < 2)
        return false;
    GlobalCustomTransitionPageWidget top = m_pages.takeLast();
    m_leaving = top.child;
    m_leavingBuilder = top.transitionsBuilder;
    QWidget* below = m_pages.last().child;
    below->setGeometry(rect());
    below->show();
    below->stackUnder(top.child);
    if (m_pages.last().transitionsBuilder)
        m_pages.last().transitionsBuilder(below, 1);
    runTween(top.reverseMs, m_tween->value(), 0);
    if (top.reverseMs == 0)
        finishPop();
    return true;
}

void GlobalPageStackWidget::finishPop()
{
    QWidget* leaving = m_leaving;
    m_leaving = nullptr;
    m_leavingBuilder = {};
    delete leaving;
    m_tween->jumpTo(1);
}

void GlobalPageStackWidget::apply()
{
    const double t = m_tween->value();
    if (m_leaving) {
        if (m_leavingBuilder)
            m_leavingBuilder(m_leaving, t);
        return;
    }
    if (!m_pages.isEmpty() && m_pages.last().transitionsBuilder)
        m_pages.last().transitionsBuilder(m_pages.last().child, t);
}

QWidget* GlobalPageStackWidget::currentPage() const { return m_pages.isEmpty() ? nullptr : m_pages.last().child; }

bool GlobalPageStackWidget::isAnimating() const { return m_tween->isRunning(); }

double GlobalPageStackWidget::progress() const { return m_tween->value(); }

void GlobalPageStackWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const GlobalCustomTransitionPageWidget& page : std::as_const(m_pages))
        page.child->setGeometry(rect());
    if (m_leaving)
        m_leaving->setGeometry(rect());
}

// ---- Slide in ----

GlobalSlideInTransitionWidget::GlobalSlideInTransitionWidget(bool fromRight, QWidget* child, QWidget* parent)
    : QWidget(parent), m_fromRight(fromRight), m_child(child),
      m_tween(new ClockTween(200, QEasingCurve::Linear, 1, this))
{
    if (m_child)
        m_child->setParent(this);
    connect(m_tween, &ClockTween::valueChanged, this, &GlobalSlideInTransitionWidget::place);
}

QSize GlobalSlideInTransitionWidget::sizeHint() const { return m_child ? m_child->sizeHint() : QSize(); }

QSize GlobalSlideInTransitionWidget::minimumSizeHint() const { return m_child ? m_child->minimumSizeHint() : QSize(); }

int GlobalSlideInTransitionWidget::offset() const
{
    // The tween runs from 1 (a whole width away) to 0 (in place).
    const int distance = int(std::lround(width() * m_tween->value()));
    return m_fromRight ? distance : -distance;
}

void GlobalSlideInTransitionWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_tween->jumpTo(1);
    place();
    m_tween->animateTo(0);
}

void GlobalSlideInTransitionWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void GlobalSlideInTransitionWidget::place()
{
    if (m_child)
        m_child->setGeometry(rect().translated(offset(), 0));
}

// ---- Overlay entries ----

GlobalOverlayEntry::GlobalOverlayEntry(QWidget* anchor, QWidget* content)
    : QWidget(anchor ? anchor->window() : nullptr), m_anchor(anchor)
{
    setObjectName(QStringLiteral("globalOverlayEntry"));
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    if (content)
        row->addWidget(content);
    if (anchor) {
        connect(anchor, &QObject::destroyed, this, &QObject::deleteLater);
        watchChain();
    }
    follow();
}

GlobalOverlayEntry::~GlobalOverlayEntry() = default;

bool GlobalOverlayEntry::placesAbove(int anchorTop, int anchorHeight, int windowHeight)
{
    return anchorTop + 40 > windowHeight - anchorHeight;
}

void GlobalOverlayEntry::watchChain()
{
    for (const QPointer<QWidget>& w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    // The anchor and every ancestor up to the window: any of them moving moves the anchor.
    for (QWidget* w = m_anchor; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

bool GlobalOverlayEntry::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        QMetaObject::invokeMethod(this, &GlobalOverlayEntry::follow, Qt::QueuedConnection);
        break;
    case QEvent::ParentChange:
        QMetaObject::invokeMethod(
            this,
            [this] {
                watchChain();
                follow();
            },
            Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

void GlobalOverlayEntry::follow()
{
    QWidget* top = parentWidget();
    if (!m_anchor || !top || !m_anchor->isVisibleTo(top) || m_anchor->window() != top) {
        hide();
        return;
    }
    const QPoint origin = m_anchor->mapTo(top, QPoint(0, 0));
    const int h = m_anchor->height();
    m_above = placesAbove(origin.y(), h, top->height());
    // As wide as the anchor; a text that wraps there takes the lines it needs. A part that cannot
    // break (an amount, grouped with no-break spaces) wider than a narrow anchor widens it, centred
    // under the anchor and kept inside the window, so no word of it is cut.
    int width = m_anchor->width();
    int x = origin.x();
    const int unbreakable = minimumSizeHint().width();
    if (unbreakable > width) {
        width = std::min(unbreakable, top->width());
        x = std::clamp(origin.x() - (width - m_anchor->width()) / 2, 0, top->width() - width);
    }
    const int height =
        std::max(hasHeightForWidth() ? heightForWidth(width) : sizeHint().height(), minimumSizeHint().height());
    const int y = m_above ? origin.y() - std::max(40, height) : origin.y() + h;
    setGeometry(x, y, width, height);
    show();
    raise();
}

GlobalOverlayEntry* globalOverlayEntry(QWidget* anchor, QWidget* content)
{
    return new GlobalOverlayEntry(anchor, content);
}

namespace {

// The rounded error surface of a field's bubble.
class FieldErrorBubble : public QWidget {
public:
    explicit FieldErrorBubble(const QString& message)
    {
        setObjectName(QStringLiteral("fieldErrorBubble"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 4, 4, 4);
        QLabel* text = styledLabel(
            message, [](const TextTheme& t, const ColorTheme& c) { return t.bodySmall.withColor(c.onHeader); }, true);
        text->setObjectName(QStringLiteral("fieldErrorText"));
        text->setAlignment(Qt::AlignCenter);
        row->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(path, ThemeManager::instance().palette().errorForeground);
    }
};

} // namespace

GlobalOverlayEntry* globalFieldErrorOverlayEntry(QWidget* anchor, const QString& message)
{
    return globalOverlayEntry(anchor, new FieldErrorBubble(message));
}

// ---- Size callback ----

GlobalWidgetSizeCallback::GlobalWidgetSizeCallback(std::function<void(QSize)> onSizeChange, QWidget* child,
                                                   QWidget* parent)
    : QWidget(parent), m_onSizeChange(std::move(onSizeChange)), m_child(child)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        layout->addWidget(child);
        child->installEventFilter(this);
    }
}

bool GlobalWidgetSizeCallback::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_child && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        scheduleCheck();
    return QWidget::eventFilter(watched, event);
}

void GlobalWidgetSizeCallback::scheduleCheck()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // After the layout pass that caused it.
    QMetaObject::invokeMethod(this, &GlobalWidgetSizeCallback::check, Qt::QueuedConnection);
}

void GlobalWidgetSizeCallback::check()
{
    m_scheduled = false;
    if (!m_child || !m_child->isVisible())
        return;
    const QSize size = m_child->size();
    if (m_last && *m_last == size)
        return;
    m_last = size;
    if (m_onSizeChange)
        m_onSizeChange(size);
}

// ---- Bottom inset ----

namespace {

// The input method's keyboard rectangle.
class InputMethodBottomInset final : public BottomInsetSource {
public:
    InputMethodBottomInset()
    {
        if (QInputMethod* im = QGuiApplication::inputMethod())
            connect(im, &QInputMethod::keyboardRectangleChanged, this, &BottomInsetSource::changed);
    }
};

} // namespace

BottomInsetSource& BottomInsetSource::instance() { return AppRoot::self().part<BottomInsetSource>(); }

BottomInsetSource& BottomInsetSource::rootDefault()
{
    static InputMethodBottomInset* system = new InputMethodBottomInset(); // lives until the process ends
    return *system;
}

double BottomInsetSource::bottomInset() const
{
    QInputMethod* im = QGuiApplication::inputMethod();
    return im && im->isVisible() ? im->keyboardRectangle().height() : 0;
}

void FixedBottomInsetSource::setBottomInset(double inset)
{
    m_inset = inset;
    Q_EMIT changed();
}

GlobalBottomInsetSlideWidget::GlobalBottomInsetSlideWidget(QWidget* child, QPointF offset, int durationMs,
                                                           QEasingCurve curve, QWidget* parent)
    : QWidget(parent), m_child(child), m_offset(offset), m_tween(new ClockTween(durationMs, curve, 0, this))
{
    if (m_child)
        m_child->setParent(this);
    connect(m_tween, &ClockTween::valueChanged, this, &GlobalBottomInsetSlideWidget::place);
    connect(&BottomInsetSource::instance(), &BottomInsetSource::changed, this,
            &GlobalBottomInsetSlideWidget::onInsetChanged);
    onInsetChanged();
    m_tween->jumpTo(m_lifted ? 1 : 0);
}

QSize GlobalBottomInsetSlideWidget::sizeHint() const { return m_child ? m_child->sizeHint() : QSize(); }

QSize GlobalBottomInsetSlideWidget::minimumSizeHint() const { return m_child ? m_child->minimumSizeHint() : QSize(); }

void GlobalBottomInsetSlideWidget::onInsetChanged()
{
    m_lifted = BottomInsetSource::instance().bottomInset() > 100;
    m_tween->animateTo(m_lifted ? 1 : 0);
}

QPoint GlobalBottomInsetSlideWidget::displacement() const
{
    const double t = m_tween->value();
    return {int(std::lround(m_offset.x() * width() * t)), int(std::lround(m_offset.y() * height() * t))};
}

void GlobalBottomInsetSlideWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void GlobalBottomInsetSlideWidget::place()
{
    if (m_child)
        m_child->setGeometry(rect().translated(displacement()));
}

} // namespace tallyra
