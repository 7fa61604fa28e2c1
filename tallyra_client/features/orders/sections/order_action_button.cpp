#include "features/orders/sections/order_action_button.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kOtherOrderOpenGlyph = 0xE89E;

} // namespace

char32_t OrderActionButtonWidget::iconOf(OrderActionENUM action)
{
    switch (action) {
    case OrderActionENUM::pay:
    case OrderActionENUM::refund:
        return 0xE8A1;
    case OrderActionENUM::prePayment:
        return 0xE889;
    case OrderActionENUM::addPrePayment:
        return 0xE145;
    case OrderActionENUM::refundPrePayment:
        return 0xE5D5;
    case OrderActionENUM::park:
        return 0xF090;
    case OrderActionENUM::parkUntil:
    case OrderActionENUM::changeOfferExpirationDate:
        return 0xEBCC;
    case OrderActionENUM::closeAsConfirm:
    case OrderActionENUM::setAsConfirmed:
        return 0xF812;
    case OrderActionENUM::discount:
    case OrderActionENUM::changeToOffer:
        return 0xE54E;
    case OrderActionENUM::sendOfferToEmail:
    case OrderActionENUM::sendOrderToEmail:
        return 0xE0BE;
    case OrderActionENUM::printPdf:
        return 0xE8AD;
    case OrderActionENUM::changeToOrder:
        return 0xE2E7;
    case OrderActionENUM::orderHandling:
        return 0xF075;
    case OrderActionENUM::history:
        return 0xF540;
    case OrderActionENUM::note:
        return 0xF1FC;
    case OrderActionENUM::delete_:
        return 0xE872;
    }
    return 0;
}

OrderActionButtonWidget::OrderActionButtonWidget(OrderActionENUM action, std::function<void(OrderActionENUM)> onPressed,
                                                 bool disabled, bool autofocus, QWidget* parent)
    : QWidget(parent), m_action(action)
{
    setObjectName(QStringLiteral("orderAction_") + memberName(action));
    GlobalListTileOptions options;
    options.title = label(action);
    options.icon = iconOf(action);
    options.iconAtEnd = true;
    options.autofocus = autofocus;
    options.disabled = disabled;
    // The tile takes its disabled colour itself.
    if (action == OrderActionENUM::delete_ && !disabled)
        options.color = destructiveRed();
    options.onTap = [action, onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed(action);
    };
    m_tile = new GlobalListTileWidget(options);
    m_tile->setObjectName(QStringLiteral("orderActionTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tile);
}

void OrderActionButtonWidget::mousePressEvent(QMouseEvent* event) { forwardToTile(event); }

void OrderActionButtonWidget::mouseReleaseEvent(QMouseEvent* event) { forwardToTile(event); }

void OrderActionButtonWidget::forwardToTile(QMouseEvent* event)
{
    const QPointF at = m_tile->mapFrom(this, event->position());
    QMouseEvent copy(event->type(), at, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(m_tile, &copy);
    event->setAccepted(copy.isAccepted());
}

GlobalOtherOrderInfoWidget::GlobalOtherOrderInfoWidget(QString text, bool showOnOrderPrefix,
                                                       std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("otherOrderInfo"));
    RichTextBuilder b;
    b.spacing = true;
    b.textCutOff = TextCutOff::ellipsis;
    b.maxLines = 1;
    b.widthBasis = TextWidthBasis::longestLine;
    if (showOnOrderPrefix)
        b.parts.append(SimpleRichTextX::normal(phraseInText(AppLocalizations::current().onOrder())));
    b.parts.append(SimpleRichTextX::semiBold(text));
    m_text = b.build();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_text);
    if (onTap) {
        m_open = new QToolButton;
        m_open->setObjectName(QStringLiteral("otherOrderOpen"));
        m_open->setAutoRaise(true);
        m_open->setCursor(Qt::PointingHandCursor);
        setButtonGlyph(m_open, kOtherOrderOpenGlyph, 18);
        QPalette p = m_open->palette();
        p.setColor(QPalette::ButtonText, ThemeManager::instance().palette().primary);
        m_open->setPalette(p);
        connect(m_open, &QToolButton::clicked, this, [onTap] { onTap(); });
        row->addWidget(m_open);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QString GlobalOtherOrderInfoWidget::shownText() const { return m_text->text(); }

} // namespace tallyra
