#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "list_view_rig.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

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
