/*
 * Paints, measures and drives a row by hand, without child widgets or a layout. The constructor
 * and setOptions() store the settings; from them follow the focus policy, the accessible name and
 * the targets of two animations, whose steps only ask for a repaint. heightForWidth(),
 * labelIsCut() and paintEvent() each wrap the text anew with the same helper, so the width from
 * labelWidthFor() has to agree with the one paintEvent() leaves for the label. barColumns() yields
 * the column widths a bar option takes, so that several rows can share them.
 */
#include "service/service_overview/service_overview_rows.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include "core/extensions/focus_extensions.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_manager.h"
#include "l10n/l10n.h"
#include "widgets/tween.h"

namespace tallyra {

namespace {

constexpr int kServiceOverviewRowPaddingH = 20;
// Enters only into heightForWidth(), twice, as room above and below the content: 40 px of text ask
// for 56 px.
constexpr int kServiceOverviewRowPaddingV = 8;
constexpr int kServiceOverviewIconSize = 16;
constexpr int kServiceOverviewGap = 12;
constexpr int kServiceOverviewBarGap = 16;
// Equals the 28 px placeholder that labelWidthFor() and paintEvent() write out, so the placeholder
// fits even the narrowest figure column.
constexpr double kServiceOverviewMinFigureWidth = 28;
// Caps the label column so that the bar keeps at least 55 % of the room the two share.
constexpr double kServiceOverviewLabelShare = 0.45;
// What a bar row spends besides label, bar and figure: 2 × 20 padding, 2 × 16 beside the bar, 12
// before the chevron and 16 for it, together 100. A change to one of those constants has to be
// carried over here, or barColumns() and paintEvent() disagree about the room.
constexpr double kServiceOverviewRowChrome = 100;
constexpr int kServiceOverviewBackgroundMs = 200;
constexpr int kServiceOverviewFillMs = 300;

// Reads the theme on each call and keeps nothing, so a repaint after a theme change takes the new
// font and colour.
TextStyle serviceOverviewLabelStyle()
{
    const ThemeManager& theme = ThemeManager::instance();
    return theme.theme().textTheme.bodyLarge.withColor(theme.palette().textHigh);
}

// Figures are both measured and drawn in this style; the heavier weight can run wider than the
// label's, so measuring with the label style could leave too little room.
TextStyle serviceOverviewFigureStyle() { return serviceOverviewLabelStyle().withWeight(600); }

// The chain's theme paints the rows on its dark blue: its tones take the light sides of the same
// hues there.
QColor serviceOverviewCautionColor()
{
    const ColorTheme& c = ThemeManager::instance().palette();
    return c.isChain() ? c.apricot : cautionAmber();
}

TextStyle serviceOverviewWarningStyle()
{
    return ThemeManager::instance().theme().textTheme.bodySmall.withColor(serviceOverviewCautionColor());
}

bool serviceOverviewTouch() { return DeviceManager::instance().isTouchMode(); }

// The text laid out in lines of the width, the last of at most maxLines cut with an ellipsis.
struct ServiceOverviewLines {
    // Holds at least one entry as long as maxLines is 1 or more, so height() covers a line even
    // for an empty text.
    QStringList lines;
    double lineHeight = 0;
    double height() const { return lines.size() * lineHeight; }
};

// Breaks at word boundaries, and inside a word only when it is wider than the line. Callers pass a
// maxLines of at least 1.
ServiceOverviewLines serviceOverviewWrap(const QString& text, const QFont& font, double width, int maxLines)
{
    ServiceOverviewLines out;
    const QFontMetricsF metrics(font);
    out.lineHeight = metrics.height();
    if (width <= 0 || text.isEmpty()) {
        out.lines.append(metrics.elidedText(text, Qt::ElideRight, std::max(0.0, width)));
        return out;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Collected first, because whether the last permitted line is cut depends on whether more
    // lines follow it.
    QList<std::pair<int, int>> ranges;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    for (int i = 0; i < ranges.size() && i < maxLines; ++i) {
        const bool last = i == maxLines - 1 && ranges.size() > maxLines;
        const QString slice = last ? text.mid(ranges[i].first) : text.mid(ranges[i].first, ranges[i].second);
        out.lines.append(last ? metrics.elidedText(slice.simplified(), Qt::ElideRight, width) : slice.trimmed());
    }
    return out;
}

// The font must be the one the lines were wrapped with, as their spacing was measured from it.
// Font and pen stay set on the painter afterwards.
void serviceOverviewDrawLines(QPainter& p, const ServiceOverviewLines& lines, const QFont& font, const QColor& color,
                              double x, double y, double width, Qt::Alignment align = Qt::AlignLeft)
{
    p.setFont(font);
    p.setPen(color);
    for (int i = 0; i < lines.lines.size(); ++i)
        p.drawText(QRectF(x, y + i * lines.lineHeight, width, lines.lineHeight), align | Qt::AlignVCenter,
                   lines.lines[i]);
}

void serviceOverviewDrawGlyph(QPainter& p, char32_t glyph, const QColor& color, const QRectF& box)
{
    const std::optional<QFont> font = symbolIconFont(kServiceOverviewIconSize);
    // Without the icon font nothing is drawn, but the glyph's room stays reserved by the callers.
    if (!font)
        return;
    p.setFont(*font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
}

bool serviceOverviewIsEnter(const QKeyEvent* event)
{
    // Enter on the number pad arrives with KeypadModifier set, so that one is masked out; together
    // with Ctrl, Shift or Alt the key does not count.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

QString ServiceOverviewRowWidget::figureText(std::optional<qint64> count)
{
    // A missing count is not zero: it gives the dash, while 0 is formatted as a number.
    if (!count)
        return QStringLiteral("\u2013");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(icu::Locale(intlLocale().toUtf8().constData()), status));
    // Without a formatter for the locale the count still shows, only ungrouped: 1234 instead of,
    // say, 1,234.
    if (U_FAILURE(status) || !format)
        return QString::number(*count);
    format->setGroupingUsed(true);
    icu::UnicodeString out;
    format->format(static_cast<int64_t>(*count), out);
    // Both types hold UTF-16 units, so the buffer can be copied as it is; the length is passed
    // because getBuffer() promises no terminating zero.
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

// Take 600 px, figures narrower than 28 px and a widest label of 150 px: room is 600 - 100 - 28 =
// 472 and the cap 212.4, so the label column gets 150 and the bar the other 322. A 300 px label
// would be held to 212.4 and wrap.
ServiceOverviewBarColumns ServiceOverviewRowWidget::barColumns(const QList<std::optional<qint64>>& counts,
                                                               const QStringList& labels, double availableWidth)
{
    const QFontMetricsF figures(serviceOverviewFigureStyle().toFont());
    double figure = kServiceOverviewMinFigureWidth;
    for (const std::optional<qint64>& count : counts)
        figure = std::max(figure, figures.horizontalAdvance(figureText(count)));
    figure = std::ceil(figure);
    const double room = std::max(0.0, availableWidth - kServiceOverviewRowChrome - figure);
    const QFontMetricsF texts(serviceOverviewLabelStyle().toFont());
    double label = 0;
    for (const QString& text : labels)
        label = std::max(label, texts.horizontalAdvance(text));
    // Rounded up before the cap, so that the widest label does not wrap for want of a fraction of
    // a pixel.
    label = std::min(std::ceil(label), kServiceOverviewLabelShare * room);
    return {figure, label};
}

// The least height of a row: heightForWidth() goes beyond it when the wrapped text needs more.
int ServiceOverviewRowWidget::height() { return serviceOverviewTouch() ? 60 : 52; }

int ServiceOverviewRowWidget::barThickness() { return serviceOverviewTouch() ? 10 : 8; }

ServiceOverviewRowWidget::ServiceOverviewRowWidget(const QString& countKey, ServiceOverviewRowOptions options,
                                                   QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("ServiceOverviewRow-") + countKey);
    updateTapping();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Both animations take their starting values from m_options, which the initialiser list has
    // filled by now; the row owns them as their parent.
    m_background = new ColorTransition(kServiceOverviewBackgroundMs, targetBackground(), this);
    m_fill = new ClockTween(kServiceOverviewFillMs, QEasingCurve::OutCubic,
                            m_options.bar && !m_options.waiting ? m_options.bar->fraction : 0, this);
    connect(m_background, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
    connect(m_fill, &ClockTween::valueChanged, this, qOverload<>(&QWidget::update));
    updateAccessibleName();
}

void ServiceOverviewRowWidget::setOptions(ServiceOverviewRowOptions options)
{
    // Compared before the move below, which overwrites the old values.
    const bool resized = options.label != m_options.label || options.warningLine != m_options.warningLine
        || options.maxLabelLines != m_options.maxLabelLines;
    m_options = std::move(options);
    updateTapping();
    m_background->setTarget(targetBackground());
    // While waiting the bar counts as empty, so it grows from 0 once the counts arrive.
    const double fraction = m_options.bar && !m_options.waiting ? m_options.bar->fraction : 0;
    // Compared with the target, not with the value drawn now, so that a state repeating the same
    // fraction does not restart a running fill.
    if (fraction != m_fill->target())
        m_fill->animateTo(fraction);
    updateAccessibleName();
    if (resized)
        updateGeometry();
    update();
}

void ServiceOverviewRowWidget::updateTapping()
{
    // A row that opens nothing takes no focus and draws no chevron.
    const bool taps = bool(m_options.onTap);
    setFocusPolicy(taps ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(taps ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

double ServiceOverviewRowWidget::shownFraction() const { return m_fill->value(); }

QColor ServiceOverviewRowWidget::backgroundColor() const { return m_background->current(); }

QColor ServiceOverviewRowWidget::targetBackground() const
{
    // Only the warning tone tints the row; danger shows in the figure alone, through
    // figureColor().
    if (m_options.tone == ServiceOverviewToneENUM::warning) {
        QColor amber = orderAmberFill();
        amber.setAlphaF(0.4f);
        return amber;
    }
    return ThemeManager::instance().palette().surface;
}

QColor ServiceOverviewRowWidget::figureColor() const
{
    const ColorTheme& c = ThemeManager::instance().palette();
    // The dash for a missing count stays muted whatever the tone.
    if (!m_options.count)
        return c.textMedium;
    switch (m_options.tone) {
    case ServiceOverviewToneENUM::danger:
        return c.isChain() ? c.vividOrange : noticeErrorText();
    case ServiceOverviewToneENUM::warning:
        return c.isChain() ? c.warningBackground : cautionAmber();
    case ServiceOverviewToneENUM::neutral:
        break;
    }
    return c.textHigh;
}

QColor ServiceOverviewRowWidget::labelColor() const { return ThemeManager::instance().palette().textHigh; }

QColor ServiceOverviewRowWidget::warningColor() const { return serviceOverviewCautionColor(); }

bool ServiceOverviewRowWidget::labelIsCut() const
{
    const ServiceOverviewLines shown =
        serviceOverviewWrap(m_options.label, serviceOverviewLabelStyle().toFont(), labelWidthFor(width()),
                            std::max(1, m_options.maxLabelLines));
    // Spaces are left out of the comparison because wrapping drops those at the line breaks:
    // "Ready for pickup" drawn as "Ready for" and "pickup" gives "Readyforpickup" on both sides
    // and is not cut. An ellipsis makes the two differ.
    QString drawn = shown.lines.join(QString());
    QString whole = m_options.label;
    drawn.remove(u' ');
    whole.remove(u' ');
    return drawn != whole;
}

void ServiceOverviewRowWidget::updateAccessibleName()
{
    QString name = m_options.label;
    // The warning line takes precedence over the figure; while waiting, the label alone is the
    // name.
    if (m_options.warningLine)
        name += QStringLiteral(", ") + *m_options.warningLine;
    else if (!m_options.waiting)
        name += QStringLiteral(", ") + figureText(m_options.count);
    setAccessibleName(name);
}

// Mirrors the arithmetic of paintEvent(). A waiting row of 320 px without bar or warning has 280
// inside the padding, less 28 for chevron and gap and 40 for placeholder and gap, which leaves
// 212.
double ServiceOverviewRowWidget::labelWidthFor(int width) const
{
    const double inner = width - 2 * kServiceOverviewRowPaddingH;
    if (m_options.bar)
        return m_options.bar->labelColumnWidth;
    double used = kServiceOverviewGap + kServiceOverviewIconSize;
    if (!m_options.warningLine) {
        const QFontMetricsF figures(serviceOverviewFigureStyle().toFont());
        const double figure = m_options.waiting ? 28 : figures.horizontalAdvance(figureText(m_options.count));
        used += figure + kServiceOverviewGap;
    }
    return std::max(0.0, inner - used);
}

int ServiceOverviewRowWidget::heightForWidth(int width) const
{
    const ServiceOverviewLines label = serviceOverviewWrap(m_options.label, serviceOverviewLabelStyle().toFont(),
                                                           labelWidthFor(width), std::max(1, m_options.maxLabelLines));
    double content = label.height();
    // A row with a bar does not draw its warning line, so the line adds no height there.
    if (m_options.warningLine && !m_options.bar) {
        const ServiceOverviewLines warning =
            serviceOverviewWrap(*m_options.warningLine, serviceOverviewWarningStyle().toFont(),
                                labelWidthFor(width) - kServiceOverviewIconSize - 4, 2);
        content += 4 + std::max<double>(kServiceOverviewIconSize, warning.height());
    }
    return std::max(height(), int(std::ceil(content)) + 2 * kServiceOverviewRowPaddingV);
}

QSize ServiceOverviewRowWidget::sizeHint() const { return QSize(320, heightForWidth(320)); }

QSize ServiceOverviewRowWidget::minimumSizeHint() const { return QSize(120, height()); }

void ServiceOverviewRowWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTheme& c = ThemeManager::instance().palette();
    p.fillRect(rect(), m_background->current());

    const double left = kServiceOverviewRowPaddingH;
    const double right = width() - kServiceOverviewRowPaddingH;
    const double midY = height() / 2.0;
    const QFont labelFont = serviceOverviewLabelStyle().toFont();
    const QFont figureFont = serviceOverviewFigureStyle().toFont();

    // The chevron at the end.
    const QRectF chevron(right - kServiceOverviewIconSize, midY - kServiceOverviewIconSize / 2.0,
                         kServiceOverviewIconSize, kServiceOverviewIconSize);
    if (m_options.onTap)
        serviceOverviewDrawGlyph(p, ViewGlyph::chevronRight, c.textMedium, chevron);
    // The chevron's room stays free even on a row that opens nothing, so the figures of both kinds
    // end at the same x.
    double end = chevron.left() - kServiceOverviewGap;

    const auto drawFigure = [&](double x, double w, Qt::Alignment align) {
        if (m_options.waiting) {
            // In a right-aligned column of 40 px the placeholder starts 12 px in and ends where
            // the figure will end.
            const double bx = align & Qt::AlignRight ? x + w - 28 : x;
            p.setPen(Qt::NoPen);
            p.setBrush(c.outlineLight);
            p.drawRoundedRect(QRectF(bx, midY - 7, 28, 14), 4, 4);
            return;
        }
        p.setFont(figureFont);
        p.setPen(figureColor());
        p.drawText(QRectF(x, 0, w, height()), align | Qt::AlignVCenter, figureText(m_options.count));
    };

    if (m_options.bar) {
        const ServiceOverviewRowBar& bar = *m_options.bar;
        const double figureW = bar.figureColumnWidth;
        drawFigure(end - figureW, figureW, Qt::AlignRight);
        // In the 600 px example of barColumns() end is 552, so the figure starts at 524 and the
        // bar runs from 20 + 150 + 16 = 186 to 508, the same 322 px.
        const double barRight = end - figureW - kServiceOverviewBarGap;
        const double barLeft = left + bar.labelColumnWidth + kServiceOverviewBarGap;
        const ServiceOverviewLines label =
            serviceOverviewWrap(m_options.label, labelFont, bar.labelColumnWidth, std::max(1, m_options.maxLabelLines));
        serviceOverviewDrawLines(p, label, labelFont, labelColor(), left, midY - label.height() / 2,
                                 bar.labelColumnWidth);
        const double w = std::max(0.0, barRight - barLeft);
        const double t = barThickness();
        p.setPen(Qt::NoPen);
        p.setBrush(c.outlineLight);
        p.drawRoundedRect(QRectF(barLeft, midY - t / 2, w, t), t / 2, t / 2);
        const double fraction = m_fill->value();
        if (fraction > 0 && w > 0) {
            // A small share is drawn at least as wide as the bar is thick, which keeps its ends
            // round: 0.01 of 322 px would be 3.2 and becomes 8. The min() below holds it inside a
            // track shorter than that.
            const double fill = std::max(t, w * std::clamp(fraction, 0.0, 1.0));
            p.setBrush(c.isChain() ? c.white : c.accent);
            p.drawRoundedRect(QRectF(barLeft, midY - t / 2, std::min(fill, w), t), t / 2, t / 2);
        }
    } else {
        if (!m_options.warningLine) {
            const QFontMetricsF figures(figureFont);
            const double figureW = m_options.waiting ? 28 : figures.horizontalAdvance(figureText(m_options.count));
            drawFigure(end - figureW, figureW, Qt::AlignRight);
            end -= figureW + kServiceOverviewGap;
        }
        // Has to equal labelWidthFor(), or the text wraps into other lines than heightForWidth()
        // made room for.
        const double labelW = std::max(0.0, end - left);
        const ServiceOverviewLines label =
            serviceOverviewWrap(m_options.label, labelFont, labelW, std::max(1, m_options.maxLabelLines));
        double blockH = label.height();
        ServiceOverviewLines warning;
        if (m_options.warningLine) {
            warning = serviceOverviewWrap(*m_options.warningLine, serviceOverviewWarningStyle().toFont(),
                                          labelW - kServiceOverviewIconSize - 4, 2);
            blockH += 4 + std::max<double>(kServiceOverviewIconSize, warning.height());
        }
        const double top = midY - blockH / 2;
        serviceOverviewDrawLines(p, label, labelFont, labelColor(), left, top, labelW);
        if (m_options.warningLine) {
            const double wy = top + label.height() + 4;
            serviceOverviewDrawGlyph(p, ViewGlyph::warning, serviceOverviewCautionColor(),
                                     QRectF(left, wy, kServiceOverviewIconSize, kServiceOverviewIconSize));
            serviceOverviewDrawLines(p, warning, serviceOverviewWarningStyle().toFont(), serviceOverviewCautionColor(),
                                     left + kServiceOverviewIconSize + 4, wy, labelW - kServiceOverviewIconSize - 4);
        }
    }

    if (m_focused) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c.accent, 2));
        // A 2 px pen is centred on its path, so an inset of 1 px keeps the whole ring inside the
        // row.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void ServiceOverviewRowWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_focused = true;
    update();
}

void ServiceOverviewRowWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_focused = false;
    update();
}

void ServiceOverviewRowWidget::keyPressEvent(QKeyEvent* event)
{
    if (serviceOverviewIsEnter(event)) {
        event->accept();
        if (m_options.onTap) {
            // Calls a copy, because the callback may lead to setOptions(), which replaces
            // m_options.onTap while it is still running.
            const auto tap = m_options.onTap;
            tap();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void ServiceOverviewRowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // Accepting the press makes Qt deliver the release here too, even when the pointer has
        // left the row by then.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ServiceOverviewRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool pressed = std::exchange(m_pressed, false);
    // Letting go outside the row therefore cancels the tap.
    if (event->button() == Qt::LeftButton && pressed && rect().contains(event->position().toPoint())) {
        event->accept();
        if (m_options.onTap) {
            const auto tap = m_options.onTap;
            tap();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ServiceOverviewRowWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Taken on the first show only, so a row that is hidden and shown again does not pull the
    // focus back.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(this);
    }
}

} // namespace tallyra
