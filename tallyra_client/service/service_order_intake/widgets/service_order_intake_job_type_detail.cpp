/*
 * Draws the two parts of a job type that unfolds: a focusable arrow and the detail it reveals. A
 * click, a key or an accessible press on the arrow ends in toggle(), which only calls the owner's
 * callback; the arrow itself turns when the owner calls setUnfolded(). The detail is built once,
 * in its constructor, from the job type and the load state of the store's products. It has no way
 * to update, so a change in either needs a new detail widget.
 */
#include "service/service_order_intake/widgets/service_order_intake_job_type_detail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/widgets/service_wrapped_label.h"
#include "widgets/info_views.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// An outlined circle of 16 before a checklist item.
class ChecklistCircle : public QWidget {
public:
    ChecklistCircle() { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeManager::instance().palette().textMedium, 1.5));
        // The pen reaches 0.75 outside the ellipse, so an inset of 1 keeps the whole stroke inside
        // the 16 box.
        p.drawEllipse(QRectF(1, 1, 14, 14));
    }
};

} // namespace

ServiceOrderIntakeJobTypeUnfoldWidget::ServiceOrderIntakeJobTypeUnfoldWidget(bool unfolded,
                                                                             std::function<void()> onToggled,
                                                                             QWidget* parent)
    : QWidget(parent), m_unfolded(unfolded), m_onToggled(std::move(onToggled))
{
    // Read as its tip says, "Show more" or "Show less".
    setAccessibleAs(this,
                    {.role = QAccessible::Button,
                     .name = [this] { return toolTip(); },
                     .press = [this] { toggle(); },
                     .leaf = true});
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    // The padding lies inside the widget, so in touch mode the area that takes a press grows by 4
    // on each side.
    const int padding = isTouchModeActive() ? 8 : 4;
    row->setContentsMargins(padding, padding, padding, padding);
    m_icon = new GlobalDropdownIcon(unfolded);
    row->addWidget(m_icon, 0, Qt::AlignCenter);
    setToolTip(unfolded ? AppLocalizations::current().serviceIntakeShowLess() : AppLocalizations::current().showMore());
    // Qt tells the main Return key from the keypad's Enter, so each needs its own binding.
    GlobalCallbackShortcuts::attach(this,
                                    {ShortcutConfig(Qt::Key_Return, false).bind([this] { toggle(); }),
                                     ShortcutConfig(Qt::Key_Enter, false).bind([this] { toggle(); }),
                                     ShortcutConfig(Qt::Key_Space, false).bind([this] { toggle(); })});
}

// Changes only the look and never calls onToggled, so the owner can call it from within its own
// toggle handling without starting another round.
void ServiceOrderIntakeJobTypeUnfoldWidget::setUnfolded(bool unfolded)
{
    m_unfolded = unfolded;
    m_icon->setExpanded(unfolded);
    setToolTip(unfolded ? AppLocalizations::current().serviceIntakeShowLess() : AppLocalizations::current().showMore());
}

void ServiceOrderIntakeJobTypeUnfoldWidget::toggle()
{
    // The callback may lead the owner to rebuild its rows and drop this widget, so a copy is run:
    // the function being executed must not disappear with the member. Nothing after the call may
    // touch a member.
    if (m_onToggled) {
        auto onToggled = m_onToggled;
        onToggled();
    }
}

void ServiceOrderIntakeJobTypeUnfoldWidget::mousePressEvent(QMouseEvent* event)
{
    // A left press returns before the base handler, which would ignore the event and let it travel
    // on to the parent.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        toggle();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ServiceOrderIntakeJobTypeUnfoldWidget::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen of 2 on a rectangle inset by 1 puts the outer edge of the ring exactly on the widget's
    // edge, so nothing of it is clipped.
    p.setPen(QPen(ThemeManager::instance().palette().focusedBorder(), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void ServiceOrderIntakeJobTypeUnfoldWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The ring depends on hasFocus(), so gaining and losing focus both ask for a repaint.
    update();
}

void ServiceOrderIntakeJobTypeUnfoldWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

QString ServiceOrderIntakeJobTypeDetailWidget::sectionLabel(const QString& title, int count)
{
    // Zero leaves the bare title, as the line under it already says that there is nothing.
    return count > 0 ? title + QStringLiteral(" · ") + QString::number(count) : title;
}

ServiceOrderIntakeJobTypeDetailWidget::ServiceOrderIntakeJobTypeDetailWidget(ServiceJobType jobType,
                                                                             AsyncData<QList<StoreProduct>> products,
                                                                             QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& text = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    const TextStyle muted = text.bodyMedium.withColor(palette.textMedium);
    auto* column = new QVBoxLayout(this);
    // 8 of margin, the 2 wide line, 16 of padding.
    column->setContentsMargins(8 + 2 + 16, 0, 0, 0);
    column->setSpacing(0);

    auto* checklistTitle = serviceWrappedLabel(
        sectionLabel(l.serviceIntakeChecklist(), int(jobType.checklistItems.size())), text.bodyMedium.withWeight(600));
    checklistTitle->setObjectName(QStringLiteral("ServiceOrderJobTypeChecklistTitle"));
    column->addWidget(checklistTitle);
    column->addSpacing(4);
    if (jobType.checklistItems.isEmpty()) {
        column->addWidget(serviceWrappedLabel(l.serviceIntakeNoChecklist(), muted));
    } else {
        for (int i = 0; i < jobType.checklistItems.size(); ++i) {
            if (i > 0)
                column->addSpacing(4);
            auto* item = new QWidget;
            auto* row = new QHBoxLayout(item);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            row->addWidget(new ChecklistCircle, 0, Qt::AlignTop);
            row->addWidget(serviceWrappedLabel(jobType.checklistItems.at(i), text.bodyMedium), 1);
            column->addWidget(item);
        }
    }

    column->addSpacing(16);
    auto* productsTitle =
        serviceWrappedLabel(sectionLabel(l.serviceIntakeSuggestedProducts(), int(jobType.suggestedProducts.size())),
                            text.bodyMedium.withWeight(600));
    productsTitle->setObjectName(QStringLiteral("ServiceOrderJobTypeProductsTitle"));
    column->addWidget(productsTitle);
    column->addSpacing(4);
    // The job type decides first: without suggestions the products' load state is not looked at,
    // so a failed load shows no error here. While the products are still loading no branch applies
    // and the title with its count stands alone.
    if (jobType.suggestedProducts.isEmpty()) {
        column->addWidget(serviceWrappedLabel(l.serviceIntakeNoSuggestedProducts(), muted));
    } else if (products.isError()) {
        column->addWidget(
            new ServiceOrderIntakeCautionLineWidget(failureText(products.error), destructiveRed(), ViewGlyph::error));
    } else if (products.isComplete() && products.data) {
        for (const ServiceJobTypeSuggestedProduct& suggestion : jobType.suggestedProducts) {
            // The suggestions give the order of the rows and the products are looked up by uid.
            // The pointer leads into the constructor's own copy of the products and must not be
            // kept beyond it.
            const StoreProduct* found = nullptr;
            for (const StoreProduct& product : *products.data)
                if (product.productUid == suggestion.productUid) {
                    found = &product;
                    break;
                }
            column->addSpacing(8);
            // The product's picture, 32 wide, beside its name and the suggestion's note.
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            // A suggestion without a loaded product keeps its row, with the unreadable text for a
            // name, no picture and its note, so the rows still match the count in the title.
            if (found) {
                auto* image =
                    new GlobalImageWidget(found->coverImage.thumbnailUrl.isEmpty() ? found->coverImage.mainUrl
                                                                                   : found->coverImage.thumbnailUrl,
                                          32);
                image->setObjectName(QStringLiteral("ServiceOrderJobTypeProductImage"));
                row->addWidget(image, 0, Qt::AlignTop);
            }
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            QLabel* name = found ? serviceWrappedLabel(found->name, text.bodyMedium.withWeight(500))
                                 : serviceWrappedLabel(l.serviceIntakeProductUnreadable(), muted);
            name->setObjectName(QStringLiteral("ServiceOrderJobTypeProduct"));
            texts->addWidget(name);
            if (!suggestion.note.isEmpty())
                texts->addWidget(serviceWrappedLabel(suggestion.note, muted));
            row->addLayout(texts, 1);
            column->addLayout(row);
        }
    }
}

void ServiceOrderIntakeJobTypeDetailWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Covers the pixels 8 and 9 over the full height. The constructor's left margin of 26 keeps
    // the content 16 clear of it, so the two must change together.
    p.fillRect(QRect(8, 0, 2, height()), ThemeManager::instance().palette().divider);
}

} // namespace tallyra
