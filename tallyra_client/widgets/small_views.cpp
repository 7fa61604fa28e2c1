#include "widgets/small_views.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/control_styles.h"
#include "core/theme/own_style_sheet.h"
#include "core/theme/readable_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

constexpr char32_t kCopiedGlyph = 0xE5CA;
constexpr int kCopyIconSize = 20;
constexpr int kCopyIconScaleMs = 250;

// Takes every pointer event over the hidden child.
class PointerShield : public QWidget {
public:
    explicit PointerShield(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            e->accept();
            return true;
        default:
            return QWidget::event(e);
        }
    }
};

} // namespace

GlobalVisibilityWidget::GlobalVisibilityWidget(bool visible, QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child), m_shield(new PointerShield(this))
{
    setSingleChild(this, child);
    if (child) {
        // The child owns its effect.
        m_effect = new QGraphicsOpacityEffect;
        child->setGraphicsEffect(m_effect);
    }
    setShown(visible);
}

void GlobalVisibilityWidget::setShown(bool visible)
{
    m_visible = visible;
    if (m_effect) {
        m_effect->setOpacity(visible ? 1.0 : 0.0);
        m_effect->setEnabled(!visible);
    }
    m_shield->setVisible(!visible);
    m_shield->setGeometry(rect());
    m_shield->raise();
    if (!visible) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && isAncestorOf(focused))
            focused->clearFocus();
    }
}

void GlobalVisibilityWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_shield->setGeometry(rect());
}

GlobalChipWidget::GlobalChipWidget(GlobalChipOptions options, QWidget* child, QWidget* parent)
    : QFrame(parent), m_options(std::move(options))
{
    build(child);
}

GlobalChipWidget::GlobalChipWidget(GlobalChipOptions options, const QString& text, QWidget* parent)
    : QFrame(parent), m_options(std::move(options))
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    build(label);
}

GlobalChipWidget* GlobalChipWidget::colorByNameHash(QWidget* child, const QString& name, bool dense, bool disabled)
{
    return new GlobalChipWidget({.dense = dense,
                                 .backgroundColor = calculateColorFromString(name),
                                 .textColor = ThemeManager::instance().palette().white,
                                 .disabled = disabled},
                                child);
}

void GlobalChipWidget::build(QWidget* child)
{
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    if (m_options.dense)
        layout->setContentsMargins(4, 2, 4, 2);
    else
        layout->setContentsMargins(8, 4, 8, 4);
    if (child) {
        layout->addWidget(child);
        QPalette p = child->palette();
        p.setColor(QPalette::WindowText, textColor());
        p.setColor(QPalette::Text, textColor());
        child->setPalette(p);
        QFont f = child->font();
        f.setWeight(QFont::Normal);
        child->setFont(f);
        // The application's style sheet colours every text, so a palette alone does not reach
        // a label: labels without a style of their own get the colour in theirs.
        QList<QLabel*> labels = child->findChildren<QLabel*>();
        if (auto* self = qobject_cast<QLabel*>(child))
            labels.prepend(self);
        for (auto* label : labels) {
            label->setPalette(p);
            if (ownStyleSheet(label).isEmpty())
                ControlStyles::textColor(label, textColor(), false);
        }
    }
}

QColor GlobalChipWidget::fillColor() const
{
    return m_options.disabled ? ThemeManager::instance().palette().textHint : m_options.backgroundColor;
}

QColor GlobalChipWidget::strokeColor() const
{
    if (m_options.disabled)
        return ThemeManager::instance().palette().textHint;
    return m_options.borderColor.value_or(m_options.backgroundColor);
}

QColor GlobalChipWidget::textColor() const
{
    const QColor text = m_options.textColor.value_or(ThemeManager::instance().palette().textHigh);
    // The text reads on the chip's fill: a shade darker (or lighter) where its own colour would not.
    // A disabled chip is faint on purpose.
    const QColor fill = fillColor();
    if (m_options.disabled || !text.isValid() || !fill.isValid() || fill.alpha() != 255)
        return text;
    return QColor::fromRgba(readableShade(text, {fill}).rgba());
}

void GlobalChipWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(strokeColor(), 1));
    p.setBrush(fillColor());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

GlobalAnimatedCopyIconButton::GlobalAnimatedCopyIconButton(QString text, bool compact, QWidget* parent)
    : QToolButton(parent), m_text(std::move(text))
{
    setObjectName(QStringLiteral("copyIcon"));
    // By the label of its row, never by what it copies.
    nameRowButton(this, &AppLocalizations::copySelectedText, [this] { return accessibleLabelBeside(this, m_text); });
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    if (compact)
        ControlStyles::bareToolButton(this);
    setCopied(false);
    connect(this, &QToolButton::clicked, this, &GlobalAnimatedCopyIconButton::handleCopy);
}

void GlobalAnimatedCopyIconButton::handleCopy()
{
    if (m_copied)
        return;
    QApplication::clipboard()->setText(m_text);
    setCopied(true);
    m_reset = appClock().singleShot(1000, [this] { setCopied(false); });
}

void GlobalAnimatedCopyIconButton::setCopied(bool copied)
{
    m_copied = copied;
    const auto& c = ThemeManager::instance().palette();
    setButtonGlyph(this, copied ? kCopiedGlyph : ViewGlyph::contentCopy, kCopyIconSize);
    // Each new icon grows in over 250 ms; the first one is shown at once. The button keeps its size.
    auto* scale = findChild<ClockTween*>(QStringLiteral("copyIconScale"), Qt::FindDirectChildrenOnly);
    if (!scale) {
        scale = new ClockTween(kCopyIconScaleMs, QEasingCurve::Linear, 1, this);
        scale->setObjectName(QStringLiteral("copyIconScale"));
        connect(scale, &ClockTween::valueChanged, this, [this](double value) {
            const int size = std::max(1, int(std::lround(kCopyIconSize * value)));
            setButtonGlyph(this, m_copied ? kCopiedGlyph : ViewGlyph::contentCopy, size);
            setIconSize(QSize(kCopyIconSize, kCopyIconSize));
        });
    } else {
        scale->jumpTo(0);
        scale->animateTo(1);
    }
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, copied ? c.success : c.textMedium);
    setPalette(p);
    // While the check mark shows, presses do nothing.
    setAttribute(Qt::WA_TransparentForMouseEvents, copied);
}

} // namespace tallyra
