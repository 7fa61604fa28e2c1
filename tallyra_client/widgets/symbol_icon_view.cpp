#include "widgets/symbol_icon_view.h"

#include <QAbstractButton>

#include <QEvent>
#include <QPainter>

#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"

namespace tallyra {

namespace {

// Draws the glyph in the symbols font, centred in the box and turned about its centre; nothing
// when the font is not there.
void paintGlyph(QWidget* on, const QRectF& box, char32_t codePoint, int size, bool rounded, const QColor& color,
                double rotation = 0)
{
    const std::optional<QFont> font = symbolIconFont(size, rounded);
    if (!font)
        return;
    QPainter p(on);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (rotation != 0) {
        p.translate(box.center());
        p.rotate(rotation);
        p.translate(-box.center());
    }
    p.setFont(*font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
}

// The glyph of a button, painted over the whole button in the button's text colour. It is not
// the button's text: the app's style sheet gives every widget the text font, which would draw the
// code point as an empty box; a painter's font is the painter's own.
class ButtonGlyph final : public QWidget {
public:
    explicit ButtonGlyph(QAbstractButton* button) : QWidget(button), m_button(button)
    {
        setObjectName(QStringLiteral("buttonGlyph"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(button->rect());
        button->installEventFilter(this);
        nameByTip();
    }
    void setGlyph(char32_t codePoint, int size, bool rounded)
    {
        m_codePoint = codePoint;
        m_size = size;
        m_rounded = rounded;
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button && event->type() == QEvent::Resize)
            setGeometry(m_button->rect());
        if (watched == m_button && event->type() == QEvent::ToolTipChange)
            nameByTip();
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        const QPalette::ColorGroup group = m_button->isEnabled() ? QPalette::Active : QPalette::Disabled;
        paintGlyph(this, m_button->contentsRect(), m_codePoint, m_size, m_rounded,
                   m_button->palette().color(group, QPalette::ButtonText));
    }

private:
    // The symbol alone says nothing to a reader: the button is named by its tip, unless it was
    // given a name of its own.
    void nameByTip()
    {
        const QString name = m_button->accessibleName();
        if (!name.isEmpty() && name != m_tipName)
            return;
        m_tipName = m_button->toolTip();
        m_button->setAccessibleName(m_tipName);
    }
    QAbstractButton* m_button;
    QString m_tipName;
    char32_t m_codePoint = 0;
    int m_size = 24;
    bool m_rounded = false;
};

} // namespace

void setButtonGlyph(QAbstractButton* button, char32_t codePoint, int size, bool rounded)
{
    auto* glyph = button->findChild<ButtonGlyph*>(QStringLiteral("buttonGlyph"), Qt::FindDirectChildrenOnly);
    if (!glyph)
        glyph = new ButtonGlyph(button);
    glyph->setGlyph(codePoint, size, rounded);
    button->setText(QString());
    // Room for the glyph, as its text once gave it.
    button->setIconSize(QSize(size, size));
    button->setMinimumSize(button->minimumSize().expandedTo(QSize(size, size)));
}

SymbolIconView::SymbolIconView(char32_t codePoint, int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_codePoint(codePoint), m_size(size), m_color(std::move(color))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolIconView::setCodePoint(char32_t codePoint)
{
    m_codePoint = codePoint;
    update();
}

void SymbolIconView::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

void SymbolIconView::setRotation(double degrees)
{
    m_rotation = degrees;
    update();
}

void SymbolIconView::setRounded(bool rounded)
{
    m_rounded = rounded;
    update();
}

QColor SymbolIconView::paintColor() const { return m_color ? *m_color : palette().color(foregroundRole()); }

void SymbolIconView::paintEvent(QPaintEvent*)
{
    const QRectF box((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    paintGlyph(this, box, m_codePoint, m_size, m_rounded, paintColor(), m_rotation);
}

GlobalDropdownIcon::GlobalDropdownIcon(bool isExpanded, std::optional<QColor> color, QWidget* parent)
    : SymbolIconView(ViewGlyph::keyboardArrowDown, 24, std::nullopt, parent), m_expanded(isExpanded),
      m_baseColor(std::move(color))
{
    setRotation(isExpanded ? 180 : 0);
    applyColor();
}

void GlobalDropdownIcon::setExpanded(bool expanded)
{
    m_expanded = expanded;
    setRotation(expanded ? 180 : 0);
}

void GlobalDropdownIcon::applyColor()
{
    const AppTheme& theme = ThemeManager::instance().theme();
    setColor(isEnabled() ? m_baseColor.value_or(theme.iconColor) : theme.palette.textDisabled);
}

void GlobalDropdownIcon::changeEvent(QEvent* event)
{
    SymbolIconView::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        applyColor();
}

} // namespace tallyra
