#include "widgets/global_dialog.h"

#include "core/extensions/focus_extensions.h"
#include "core/theme/symbol_icon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/own_style_sheet.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/content_box.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/transitions.h"

namespace tallyra {

QString toString(GlobalDialogType type)
{
    switch (type) {
    case GlobalDialogType::regular:
        return QStringLiteral("GlobalDialogType.regular");
    case GlobalDialogType::info:
        return QStringLiteral("GlobalDialogType.info");
    case GlobalDialogType::warning:
        return QStringLiteral("GlobalDialogType.warning");
    }
    return {};
}

QColor headerBackgroundColor(GlobalDialogType type)
{
    if (type == GlobalDialogType::warning)
        return ThemeManager::instance().palette().warningBackground;
    return dialogHeaderBackground();
}

QColor headerForegroundColor(GlobalDialogType type)
{
    const auto& c = ThemeManager::instance().palette();
    switch (type) {
    case GlobalDialogType::regular:
        return c.headerForegroundHigh();
    case GlobalDialogType::info:
        return c.headerForegroundMedium();
    case GlobalDialogType::warning:
        return c.warningForeground;
    }
    return {};
}

GlobalDialogCloseButtonWidget::GlobalDialogCloseButtonWidget(std::function<void()> onPressed,
                                                             std::optional<QColor> color, QWidget* parent)
    : QToolButton(parent), m_color(color.value_or(ThemeManager::instance().palette().ink))
{
    setObjectName(QStringLiteral("globalDialogClose"));
    nameByCatalogue(this, &AppLocalizations::close);
    setFixedSize(32, 32);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    ControlStyles::dialogCloseButton(this, m_color);
    // The close symbol of the icon font, in the button's colour.
    constexpr char32_t kCloseGlyph = 0xE5CD;
    setButtonGlyph(this, kCloseGlyph, 24);
    connect(this, &QToolButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) {
            auto pressed = onPressed;
            pressed();
        }
    });
}

GlobalModalHeaderContainerWidget::GlobalModalHeaderContainerWidget(Options options, QWidget* child, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_child(child)
{
    setObjectName(QStringLiteral("globalDialogHeader"));
    setAutoFillBackground(true);
    QPalette hp = palette();
    hp.setColor(QPalette::Window, m_options.backgroundColor);
    hp.setColor(QPalette::WindowText, m_options.foregroundColor);
    setPalette(hp);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 8, 8);
    row->setSpacing(0);
    const Qt::Alignment align = m_options.alignTop ? Qt::AlignTop : Qt::AlignVCenter;
    if (child)
        row->addWidget(child, 1, align);
    if (m_options.showCloseButton) {
        m_closeButton = new GlobalDialogCloseButtonWidget(m_options.onClose, m_options.foregroundColor);
        row->addWidget(m_closeButton, 0, align);
    }
    setSizePolicy(m_options.fullWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

struct GlobalModalHeaderWidget::Parts {
    QWidget* row;
    QLabel* title;
    QLabel* subtitle;
    QLabel* icon;
};

namespace {

GlobalModalHeaderContainerWidget::Options containerOptions(const GlobalModalHeaderWidget::Options& o)
{
    return {.onClose = o.onClose,
            .showCloseButton = o.showCloseButton,
            .alignTop = o.alignTop,
            .fullWidth = o.fullWidth,
            .backgroundColor = o.backgroundColor,
            .foregroundColor = o.foregroundColor};
}

} // namespace

GlobalModalHeaderWidget::GlobalModalHeaderWidget(Options options, QWidget* parent)
    : GlobalModalHeaderWidget(
        options,
        [&] {
            const QColor fg = options.foregroundColor;
            Parts parts{new QWidget, nullptr, nullptr, nullptr};
            auto* row = new QHBoxLayout(parts.row);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            if (!options.icon.isEmpty()) {
                parts.icon = new QLabel(options.icon);
                parts.icon->setObjectName(QStringLiteral("globalDialogIcon"));
                parts.icon->setTextFormat(Qt::PlainText);
                // A glyph of the symbols font is drawn in that font (the label's own; the style
                // gives it only its colour), other text in the icon role's size.
                const char32_t first = options.icon.toUcs4().value(0);
                const std::optional<QFont> glyphFont =
                    first >= 0xE000 && first <= 0xF8FF ? symbolIconFont(24) : std::nullopt;
                if (glyphFont) {
                    ControlStyles::textColor(parts.icon, fg);
                    parts.icon->setFont(*glyphFont);
                } else {
                    ControlStyles::label(parts.icon, ControlText::dialogIcon, fg);
                }
                row->addWidget(parts.icon);
                row->addSpacing(16);
            }
            // One line, selectable; a long title is cut rather than wrapped.
            parts.title = new QLabel(options.title);
            parts.title->setObjectName(QStringLiteral("globalDialogTitle"));
            parts.title->setTextFormat(Qt::PlainText);
            parts.title->setWordWrap(false);
            // An empty title has nothing to select and is no stop for the focus.
            parts.title->setTextInteractionFlags(options.title.isEmpty() ? Qt::NoTextInteraction
                                                                         : Qt::TextSelectableByMouse);
            parts.title->setMinimumWidth(1);
            ControlStyles::label(parts.title, ControlText::dialogTitle, fg);
            parts.title->setMinimumHeight(32);
            row->addWidget(parts.title, 1);
            if (options.subtitle) {
                row->addSpacing(16);
                parts.subtitle = new QLabel(*options.subtitle);
                parts.subtitle->setObjectName(QStringLiteral("globalDialogSubtitle"));
                parts.subtitle->setTextFormat(Qt::PlainText);
                parts.subtitle->setWordWrap(true);
                parts.subtitle->setMinimumWidth(1);
                parts.subtitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                ControlStyles::label(parts.subtitle, ControlText::dialogSubtitle, fg);
                // At most two lines.
                parts.subtitle->setMaximumHeight(2 * QFontMetrics(parts.subtitle->font()).lineSpacing() + 8);
                row->addWidget(parts.subtitle, 1);
                row->addSpacing(4);
            }
            return parts;
        }(),
        parent)
{}

GlobalModalHeaderWidget::GlobalModalHeaderWidget(Options options, Parts parts, QWidget* parent)
    : GlobalModalHeaderContainerWidget(containerOptions(options), parts.row, parent), m_title(parts.title),
      m_subtitle(parts.subtitle), m_icon(parts.icon)
{}

// Builds the content of a dialog from the room the content area gives it: once with unbounded
// constraints, or again whenever the area's real room changes.
class DialogContentBuilder : public QWidget {
public:
    DialogContentBuilder(GlobalDialogChildBuilder builder, bool realConstraints, QSize predicted)
        : m_builder(std::move(builder)), m_real(realConstraints)
    {
        setObjectName(QStringLiteral("globalDialogBuilder"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        build(realConstraints ? predicted : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    QWidget* child() const { return m_child; }
    QSize constraints() const { return m_constraints; }
    // The real room: the width of the area and, where it is fixed, its height.
    void setHeightBounded(bool bounded) { m_heightBounded = bounded; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!m_real)
            return;
        const QSize now(width(), m_heightBounded ? height() : QWIDGETSIZE_MAX);
        if (now != m_constraints)
            build(now);
    }

private:
    void build(QSize constraints)
    {
        m_constraints = constraints;
        const bool hadFocus = m_child && m_child->isAncestorOf(QApplication::focusWidget());
        QWidget* next = m_builder(constraints);
        if (!next)
            throw std::logic_error("a dialog's builder gave no content");
        if (m_child) {
            layout()->removeWidget(m_child);
            m_child->hide();
            m_child->deleteLater();
        }
        m_child = next;
        layout()->addWidget(next);
        if (isVisible())
            next->show();
        if (hadFocus) {
            const auto controls = focusableControls(next);
            if (!controls.isEmpty())
                FocusNodeX::requestFocus(controls.first());
        }
    }
    GlobalDialogChildBuilder m_builder;
    bool m_real;
    bool m_heightBounded = false;
    QSize m_constraints;
    QWidget* m_child = nullptr;
};

// The box under the header: of its set height where the window has room, lower where it has
// not (the content then scrolls inside it), never higher.
class DialogContentArea : public QWidget {
public:
    void setAskedHeight(int height)
    {
        m_asked = height;
        setMaximumHeight(height);
        updateGeometry();
    }
    QSize sizeHint() const override
    {
        QSize s = QWidget::sizeHint();
        if (m_asked)
            s.setHeight(*m_asked);
        return s;
    }
    QSize minimumSizeHint() const override
    {
        QSize s = QWidget::minimumSizeHint();
        if (m_asked)
            s.setHeight(std::min(s.height(), *m_asked));
        return s;
    }
    // The set height is the one asked for at any width.
    bool hasHeightForWidth() const override { return !m_asked && QWidget::hasHeightForWidth(); }

private:
    std::optional<int> m_asked;
};

GlobalDialog::GlobalDialog(GlobalDialogOptions options, QWidget* content)
    : m_options(std::move(options)), m_content(content)
{
    if (!m_options.dialogTitle && !m_options.header)
        throw std::logic_error("a dialog needs a title or a header");
    if (!content && !m_options.childBuilder)
        throw std::logic_error("a dialog needs content");
    setObjectName(QStringLiteral("globalDialog"));
    // Read by its title, as a window is.
    if (m_options.dialogTitle)
        setAccessibleName(*m_options.dialogTitle);
    setProperty("tallyraInset", QVariant::fromValue(effectiveInsetPadding()));
    setProperty("tallyraFullHeight", m_options.fullHeight);
    const QColor fg = headerForegroundColor(m_options.type);
    const QColor bg = headerBackgroundColor(m_options.type);
    const bool intrinsic = isIntrinsicWidth();
    auto close = [this] {
        if (m_options.closeButtonCloses && m_options.canClose && !overlayShown())
            pop();
        else
            requestClose();
    };

    if (m_options.dialogTitle) {
        m_header = new GlobalModalHeaderWidget(
            {.title = *m_options.dialogTitle,
             .subtitle = m_options.dialogSubtitle,
             .icon = m_options.type == GlobalDialogType::regular ? QString() : QString::fromUcs4(&ViewGlyph::info, 1),
             .onClose = close,
             .showCloseButton = m_options.canClose,
             .alignTop = m_options.alignHeaderTop,
             .fullWidth = !intrinsic,
             .backgroundColor = bg,
             .foregroundColor = fg});
    } else {
        // A header of the caller's own always shows the close button.
        m_header = new GlobalModalHeaderContainerWidget({.onClose = close,
                                                         .showCloseButton = true,
                                                         .alignTop = m_options.alignHeaderTop,
                                                         .fullWidth = !intrinsic,
                                                         .backgroundColor = bg,
                                                         .foregroundColor = fg},
                                                        m_options.header);
    }
    m_closeButton = m_header->closeButton();

    auto* area = new DialogContentArea;
    m_area = area;
    area->setObjectName(QStringLiteral("globalDialogContent"));
    area->setAutoFillBackground(true);
    QPalette bp = area->palette();
    bp.setColor(QPalette::Window,
                m_options.backgroundColor.value_or(m_options.fullHeight
                                                       ? ThemeManager::instance().theme().pageBackground
                                                       : ThemeManager::instance().palette().surface));
    area->setPalette(bp);
    auto* areaColumn = new QVBoxLayout(area);
    areaColumn->setContentsMargins(m_options.contentPadding);
    areaColumn->setSpacing(0);

    // Which room the content is built from: the area's real room at full height and in the
    // plain mode, unbounded with an intrinsic width or a flexible height.
    const bool realConstraints = m_options.fullHeight || (!m_options.intrinsicWidth && !m_options.flexibleContent);
    if (!content) {
        const int padH = m_options.contentPadding.left() + m_options.contentPadding.right();
        QSize predicted(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (!m_options.fullWidth)
            predicted.setWidth(m_options.width.value_or(500) - padH);
        if (!m_options.fullHeight && m_options.height)
            predicted.setHeight(*m_options.height);
        m_builder = new DialogContentBuilder(m_options.childBuilder, realConstraints, predicted);
        m_builder->setHeightBounded(m_options.fullHeight || m_options.height.has_value());
        content = m_builder;
    }
    areaColumn->addWidget(content);
    if (m_options.height && !m_options.fullHeight && !m_options.flexibleContent)
        area->setAskedHeight(*m_options.height + m_options.contentPadding.top() + m_options.contentPadding.bottom());

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    // In every mode the area gives way when the window is too low for the content, rather than
    // pushing the dialog past the window's edge.
    column->addWidget(area, m_options.fullHeight ? 1 : 0);
    setLayout(column);
    // F1 and Escape close through the frame, whatever inside it has the focus (the frame itself
    // when the content has no control); bindings of the content are nearer and win.
    GlobalCallbackShortcuts::attach(this,
                                    {ShortcutConfig(Qt::Key_F1, false).bind([this] { requestClose(); }),
                                     ShortcutConfig(Qt::Key_Escape, false).bind([this] { requestClose(); })});
    // The width is a preferred one: a narrower window takes the dialog down to its own width
    // less the inset.
    if (!intrinsic && !m_options.fullWidth)
        setMaximumWidth(m_options.width.value_or(500));
    setFocusPolicy(Qt::NoFocus);
}

bool GlobalDialog::isIntrinsicWidth() const
{
    return m_options.intrinsicWidth && !m_options.width && !m_options.fullWidth;
}

QWidget* GlobalDialog::content() const { return m_builder ? m_builder->child() : m_content; }

std::optional<QSize> GlobalDialog::builderConstraints() const
{
    if (!m_builder)
        return std::nullopt;
    return m_builder->constraints();
}

QMargins GlobalDialog::effectiveInsetPadding() const
{
    if (m_options.insetPadding)
        return *m_options.insetPadding;
    const int inset = m_options.largeInsetPadding ? 48 : 24;
    return {inset, inset, inset, inset};
}

QSize GlobalDialog::sizeHint() const
{
    QSize s = QFrame::sizeHint();
    if (m_options.fullWidth)
        s.setWidth(QWIDGETSIZE_MAX / 2);
    else if (isIntrinsicWidth())
        s.setWidth(std::max(s.width(), 500));
    else
        s.setWidth(m_options.width.value_or(500));
    return s;
}

bool GlobalDialog::overlayShown() const { return BusyFlag::isBusyAt(this); }

void GlobalDialog::requestClose()
{
    if (!m_options.canClose || overlayShown())
        return;
    if (m_options.onClose) {
        auto onClose = m_options.onClose;
        onClose();
        return;
    }
    pop();
}

void GlobalDialog::pop(std::optional<QVariant> result)
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* layer = qobject_cast<DialogLayer*>(w)) {
            layer->finish(std::move(result));
            return;
        }
}

DialogLayer* GlobalDialog::makeLayer(bool barrierDismissible) { return makeLayerShowing(this, barrierDismissible); }

DialogLayer* GlobalDialog::makeLayerShowing(QWidget* shown, bool barrierDismissible)
{
    auto* layer = new DialogLayer;
    layer->barrierDismissible = barrierDismissible;
    layer->setDialog(shown, m_options.alignment);
    // A press outside pops only what may be popped directly; otherwise it runs the close procedure.
    layer->setBarrierHandler([this] {
        if (overlayShown())
            return;
        requestClose();
    });
    return layer;
}

QPainterPath GlobalDialog::outline() const
{
    const GlobalCornerRadii r = m_options.borderRadius.value_or(GlobalCornerRadii{});
    const QRectF b = rect();
    QPainterPath path;
    path.moveTo(b.left() + r.topLeft, b.top());
    path.lineTo(b.right() - r.topRight, b.top());
    if (r.topRight)
        path.arcTo(QRectF(b.right() - 2 * r.topRight, b.top(), 2 * r.topRight, 2 * r.topRight), 90, -90);
    path.lineTo(b.right(), b.bottom() - r.bottomRight);
    if (r.bottomRight)
        path.arcTo(
            QRectF(b.right() - 2 * r.bottomRight, b.bottom() - 2 * r.bottomRight, 2 * r.bottomRight, 2 * r.bottomRight),
            0, -90);
    path.lineTo(b.left() + r.bottomLeft, b.bottom());
    if (r.bottomLeft)
        path.arcTo(QRectF(b.left(), b.bottom() - 2 * r.bottomLeft, 2 * r.bottomLeft, 2 * r.bottomLeft), 270, -90);
    path.lineTo(b.left(), b.top() + r.topLeft);
    if (r.topLeft)
        path.arcTo(QRectF(b.left(), b.top(), 2 * r.topLeft, 2 * r.topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

void GlobalDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(outline(), ThemeManager::instance().palette().surface);
}

void GlobalDialog::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Header and content are clipped to the corners.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

GlobalDialogFooterWidget::GlobalDialogFooterWidget(const GlobalDialogFooterButtonArgs& primary,
                                                   const std::optional<GlobalDialogFooterButtonArgs>& secondary,
                                                   QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("globalDialogFooter"));
    ControlStyles::dialogFooter(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(0);
    row->addStretch();
    if (secondary) {
        m_secondary = new GlobalButton(GlobalButtonKind::secondary, secondary->label, secondary->onPressed,
                                       {.autofocus = secondary->autofocus,
                                        .working = secondary->working,
                                        .disabled = secondary->disabled,
                                        .focusNode = secondary->focusNode});
        m_secondary->setObjectName(QStringLiteral("globalDialogFooterSecondary"));
        row->addWidget(m_secondary);
        row->addSpacing(16);
    }
    ButtonOptions main{.autofocus = primary.autofocus,
                       .working = primary.working,
                       .fixedWidth = 280,
                       .disabled = primary.disabled,
                       .focusNode = primary.focusNode};
    if (primary.shortcutLabel)
        main.shortcutLabel = primary.shortcutLabel;
    else
        main.shortcut = ShortcutsHelper::defined().submit;
    m_primary = new GlobalButton(primary.primary ? GlobalButtonKind::primary : GlobalButtonKind::outline, primary.label,
                                 primary.onPressed, main);
    m_primary->setObjectName(QStringLiteral("globalDialogFooterPrimary"));
    row->addWidget(m_primary);
    row->addStretch();
}

QWidget* globalDialogFooter(const GlobalDialogFooterButtonArgs& primary,
                            const std::optional<GlobalDialogFooterButtonArgs>& secondary)
{
    return new GlobalDialogFooterWidget(primary, secondary);
}

GlobalDialogHeaderBox::GlobalDialogHeaderBox(QList<GlobalDialogInfoRowItem> items,
                                             std::function<QCoro::Task<void>()> onContinue, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("globalDialogHeaderBox"));
    auto* inner = new QWidget;
    auto* cells = new QHBoxLayout(inner);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    const QColor divider = ThemeManager::instance().palette().divider;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto& item = items.at(i);
        if (item.child) {
            // Each item may shrink below what it asks for, but the one that keeps its minimum; the
            // shares decide the width.
            item.child->setMinimumWidth(item.keepsItsMinimum ? item.child->minimumSizeHint().width() : 0);
            item.child->setSizePolicy(QSizePolicy::Ignored, item.child->sizePolicy().verticalPolicy());
            cells->addWidget(item.child, std::max(0, item.flex));
        }
        if (i + 1 < items.size()) {
            cells->addSpacing(16);
            auto* line = new QWidget;
            line->setObjectName(QStringLiteral("globalDialogHeaderBoxDivider"));
            line->setFixedWidth(1);
            line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            line->setAutoFillBackground(true);
            QPalette lp = line->palette();
            lp.setColor(QPalette::Window, divider);
            line->setPalette(lp);
            cells->addWidget(line);
            m_dividers.append(line);
            cells->addSpacing(16);
        }
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new GlobalContentBoxWidget(inner), 1);
    if (onContinue) {
        row->addSpacing(20);
        auto running = std::make_shared<bool>(false);
        m_continue = GlobalButtonPrimary::withShortcutHint(
            AppLocalizations::current().continue_(),
            [onContinue, running] {
                // A second press while the first continuation runs starts nothing.
                if (*running)
                    return;
                *running = true;
                spawn(
                    [](std::function<QCoro::Task<void>()> run, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
                        struct Reset {
                            std::shared_ptr<bool> flag;
                            ~Reset() { *flag = false; }
                        } reset{flag};
                        co_await run();
                    }(onContinue, running),
                    QStringLiteral("dialog header box"));
            },
            ShortcutsHelper::defined().dismiss);
        m_continue->setObjectName(QStringLiteral("globalDialogHeaderBoxContinue"));
        row->addWidget(m_continue, 0, Qt::AlignVCenter);
    }
}

struct GlobalFilterDialog::Parts {
    QWidget* content;
    GlobalButton* submit;
    GlobalButton* reset;
};

namespace {

QString filterSubmitText(const GlobalFilterDialogArgs& args)
{
    if (args.submitLabel)
        return *args.submitLabel;
    return AppLocalizations::current().show() + QStringLiteral(" (%1)").arg(args.resultCount);
}

} // namespace

GlobalFilterDialog::GlobalFilterDialog(GlobalFilterDialogArgs args)
    : GlobalFilterDialog(args, [&args] {
          auto* content = new QWidget;
          auto* column = new QVBoxLayout(content);
          column->setContentsMargins(0, 0, 0, 0);
          column->setSpacing(0);
          auto* scroll = new QScrollArea;
          scroll->setObjectName(QStringLiteral("globalFilterDialogEntries"));
          scroll->setFrameShape(QFrame::NoFrame);
          scroll->setWidgetResizable(true);
          scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
          scroll->setFocusPolicy(Qt::NoFocus);
          auto* entries = new QWidget;
          entries->setAutoFillBackground(false);
          auto* entriesColumn = new QVBoxLayout(entries);
          entriesColumn->setContentsMargins(20, 20, 20, 20);
          if (args.child)
              entriesColumn->addWidget(args.child);
          entriesColumn->addStretch();
          scroll->setWidget(entries);
          scroll->viewport()->setAutoFillBackground(false);
          column->addWidget(scroll, 1);
          auto* divider = new QWidget;
          divider->setObjectName(QStringLiteral("globalFilterDialogDivider"));
          divider->setFixedHeight(1);
          divider->setAutoFillBackground(true);
          QPalette dp = divider->palette();
          dp.setColor(QPalette::Window, ThemeManager::instance().palette().divider);
          divider->setPalette(dp);
          column->addWidget(divider);
          auto* buttons = new QVBoxLayout;
          buttons->setContentsMargins(20, 20, 20, 20);
          buttons->setSpacing(0);
          auto onSubmit = args.onSubmit;
          auto* submit = GlobalButtonPrimary::submit(
              [onSubmit] {
                  if (onSubmit)
                      onSubmit();
              },
              {.expandWidth = true}, filterSubmitText(args));
          submit->setObjectName(QStringLiteral("globalFilterDialogSubmit"));
          buttons->addWidget(submit);
          if (args.extraButton) {
              buttons->addSpacing(8);
              buttons->addWidget(args.extraButton);
          }
          buttons->addSpacing(8);
          auto onReset = args.onReset;
          auto* reset = GlobalButtonSecondary::desctructive(AppLocalizations::current().reset(),
                                                            [onReset] {
                                                                if (onReset)
                                                                    onReset();
                                                            },
                                                            {.expandWidth = true});
          reset->setObjectName(QStringLiteral("globalFilterDialogReset"));
          buttons->addWidget(reset);
          column->addLayout(buttons);
          GlobalCallbackShortcuts::attach(content,
                                          GlobalFormShortcuts::bindingsFor({.onSubmit =
                                                                                [onSubmit] {
                                                                                    if (onSubmit)
                                                                                        onSubmit();
                                                                                },
                                                                            .onDelete =
                                                                                [onReset] {
                                                                                    if (onReset)
                                                                                        onReset();
                                                                                }}));
          return Parts{content, submit, reset};
      }())
{}

GlobalFilterDialog::GlobalFilterDialog(GlobalFilterDialogArgs args, Parts parts)
    : GlobalDialog({.dialogTitle = AppLocalizations::current().filter(),
                    .width = 400,
                    .insetPadding = QMargins(0, 0, 0, 0),
                    .contentPadding = QMargins(0, 0, 0, 0),
                    .alignment = Qt::AlignLeft | Qt::AlignVCenter,
                    .fullHeight = true,
                    .canClose = true,
                    .borderRadius = GlobalCornerRadii{0, 6, 6, 0}},
                   parts.content),
      m_args(std::move(args)), m_submit(parts.submit), m_reset(parts.reset)
{
    setObjectName(QStringLiteral("globalFilterDialog"));
}

void GlobalFilterDialog::setResultCount(int count)
{
    m_args.resultCount = count;
    m_submit->setText(filterSubmitText(m_args));
}

QString GlobalFilterDialog::submitText() const { return m_submit->text(); }

DialogLayer* GlobalFilterDialog::makeLayer(bool barrierDismissible)
{
    auto* slide = new GlobalSlideInTransitionWidget(false, this);
    slide->setObjectName(QStringLiteral("globalFilterDialogSlideIn"));
    // The layer places the slide as it would the sheet: no inset, full height, 400 wide.
    slide->setProperty("tallyraInset", property("tallyraInset"));
    slide->setProperty("tallyraFullHeight", property("tallyraFullHeight"));
    slide->setMaximumWidth(maximumWidth());
    return makeLayerShowing(slide, barrierDismissible);
}

} // namespace tallyra
