#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "list_view_rig.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"

namespace tallyra::test {

namespace {

// When the list is read again, against the dialog the row opened.
enum class ReadAgain { onThePage, whileTheDialogIsOpen, rightAfterItCloses };

const char* readAgainName(ReadAgain when)
{
    switch (when) {
    case ReadAgain::onThePage:
        return "read again on the page";
    case ReadAgain::whileTheDialogIsOpen:
        return "read again while the dialog is open";
    case ReadAgain::rightAfterItCloses:
        return "read again right after the dialog closed";
    }
    return "";
}

// How the rows come back: the same records with a new one on top (a record written elsewhere),
// or in another order (the written record sorts first now).
enum class Answer { newOneOnTop, writtenOneFirst };

// Which control of the row had the keys.
enum class RowControl { rowButton, deleteAction };

// Where the rows come from: the paged list, or a view that makes its rows itself (a customer's
// addresses, an order's receipts, a hand-out's lines).
enum class RowsFrom { pagedList, ownRows };

// A row with a Delete beside its row button, for the record uid.
GlobalListItem* rowWithDelete(const QString& uid)
{
    GlobalListItemOptions o;
    o.body = new QLabel(QStringLiteral("Adresse ") + uid);
    o.onTap = [] {};
    auto remove = GlobalListItemAction::delete_([] {});
    remove.key = QStringLiteral("rowDelete");
    o.actions = QList<GlobalListItemAction>{remove};
    auto* row = new GlobalListItem(std::move(o));
    row->setObjectName(QStringLiteral("row-") + uid);
    markFocusRecord(row, uid);
    return row;
}

// A list that makes its rows anew itself, as the customer's tabs do: the rows hidden and deleted,
// new ones made for the records in their new order.
class OwnRowsList : public QWidget {
public:
    OwnRowsList() { new QVBoxLayout(this); }
    void show(const QStringList& uids)
    {
        while (QLayoutItem* item = layout()->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        for (const QString& uid : uids)
            layout()->addWidget(rowWithDelete(uid));
    }
};

QWidget* controlOf(GlobalListItem* row, RowControl which)
{
    if (!row)
        return nullptr;
    if (which == RowControl::rowButton)
        return row->rowButton();
    return row->actionWidgets().isEmpty() ? nullptr : row->actionWidgets().first()->button();
}

} // namespace

class ListRowFocus : public ListViewRig {
protected:
    // The rows r0..r4; the one of r2 has the focus.
    void showFiveRowsFocusingTheThird()
    {
        show(baseOptions(false));
        answer(0, 5, 5);
        focusRow(2);
        ASSERT_EQ(QApplication::focusWidget(), rowButton(2));
    }

    // The list read again, answered with the five records as the answer kind gives them.
    void readAgain(Answer kind)
    {
        spawn(cubit->onRefreshResults(false));
        pumpEvents(10);
        QList<Row> next = rows(QStringLiteral("r"), 0, 5);
        if (kind == Answer::newOneOnTop)
            next.prepend({QStringLiteral("new"), QStringLiteral("written elsewhere")});
        else
            next.move(2, 0);
        ASSERT_TRUE(cubit->last()) << "no fetch";
        cubit->last()->answerWith(next, next.size());
        pumpEvents(30);
    }

    DialogLayer* openDialog()
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(new QLineEdit);
        auto* dialog = new GlobalDialog({.dialogTitle = QStringLiteral("Notat")}, content);
        DialogLayer* layer = dialog->makeLayer();
        spawn([](QCoro::Task<std::optional<QVariant>> t) -> QCoro::Task<void> {
            co_await std::move(t);
        }(openLayer(window.get(), layer)));
        pumpEvents(30);
        return layer;
    }

    // The row button of the record r2, wherever its row stands now.
    QWidget* buttonOfR2()
    {
        for (int i = 0; i < view->rowWidgets().size(); ++i)
            if (QWidget* b = rowButton(i); b && b->window() == window.get()) {
                auto* row = view->rowWidgets().at(i);
                auto* item = row->findChild<GlobalListItem*>();
                if ((item ? item->objectName() : row->objectName()) == u"row-r2")
                    return b;
            }
        return nullptr;
    }
};

// A list read again after a write keeps the focus on the row of the record that had it, made anew
// wherever it stands now, not the first row nor the one now in its place; however the dialog the
// row opened closes.
TEST_F(ListRowFocus, TheRowOfTheSameRecordHasTheFocusOnceTheListIsReadAgain)
{
    for (ReadAgain when : {ReadAgain::onThePage, ReadAgain::whileTheDialogIsOpen, ReadAgain::rightAfterItCloses})
        for (Answer kind : {Answer::newOneOnTop, Answer::writtenOneFirst}) {
            SCOPED_TRACE(std::string(readAgainName(when))
                         + (kind == Answer::newOneOnTop ? ", new one on top" : ", written one first"));
            TearDown();
            cubit.reset();
            SetUp();
            showFiveRowsFocusingTheThird();
            DialogHost::of(window.get());
            if (when == ReadAgain::onThePage) {
                readAgain(kind);
            } else {
                DialogLayer* layer = openDialog();
                ASSERT_TRUE(layer->isAncestorOf(QApplication::focusWidget()));
                if (when == ReadAgain::whileTheDialogIsOpen)
                    readAgain(kind);
                tap(Qt::Key_Escape);
                pumpEvents(5);
                if (when == ReadAgain::rightAfterItCloses)
                    readAgain(kind);
                pumpEvents(30);
                ASSERT_TRUE(DialogHost::of(window.get())->layers().isEmpty());
            }
            QWidget* r2 = buttonOfR2();
            ASSERT_TRUE(r2) << "the record r2 is listed again";
            EXPECT_EQ(QApplication::focusWidget(), r2)
                << "focus on "
                << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
            if (when == ReadAgain::whileTheDialogIsOpen && kind == Answer::newOneOnTop)
                screenshot(window.get(), QStringLiteral("list_row_focus_same_record"));
        }
}

// A row with more than one control: the row made anew for the record gets the keys on the same
// control, its row button when the row button had them, never its Delete (Enter there deletes).
TEST_F(ListRowFocus, TheRowMadeAnewGetsTheKeysOnTheSameControl)
{
    for (RowsFrom from : {RowsFrom::pagedList, RowsFrom::ownRows})
        for (RowControl which : {RowControl::rowButton, RowControl::deleteAction})
            for (ReadAgain when :
                 {ReadAgain::onThePage, ReadAgain::whileTheDialogIsOpen, ReadAgain::rightAfterItCloses}) {
                SCOPED_TRACE(std::string(from == RowsFrom::pagedList ? "paged list" : "own rows") + ", "
                             + (which == RowControl::rowButton ? "row button" : "delete") + ", " + readAgainName(when));
                TearDown();
                cubit.reset();
                SetUp();
                QPointer<OwnRowsList> own;
                if (from == RowsFrom::pagedList) {
                    RowListView::Options o = baseOptions(false);
                    o.itemData.itemBuilder = [](QWidget*, const InfinitePaginationItemBuilderData<Row>& d) {
                        return rowWithDelete(d.item.uid);
                    };
                    show(std::move(o));
                    answer(0, 5, 5);
                } else {
                    own = new OwnRowsList;
                    layout->addWidget(own, 1);
                    own->show({QStringLiteral("r0"), QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"),
                               QStringLiteral("r4")});
                    window->show();
                    window->activateWindow();
                    QApplication::setActiveWindow(window.get());
                    pumpEvents(20);
                }
                const auto shownRowOfR2 = [this]() -> GlobalListItem* {
                    for (auto* r : window->findChildren<GlobalListItem*>(QStringLiteral("row-r2")))
                        if (r->isVisible())
                            return r;
                    return nullptr;
                };
                // The window's host is there before the focus, as in the app.
                DialogHost::of(window.get());
                QWidget* before = controlOf(shownRowOfR2(), which);
                ASSERT_NE(before, nullptr);
                before->setFocus(Qt::TabFocusReason);
                pumpEvents(5);
                ASSERT_EQ(QApplication::focusWidget(), before);
                // Read again with r2 first.
                const auto readR2First = [&] {
                    if (from == RowsFrom::ownRows) {
                        own->show({QStringLiteral("r2"), QStringLiteral("r0"), QStringLiteral("r1"),
                                   QStringLiteral("r3"), QStringLiteral("r4")});
                        pumpEvents(30);
                    } else {
                        readAgain(Answer::writtenOneFirst);
                    }
                };
                if (when == ReadAgain::onThePage) {
                    readR2First();
                } else {
                    DialogLayer* layer = openDialog();
                    ASSERT_TRUE(layer->isAncestorOf(QApplication::focusWidget()));
                    if (when == ReadAgain::whileTheDialogIsOpen)
                        readR2First();
                    tap(Qt::Key_Escape);
                    pumpEvents(5);
                    if (when == ReadAgain::rightAfterItCloses)
                        readR2First();
                    ASSERT_TRUE(pumpUntil([this] { return DialogHost::of(window.get())->layers().isEmpty(); }));
                }
                QWidget* expected = controlOf(shownRowOfR2(), which);
                ASSERT_NE(expected, nullptr);
                ASSERT_NE(expected, before) << "the row is made anew";
                (void)pumpUntil([&] { return QApplication::focusWidget() == expected; }, 2000);
                QWidget* focus = QApplication::focusWidget();
                EXPECT_EQ(focus, expected)
                    << "the keys are on " << (focus ? qPrintable(focus->objectName()) : "nothing") << " of "
                    << (focus ? qPrintable(focusRecordOf(focus)) : "");
                if (from == RowsFrom::ownRows && which == RowControl::rowButton && when == ReadAgain::onThePage)
                    screenshot(window.get(), QStringLiteral("list_row_focus_same_control"));
            }
}

// A view that makes a row anew and then moves the keys on from it on purpose (a discount row
// selected with Space passes them to the row below) keeps them where it put them, also when Qt had
// put them there already as the old row went: the row made anew for the record does not get them back.
TEST_F(ListRowFocus, AViewThatMovesTheKeysOnFromARowMadeAnewKeepsThemThere)
{
    struct Case {
        const char* name;
        // The row whose button the view gives the keys once r0 is made anew.
        int movesTo;
    };
    for (const Case& c : {Case{"to the row below, where Qt put them", 1}, Case{"to a row further down", 2}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        layout->addWidget(list, 1);
        QList<QPointer<GlobalListItem>> shown;
        for (const char* uid : {"r0", "r1", "r2", "r3"}) {
            shown << rowWithDelete(QString::fromLatin1(uid));
            rows->addWidget(shown.last());
        }
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        DialogHost::of(window.get());
        pumpEvents(20);
        shown[0]->rowButton()->setFocus(Qt::TabFocusReason);
        pumpEvents(5);
        ASSERT_EQ(QApplication::focusWidget(), shown[0]->rowButton());

        // r0 made anew in its place, then the view's own move.
        GlobalListItem* again = rowWithDelete(QStringLiteral("r0"));
        rows->insertWidget(0, again);
        shown[0]->hide();
        shown[0]->deleteLater();
        QWidget* chosen = shown[c.movesTo]->rowButton();
        FocusNodeX::requestFocus(chosen, Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), chosen);
        // Long enough for any settling of the focus Qt let go of.
        (void)pumpUntil([&] { return QApplication::focusWidget() != chosen; }, 300);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, chosen) << "the keys are on " << (focus ? qPrintable(focus->objectName()) : "nothing")
                                 << " of " << (focus ? qPrintable(focusRecordOf(focus)) : "");
    }
}

// What the user does while a reading has taken the rows away.
enum class Meanwhile { nothing, keysMovedOn, searchTextTyped };

// A reading of a typed search takes the rows away until its answer comes (the working view shows):
// the row of the record that had the keys gets them back on the same control when the rows come,
// also right after a dialog closed by Escape; not when the user moved on meanwhile.
TEST_F(ListRowFocus, ARowTakenAwayByAReadingGetsTheKeysBackWhenTheRowsCome)
{
    struct Case {
        RowControl which;
        ReadAgain when;
        Meanwhile meanwhile;
    };
    const QList<Case> cases = {
        {RowControl::rowButton, ReadAgain::onThePage, Meanwhile::nothing},
        {RowControl::deleteAction, ReadAgain::onThePage, Meanwhile::nothing},
        {RowControl::rowButton, ReadAgain::rightAfterItCloses, Meanwhile::nothing},
        {RowControl::deleteAction, ReadAgain::rightAfterItCloses, Meanwhile::nothing},
        {RowControl::rowButton, ReadAgain::onThePage, Meanwhile::keysMovedOn},
        {RowControl::rowButton, ReadAgain::rightAfterItCloses, Meanwhile::searchTextTyped},
    };
    for (const Case& c : cases) {
        const char* meanwhile = c.meanwhile == Meanwhile::nothing ? "nothing meanwhile"
            : c.meanwhile == Meanwhile::keysMovedOn               ? "the keys moved on meanwhile"
                                                                  : "a search typed meanwhile";
        SCOPED_TRACE(std::string(c.which == RowControl::rowButton ? "row button" : "delete") + ", "
                     + readAgainName(c.when) + ", " + meanwhile);
        TearDown();
        cubit.reset();
        SetUp();
        RowListView::Options o = baseOptions(false);
        o.itemData.itemBuilder = [](QWidget*, const InfinitePaginationItemBuilderData<Row>& d) {
            return rowWithDelete(d.item.uid);
        };
        show(std::move(o));
        DialogHost::of(window.get());
        answer(0, 5, 5);
        QLineEdit* search = view->searchRow()->searchField()->lineEdit();
        search->setFocus(Qt::TabFocusReason);
        typeText(QStringLiteral("rad"));
        vc->advance(200);
        ASSERT_EQ(cubit->state().searchText, QStringLiteral("rad"));
        answer(0, 5, 5);
        const auto shownRowOfR2 = [this]() -> GlobalListItem* {
            for (auto* r : window->findChildren<GlobalListItem*>(QStringLiteral("row-r2")))
                if (r->isVisible())
                    return r;
            return nullptr;
        };
        QWidget* before = controlOf(shownRowOfR2(), c.which);
        ASSERT_NE(before, nullptr);
        before->setFocus(Qt::TabFocusReason);
        pumpEvents(5);
        ASSERT_EQ(QApplication::focusWidget(), before);
        if (c.when == ReadAgain::rightAfterItCloses) {
            DialogLayer* layer = openDialog();
            ASSERT_TRUE(layer->isAncestorOf(QApplication::focusWidget()));
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([this] { return DialogHost::of(window.get())->layers().isEmpty(); }));
            ASSERT_EQ(QApplication::focusWidget(), before);
        }
        spawn(cubit->onRefreshResults(false));
        vc->advance(200);
        ASSERT_TRUE(pumpUntil([this] { return view->rowWidgets().isEmpty(); })) << "the reading takes the rows away";
        // Where the window puts the keys meanwhile.
        pumpEvents(30);
        QWidget* expectedElsewhere = nullptr;
        if (c.meanwhile == Meanwhile::keysMovedOn) {
            above->setFocus(Qt::TabFocusReason);
            expectedElsewhere = above;
        } else if (c.meanwhile == Meanwhile::searchTextTyped) {
            search->setFocus(Qt::TabFocusReason);
            typeText(QStringLiteral("i"));
            vc->advance(200);
            pumpEvents(10);
            expectedElsewhere = search;
        }
        // The answer: r2 first now.
        QList<Row> next = rows(QStringLiteral("r"), 0, 5);
        next.move(2, 0);
        ASSERT_TRUE(cubit->last()) << "no fetch";
        cubit->last()->answerWith(next, next.size());
        ASSERT_TRUE(pumpUntil([&] { return shownRowOfR2() != nullptr; }));
        QWidget* expected = expectedElsewhere ? expectedElsewhere : controlOf(shownRowOfR2(), c.which);
        ASSERT_NE(expected, nullptr);
        (void)pumpUntil([&] { return QApplication::focusWidget() == expected; }, 2000);
        // Long enough for any later move of the keys.
        (void)pumpUntil([&] { return QApplication::focusWidget() != expected; }, 300);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, expected) << "the keys are on " << (focus ? qPrintable(focus->objectName()) : "nothing")
                                   << " of " << (focus ? qPrintable(focusRecordOf(focus)) : "");
        if (c.which == RowControl::deleteAction && c.when == ReadAgain::rightAfterItCloses)
            screenshot(window.get(), QStringLiteral("list_row_focus_rows_taken_away"));
    }
}

// A record no longer listed: the list's first row has the focus, as before.
TEST_F(ListRowFocus, ARecordNoLongerListedLeavesTheFocusOnTheFirstRow)
{
    showFiveRowsFocusingTheThird();
    spawn(cubit->onRefreshResults(false));
    pumpEvents(10);
    QList<Row> next = rows(QStringLiteral("r"), 0, 5);
    next.removeAt(2);
    cubit->last()->answerWith(next, next.size());
    pumpEvents(30);
    EXPECT_EQ(QApplication::focusWidget(), rowButton(0));
}

} // namespace tallyra::test
