/*
 * Holds the building blocks shared by the customer dialog's tabs: a header with arrow key
 * handling, a queued focus move, one-line labels that cut their text, and helpers that assemble a
 * list tab. Such a tab is put together from the top: customerInfoListTabColumn supplies an empty
 * column, then customerInfoListTabHeader and customerInfoListTabRows fill it in that order. The
 * arrow handlers claim a key only when their callback says so, and otherwise leave it to the
 * normal traversal.
 */
#include "features/customers/info/customer_info_tab_header.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "core/theme/text_theme.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/models/customer/customer.h"
#include "l10n/app_localizations.h"
#include "widgets/content_box.h"
#include "widgets/copy_views.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// An arrow key heard before the traversal; the callback tells whether it took the key.
class CustomerInfoArrowKey : public KeyChainAttachment {
public:
    CustomerInfoArrowKey(QWidget* host, Qt::Key key, std::function<bool()> onKey)
        : KeyChainAttachment(host), m_key(key), m_onKey(std::move(onKey))
    {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // The keypad flag is masked out because some platforms set it on arrow keys. Any other
        // modifier makes the key pass, so Shift+Left is not taken.
        if (event.key() != m_key || (event.modifiers() & ~Qt::KeypadModifier) || !m_onKey)
            return KeyResult::ignored;
        // Releases are passed on, so that one stroke does not run the callback twice.
        if (event.type() == QEvent::KeyRelease)
            return KeyResult::ignored;
        return m_onKey() ? KeyResult::handled : KeyResult::ignored;
    }

private:
    Qt::Key m_key;
    std::function<bool()> m_onKey;
};

} // namespace

// Claims the key even when onLeft is empty, so Arrow Left then does nothing at all on this host.
// The header therefore attaches it only when there is a leave callback.
void customerInfoOnLeftArrow(QWidget* host, std::function<void()> onLeft)
{
    new CustomerInfoArrowKey(host, Qt::Key_Left, [onLeft = std::move(onLeft)] {
        if (onLeft)
            onLeft();
        return true;
    });
}

// The title and subtitle take the free width and the actions stay at the top right. The key
// handlers sit on the actions' container, so they concern the action buttons and not the texts.
CustomerInfoTabHeader::CustomerInfoTabHeader(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("customerInfoTabHeader"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 20);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = styledLabel(m_options.title, [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; });
    m_title->setObjectName(QStringLiteral("customerInfoTabTitle"));
    texts->addWidget(m_title);
    if (m_options.subtitle) {
        QLabel* subtitle = styledLabel(
            *m_options.subtitle, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }, true);
        subtitle->setObjectName(QStringLiteral("customerInfoTabSubtitle"));
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    auto* actions = new QWidget;
    auto* actionsRow = new QHBoxLayout(actions);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(12);
    // Adding the buttons to this layout gives them a new parent, so the header owns them from here
    // on.
    for (QWidget* action : m_options.actions)
        actionsRow->addWidget(action);
    // Without a leave callback or a node below, the arrows keep their usual traversal.
    if (m_options.onLeave)
        customerInfoOnLeftArrow(actions, m_options.onLeave);
    // The node is asked for at each key press, as the rows below may have been rebuilt since. With
    // no node, or one that does not take the focus, the key counts as not handled.
    new CustomerInfoArrowKey(actions, Qt::Key_Down, [this] {
        FocusNode* down = m_options.downFocusNode ? m_options.downFocusNode() : nullptr;
        return down && down->requestFocus(Qt::TabFocusReason);
    });
    row->addWidget(actions, 0, Qt::AlignTop);
    outer->addLayout(row);
}

// Queues the move so that the focus change now being reported can finish first. The call is
// dropped when the context is destroyed.
void focusCustomerTabNodeLater(QObject* context, FocusNode* node)
{
    QPointer<QWidget> from = QApplication::focusWidget();
    QPointer<FocusNode> target = node;
    QMetaObject::invokeMethod(
        context,
        [from, target] {
            // Moves only if the focus is still where it was when the call was queued. If the user
            // has gone from widget A to B in the meantime, B keeps it; if nothing had the focus at
            // the start, nothing happens.
            if (target && from && QApplication::focusWidget() == from)
                target->requestFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

CustomerRepresentedStoreNote::CustomerRepresentedStoreNote(const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customerRepresentedStoreNote"));
    auto* inner = new QWidget;
    auto* line = new QHBoxLayout(inner);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new GlobalInterStoreIconWidget, 0, Qt::AlignTop);
    m_text = styledLabel(
        text,
        [](const TextTheme& t, const ColorTheme&) {
            return t.bodyMedium.withColor(stateChipColors(StateTone::blue).text);
        },
        true);
    // Plain text, so that a store name with angle brackets is shown as written and not read as
    // markup.
    m_text->setTextFormat(Qt::PlainText);
    line->addWidget(m_text, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 20);
    outer->addWidget(new GlobalContentBoxWidget(inner, {.color = stateChipColors(StateTone::blue).fill}));
}

// Draws its text itself and never alters m_text, so the tooltip and the accessible text stay whole
// however narrow the label gets.
CustomerInfoElidedLabel::CustomerInfoElidedLabel(QString text, QFont font, QColor color, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_color(std::move(color))
{
    setFont(font);
    setToolTip(m_text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Read whole, as it is drawn cut.
    setAccessiblePaintedTexts(this, [this] { return QStringList{m_text}; });
}

// Asks for the width of the uncut text, while the small minimum below lets a layout shrink the
// label and the painting cut it.
QSize CustomerInfoElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

QSize CustomerInfoElidedLabel::minimumSizeHint() const { return {20, fontMetrics().height()}; }

void CustomerInfoElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(m_color);
    // The cut is worked out at each paint from the current width, so no resize handling is needed.
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

// Joins the values in their first order, leaving out empty ones and exact repeats: "A", "", "B",
// "A" gives A and B with one dot between them. Values that differ only in case both stay, and an
// empty list gives an empty string.
QString customerInfoDistinctLine(const QStringList& values)
{
    QStringList shown;
    for (const QString& v : values)
        if (!v.isEmpty() && !shown.contains(v))
            shown.append(v);
    return shown.join(QStringLiteral(" \u00B7 "));
}

// Builds a row's content from an optional leading widget and one or two lines. Fonts and colours
// are read from the theme at this moment and stored in the labels.
QWidget* customerInfoRowBody(QWidget* leading, const QString& first, const QString& second)
{
    const TextTheme& t = ThemeManager::instance().theme().textTheme;
    const ColorTheme& c = ThemeManager::instance().palette();
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (leading)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* firstLine = new CustomerInfoElidedLabel(first, t.bodyLarge.withWeight(500).toFont(), c.textHigh);
    firstLine->setObjectName(QStringLiteral("customerInfoRowFirstLine"));
    lines->addWidget(firstLine);
    // An empty second line gets no label, so it leaves no blank space and the row is lower.
    if (!second.isEmpty()) {
        auto* secondLine = new CustomerInfoElidedLabel(second, t.bodySmall.toFont(), c.textMedium);
        secondLine->setObjectName(QStringLiteral("customerInfoRowSecondLine"));
        lines->addWidget(secondLine);
    }
    row->addLayout(lines, 1);
    return body;
}

// Starts a tab's content afresh and points the caller's variable to the new widget. That widget
// has no parent yet, so the caller has to place it.
QVBoxLayout* customerInfoListTabColumn(QPointer<QWidget>& content)
{
    if (content) {
        // Hidden at once, since deleteLater removes it only when control is back in the event loop
        // and both contents could show until then.
        content->hide();
        content->deleteLater();
    }
    content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// Call it before customerInfoListTabRows, as widgets are appended to the column. The note about
// the represented store appears only for a customer that has one, between header and rows.
void customerInfoListTabHeader(QVBoxLayout* column, CustomerInfoTabHeader::Options header, const Customer& customer)
{
    column->addWidget(new CustomerInfoTabHeader(std::move(header)));
    if (customer.representedStore)
        column->addWidget(new CustomerRepresentedStoreNote(
            AppLocalizations::current().customerRepresentedStoreReadOnlyInfo(customer.representedStore->name)));
}

// Takes the row widgets over by adding them to its own layout. Either the empty text or the
// scrolling list is added, never both, and each carries its own object name for lookup.
void customerInfoListTabRows(QVBoxLayout* column, const QList<QWidget*>& rows, const QString& emptyText,
                             char32_t emptyGlyph, const QString& emptyName, const QString& listName)
{
    if (rows.isEmpty()) {
        auto* empty = new GlobalDataEmptyWidget(emptyText, emptyGlyph);
        empty->setObjectName(emptyName);
        column->addWidget(empty, 1);
        return;
    }
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 12);
    lines->setSpacing(8);
    for (QWidget* row : rows)
        lines->addWidget(row);
    // Takes up the spare height below the last row, so that a short list stays at the top.
    lines->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(listName);
    // Lets the list follow the width of the scroll area, which the cut labels in the rows need to
    // find their width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

} // namespace tallyra
