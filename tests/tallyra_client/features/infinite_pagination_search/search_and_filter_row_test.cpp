#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "list_view_rig.h"
#include "support/keys.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

namespace tallyra::test {
namespace {

struct SearchTypingCase {
    const char* name;
    const char* typed;
    bool requiresSearchText;
    // The query of the search started, none for no search.
    std::optional<QString> query;
    PaginatedSearchStatus statusAfter;
};

class SearchRowTyping : public ListViewRig, public ::testing::WithParamInterface<SearchTypingCase> {};

TEST_P(SearchRowTyping, StartsASearchFromTheSecondLetter)
{
    const SearchTypingCase& c = GetParam();
    auto o = baseOptions();
    o.searchData.requiresSearchText = c.requiresSearchText;
    show(std::move(o));
    answer(0, 5, 5);
    const auto before = cubit->calls.size();
    // Pasted at once, as one change of the text.
    QApplication::clipboard()->setText(QString::fromLatin1(c.typed));
    view->searchRow()->searchField()->lineEdit()->paste();
    vc->advance(200);
    if (c.query) {
        ASSERT_EQ(cubit->calls.size(), before + 1);
        EXPECT_EQ(cubit->last()->query, c.query);
    } else {
        EXPECT_EQ(cubit->calls.size(), before);
    }
    EXPECT_EQ(cubit->state().status, c.statusAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchRowTyping,
    ::testing::Values(SearchTypingCase{"one_letter", "a", false, std::nullopt, PaginatedSearchStatus::success},
                      SearchTypingCase{"one_letter_required", "a", true, std::nullopt, PaginatedSearchStatus::initial},
                      SearchTypingCase{"two_letters", "ab", false, QStringLiteral("ab"),
                                       PaginatedSearchStatus::firstPageSearching},
                      SearchTypingCase{"letter_in_spaces", " a ", false, std::nullopt, PaginatedSearchStatus::success},
                      SearchTypingCase{"upper_case_cleaned", "Ski", false, QStringLiteral("ski"),
                                       PaginatedSearchStatus::firstPageSearching}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewRig, TheClearButtonListsAllOrResetsAsTheFlagSays)
{
    for (bool needsText : {false, true}) {
        SCOPED_TRACE(needsText);
        if (view) {
            delete view;
            view = nullptr;
        }
        if (cubit)
            cubit->close();
        cubit.reset();
        auto o = baseOptions();
        o.searchData.requiresSearchText = needsText;
        show(std::move(o));
        answer(0, 5, 5);
        typeText(QStringLiteral("ab"));
        vc->advance(200);
        answer(0, 2, 2);
        const auto before = cubit->calls.size();
        QToolButton* clear = view->searchRow()->searchField()->clearButton();
        ASSERT_TRUE(clear && clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        vc->advance(200);
        if (needsText) {
            EXPECT_EQ(cubit->calls.size(), before);
            EXPECT_EQ(cubit->state().status, PaginatedSearchStatus::initial);
        } else {
            ASSERT_EQ(cubit->calls.size(), before + 1);
            EXPECT_EQ(cubit->last()->query, QString());
        }
        EXPECT_TRUE(view->searchRow()->searchField()->text().isEmpty());
    }
}

TEST_F(ListViewRig, EnterCancelsThePendingSearchBeforeOnSubmitted)
{
    QStringList submitted;
    PaginatedSearchStatus statusAtSubmit = PaginatedSearchStatus::initial;
    auto o = baseOptions();
    o.searchData.onSubmitted = [&](QWidget*, const QString& text) {
        submitted << text;
        statusAtSubmit = cubit->state().status;
    };
    show(std::move(o));
    answer(0, 5, 5);
    const auto before = cubit->calls.size();
    typeText(QStringLiteral("ab"));
    vc->advance(100);
    tap(Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("ab")});
    EXPECT_EQ(statusAtSubmit, PaginatedSearchStatus::success);
    vc->advance(500);
    EXPECT_EQ(cubit->calls.size(), before);
    EXPECT_EQ(view->rowWidgets().size(), 5);
}

TEST_F(ListViewRig, EnterWithoutOnSubmittedDoesNothingSpecial)
{
    show(baseOptions());
    answer(0, 5, 5);
    typeText(QStringLiteral("ab"));
    tap(Qt::Key_Return);
    vc->advance(200);
    EXPECT_EQ(cubit->state().status, PaginatedSearchStatus::firstPageSearching);
}

struct FilterButtonCase {
    const char* name;
    bool onFilterPressed;
    bool anyShown;
    bool buttonShown;
};

class SearchRowFilterButton : public ListViewRig, public ::testing::WithParamInterface<FilterButtonCase> {};

TEST_P(SearchRowFilterButton, ShowsOnlyWithACallbackAndAShownValue)
{
    const FilterButtonCase& c = GetParam();
    RowFilter filter;
    filter.onlyActive.show = c.anyShown;
    filter.stores.show = c.anyShown;
    cubit = std::make_shared<RowSearchCubit>(true, filter);
    auto o = baseOptions();
    if (c.onFilterPressed)
        o.searchData.onFilterPressed = [](QWidget*) {};
    show(std::move(o));
    EXPECT_EQ(view->searchRow()->filterButton() != nullptr, c.buttonShown);
    if (c.buttonShown) {
        // Nothing active yet: the bubble shows 0.
        ASSERT_NE(view->searchRow()->countBubble(), nullptr);
        EXPECT_EQ(view->searchRow()->countBubble()->text(), QStringLiteral("0"));
        // A filter change brings the new count.
        RowFilter next = cubit->state().filter;
        next.onlyActive.value = true;
        next.stores.value = {QStringLiteral("s1"), QStringLiteral("s2")};
        cubit->onFilterChanged(next);
        EXPECT_EQ(view->searchRow()->countBubble()->text(), QStringLiteral("3"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchRowFilterButton,
                         ::testing::Values(FilterButtonCase{"with_callback_and_values", true, true, true},
                                           FilterButtonCase{"nothing_shown", true, false, false},
                                           FilterButtonCase{"no_callback", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewRig, TheGapBehindTheFilterButtonIsEightWhenCompact)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        InfinitePaginationSearchAndFilterOptions o;
        o.searchData.onFilterPressed = [](QWidget*) {};
        o.searchData.compact = compact;
        auto* row = new InfinitePaginationListSearchAndFilterWidget(std::move(o));
        layout->addWidget(row);
        window->show();
        pumpEvents(20);
        const int buttonRight = row->filterButton()->geometry().right() + 1;
        EXPECT_EQ(row->searchField()->geometry().left() - buttonRight, compact ? 8 : 20);
        EXPECT_EQ(row->filterGap(), compact ? 8 : 20);
        delete row;
    }
}

TEST_F(ListViewRig, TheFieldStartsFromTheSearchTextAndKeepsTheCallersText)
{
    QString kept = QStringLiteral("stale");
    cubit = std::make_shared<RowSearchCubit>();
    cubit->onQueryChanged(QStringLiteral("  Boots "));
    vc->advance(200);
    cubit->last()->answerWith(rows(QStringLiteral("b"), 0, 2), 2);
    auto o = baseOptions();
    o.searchOnInit = false;
    o.searchData.controller = &kept;
    show(std::move(o));
    EXPECT_EQ(view->searchRow()->searchField()->text(), QStringLiteral("boots"));
    EXPECT_EQ(kept, QStringLiteral("boots"));
    typeText(QStringLiteral("x"));
    EXPECT_EQ(kept, QStringLiteral("bootsx"));
}

} // namespace
} // namespace tallyra::test
