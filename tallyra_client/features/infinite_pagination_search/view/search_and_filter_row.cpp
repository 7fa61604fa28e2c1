/*
 * Lays out a search row: an optional filter button with a count bubble, a fixed gap and a search
 * field that can be left out. Edits in the field go first into the caller's text, when one is
 * given, and then to the caller's callback. The filter button is never updated in place: new
 * filter information replaces it with a fresh one, which takes over the keyboard focus if the old
 * one had it.
 */
#include "features/infinite_pagination_search/view/search_and_filter_row.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/shortcuts.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

namespace tallyra {

InfinitePaginationListSearchAndFilterWidget::InfinitePaginationListSearchAndFilterWidget(
    InfinitePaginationSearchAndFilterOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_gap = new QWidget;
    m_gap->setFixedWidth(m_options.searchData.compact ? 8 : 20);
    m_row->addWidget(m_gap);
    // The gap must already be in the layout here, since the rebuild may show it, and Qt opens a
    // shown widget without a parent as its own window.
    rebuildFilterButton();

    const InfinitePaginationSearchData& data = m_options.searchData;
    // Without a field the stretch takes up the free width, and the constructor ends before the
    // controller, text callbacks and focus node are hooked up.
    if (data.hideSearchField) {
        m_gap->hide();
        m_row->addStretch(1);
        return;
    }
    GlobalTextFieldSearchOptions o;
    o.hint = data.hintText.value_or(AppLocalizations::current().search());
    o.autofocus = m_options.autofocus;
    o.leftTraversal = true;
    o.rightTraversal = true;
    o.leftOverride = data.onArrowLeft;
    o.onChanged = [this](const QString& text) {
        // Stored before the callback runs, so a listener that reads the controller sees the new
        // text.
        if (m_options.controller)
            *m_options.controller = text;
        if (m_options.onChanged)
            m_options.onChanged(text);
    };
    o.onCleared = [this] {
        if (m_options.controller)
            m_options.controller->clear();
        if (m_options.onCleared)
            m_options.onCleared();
    };
    if (data.onSubmitted)
        o.onSubmitted = [this](const QString& text) {
            // Cancelling comes before submitting, so whatever the submit handler starts is not hit
            // by this cancel.
            if (m_options.onSearchCanceled)
                m_options.onSearchCanceled();
            // A local copy keeps the callable alive while it runs, even if the handler destroys
            // this row.
            auto submitted = m_options.searchData.onSubmitted;
            submitted(this, text);
        };
    m_field = new GlobalTextFieldSearchWidget(std::move(o));
    m_field->setObjectName(QStringLiteral("infiniteListSearchField"));
    m_field->setText(m_options.initialSearchText);
    if (m_options.controller)
        *m_options.controller = m_options.initialSearchText;
    // The node is tied to the inner line edit, the widget that takes the typing, not to the field
    // around it.
    if (m_options.focusNode)
        m_options.focusNode->attach(m_field->lineEdit());
    m_row->addWidget(m_field, 1);
}

// The count is fixed at creation; a non-null bubble receives the pointer to the new count widget.
GlobalButton* InfinitePaginationListSearchAndFilterWidget::makeFilterButton(int activeFilterCount,
                                                                            std::function<void()> onPressed,
                                                                            GlobalCountBubbleWidget** bubble)
{
    auto* count = new GlobalCountBubbleWidget(activeFilterCount);
    count->setObjectName(QStringLiteral("filterCountBubble"));
    if (bubble)
        *bubble = count;
    ButtonOptions o;
    o.suffixWidget = count;
    // Label and bubble at the start, the hint at the end: a centred label would leave the
    // bubble too little room.
    o.leftAligned = true;
    auto* button = GlobalButtonSecondary::withShortcutHint(AppLocalizations::current().filter(), std::move(onPressed),
                                                           ShortcutsHelper::defined().filter, o);
    button->setObjectName(QStringLiteral("filterButton"));
    return button;
}

void InfinitePaginationListSearchAndFilterWidget::rebuildFilterButton()
{
    // Needs both a press handler and no request to hide the button.
    const bool shown = m_options.searchData.onFilterPressed && !m_options.hideFilterButton;
    if (m_filterButton) {
        // Hiding takes the old button out of the layout at once, while deleteLater keeps it alive
        // until control returns to the event loop, as its own press handler may be what led here.
        m_filterButton->hide();
        m_filterButton->deleteLater();
        m_filterButton = nullptr;
        m_bubble = nullptr;
    }
    if (shown) {
        m_filterButton = makeFilterButton(
            m_options.activeFilterCount,
            [this] {
                auto pressed = m_options.searchData.onFilterPressed;
                pressed(this);
            },
            &m_bubble);
        m_row->insertWidget(0, m_filterButton);
    }
    m_gap->setVisible(shown && !m_options.searchData.hideSearchField);
}

void InfinitePaginationListSearchAndFilterWidget::setFilterInfo(int activeFilterCount, bool hideFilterButton)
{
    // Unchanged values keep the existing button: going from 2 to 3 filters rebuilds it, a second 3
    // does nothing.
    if (activeFilterCount == m_options.activeFilterCount && hideFilterButton == m_options.hideFilterButton)
        return;
    // Read before the rebuild, because hiding the old button makes it lose focus.
    const bool hadFocus = m_filterButton && m_filterButton->hasFocus();
    m_options.activeFilterCount = activeFilterCount;
    m_options.hideFilterButton = hideFilterButton;
    rebuildFilterButton();
    if (hadFocus && m_filterButton)
        FocusNodeX::requestFocus(m_filterButton);
}

int InfinitePaginationListSearchAndFilterWidget::filterGap() const
{
    // isHidden() reads the explicit hide flag, so the width (8 compact, else 20) is right even
    // before the window is shown; isVisible() would be false then.
    return m_filterButton && !m_gap->isHidden() ? m_gap->width() : 0;
}

} // namespace tallyra
