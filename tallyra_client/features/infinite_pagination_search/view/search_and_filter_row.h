#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalCountBubbleWidget;
class GlobalTextFieldSearchWidget;

// How a feature sets up the search field and filter button of a paged list.
struct InfinitePaginationSearchData {
    // None: "Search".
    std::optional<QString> hintText;
    // The field's text as the feature keeps it; none: the list view keeps its own.
    QString* controller = nullptr;
    // The search text as the user typed it before the list was made (capitals and all); the field
    // shows it while it is the text being searched. None: the searched text.
    std::optional<QString> typedSearchText;
    // Opens the feature's filter dialog; without it there is no filter button.
    std::function<void(QWidget* context)> onFilterPressed;
    // Enter in the search field, after the running search was cancelled.
    std::function<void(QWidget* context, const QString& text)> onSubmitted;
    bool hideSearchField = false;
    // 8 instead of 20 behind the filter button.
    bool compact = false;
    // An emptied or one-letter text resets the search instead of listing all.
    bool requiresSearchText = false;
    // The caller's handle for the search field; none: the list view makes one.
    FocusNode* focusNode = nullptr;
    // Arrow Left at the start of the text; none: the focus moves left.
    std::function<void()> onArrowLeft;
};

struct InfinitePaginationSearchAndFilterOptions {
    int activeFilterCount = 0;
    bool hideFilterButton = false;
    QString initialSearchText;
    std::function<void()> onCleared;
    std::function<void(const QString&)> onChanged;
    FocusNode* focusNode = nullptr;
    // Kept in step with the field's text when given.
    QString* controller = nullptr;
    std::function<void()> onSearchCanceled;
    InfinitePaginationSearchData searchData;
    bool autofocus = false;
};

// The filter button with its count bubble, then the search field. It only reports what the user
// does; the searching is the caller's.
class InfinitePaginationListSearchAndFilterWidget : public QWidget {
    Q_OBJECT
public:
    explicit InfinitePaginationListSearchAndFilterWidget(InfinitePaginationSearchAndFilterOptions options,
                                                         QWidget* parent = nullptr);

    // A new count or a change of whether any filter value is shown.
    void setFilterInfo(int activeFilterCount, bool hideFilterButton);

    // Null when hidden.
    GlobalButton* filterButton() const { return m_filterButton; }
    GlobalCountBubbleWidget* countBubble() const { return m_bubble; }
    GlobalTextFieldSearchWidget* searchField() const { return m_field; }
    // The gap between the filter button and the search field, 0 without a button.
    int filterGap() const;

    // The filter button of the list (and of the empty list): "Filter", the Ctrl+F hint and the count.
    static GlobalButton* makeFilterButton(int activeFilterCount, std::function<void()> onPressed,
                                          GlobalCountBubbleWidget** bubble = nullptr);

private:
    void rebuildFilterButton();

    InfinitePaginationSearchAndFilterOptions m_options;
    QHBoxLayout* m_row = nullptr;
    GlobalButton* m_filterButton = nullptr;
    GlobalCountBubbleWidget* m_bubble = nullptr;
    QWidget* m_gap = nullptr;
    GlobalTextFieldSearchWidget* m_field = nullptr;
};

} // namespace tallyra
