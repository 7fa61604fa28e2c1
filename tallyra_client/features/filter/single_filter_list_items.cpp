/*
 * Builds the expandable filter entry for one customer or product and swaps its body between a
 * select button and the chosen value with a clear button. The entry reports a pick or a clear
 * through onChanged and leaves its stored value alone; the new value arrives through setSelected,
 * which rebuilds the body. Picking runs as a coroutine that awaits the search and may outlive the
 * widget. The base class does the layout and calls virtual hooks that the template and its
 * specialisations fill in.
 */
#include "features/filter/single_filter_list_items.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/input_decoration_border.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/expansion_panel.h"
#include "widgets/info_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kSingleFilterClearGlyph = 0xE14C;

// The chosen value's tap area: a click opens its information.
class SingleFilterTapArea : public QWidget {
public:
    explicit SingleFilterTapArea(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("singleFilterChosen"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// One line of the name, cut with an ellipsis at the width it gets.
class SingleFilterNameLabel : public QLabel {
public:
    explicit SingleFilterNameLabel(QString full) : m_full(std::move(full))
    {
        setTextFormat(Qt::PlainText);
        // Ignoring the horizontal size hint keeps a long name from widening the row, and keeps the
        // text swapped in on a resize from asking the layout for a new width.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(m_full);
        setText(m_full);
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        // Cuts from m_full and not from the text on show, so a label that grows again gets back
        // the characters it lost.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

} // namespace

// The clear icon with a 2 px outline while it has the keyboard focus.
class SingleFilterClearButton : public QToolButton {
public:
    explicit SingleFilterClearButton(SingleValueFilterListItemBase* owner) : m_owner(owner)
    {
        setObjectName(QStringLiteral("singleFilterClear"));
        nameByCatalogue(this, &AppLocalizations::clearFilterButtonName);
        setFocusPolicy(Qt::StrongFocus);
        setAutoRaise(true);
        setFixedSize(40, 40);
        setButtonGlyph(this, kSingleFilterClearGlyph, 24);
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, ThemeManager::instance().palette().primary);
        setPalette(p);
    }

protected:
    bool event(QEvent* e) override
    {
        // The flag lives in the owner, where clearIconHasFocus() reads it and rebuildBody() can
        // reset it; update() is what adds or removes the outline.
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            m_owner->m_clearIconHasFocus = e->type() == QEvent::FocusIn;
            update();
        }
        return QToolButton::event(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QToolButton::paintEvent(e);
        if (!m_owner->m_clearIconHasFocus)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ColorUtils::withDarkOverlay(ThemeManager::instance().palette().primary, Emphasis::low), 2));
        // The 2 px pen is centred on the path, so the rectangle is inset by 1: in the 40 by 40
        // button it runs from 1 to 39, and the stroke covers 0 to 2 at the left edge without being
        // clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }

private:
    SingleValueFilterListItemBase* m_owner;
};

SingleValueFilterListItemBase::SingleValueFilterListItemBase(QString title, int activeCount, bool startExpanded,
                                                             QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_activeCount(activeCount), m_startExpanded(startExpanded),
      m_clearIconFocusNode(new FocusNode(this))
{}

SingleValueFilterListItemBase::~SingleValueFilterListItemBase() = default;

bool SingleValueFilterListItemBase::isExpanded() const { return m_panels && m_panels->isExpanded(0); }

// Call once from a derived constructor: rebuildBody() calls hasSelection(), which is still pure
// virtual while the base constructor runs.
void SingleValueFilterListItemBase::setUp()
{
    m_body = new QWidget;
    m_bodyRow = new QHBoxLayout(m_body);
    m_bodyRow->setContentsMargins(0, 4, 0, 4);
    m_bodyRow->setSpacing(0);
    rebuildBody();

    GlobalExpansionPanel panel;
    panel.body = m_body;
    // The template's constructor sets this from selected.has_value(), so an entry that is given a
    // value starts open and one without starts closed.
    panel.isExpanded = m_startExpanded;
    // Title and count are read from the members when the header is built, so a header built after
    // setActiveCount() still shows the current number.
    panel.headerBuilder = [this](QWidget* arrow, std::function<void()> toggle, bool) -> QWidget* {
        GlobalFilterListItemOptions h;
        h.title = m_title;
        h.count = m_activeCount;
        h.trailing = arrow;
        h.onTap = std::move(toggle);
        m_header = new GlobalFilterListItem(std::move(h));
        return m_header;
    };
    // The callback gets the state before the tap and sets its opposite. It reaches the list
    // through the member because m_panels is assigned only after the constructor returns.
    m_panels = new GlobalExpansionPanelList(
        {panel}, [this](int index, bool wasExpanded) { m_panels->setExpanded(index, !wasExpanded); }, 200);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new DisableInputDecorationBorder(true, m_panels));
}

void SingleValueFilterListItemBase::setActiveCount(int activeCount)
{
    m_activeCount = activeCount;
    if (m_header)
        m_header->setCount(activeCount);
}

void SingleValueFilterListItemBase::rebuildBody()
{
    // A layout item does not own its widget, so both are released. The widget goes through
    // deleteLater() because the rebuild can start inside its own signal: a click on clear runs
    // clearChosen(), onChanged and, when the owner answers at once, setSelected() and this method.
    while (QLayoutItem* item = m_bodyRow->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_selectButton = nullptr;
    m_chosenArea = nullptr;
    m_clearButton = nullptr;
    m_chosenName = nullptr;
    m_clearIconHasFocus = false;
    if (!hasSelection()) {
        m_selectButton = new GlobalButton(
            GlobalButtonKind::text, AppLocalizations::current().choose(), [this] { runSelect(); },
            ButtonOptions{.expandWidth = true});
        m_selectButton->setObjectName(QStringLiteral("singleFilterSelect"));
        m_bodyRow->addWidget(m_selectButton, 1);
        return;
    }
    auto* area = new SingleFilterTapArea([this] { openChosenInfo(); });
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(chosenLeading());
    m_chosenName = new SingleFilterNameLabel(chosenName());
    followTextStyle(m_chosenName,
                    [](const TextTheme& t, const ColorTheme& c) { return t.bodyLarge.withColor(c.textHigh); });
    m_chosenName->setObjectName(QStringLiteral("singleFilterName"));
    row->addWidget(m_chosenName, 1);
    m_chosenArea = area;
    m_bodyRow->addWidget(area, 1);
    auto* clear = new SingleFilterClearButton(this);
    // The focus node is created once with the entry and outlives the clear button, so a rebuilt
    // button has to be attached to it again.
    m_clearIconFocusNode->attach(clear);
    connect(clear, &QToolButton::clicked, this, [this] { clearChosen(); });
    m_clearButton = clear;
    m_bodyRow->addWidget(clear);
}

void SingleValueFilterListItemBase::afterChosen()
{
    m_clearIconHasFocus = false;
    if (m_panels && !m_panels->isExpanded(0))
        m_panels->setExpanded(0, true);
}

// One value type's part.

template <typename Value>
SingleValueFilterListItem<Value>::SingleValueFilterListItem(SingleFilterListItemOptions<Value> options,
                                                            QString searchName, QWidget* parent)
    : SingleValueFilterListItemBase(options.title, options.activeCount, options.selected.has_value(), parent),
      m_options(std::move(options)), m_searchName(std::move(searchName))
{}

// Stores the value before rebuilding, since rebuildBody() reads it through hasSelection() and
// chosen(). onChanged is not called here, so an owner can call this from its onChanged callback
// without a loop.
template <typename Value>
void SingleValueFilterListItem<Value>::setSelected(std::optional<Value> selected, int activeCount)
{
    m_options.selected = std::move(selected);
    m_options.activeCount = activeCount;
    setActiveCount(activeCount);
    rebuildBody();
}

template <typename Value>
void SingleValueFilterListItem<Value>::clearChosen()
{
    if (m_options.onChanged)
        m_options.onChanged(std::nullopt);
}

template <typename Value>
void SingleValueFilterListItem<Value>::runSelect()
{
    spawn(select(this), m_searchName);
}

// Static and given a QPointer, held in the coroutine's frame, so that the entry may be destroyed
// while the search is open without the coroutine resuming on a dead this.
template <typename Value>
QCoro::Task<void> SingleValueFilterListItem<Value>::select(QPointer<SingleValueFilterListItem> self)
{
    if (!self->m_options.onSelect)
        co_return;
    auto task = self->m_options.onSelect(self);
    const std::optional<Value> chosen = co_await std::move(task);
    // A null self means the entry went away during the search; an empty result means nothing was
    // picked, and the current value stays.
    if (!self || !chosen)
        co_return;
    self->afterChosen();
    if (self->m_options.onChanged)
        self->m_options.onChanged(chosen);
}

// chosen() dereferences the optional unchecked, so these specialisations may run only while a
// value is selected; rebuildBody() keeps to this by returning early when there is none.
template <>
QString SingleValueFilterListItem<Customer>::chosenName() const
{
    return chosen().displayName;
}

template <>
QString SingleValueFilterListItem<Product>::chosenName() const
{
    return chosen().name;
}

template <>
QWidget* SingleValueFilterListItem<Customer>::chosenLeading() const
{
    auto* icon = new SymbolIconView(ViewGlyph::person, 24, ThemeManager::instance().palette().primary);
    icon->setObjectName(QStringLiteral("singleFilterPersonIcon"));
    return icon;
}

template <>
QWidget* SingleValueFilterListItem<Product>::chosenLeading() const
{
    auto* image = new GlobalImageWidget(chosen().coverImage.thumbnailUrl, 56);
    image->setObjectName(QStringLiteral("singleFilterImage"));
    return image;
}

template <>
void SingleValueFilterListItem<Customer>::openChosenInfo()
{
    openerSet<FeatureDialogOpeners>().openCustomerInfoDialog(this, chosen().customerUid);
}

template <>
void SingleValueFilterListItem<Product>::openChosenInfo()
{
    openerSet<FeatureDialogOpeners>().openProductInfoDialog(this, chosen().productUid);
}

// Instantiates what the header declares extern. Another value type needs its own chosenName,
// chosenLeading and openChosenInfo ahead of such a line, plus the matching declarations in the
// header.
template class SingleValueFilterListItem<Customer>;
template class SingleValueFilterListItem<Product>;

SingleCustomerFilterListItem::SingleCustomerFilterListItem(SingleCustomerFilterListItemOptions options, QWidget* parent)
    : SingleValueFilterListItem(std::move(options), QStringLiteral("customer filter"), parent)
{
    setUp();
}

SingleProductFilterListItem::SingleProductFilterListItem(SingleProductFilterListItemOptions options, QWidget* parent)
    : SingleValueFilterListItem(std::move(options), QStringLiteral("product filter"), parent)
{
    setUp();
}

} // namespace tallyra
