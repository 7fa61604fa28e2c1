/*
 * Drives the paged list with keys, clicks and scrolling while the test plays the server. Showing
 * the view normally opens a fetch for page 1, and answer gives that fetch its first row number,
 * its row count and the total found. The checks then read the widgets and the slot of the view,
 * the state of the cubit and the recorded fetches, where an unchanged number of calls proves that
 * nothing was asked. A test that builds more than one list takes down the old view and closes its
 * cubit first.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/ui/focus_node.h"
#include "l10n/localization_scope.h"
#include "list_view_rig.h"
#include "support/keys.h"
#include "support/screenshot.h"
#include "widgets/copy_views.h"
#include "widgets/loading_overlay.h"
#include "widgets/rich_text.h"
#include "widgets/shortcut_hint.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra::test {
namespace {

// A failure whose text the user sees.
struct ListFetchRefused : std::runtime_error, UserFacingFailure {
    ListFetchRefused() : std::runtime_error("refused") {}
    std::optional<QString> userMessage() const override { return QStringLiteral("The products could not be read"); }
};

using ListSlot = InfinitePaginationListSlot;

// Gives the plain cases a suite name of their own, apart from the parameterised suite on the same
// rig.
class PagedListView : public ListViewRig {};

TEST_F(PagedListView, MarkingTheFirstRowFadesTheToolbarInAndUnmarkingHidesIt)
{
    show(baseOptions());
    answer(0, 30, 100);
    // Before the first mark there is no toolbar widget at all, not just a hidden one.
    EXPECT_EQ(view->selectionToolbar(), nullptr);
    focusRow(0);
    tap(Qt::Key_Space);
    ASSERT_NE(view->selectionToolbar(), nullptr);
    EXPECT_TRUE(view->isSelectionToolbarShown());
    // The fade takes 200. Halfway, the opacity is only held between 0.3 and 0.7, which leaves room
    // for its curve; after the second 100 it must be exactly 1.
    vc->advance(100);
    EXPECT_GT(view->selectionToolbarOpacity(), 0.3);
    EXPECT_LT(view->selectionToolbarOpacity(), 0.7);
    vc->advance(100);
    EXPECT_DOUBLE_EQ(view->selectionToolbarOpacity(), 1.0);
    auto* label = view->showMarkedSwitch()->findChild<RichTextView*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Show marked (1)"));
    EXPECT_EQ(lastToolbarCount, 1);
    screenshot(window.get(), QStringLiteral("paged_list_selection_toolbar"));

    // The selection's shortcut is bound while the toolbar shows.
    focusRow(1);
    tap(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 1);

    focusRow(0);
    tap(Qt::Key_Space);
    // The toolbar counts as not shown as soon as the last mark goes, but the widget is checked for
    // being hidden only after the fade. From then on Ctrl+P must not print, so the count stays at
    // 1.
    EXPECT_FALSE(view->isSelectionToolbarShown());
    vc->advance(200);
    EXPECT_TRUE(view->selectionToolbar()->isHidden());
    tap(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 1);
}

TEST_F(PagedListView, NoToolbarWithoutSelectionActions)
{
    auto o = baseOptions(false);
    // The selection data is there but names no actions: rows can be marked, yet there is nothing
    // to put in a toolbar.
    o.itemSelectionData = InfinitePaginationItemSelectionData<Row, RowFilter, RowPage, RowSearchCubit>{};
    show(std::move(o));
    answer(0, 5, 5);
    focusRow(0);
    tap(Qt::Key_Space);
    EXPECT_EQ(cubit->state().selectedItemsCount(), 1);
    EXPECT_EQ(view->selectionToolbar(), nullptr);
}

TEST_F(PagedListView, OnlyMarkedModeShowsTheMarkedRowsInMarkingOrderAndAsksForNothing)
{
    show(baseOptions());
    answer(0, 30, 100);
    // Marked against the list's order, r3 before r1, so the order of marking can be told from the
    // order of the rows.
    cubit->onItemSelectionToggled(cubit->state().result.allItems.at(3));
    cubit->onItemSelectionToggled(cubit->state().result.allItems.at(1));
    pumpEvents(5);
    vc->advance(200);
    // Counted after the marking, so that only the switch and the scrolling below could add to it.
    const int callsBefore = int(cubit->calls.size());
    QTest::mouseClick(view->showMarkedSwitch()->switchButton(), Qt::LeftButton);
    pumpEvents(10);
    ASSERT_TRUE(cubit->state().onlyDisplaySelectedItems);
    ASSERT_EQ(view->rowWidgets().size(), 2);
    // The first row is wrapped, so its item is looked for inside it; the second row widget is the
    // item itself.
    EXPECT_NE(view->rowWidgets().at(0)->findChild<GlobalListItem*>(QStringLiteral("row-r3")), nullptr);
    EXPECT_EQ(view->rowWidgets().at(1)->objectName(), QStringLiteral("row-r1"));
    EXPECT_EQ(view->itemsHeader(), nullptr);
    // With 30 of 100 rows loaded, reaching the end would ask for page 2 in the normal mode.
    scrollToEnd();
    EXPECT_EQ(int(cubit->calls.size()), callsBefore);

    // A tap on the label turns it off again.
    QTest::mouseClick(view->showMarkedSwitch(), Qt::LeftButton, {}, QPoint(4, 4));
    pumpEvents(10);
    EXPECT_FALSE(cubit->state().onlyDisplaySelectedItems);
    EXPECT_EQ(view->rowWidgets().size(), 30);
}

TEST_F(PagedListView, CtrlAMarksAllThenClearsAndDoesNothingWhenDisabled)
{
    show(baseOptions());
    answer(0, 30, 100);
    focusRow(2);
    tap(Qt::Key_A, Qt::ControlModifier);
    // Marks the 30 rows that are loaded, not the 100 that were found.
    EXPECT_EQ(cubit->state().selectedItemsCount(), 30);
    tap(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(cubit->state().selectedItemsCount(), 0);

    // Disabled: Ctrl+A is the feature's again.
    view->deleteLater();
    pumpEvents(5);
    cubit->close();
    cubit.reset();
    int featureCtrlA = 0;
    auto o = baseOptions();
    // With this set the list leaves the keys alone, so the feature's own binding must run once and
    // no row may be marked.
    o.itemSelectionData->disableSelectAll = true;
    o.shortcuts = [&featureCtrlA](QWidget*) {
        return ShortcutBindings{ShortcutsHelper::defined().selectAll.bind([&featureCtrlA] { ++featureCtrlA; })};
    };
    show(std::move(o));
    answer(0, 30, 100);
    focusRow(2);
    tap(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(cubit->state().selectedItemsCount(), 0);
    EXPECT_EQ(featureCtrlA, 1);
}

TEST_F(PagedListView, LaterBindingsOfTheSameKeysReplaceEarlierOnes)
{
    int featureF = 0;
    int filterPressed = 0;
    auto o = baseOptions();
    o.shortcuts = [&featureF](QWidget*) {
        return ShortcutBindings{ShortcutsHelper::defined().filter.bind([&featureF] { ++featureF; })};
    };
    // Claims the same keys as the feature's shortcut above. This binding comes later, so it is the
    // one that runs.
    o.searchData.onFilterPressed = [&filterPressed](QWidget*) { ++filterPressed; };
    show(std::move(o));
    answer(0, 3, 3);
    tap(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(filterPressed, 1);
    EXPECT_EQ(featureF, 0);
    int ctrlF = 0;
    // Counts the bindings left for these keys: the earlier one has to be gone from the list, not
    // merely outrun by the later one.
    for (const auto& b : view->bindings())
        ctrlF += b.activator == ShortcutsHelper::defined().filter ? 1 : 0;
    EXPECT_EQ(ctrlF, 1);
}

TEST_F(PagedListView, EveryBindingIsSilentUnderTheLoadingOverlay)
{
    int filterPressed = 0;
    auto o = baseOptions();
    o.searchData.onFilterPressed = [&filterPressed](QWidget*) { ++filterPressed; };
    show(std::move(o));
    answer(0, 5, 5);
    focusRow(1);
    {
        // The overlay stays up until the end of this block. Once the hold is destroyed the same
        // keys must work again, which the last Ctrl+A shows by marking all 5 rows.
        LoadingOverlayHold hold = GlobalLoadingOverlayWidget::of(view)->hold();
        tap(Qt::Key_A, Qt::ControlModifier);
        tap(Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(cubit->state().selectedItemsCount(), 0);
        EXPECT_EQ(filterPressed, 0);
    }
    // Focused anew, as the overlay may have taken the focus from the row.
    focusRow(1);
    tap(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(cubit->state().selectedItemsCount(), 5);
}

// One arrangement above the rows and where Arrow Up must lead. `expected` is an object name,
// except that search stands for the line edit of the search field, which is compared by pointer.
struct ArrowUpCase {
    const char* name;
    bool listHeader;
    bool marked;
    bool hideSearchField;
    const char* expected;
};

class PagedListArrowUp : public ListViewRig, public ::testing::WithParamInterface<ArrowUpCase> {};

TEST_P(PagedListArrowUp, FromTheFirstRow)
{
    const ArrowUpCase& c = GetParam();
    auto o = baseOptions();
    o.searchData.hideSearchField = c.hideSearchField;
    if (c.listHeader)
        o.listHeaderBuilder = [](QWidget*, RowSearchCubit&) -> QWidget* {
            auto* b = focusButton("headerButton");
            b->setAutoDefault(false);
            return b;
        };
    show(std::move(o));
    answer(0, 10, 10);
    if (c.marked) {
        // One marked row is enough to bring up the toolbar, whose print action then becomes a stop
        // on the way up.
        cubit->onItemSelectionToggled(cubit->state().result.allItems.at(4));
        pumpEvents(5);
    }
    // The first row has no row above it, so Arrow Up has to leave the rows.
    focusRow(0);
    tap(Qt::Key_Up);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    const QString expected = QString::fromLatin1(c.expected);
    if (expected == QStringLiteral("search"))
        EXPECT_EQ(now, view->searchRow()->searchField()->lineEdit());
    else
        EXPECT_EQ(now->objectName(), expected);
    if (c.listHeader) {
        // Arrow Up on the header goes above it.
        tap(Qt::Key_Up);
        QWidget* next = QApplication::focusWidget();
        // The toolbar stands between the header and the search field, so with a marked row it
        // comes first.
        if (c.marked)
            EXPECT_EQ(next->objectName(), QStringLiteral("printAction"));
        else if (!c.hideSearchField) {
            EXPECT_EQ(next, view->searchRow()->searchField()->lineEdit());
        }
    }
}

// The nearest stop above the rows wins: the header, then the toolbar, then the search field. When
// none of them is there, the focus leaves the list for the widget called above.
INSTANTIATE_TEST_SUITE_P(Cases, PagedListArrowUp,
                         ::testing::Values(ArrowUpCase{"plain", false, false, false, "search"},
                                           ArrowUpCase{"header", true, false, false, "headerButton"},
                                           ArrowUpCase{"header and toolbar", true, true, false, "headerButton"},
                                           ArrowUpCase{"toolbar", false, true, false, "printAction"},
                                           ArrowUpCase{"no search field", false, false, true, "above"}),
                         [](const auto& info) {
                             QString n = QString::fromLatin1(info.param.name);
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "header and toolbar" becomes header_and_toolbar.
                             n.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return n.toStdString();
                         });

TEST_F(PagedListView, TheNextPageIsAskedNearTheEndAndAppended)
{
    show(baseOptions());
    answer(0, 30, 100);
    ASSERT_EQ(cubit->calls.size(), 1);
    EXPECT_EQ(view->rowWidgets().size(), 30);
    scrollToEnd();
    ASSERT_EQ(cubit->calls.size(), 2);
    // Pages count from 1, so the second fetch is page 2.
    EXPECT_EQ(cubit->last()->page, 2);
    EXPECT_EQ(view->slot(), ListSlot::nextPageProgress);
    // Remembered before the page arrives: the same pointer afterwards proves that the loaded rows
    // were not built again.
    QWidget* firstRow = view->rowWidgets().first();
    answer(30, 30, 100);
    EXPECT_EQ(view->rowWidgets().size(), 60);
    // The loaded rows stay the same widgets.
    EXPECT_EQ(view->rowWidgets().first(), firstRow);
    EXPECT_EQ(view->pagingState().keys, (QList<int>{1, 2}));
    EXPECT_EQ(view->slot(), ListSlot::none);
}

TEST_F(PagedListView, AnAppendedPageStandsInOrderBelowAtTheRowsWidthAndTheFocusStays)
{
    show(baseOptions());
    answer(0, 30, 100);
    // Row 3 lies outside the appended part, so its focus would be lost if the loaded rows were
    // rebuilt or moved to another parent.
    focusRow(3);
    QWidget* focused = QApplication::focusWidget();
    scrollToEnd();
    answer(30, 30, 100);
    const QList<QWidget*> rowsNow = view->rowWidgets();
    ASSERT_EQ(rowsNow.size(), 60);
    // All positions are mapped to the scrolled content, because the rows need not share a direct
    // parent: the first one stands in a wrapper.
    QWidget* content = view->scrollArea()->widget();
    const int width = rowsNow.first()->width();
    // Holds the last pixel line of the row before. It starts at -1 so that a first row at 0
    // passes; if that row is 72 high, this becomes 71 and the next may start at 72 or below, which
    // rules out any overlap.
    int bottom = -1;
    for (int i = 0; i < rowsNow.size(); ++i) {
        QWidget* row = rowsNow.at(i);
        // The first row stands in the handler of Arrow Up.
        const QString name = QStringLiteral("row-r%1").arg(i);
        EXPECT_TRUE(row->objectName() == name || row->findChild<GlobalListItem*>(name)) << i;
        EXPECT_TRUE(row->isVisible()) << i;
        EXPECT_EQ(row->width(), width) << i;
        EXPECT_GE(row->height(), 72) << i;
        const int top = row->mapTo(content, QPoint(0, 0)).y();
        EXPECT_GT(top, bottom) << i;
        bottom = top + row->height() - 1;
    }
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_EQ(focused, rowButton(3));
}

TEST_F(PagedListView, RowsThatDoNotFillTheViewAskForMore)
{
    show(baseOptions());
    answer(0, 3, 9);
    // No scrolling is needed here: 3 rows leave room, so page 2 is asked for at once. With 6 of 9
    // page 3 follows, and with 9 of 9 the asking stops, although there may still be room.
    ASSERT_EQ(cubit->calls.size(), 2);
    EXPECT_EQ(cubit->last()->page, 2);
    answer(3, 3, 9);
    ASSERT_EQ(cubit->calls.size(), 3);
    answer(6, 3, 9);
    EXPECT_EQ(cubit->calls.size(), 3);
    EXPECT_EQ(view->rowWidgets().size(), 9);
}

TEST_F(PagedListView, ScrollingNearTheEndDuringAFirstPageSearchOrAfterAnErrorAsksForNothing)
{
    show(baseOptions());
    answer(0, 30, 100);
    // A new query is running: the rows are gone, the working view shows.
    view->searchRow()->searchField()->lineEdit()->setFocus();
    // Typing alone is not enough: the search is checked only after the time below has passed, with
    // the status confirming that the first page is being fetched.
    typeText(QStringLiteral("ab"));
    vc->advance(200);
    ASSERT_EQ(cubit->state().status, PaginatedSearchStatus::firstPageSearching);
    EXPECT_EQ(view->bodyView()->objectName(), QStringLiteral("listFirstPageSearching"));
    // Taken while the fetch is open, so the scroll that follows must not add another one beside
    // it.
    const auto callsSearching = cubit->calls.size();
    scrollToEnd();
    EXPECT_EQ(cubit->calls.size(), callsSearching);
    screenshot(window.get(), QStringLiteral("paged_list_loading"));

    answer(0, 30, 100);
    scrollToEnd();
    ASSERT_EQ(cubit->last()->page, 2);
    cubit->last()->fail(std::make_exception_ptr(ListFetchRefused()));
    pumpEvents(20);
    EXPECT_EQ(view->slot(), ListSlot::nextPageError);
    const auto callsFailed = cubit->calls.size();
    // Goes to the top first, because a scroll bar that already stands at its end reports no change
    // and the scroll would prove nothing.
    view->scrollArea()->verticalScrollBar()->setValue(0);
    scrollToEnd();
    EXPECT_EQ(cubit->calls.size(), callsFailed);
    // The retry asks for that page again.
    auto* retry = view->slotView()->findChild<QPushButton*>();
    ASSERT_NE(retry, nullptr);
    // After a failure only this click asks again. If scrolling did so too, a failing page would be
    // requested over and over.
    QTest::mouseClick(retry, Qt::LeftButton);
    pumpEvents(10);
    ASSERT_EQ(cubit->calls.size(), callsFailed + 1);
    EXPECT_EQ(cubit->last()->page, 2);
    answer(30, 30, 100);
    // The 30 rows from before the failure are still there, and page 2 is added to them.
    EXPECT_EQ(view->rowWidgets().size(), 60);
}

TEST_F(PagedListView, AFirstPageErrorShowsItsMessageWithARetryEvenWhenItFailsTwice)
{
    show(baseOptions());
    cubit->last()->fail(std::make_exception_ptr(ListFetchRefused()));
    pumpEvents(20);
    EXPECT_EQ(view->slot(), ListSlot::firstPageError);
    EXPECT_EQ(view->foundLine()->text(), QStringLiteral("Found 0 products"));
    screenshot(window.get(), QStringLiteral("paged_list_error"));
    // Two rounds: the first retry fails too, and the error with its retry must come back. The
    // second fetch is left open by the loop and answered below it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Looked up again in each round, as the progress view takes the place of the error view in
        // between.
        auto* retry = view->slotView()->findChild<QPushButton*>();
        ASSERT_NE(retry, nullptr);
        QTest::mouseClick(retry, Qt::LeftButton);
        pumpEvents(10);
        EXPECT_EQ(view->slot(), ListSlot::firstPageProgress);
        EXPECT_EQ(cubit->last()->page, 1);
        if (attempt == 0) {
            cubit->last()->fail(std::make_exception_ptr(ListFetchRefused()));
            pumpEvents(20);
            EXPECT_EQ(view->slot(), ListSlot::firstPageError);
        }
    }
    answer(0, 4, 4);
    EXPECT_EQ(view->slot(), ListSlot::none);
    EXPECT_EQ(view->rowWidgets().size(), 4);
}

TEST_F(PagedListView, TheFoundLineReadsZeroBeforeTheFirstResult)
{
    show(baseOptions());
    ASSERT_NE(view->foundLine(), nullptr);
    // Read while the first fetch is still open, so the line must be there before any total is
    // known.
    EXPECT_EQ(view->foundLine()->text(), QStringLiteral("Found 0 products"));
    answer(0, 30, 100);
    // Shows the total of the search, not the 30 rows that are loaded.
    EXPECT_EQ(view->foundLine()->text(), QStringLiteral("Found 100 products"));
}

TEST_F(PagedListView, WithoutSearchOnInitNothingIsFetchedAndTheBodyIsEmpty)
{
    auto o = baseOptions();
    // Without this first search the list must show its initial view, which is not the same as the
    // view for an empty result.
    o.searchOnInit = false;
    show(std::move(o));
    EXPECT_TRUE(cubit->calls.isEmpty());
    EXPECT_EQ(view->bodyView()->objectName(), QStringLiteral("listInitial"));
    screenshot(window.get(), QStringLiteral("paged_list_empty_initial"));
}

TEST_F(PagedListView, HeaderRowAndHintsWhileARowHasFocus)
{
    auto o = baseOptions();
    o.itemData.itemsHeaderBuilder = [](QWidget*, bool all, std::function<void()> toggle) -> QWidget* {
        GlobalListHeaderOptions h;
        h.selectable = true;
        h.allSelected = all;
        h.onSelectAllToggled = std::move(toggle);
        h.columns = plainLabel(QStringLiteral("Name"));
        auto* header = new GlobalListHeaderWidget(std::move(h));
        // The name records the value the header was built with, so the test can tell whether
        // marking all rows led to a header with the new value.
        header->setObjectName(all ? QStringLiteral("headerAll") : QStringLiteral("headerSome"));
        return header;
    };
    o.itemData.itemShortcutHints = QList<GlobalShortcutHintTextWidget*>{GlobalShortcutHintTextWidget::showMore()};
    show(std::move(o));
    // There are no rows yet, and so no header above them.
    EXPECT_EQ(view->itemsHeader(), nullptr);
    answer(0, 30, 100);
    ASSERT_NE(view->itemsHeader(), nullptr);
    EXPECT_EQ(view->itemsHeader()->objectName(), QStringLiteral("headerSome"));
    EXPECT_TRUE(view->hintsLine()->isHidden());
    focusRow(0);
    EXPECT_TRUE(view->itemsHaveFocus());
    EXPECT_FALSE(view->hintsLine()->isHidden());
    // "Mark all" and "Mark" first, then the feature's.
    auto hints = view->hintsLine()->findChildren<GlobalShortcutHintTextWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(hints.size(), 3);
    // The order of children need not be the order on the screen, so they are sorted by their left
    // edge before being compared.
    std::sort(hints.begin(), hints.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    EXPECT_EQ(hints.at(0)->keyLabel(), ShortcutsHelper::defined().markAll.label());
    EXPECT_EQ(hints.at(1)->keyLabel(), ShortcutsHelper::defined().mark.label());
    screenshot(window.get(), QStringLiteral("paged_list_rows_header_hints"));
    tap(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->itemsHeader()->objectName(), QStringLiteral("headerAll"));
    view->searchRow()->searchField()->lineEdit()->setFocus();
    pumpEvents(5);
    // The hints belong to a focused row, so moving the focus to the search field hides them again.
    EXPECT_TRUE(view->hintsLine()->isHidden());
}

TEST_F(PagedListView, AnEmptyResultOffersTheFilterButtonOnlyWithShownFilterValues)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        RowFilter filter;
        filter.onlyActive.show = shown;
        filter.stores.show = shown;
        // Set in both rounds, so the button is seen to depend on whether a value may be shown and
        // not on whether one is active.
        filter.onlyActive.value = true;
        if (cubit)
            cubit->close();
        // The old list is deleted and its pointer cleared before its cubit is replaced, so nothing
        // reaches the former view.
        if (view) {
            delete view;
            view = nullptr;
        }
        // Put in place before the options are made and the list is shown, so that the list works
        // with this filter.
        cubit = std::make_shared<RowSearchCubit>(true, filter);
        int pressed = 0;
        auto o = baseOptions();
        o.searchData.onFilterPressed = [&pressed](QWidget*) { ++pressed; };
        o.noResultsText = QStringLiteral("No products match");
        show(std::move(o));
        answer(0, 0, 0);
        ASSERT_EQ(view->slot(), ListSlot::empty);
        auto* button = view->slotView()->findChild<GlobalButton*>(QStringLiteral("emptyFilterButton"));
        EXPECT_EQ(button != nullptr, shown);
        EXPECT_EQ(view->searchRow()->filterButton() != nullptr, shown);
        if (button) {
            screenshot(window.get(), QStringLiteral("paged_list_empty_with_filter"));
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(pressed, 1);
        }
        // Ctrl+F runs the feature's filter either way.
        view->searchRow()->searchField()->lineEdit()->setFocus();
        tap(Qt::Key_F, Qt::ControlModifier);
        // With the button shown, its click counts 1 and the keys bring it to 2; without it the
        // keys alone give 1.
        EXPECT_EQ(pressed, shown ? 2 : 1);
    }
}

TEST_F(PagedListView, ASearchThatFindsNothingSaysNoneWereFoundInTheAppLanguage)
{
    // "No more results" belongs under rows that were found; a search without any says none were.
    const struct {
        const char* language;
        const char* text;
    } cases[] = {{"en", "None found"}, {"nb", "Ingen funnet"}, {"de", "Keine gefunden"}};
    // The language is shared by the whole process, so the one found here is put back after the
    // loop.
    const QString before = LocalizationScope::instance().appLanguageCode();
    for (const auto& c : cases) {
        // Chosen before the view is built, so its texts are made in this language from the start.
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.language));
        if (cubit)
            cubit->close();
        delete view;
        view = nullptr;
        cubit = std::make_shared<RowSearchCubit>(true);
        show(baseOptions());
        answer(0, 0, 0);
        ASSERT_EQ(view->slot(), ListSlot::empty) << c.language;
        auto* text = view->slotView()->findChild<QLabel*>(QStringLiteral("noResultsText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QString::fromUtf8(c.text)) << c.language;
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

TEST_F(PagedListView, OfFindsTheListAboveAViewAndFailsWithoutOne)
{
    show(baseOptions());
    answer(0, 3, 3);
    // Climbs from a button inside a row up to the list that holds it.
    EXPECT_EQ(InfinitePaginationListFrame::of(rowButton(1)), view);
    QWidget lonely;
    EXPECT_THROW(InfinitePaginationListFrame::of(&lonely), std::logic_error);
    view->refreshResults();
    ASSERT_EQ(cubit->calls.size(), 2);
    // A refresh starts again at page 1, even though all 3 rows were already loaded.
    EXPECT_EQ(cubit->last()->page, 1);
}

TEST_F(PagedListView, ScrollingClosesOpenTooltips)
{
    auto o = baseOptions();
    // Holds the shared pointer by value, so the cubit lives at least as long as this builder.
    o.itemData.itemBuilder = [held = cubit](QWidget*, const InfinitePaginationItemBuilderData<Row>& d) -> QWidget* {
        auto* tip = GlobalTooltip::custom(rigRow(held, d), QStringLiteral("Hint"));
        return tip;
    };
    show(std::move(o));
    answer(0, 30, 100);
    auto tips = view->findChildren<GlobalTooltip*>();
    ASSERT_FALSE(tips.isEmpty());
    // The hover is sent straight to the widget, so the result does not depend on where the real
    // pointer stands.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(tips.first(), &enter);
    // 10 past the tooltip's own wait, so it is certain to be open before the scroll.
    vc->advance(GlobalTooltip::kWaitMs + 10);
    ASSERT_TRUE(tips.first()->isShowing());
    // A small scroll is enough. No events are pumped before the check, so the tooltip has to close
    // within this call.
    view->scrollArea()->verticalScrollBar()->setValue(40);
    EXPECT_FALSE(tips.first()->isShowing());
}

// The list header's columns end where the rows do, whether the rows fit the height or run past
// it (the list keeps its scroll bar's room either way).
TEST_F(PagedListView, TheListHeaderEndsWhereTheRowsDoWhetherTheRowsFitOrNot)
{
    for (const int count : {3, 40}) {
        SCOPED_TRACE(testing::Message() << count << " rows");
        QWidget* title = nullptr;
        auto o = baseOptions(false);
        // The builder runs while the list is being built and hands its label out through `title`,
        // which is why the pointer is checked after show.
        o.listHeaderBuilder = [&title](QWidget*, RowSearchCubit&) {
            auto* header = new QWidget;
            auto* line = new QHBoxLayout(header);
            // No margins and a stretching label make the label as wide as the header, so its edges
            // can stand for the header's.
            line->setContentsMargins(0, 0, 0, 0);
            title = plainLabel(QStringLiteral("Name"));
            line->addWidget(title, 1);
            return header;
        };
        show(std::move(o));
        answer(0, count, count);
        pumpEvents(10);
        ASSERT_NE(title, nullptr);
        ASSERT_FALSE(view->rowWidgets().isEmpty());
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        // Makes sure the two rounds differ: 3 rows must fit and 40 must not. Otherwise the case
        // with a scroll bar would go unchecked.
        ASSERT_EQ(bar->maximum() > 0, count == 40);
        QWidget* row = view->rowWidgets().first();
        // The label and the row have different parents, so both edges are mapped to the window
        // before their x values are compared.
        const auto rightOf = [this](QWidget* w) { return w->mapTo(window.get(), QPoint(w->width(), 0)).x(); };
        const auto leftOf = [this](QWidget* w) { return w->mapTo(window.get(), QPoint(0, 0)).x(); };
        EXPECT_EQ(leftOf(title), leftOf(row));
        EXPECT_EQ(rightOf(title), rightOf(row));
        if (count == 40)
            screenshot(window.get(), QStringLiteral("paged_list_header_with_scroll_bar"));
        // Each round ends with no view and no cubit, so the next count starts with a list of its
        // own.
        delete view;
        view = nullptr;
        cubit->close();
        cubit.reset();
        pumpEvents(5);
    }
}

} // namespace
} // namespace tallyra::test
