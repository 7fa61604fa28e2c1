/*
 * Shows up to two staff notices, the company's above the store's, each in its own painted box. The
 * widget's constructor decides which boxes exist, and NoticeBox lays out the icon and text and
 * paints its own background. Everything is set at construction, including the translated label and
 * the text style, so a changed notice needs a new widget.
 */
#include "service/service_orders/service_staff_notice.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/painted_box.h"
#include "l10n/app_localizations.h"
#include "widgets/rich_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kMegaphone = 0xEF49;

QColor noticeBlue() { return QColor::fromRgba(0xFF001B9F); }
QColor noticeFill() { return QColor::fromRgba(0xFFE5E9FC); }
QColor noticeOutline() { return QColor::fromRgba(0xFF0F00E3); }

// A rounded blue box with a full-height bar at its left edge.
class NoticeBox : public QWidget {
public:
    NoticeBox(const QString& label, const QString& notice, bool compact)
    {
        setObjectName(QStringLiteral("serviceStaffNoticeBox"));
        auto* layout = new QHBoxLayout(this);
        const int vertical = compact ? 4 : 8;
        layout->setContentsMargins(12, vertical, 12, vertical);
        layout->setSpacing(8);
        // Aligned to the top so the icon stays beside the first line when the notice wraps.
        layout->addWidget(new SymbolIconView(kMegaphone, 20, noticeBlue()), 0, Qt::AlignTop);

        RichTextBuilder text;
        text.style = ThemeManager::instance().theme().textTheme.bodyMedium.withColor(noticeBlue());
        text.spacing = true;
        // Without a label the separating dot is left out too, so the text does not begin with a
        // stray dot.
        if (!label.isEmpty()) {
            text.parts.append(SimpleRichTextX::semiBold(label));
            text.parts.append(SimpleRichTextX::normal(QStringLiteral("\u00b7"))
                                  .color(ColorUtils::withEmphasis(noticeBlue(), Emphasis::medium)));
        }
        text.parts.append(SimpleRichTextX::normal(notice));
        auto* view = new RichTextView(text);
        view->setObjectName(QStringLiteral("serviceStaffNoticeText"));
        layout->addWidget(view, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1 pixel border on whole pixels: a widget 200 wide gets a
        // box from 0.5 to 199.5, and the line covers the outermost pixels without being cut off.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintBoxLook(painter, box,
                     {.fill = noticeFill(),
                      .border = ColorUtils::withEmphasis(noticeOutline(), Emphasis::focus),
                      .borderWidth = 1,
                      .radius = 6});
        // Clipping to the same radius of 6 makes the bar follow the rounded corners; unclipped,
        // its square ends would stick out of the box.
        QPainterPath clip;
        clip.addRoundedRect(box, 6, 6);
        painter.setClipPath(clip);
        painter.fillRect(QRectF(0, 0, 3, height()), noticeBlue());
    }
};

} // namespace

ServiceStaffNoticeWidget::ServiceStaffNoticeWidget(const QString& tenantNotice, const QString& storeNotice,
                                                   const QString& storeName, bool compact, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (!tenantNotice.isEmpty())
        layout->addWidget(
            new NoticeBox(AppLocalizations::current().serviceStaffNoticeSourceCompany(), tenantNotice, compact));
    if (!storeNotice.isEmpty())
        layout->addWidget(new NoticeBox(storeName, storeNotice, compact));
    // With no notice at all the widget is pinned to zero size, so it takes up no room of its own
    // in the surrounding layout.
    if (tenantNotice.isEmpty() && storeNotice.isEmpty())
        setFixedSize(0, 0);
}

} // namespace tallyra
