/*
 * Lays out and paints a campaign's name beside an icon, wrapped to the width the layout grants.
 * NameView breaks and draws the text and tells its height for a width. The chip widget works out
 * its own size by adding padding and icon to NameView's answers, so the padding constants have to
 * agree with what is really laid out around the name.
 */
#include "features/campaigns/campaign_name_chip.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/text_theme.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

const QColor kChipBackground = QColor::fromRgb(0xE5, 0xE9, 0xFC);
const QColor kChipContent = QColor::fromRgb(0x00, 0x1B, 0x9F);
constexpr char32_t kSellGlyph = 0xF05B;
constexpr int kMaxLines = 3;

} // namespace

// The name drawn in at most three lines of the width it gets, as wide as one line would be.
class NameView : public QWidget {
public:
    explicit NameView(QString name) : m_name(std::move(name))
    {
        setFont(ThemeManager::instance().theme().textTheme.labelMedium.toFont());
        // Maximum caps the view at its one-line width, so a short name does not stretch while a
        // long one can be given less and wraps.
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAccessibleName(m_name);
    }

    // Height, painting and shownLines all break the text here, so they agree on the lines at a
    // given width.
    QStringList lines(int width) const { return wrappedTextLines(m_name, font(), width, kMaxLines); }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(m_name) + 4, fm.height()};
    }
    QSize minimumSizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.averageCharWidth() * 4, fm.height()};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return textHeight(width); }

    // The chip's height at a width: the lines the name takes there, at least the icon's height.
    int textHeight(int width) const
    {
        const QFontMetrics fm(font());
        // Counts one line even if wrapping returns none. The first line takes the font's height
        // and each further one a line spacing: with 16 and 18 pixels, three lines need 16 + 2 * 18
        // = 52.
        const qsizetype n = std::max<qsizetype>(1, lines(width).size());
        return fm.height() + int(n - 1) * fm.lineSpacing();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // Another font changes both the width and the line breaks, so the layouts have to ask for
        // the sizes again.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            updateGeometry();
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(kChipContent);
        const QFontMetrics fm(font());
        // drawText places text by its baseline, so the first line starts one ascent below the top
        // edge.
        int y = fm.ascent();
        for (const QString& line : lines(width())) {
            p.drawText(0, y, line);
            y += fm.lineSpacing();
        }
    }

private:
    QString m_name;
};

CampaignIconWidget::CampaignIconWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SymbolIconView(kSellGlyph, 16, kChipContent));
    setObjectName(QStringLiteral("campaignIcon"));
}

CampaignNameChipWidget::CampaignNameChipWidget(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
{
    setObjectName(QStringLiteral("campaignNameChip"));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new CampaignIconWidget, 0, Qt::AlignTop);
    m_nameView = new NameView(name);
    row->addWidget(m_nameView, 1);
    GlobalChipOptions options;
    options.backgroundColor = kChipBackground;
    options.borderColor = kChipBackground;
    options.textColor = kChipContent;
    m_chip = new GlobalChipWidget(options, content);
    m_chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The chip keeps its own width at the left, and the stretch after it takes the remaining
    // space.
    outer->addWidget(m_chip, 0, Qt::AlignLeft | Qt::AlignTop);
    outer->addStretch(1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

namespace {
// The chip's padding and the icon with its gap, around the name.
constexpr int kPadX = 8;
constexpr int kPadY = 4;
// The icon's size plus the row spacing set in the constructor; change them together, or the
// heights are worked out for the wrong text width.
constexpr int kIconAndGap = 16 + 4;
} // namespace

QSize CampaignNameChipWidget::sizeHint() const
{
    const QSize name = m_nameView->sizeHint();
    return {name.width() + 2 * kPadX + kIconAndGap, heightForWidth(name.width() + 2 * kPadX + kIconAndGap)};
}

QSize CampaignNameChipWidget::minimumSizeHint() const
{
    const int width = m_nameView->minimumSizeHint().width() + 2 * kPadX + kIconAndGap;
    return {width, heightForWidth(width)};
}

int CampaignNameChipWidget::heightForWidth(int width) const
{
    // For a name hinted at 100 pixels the full chip is 100 + 16 + 20 = 136 wide. Given 300, the
    // width is capped at 136 and the text gets 100; given 96, the text gets 60 and wraps. Two
    // lines of 34 pixels together then make a height of 34 + 8 = 42.
    const int chipWidth = std::min(width, m_nameView->sizeHint().width() + 2 * kPadX + kIconAndGap);
    return std::max(16, m_nameView->textHeight(chipWidth - 2 * kPadX - kIconAndGap)) + 2 * kPadY;
}

QStringList CampaignNameChipWidget::shownLines() const { return m_nameView->lines(m_nameView->width()); }

} // namespace tallyra
