/*
 * Drives the customer search dialogs and the customers page by keys, clicks and a clock moved by
 * hand, then checks rows, actions, focus, hints, drawn pixels and accessible names.
 * SearchViewCustomers answers the searches from a fixed set and reaches the views through the
 * CustomerFeatureContext that feature() builds. searchFor types, lets the search pause run out and
 * waits for rows. rows() looks the row widgets up again on each call, so a test sees the list
 * shown at that moment, also after a switch to the external register.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "customer_views_fixture.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/search/customer_search_dialogs.h"
#include "features/customers/search/customer_search_view.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "l10n/app_localizations.h"
#include "support/run_task.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/list/list_item.h"
#include "widgets/shortcut_hint.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Five customers of the tenant (the second without a phone) and one hit of the external register.
struct SearchViewCustomers {
    QStringList queries;
    // In place of the third customer's name.
    QString thirdName;
    // Only the customers whose name holds the query, as the backend finds them by name.
    bool byName = false;

    // The internal search reads byName and thirdName when it runs, not when the backend is made,
    // so a test may set them at any time before it searches. The lambda holds this, so the object
    // must outlive the views that use it.
    CustomerSearchBackend backend()
    {
        CustomerSearchBackend b;
        b.searchCustomers = [this](bool, QString query, QString,
                                   CustomerSearchOptions) -> QCoro::Task<CustomerListResponse> {
            queries << query;
            CustomerListResponse r;
            const QStringList names{"Ingrid Solberg", "Lars Eriksen", "Nordmarka Sykkelklubb", "Aisha Rahman",
                                    "Per Hansen"};
            for (int i = 0; i < int(names.size()); ++i) {
                Customer c = editCustomer(QStringLiteral("cust-%1").arg(i + 1),
                                          i == 2 ? CustomerTypeENUM::company : CustomerTypeENUM::person,
                                          i == 1 ? QString() : QStringLiteral("+479123456%1").arg(i),
                                          QStringLiteral("kunde%1@epost.example").arg(i + 1));
                c.displayName = i == 2 && !thirdName.isEmpty() ? thirdName : names.at(i);
                // Without byName the query is ignored. That is why "kunde", which none of the
                // names holds, brings five rows in the tests below.
                if (!byName || c.displayName.contains(query, Qt::CaseInsensitive))
                    r.items << c;
            }
            r.paging.totalCount = r.items.size();
            r.paging.pageSize = 30;
            co_return r;
        };
        // The query is ignored here too. One row instead of five is how the tests tell that the
        // external list has arrived.
        b.searchCustomersExternal = [](bool, qint64, QString, std::optional<QString>, SortDirectionENUM,
                                       QString) -> QCoro::Task<CustomerExternalListResponse> {
            CustomerExternalListResponse r;
            CustomerExternal hit;
            hit.firstname = QStringLiteral("Eva");
            hit.lastname = QStringLiteral("Lund");
            hit.mobile = QStringLiteral("+4795550101");
            hit.customerType = CustomerTypeENUM::person;
            hit.origin = QStringLiteral("MEDLEMSREGISTER");
            r.items << hit;
            r.paging.totalCount = 1;
            r.paging.pageSize = 30;
            co_return r;
        };
        return b;
    }
};

// How far the darkest or lightest pixel inside the label stands from the surface around it (0 to
// 255 in grey): white titles on the light header give about nothing.
int customerHeaderInkContrast(QWidget* header, QLabel* title)
{
    // The picture is in device pixels while the widgets' geometry is logical, hence the factor: at
    // a ratio of 2, a title at x = 10 is read from pixel 20.
    const QImage shot = header->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    const QRect area(title->mapTo(header, QPoint(0, 0)) * dpr, title->size() * dpr);
    // The pixel diagonally above and left of the label stands for the surface, so the label needs
    // at least one pixel of header on those two sides.
    const int surface = qGray(shot.pixel(area.topLeft() - QPoint(1, 1)));
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, std::abs(qGray(shot.pixel(x, y)) - surface));
    return most;
}

// The hint texts under the shown list, sorted; empty while the hint line is hidden.
QStringList customerListHintTexts(CustomerSearchView* view)
{
    QStringList texts;
    QWidget* line = view->list()->hintsLine();
    if (!line->isVisibleTo(view))
        return texts;
    for (auto* hint : line->findChildren<GlobalShortcutHintTextWidget*>())
        texts << hint->descriptionText().trimmed();
    texts.sort();
    return texts;
}

class CustomerSearchViews : public CustomerViewsTest {
protected:
    CustomerFeatureContext feature()
    {
        CustomerFeatureContext c;
        c.dialogs = dialogs();
        c.search = customers.backend();
        return c;
    }
    // The rows of the shown list, top to bottom.
    QList<GlobalListItem*> rows() const
    {
        // Views hidden in the window are passed over, as are those whose list() is null, so a
        // second view in the window adds no rows unless it is shown.
        QList<GlobalListItem*> out;
        for (auto* view : window.findChildren<CustomerSearchView*>())
            if (view->isVisibleTo(&window) && view->list())
                for (QWidget* holder : view->list()->rowWidgets()) {
                    // A row stands in the list itself, the first one in the handler of Arrow Up.
                    auto* row = holder->objectName() == QStringLiteral("customerRow")
                        ? qobject_cast<GlobalListItem*>(holder)
                        : holder->findChild<GlobalListItem*>(QStringLiteral("customerRow"));
                    if (row)
                        out << row;
                }
        return out;
    }
    // A disabled button gets " off" after its object name. One comparison of lists then covers
    // which actions there are, their order and whether they can be pressed.
    static QStringList actionKeys(GlobalListItem* row)
    {
        QStringList keys;
        for (auto* a : row->actionWidgets())
            keys << a->button()->objectName() + (a->button()->isEnabled() ? QString() : QStringLiteral(" off"));
        return keys;
    }
    // Asks about the first row only. The focus may be on the row itself or on a widget inside it,
    // such as its button.
    bool rowHasFocus() const
    {
        const QList<GlobalListItem*> shown = rows();
        QWidget* f = QApplication::focusWidget();
        return !shown.isEmpty() && f && (f == shown.first() || shown.first()->isAncestorOf(f));
    }
    // The result of the wait is not checked here, so callers assert the row count themselves. Rows
    // left from an earlier search would end the wait at once.
    void searchFor(const QString& text)
    {
        typeText(text);
        clock->advance(250);
        pumpUntil([&] { return !rows().isEmpty(); });
        pumpEvents(20);
    }

    SearchViewCustomers customers;
};

TEST_F(CustomerSearchViews, RowActionsFollowTheCustomerAndTheCaller)
{
    std::optional<Customer> added;
    // The dialog's coroutine is started rather than run to its end, since the test has to click
    // while the dialog is open. The callback writes to added by reference; the optional tells
    // "never called" from "called with a customer".
    auto started = test::start(openCustomerSearchDialog(
        &window, feature(),
        {.title = QStringLiteral("Legg til kunde"), .onAddActionPressed = [&](const Customer& c) { added = c; }}));
    pumpEvents(40);
    searchFor(QStringLiteral("kunde"));
    ASSERT_EQ(rows().size(), 5);
    // Left to right; the primary action (add) is rightmost.
    EXPECT_EQ(actionKeys(rows().at(0)), (QStringList{"customerSendSms", "customerShow", "customerAdd"}));
    EXPECT_EQ(actionKeys(rows().at(1)), (QStringList{"customerSendSms off", "customerShow", "customerAdd"}))
        << "no phone, no SMS";
    EXPECT_EQ(find<GlobalTouchSwitchWidget>("customerExternalSwitch"), nullptr)
        << "the switch needs the tenant's extension";
    shoot(QStringLiteral("customer_search_dialog"));
    // The last action is the rightmost, customerAdd. Taking the third row shows that the callback
    // gets the customer of the row clicked, not simply the first one.
    QTest::mouseClick(rows().at(2)->actionWidgets().last()->button(), Qt::LeftButton);
    pumpEvents(20);
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->displayName, QStringLiteral("Nordmarka Sykkelklubb"));
    EXPECT_EQ(layerCount(), 0) << "adding closes the dialog";
}

TEST_F(CustomerSearchViews, EnterOnARowOfThePickingDialogAddsThatCustomer)
{
    std::optional<Customer> added;
    auto started2 = test::start(openCustomerSearchDialog(
        &window, feature(),
        {.title = QStringLiteral("Legg til kunde"), .onAddActionPressed = [&](const Customer& c) { added = c; }}));
    pumpEvents(40);
    searchFor(QStringLiteral("kunde"));
    ASSERT_EQ(rows().size(), 5);
    tap(Qt::Key_Down);
    pumpEvents(20);
    ASSERT_TRUE(
        QApplication::focusWidget()
        && (QApplication::focusWidget() == rows().at(0) || rows().at(0)->isAncestorOf(QApplication::focusWidget())))
        << "Down from the search field reaches the first row";
    // Return goes to the widget with the focus, which is why the focus is asserted first: a
    // failure there would otherwise look like a failure to add.
    tap(Qt::Key_Return);
    pumpEvents(20);
    ASSERT_TRUE(added.has_value()) << "Enter on the row adds it";
    EXPECT_EQ(added->displayName, QStringLiteral("Ingrid Solberg"));
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(CustomerSearchViews, EnterInTheSearchFieldAddsALoneHitAndMarksTheFirstOfSeveral)
{
    // The hits have to depend on the text here: "Aisha" must find one customer and "er" several.
    customers.byName = true;
    struct Case {
        QString typed;
        // The customer Enter adds at once; none: the first row takes the focus.
        std::optional<QString> added;
    };
    const QList<Case> cases{
        {QStringLiteral("Aisha"), QStringLiteral("Aisha Rahman")},
        // Several hits: Enter marks the first, a second Enter adds it.
        {QStringLiteral("er"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        std::optional<Customer> added;
        auto started3 = test::start(openCustomerSearchDialog(
            &window, feature(),
            {.title = QStringLiteral("Legg til kunde"), .onAddActionPressed = [&](const Customer& x) { added = x; }}));
        pumpEvents(40);
        // Enter comes before the pause that would start the search by itself.
        typeText(c.typed);
        tap(Qt::Key_Return);
        clock->advance(250);
        // The closed dialog is a way out of the wait too. If it closes without adding, the
        // assertions below report that, and the wait does not go on for a callback that cannot
        // come.
        pumpUntil([&] { return added.has_value() || layerCount() == 0 || rowHasFocus(); });
        pumpEvents(20);
        if (c.added) {
            ASSERT_TRUE(added.has_value()) << "Enter adds the one customer found";
            EXPECT_EQ(added->displayName, *c.added);
            EXPECT_EQ(layerCount(), 0) << "adding closes the dialog";
            // Adding has closed the dialog, so the next case opens its own with an empty added.
            continue;
        }
        EXPECT_FALSE(added.has_value()) << "with several hits Enter adds none by itself";
        // "er" is in Ingrid Solberg, Lars Eriksen and Per Hansen, whatever the case of the
        // letters.
        ASSERT_EQ(rows().size(), 3);
        ASSERT_TRUE(rowHasFocus()) << "the first hit is marked";
        tap(Qt::Key_Return);
        pumpEvents(20);
        ASSERT_TRUE(added.has_value());
        EXPECT_EQ(added->displayName, QStringLiteral("Ingrid Solberg"));
        EXPECT_EQ(layerCount(), 0);
    }
}

TEST_F(CustomerSearchViews, EnterInTheCustomersPageSearchAddsNothing)
{
    customers.byName = true;
    auto* page = new CustomersPage(feature(), &window);
    page->resize(window.size());
    page->show();
    pumpEvents(40);
    typeText(QStringLiteral("Aisha"));
    tap(Qt::Key_Return);
    clock->advance(250);
    // With byName an empty query matches all five customers, so a count of exactly one shows that
    // the list belongs to "Aisha". Waiting for just any row could stop too early.
    pumpUntil([&] { return rows().size() == 1; });
    pumpEvents(20);
    EXPECT_EQ(rows().size(), 1);
    EXPECT_FALSE(rowHasFocus()) << "the page has no add action: the focus stays in the search field";
    EXPECT_EQ(layerCount(), 0);
    // The page is a child of the window. Deleting it here makes it go before the fixture's
    // members, among them the customers its backend points to.
    delete page;
}

TEST_F(CustomerSearchViews, TheListHeaderTitlesAreReadableOnTheHeader)
{
    auto* page = new CustomersPage(feature(), &window);
    page->resize(window.size());
    page->show();
    pumpEvents(40);
    searchFor(QStringLiteral("kunde"));
    auto* header = find("customerListHeader");
    ASSERT_NE(header, nullptr);
    QStringList titles;
    for (auto* title : header->findChildren<QLabel*>()) {
        // Labels without text or hidden in the header have no ink to measure, and they would spoil
        // the comparison of the titles below.
        if (title->text().isEmpty() || !title->isVisibleTo(header))
            continue;
        titles << title->text();
        EXPECT_GT(customerHeaderInkContrast(header, title), 100) << title->text().toStdString();
    }
    const AppLocalizations& l = AppLocalizations::current();
    // The comparison is by order as well as by text, and it fails on an empty list, where the loop
    // above would have checked nothing.
    EXPECT_EQ(titles, (QStringList{l.name(), l.type(), l.mobile(), l.email()}));
    shoot(QStringLiteral("customers_page_header"));
    delete page;
}

// How far the ink in the area of the picture stands from the picture's top edge above it.
int customerCellInk(const QImage& shot, const QRect& area)
{
    const qreal dpr = shot.devicePixelRatio();
    const QRect px(area.topLeft() * dpr, area.size() * dpr);
    // The surface is read from the picture's top row, at the left edge of the area. That pixel
    // must be free of ink, or the contrast is measured against the wrong shade. An area without
    // height gives 0.
    const int surface = qGray(shot.pixel(px.left(), 0));
    int most = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            most = std::max(most, std::abs(qGray(shot.pixel(x, y)) - surface));
    return most;
}

TEST_F(CustomerSearchViews, TheRowsTextsStandInTheHeadersColumnsAndStayInsideThem)
{
    // A name with no room to break, far wider than its column.
    customers.thirdName = QStringLiteral("Nordmarka-Sykkelklubb-Ungdomsavdelingen-Treningsgruppe-Vest-og-Omegn");
    auto* page = new CustomersPage(feature(), &window);
    page->resize(window.size());
    page->show();
    pumpEvents(40);
    searchFor(QStringLiteral("kunde"));
    ASSERT_EQ(rows().size(), 5);
    QList<QLabel*> titles;
    for (auto* title : find("customerListHeader")->findChildren<QLabel*>())
        if (!title->text().isEmpty() && title->isVisibleTo(&window))
            titles << title;
    // The loop below indexes the titles by column, so their number has to be settled first.
    ASSERT_EQ(titles.size(), 4);
    for (int r = 0; r < 5; ++r) {
        auto* cells = rows().at(r)->findChild<CustomerRowCellsWidget*>();
        ASSERT_NE(cells, nullptr);
        const QStringList texts = cells->texts();
        ASSERT_EQ(texts.size(), 4);
        EXPECT_EQ(texts.at(1), label(r == 2 ? CustomerTypeENUM::company : CustomerTypeENUM::person)) << r;
        const QImage shot = cells->grab().toImage();
        for (int i = 0; i < 4; ++i) {
            // Cells and titles have different parents. Both are mapped to the window before their
            // x positions are compared.
            const QRect text = cells->textRect(i);
            const int left = cells->mapTo(&window, text.topLeft()).x();
            const int column = titles.at(i)->mapTo(&window, QPoint(0, 0)).x();
            // The type's text stands after its glyph; the others where the title does.
            if (i == 1)
                EXPECT_GT(left, column) << r << " " << i;
            else
                EXPECT_EQ(left, column) << r << " " << i;
            // The last column has no title to its right that could bound it.
            if (i + 1 < 4) {
                EXPECT_LT(cells->mapTo(&window, text.topRight()).x(),
                          titles.at(i + 1)->mapTo(&window, QPoint(0, 0)).x())
                    << r << " " << i << ": inside its column";
            }
            // An empty text, such as the phone of Lars Eriksen, leaves no ink to look for.
            if (!texts.at(i).isEmpty()) {
                EXPECT_GT(customerCellInk(shot, text), 100) << r << " " << i << ": drawn";
            }
        }
        // The room between the name and the type stays clear, however long the name.
        const int gapFrom = cells->textRect(0).right() + 2;
        const int gapTo = cells->mapFrom(&window, titles.at(1)->mapTo(&window, QPoint(0, 0))).x() - 2;
        ASSERT_GT(gapTo, gapFrom) << r;
        EXPECT_LT(customerCellInk(shot, QRect(gapFrom, 1, gapTo - gapFrom, cells->height() - 2)), 10)
            << r << ": nothing drawn between the columns";
    }
    EXPECT_EQ(rows().at(1)->findChild<CustomerRowCellsWidget*>()->texts().at(2), QString()) << "no phone";
    // The long name: two lines, the second cut with an ellipsis, and no part of a third line
    // above or below them.
    auto* cut = rows().at(2)->findChild<CustomerRowCellsWidget*>();
    // texts() keeps the whole name, while shownText() gives the lines as laid out, with the break
    // and the ellipsis. The accessible name checked further down relies on the whole one.
    EXPECT_EQ(cut->texts().at(0), customers.thirdName);
    const QString shown = cut->shownText(0);
    EXPECT_EQ(shown.count(u'\n'), 1) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    const QRect name = cut->textRect(0);
    const QImage cutShot = cut->grab().toImage();
    // The strips above and below the name, one pixel clear of it and without the outermost rows.
    // With the name on rows 10 to 40 of a cell 50 high they are rows 1 to 8 and 42 to 48. A name
    // that fills the cell leaves a strip without height, which is skipped.
    for (const QRect& outside :
         {QRect(name.left(), 1, name.width(), name.top() - 2),
          QRect(name.left(), name.bottom() + 2, name.width(), cut->height() - name.bottom() - 3)})
        if (outside.height() > 0) {
            EXPECT_LT(customerCellInk(cutShot, outside), 10) << "nothing drawn above or below the two lines";
        }
    EXPECT_EQ(rows().at(0)->findChild<CustomerRowCellsWidget*>()->shownText(0), QStringLiteral("Ingrid Solberg"));
    // A reader reads a row by the texts its body draws, whole, an empty cell left out.
    const struct {
        int row;
        const char* startsWith;
        const char* holds;
    } read[] = {{0, "Ingrid Solberg, ", "kunde1@epost.example"},
                {1, "Lars Eriksen, ", "kunde2@epost.example"},
                {2, "Nordmarka-Sykkelklubb-Ungdomsavdelingen-Treningsgruppe-Vest-og-Omegn, ", "kunde3@epost.example"}};
    for (const auto& r : read) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rows().at(r.row)->rowButton());
        ASSERT_NE(a, nullptr);
        const QString name = a->text(QAccessible::Name);
        EXPECT_TRUE(name.startsWith(QLatin1String(r.startsWith))) << name.toStdString();
        EXPECT_TRUE(name.contains(QLatin1String(r.holds))) << name.toStdString();
        // Two commas with just a space between them would mean that an empty cell was joined in.
        // The second row, without a phone, is the one that can show it.
        EXPECT_FALSE(name.contains(QStringLiteral(", ,"))) << name.toStdString();
    }
    shoot(QStringLiteral("customers_page_long_name"));
    delete page;
}

TEST_F(CustomerSearchViews, TheCallersRowHintsShowUnderBothLists)
{
    // The tenant gets the extension before the dialog is built, because the switch to the external
    // register depends on it.
    useTenant({.extensions = {ExtensionCodeENUM::externalCustomerSearch}});
    spawn(openCustomerSearchDialog(&window, feature(),
                                   {.title = QStringLiteral("Legg til kunde"),
                                    .itemShortcutHints =
                                        [] {
                                            // A function and not a finished list: a widget can
                                            // have only one parent, and the internal and the
                                            // external list each need hints of their own. Each
                                            // call makes new widgets.
                                            return QList<GlobalShortcutHintTextWidget*>{
                                                GlobalShortcutHintTextWidget::add(),
                                                GlobalShortcutHintTextWidget::showMore()};
                                        },
                                    .onAddActionPressed = [](const Customer&) {}}));
    pumpEvents(40);
    searchFor(QStringLiteral("kunde"));
    CustomerSearchView* view = nullptr;
    for (auto* v : window.findChildren<CustomerSearchView*>())
        if (v->isVisibleTo(&window))
            view = v;
    ASSERT_NE(view, nullptr);
    const AppLocalizations& l = AppLocalizations::current();
    QStringList expected{l.add(), l.showMore()};
    // customerListHintTexts returns its texts sorted, and the order of the translated words
    // depends on the language, so the expected ones are sorted in the same way.
    expected.sort();
    EXPECT_TRUE(customerListHintTexts(view).isEmpty()) << "only while a row has the focus";
    tap(Qt::Key_Down);
    pumpEvents(20);
    ASSERT_EQ(customerListHintTexts(view), expected);
    shoot(QStringLiteral("customer_search_dialog_hints"));

    // The external register gets a list of its own, with the same hints.
    QTest::mouseClick(view->externalSwitch()->switchButton(), Qt::LeftButton);
    pumpEvents(20);
    clock->advance(250);
    ASSERT_TRUE(pumpUntil([&] { return view->isExternalSearch() && rows().size() == 1; }));
    pumpEvents(40);
    // The hints show only while a row has the focus, so the new list's row is given it directly.
    // The assertion after it makes sure the focus arrived before the hints are compared.
    rows().first()->rowButton()->setFocus(Qt::TabFocusReason);
    pumpEvents(20);
    ASSERT_EQ(QApplication::focusWidget(), rows().first()->rowButton());
    EXPECT_EQ(customerListHintTexts(view), expected);
}

TEST_F(CustomerSearchViews, AnExternalHitHasNoViewActionAndTheTextStaysOnSwitching)
{
    useTenant({.extensions = {ExtensionCodeENUM::externalCustomerSearch}});
    auto* page = new CustomersPage(feature(), &window);
    page->resize(window.size());
    page->show();
    pumpEvents(40);
    searchFor(QStringLiteral("eva"));
    ASSERT_NE(page->searchView()->externalSwitch(), nullptr);
    QTest::mouseClick(page->searchView()->externalSwitch()->switchButton(), Qt::LeftButton);
    pumpEvents(20);
    clock->advance(250);
    ASSERT_TRUE(pumpUntil([&] { return page->searchView()->isExternalSearch() && rows().size() == 1; }));
    EXPECT_EQ(page->searchView()->searchText(), QStringLiteral("eva"));
    // The page has no add action and an external hit no view action, which leaves the SMS. It is
    // enabled, without " off", because the hit has a mobile number.
    EXPECT_EQ(actionKeys(rows().first()), QStringList{"customerSendSms"});
    delete page;
}

TEST_F(CustomerSearchViews, TheTypedTextKeepsItsCapitalsWhenTheListIsBuiltAgain)
{
    // The search goes out trimmed and in lower case; the field and a new customer keep what was typed.
    useTenant({.extensions = {ExtensionCodeENUM::externalCustomerSearch}});
    auto* page = new CustomersPage(feature(), &window);
    page->resize(window.size());
    page->show();
    pumpEvents(40);
    searchFor(QStringLiteral("Eva Lund"));
    QTest::mouseClick(page->searchView()->externalSwitch()->switchButton(), Qt::LeftButton);
    pumpEvents(20);
    clock->advance(250);
    // Waits for the switch alone, not for rows, since the test is about the text and not about the
    // hits.
    ASSERT_TRUE(pumpUntil([&] { return page->searchView()->isExternalSearch(); }));
    pumpEvents(20);
    EXPECT_EQ(page->searchView()->searchText(), QStringLiteral("Eva Lund"));
    // searchText() could be right while the rebuilt field shows something else, so the visible
    // line edits are searched for the text too.
    const QList<QLineEdit*> lines = page->findChildren<QLineEdit*>();
    const bool shown = std::any_of(lines.begin(), lines.end(), [](QLineEdit* e) {
        return e->isVisible() && e->text() == QStringLiteral("Eva Lund");
    });
    EXPECT_TRUE(shown) << "the search field shows the text as typed";
    delete page;
}

TEST_F(CustomerSearchViews, CtrlNOpensTheFormWithTheTypedText)
{
    auto* page = new CustomersPage(feature(), &window);
    page->resize(window.size());
    page->show();
    pumpEvents(40);
    // The clock is not moved between typing and Ctrl+N, so the form must take the text from the
    // field and not from a search that has already run. The first word becomes the first name.
    typeText(QStringLiteral("Sindre Bakke"));
    tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("customerForm") != nullptr; }));
    EXPECT_EQ(field(QStringLiteral("customerFirstName"))->text(), QStringLiteral("Sindre"));
    // The form is closed through the window's dialog host before the page beneath it is deleted.
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);
    delete page;
}

TEST_F(CustomerSearchViews, SelectToAddCountsTheTickedRowsAndCtrlEnterReturnsTheirUids)
{
    // The outer optional stays empty until the dialog's task has ended; the inner one is the
    // dialog's own answer, which may hold no list. Two levels keep "still open" apart from "closed
    // without a choice".
    std::optional<std::optional<QStringList>> chosen;
    auto task = openCustomerSearchSelectToAddDialog(
        &window, feature(), {.title = QStringLiteral("Legg til i gruppe"), .unselectableCustomerUids = {"cust-5"}});
    // The lambda object is gone at the end of this statement while its coroutine runs on. It
    // therefore captures nothing: the task and the pointer go in as parameters, which live in the
    // coroutine's frame. chosen has to outlive the coroutine.
    auto started = test::start([](QCoro::Task<std::optional<QStringList>> t,
                                  std::optional<std::optional<QStringList>>* out) -> QCoro::Task<void> {
        *out = co_await std::move(t);
    }(std::move(task), &chosen));
    pumpEvents(40);
    searchFor(QStringLiteral("kunde"));
    ASSERT_EQ(rows().size(), 5);
    EXPECT_TRUE(rows().at(4)->options().selectionDisabled) << "a member already cannot be ticked";
    EXPECT_FALSE(rows().at(0)->options().selectionDisabled);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(rows().at(i)->isCheckboxShown());
        // The click goes to the row's button at the centre of the checkbox. Both are looked up
        // afresh in each round, since the toolbar that appears after the first tick moves the
        // rows.
        QTest::mouseClick(rows().at(i)->rowButton(), Qt::LeftButton, {}, rows().at(i)->checkboxRect().center());
        // The toolbar comes in above the rows; let the rows settle before the next click.
        clock->advance(400);
        pumpEvents(40);
    }
    auto* add = find<GlobalButton>("customerSelectionAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), AppLocalizations::current().add() + QStringLiteral(" (3)"));
    // The focus goes back to a row so that Ctrl+Enter is tried from the list and not from the
    // toolbar's button.
    rows().at(0)->rowButton()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return chosen.has_value(); }));
    ASSERT_TRUE(chosen->has_value());
    // The uids of the three ticked rows, in the order they were ticked, which here is also that of
    // the rows. The member cust-5 is not among them.
    EXPECT_EQ(**chosen, (QStringList{"cust-1", "cust-2", "cust-3"}));
}

} // namespace
