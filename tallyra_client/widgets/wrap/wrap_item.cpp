#include "widgets/wrap/wrap_item.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/shortcuts.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "widgets/choice_controls.h"
#include "widgets/flow_layout.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// Sizes by what each body must fit: a quick-sale product needs 76 pixels above a name of up to
// four lines and its price block; the feature body 48 above a two-line title and a subtitle; the
// add-on and store product bodies 44 above a two-line name and a price; order handling tiles show
// a short name and a count.
QSize wrapBaseSize(WrapItemTypeENUM type)
{
    switch (type) {
    case WrapItemTypeENUM::quickSale:
        return {180, 160};
    case WrapItemTypeENUM::feature:
        return {240, 120};
    case WrapItemTypeENUM::storeProduct:
        return {200, 120};
    case WrapItemTypeENUM::orderItemAddon:
        return {180, 120};
    case WrapItemTypeENUM::orderHandling:
        return {180, 100};
    }
    return {180, 120};
}

bool wrapPlainKey(const QKeyEvent& e)
{
    return !(e.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

GlobalWrapItem::GlobalWrapItem(GlobalWrapItemOptions options, QWidget* parent)
    : QAbstractButton(parent), m_options(std::move(options)), m_size(sizeOf(m_options.type))
{
    setObjectName(QStringLiteral("wrapItem"));
    setFocusPolicy(Qt::StrongFocus);
    // A button to a reader, named by what its tile shows.
    setAccessibleAs(this, {.role = QAccessible::Button, .press = [this] { click(); }, .leaf = true});
    setAttribute(Qt::WA_Hover);
    // The border is drawn outside the tile's edge: the widget keeps that room around it.
    setFixedSize(m_size + QSize(2 * kOutside, 2 * kOutside));
    m_focusNode = m_options.focusNode ? m_options.focusNode : new FocusNode(this);
    m_focusNode->attach(this);
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* layout = new QVBoxLayout(this);
    // 2 inside the edge, then 4 around the body.
    layout->setContentsMargins(kOutside + 6, kOutside + 6, kOutside + 6, kOutside + 6);
    if (m_options.body) {
        m_options.body->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_options.body);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_options.onPressed)
            m_options.onPressed();
    });
    if (m_options.onOptionPressed) {
        auto* info = new QToolButton(this);
        info->setObjectName(QStringLiteral("wrapItemInfo"));
        info->setFocusPolicy(Qt::NoFocus);
        info->setFixedSize(32, 32);
        info->setAutoRaise(true);
        setButtonGlyph(info, ViewGlyph::info, 20, true);
        QPalette p = info->palette();
        p.setColor(QPalette::ButtonText, palette.accent);
        p.setColor(QPalette::Button, palette.primaryBright());
        info->setPalette(p);
        info->setAutoFillBackground(true);
        info->move(kOutside + m_size.width() - 2 - 32, kOutside + 2);
        connect(info, &QToolButton::clicked, this, [this] { m_options.onOptionPressed(); });
        m_optionButton = info;
        GlobalCallbackShortcuts::attach(this,
                                        {{ShortcutConfig(Qt::Key_I, true), [this] { m_options.onOptionPressed(); }}});
    }
    setSelected(m_options.selected);
}

GlobalWrapItem::~GlobalWrapItem() = default;

QSize GlobalWrapItem::sizeOf(WrapItemTypeENUM type)
{
    const double f = AppSizesScaler::instance().factor();
    const QSize base = wrapBaseSize(type);
    return {qRound(base.width() * f), qRound(base.height() * f)};
}

void GlobalWrapItem::setSelected(std::optional<bool> selected)
{
    m_options.selected = selected;
    if (!selected) {
        delete m_mark;
        m_mark = nullptr;
        return;
    }
    if (!m_mark) {
        m_mark =
            new ChoiceMarkWidget(m_options.selectionType == SelectionTypeENUM::radio ? ChoiceMarkWidget::Kind::radio
                                                                                     : ChoiceMarkWidget::Kind::checkbox,
                                 this);
        m_mark->setObjectName(QStringLiteral("wrapItemMark"));
        m_mark->setFocusPolicy(Qt::NoFocus);
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->move(kOutside + 2, kOutside + 2);
        m_mark->show();
    }
    m_mark->setMark(*selected);
}

KeyResult GlobalWrapItem::onChainKey(const QKeyEvent& event)
{
    if (!isKeyDown(event) || !wrapPlainKey(event))
        return KeyResult::ignored;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_options.onPressed)
            m_options.onPressed();
        return KeyResult::handled;
    default:
        return KeyResult::ignored;
    }
}

void GlobalWrapItem::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(this);
    }
}

void GlobalWrapItem::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void GlobalWrapItem::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void GlobalWrapItem::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlobalWrapItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GlobalWrapItem::paintEvent(QPaintEvent*)
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(kOutside, kOutside, m_size.width(), m_size.height());
    QPainterPath shape;
    shape.addRoundedRect(tile, 6, 6);
    // Shadow, blur 2.
    for (int i = 2; i >= 1; --i) {
        QPainterPath blur;
        blur.addRoundedRect(tile.adjusted(-i * 0.5, -i * 0.5 + 1, i * 0.5, i * 0.5 + 1), 6 + i * 0.5, 6 + i * 0.5);
        QColor blurShade = softGrey();
        blurShade.setAlpha(90);
        p.fillPath(blur, blurShade);
    }
    p.fillPath(shape, palette.tileBackground);
    if (isDown())
        p.fillPath(shape, cardShade(qRound(255 * 0.24)));
    else if (m_hovered && !hasFocus())
        p.fillPath(shape, cardShade(qRound(255 * 0.08)));
    if (hasFocus()) {
        p.setPen(QPen(ColorUtils::withDarkOverlay(palette.accent, Emphasis::low), 2));
        p.drawRoundedRect(tile.adjusted(-1, -1, 1, 1), 7, 7);
    }
}

GlobalWrapItemsWidget::GlobalWrapItemsWidget(QList<GlobalWrapItem*> items, int spacing, QWidget* parent)
    : QWidget(parent)
{
    auto* flow = new FlowLayout(this, spacing, spacing);
    flow->setContentsMargins(0, 0, 0, 0);
    for (auto* item : items)
        flow->addWidget(item);
}

WrapTileTextView::WrapTileTextView(QString text, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_maxLines(std::max(1, maxLines))
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleAs(this, {.role = QAccessible::StaticText, .name = [this] { return m_text; }, .leaf = true});
}

WrapTileTextView::Lines WrapTileTextView::layoutLines(int width, int height) const
{
    Lines out;
    const QFontMetrics fm(font());
    const int fitting = std::max(1, height / std::max(1, fm.height()));
    const int limit = std::min(m_maxLines, fitting);
    QTextLayout layout(m_text, font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int used = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        if (out.lines.size() == limit) {
            out.cut = true;
            break;
        }
        out.lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
        used = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (out.cut && !out.lines.isEmpty())
        out.lines.last() =
            fm.elidedText(out.lines.last() + QStringLiteral(" ") + m_text.mid(used).trimmed(), Qt::ElideRight, width);
    return out;
}

int WrapTileTextView::shownLineCount() const { return int(layoutLines(width(), height()).lines.size()); }
bool WrapTileTextView::isCutOff() const { return layoutLines(width(), height()).cut; }

QSize WrapTileTextView::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text), fm.height() * m_maxLines};
}

QSize WrapTileTextView::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void WrapTileTextView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    const Lines laid = layoutLines(width(), height());
    const int total = int(laid.lines.size()) * fm.height();
    int y = (height() - total) / 2;
    for (const QString& line : laid.lines) {
        p.drawText(QRect(0, y, width(), fm.height()), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += fm.height();
    }
}

GlobalWrapItemBodyFeature::GlobalWrapItemBodyFeature(GlobalWrapItemBodyFeatureOptions options, QWidget* parent)
    : QWidget(parent)
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    const TextTheme& t = ThemeManager::instance().theme().textTheme;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    if (options.iconView) {
        m_icon = options.iconView;
    } else if (options.icon) {
        m_icon = new SymbolIconView(options.icon, 40, palette.textMedium);
    }
    if (m_icon) {
        m_icon->setObjectName(QStringLiteral("wrapFeatureIcon"));
        column->addWidget(m_icon, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }
    m_title = new WrapTileTextView(options.title, 2);
    m_title->setObjectName(QStringLiteral("wrapFeatureTitle"));
    followTextStyle(m_title,
                    [](const TextTheme& tt, const ColorTheme& c) { return tt.bodyLarge.withColor(c.textHigh); });
    column->addWidget(m_title);
    m_subtitle = new WrapTileTextView(options.subtitle.value_or(QString()), 1);
    m_subtitle->setObjectName(QStringLiteral("wrapFeatureSubtitle"));
    followTextStyle(m_subtitle,
                    [](const TextTheme& tt, const ColorTheme& c) { return tt.bodySmall.withColor(c.textMedium); });
    m_subtitle->setFixedHeight(QFontMetrics(m_subtitle->font()).height());
    column->addWidget(m_subtitle);
    column->addStretch(1);
    (void)t;
}

} // namespace tallyra
