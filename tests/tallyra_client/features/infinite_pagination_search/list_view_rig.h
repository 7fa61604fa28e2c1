#pragma once

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

#include "core/time/clock.h"
#include "fake_search.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "support/focus_widgets.h"
#include "support/pump.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/list/list_item.h"
#include "widgets/styled_text.h"

namespace tallyra::test {

using RowListView = InfinitePaginationListView<Row, RowPage, RowFilter, RowSearchCubit>;

// A window with a paged list over the hand-answered search, on virtual time.
class ListViewRig : public KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(1000, 640);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(20, 20, 20, 20);
        above = focusButton("above");
        column->addWidget(above);
        layout = column;
        GlobalBanner::init(window.get());
    }
    void TearDown() override
    {
        GlobalBanner::reset();
        window.reset();
        if (cubit)
            cubit->close();
        KeyRouterTest::TearDown();
    }

    // The rows: a selectable list row per item, Space marks it.
    static QWidget* rigRow(const std::shared_ptr<RowSearchCubit>& cubit,
                           const InfinitePaginationItemBuilderData<Row>& d)
    {
        GlobalListItemOptions o;
        o.body = plainLabel(d.item.name);
        o.selectable = true;
        o.selected = d.isSelected;
        o.onTap = [] {};
        std::weak_ptr<RowSearchCubit> weak = cubit;
        const Row item = d.item;
        o.onSelectionToggled = [weak, item] {
            if (auto c = weak.lock())
                c->onItemSelectionToggled(item);
        };
        auto* row = new GlobalListItem(std::move(o));
        row->setObjectName(QStringLiteral("row-") + d.item.uid);
        return row;
    }

    RowListView::Options baseOptions(bool withSelectionActions = true)
    {
        if (!cubit)
            cubit = std::make_shared<RowSearchCubit>();
        RowListView::Options o;
        auto held = cubit;
        o.createCubit = [held](QWidget*) { return held; };
        o.searchOnInit = true;
        o.autofocus = true;
        o.foundItemsLabel = [](int) { return QStringLiteral("products"); };
        o.itemData.itemBuilder = [held](QWidget*, const InfinitePaginationItemBuilderData<Row>& d) {
            return rigRow(held, d);
        };
        if (withSelectionActions) {
            InfinitePaginationItemSelectionData<Row, RowFilter, RowPage, RowSearchCubit> sel;
            sel.selectionActionsBuilder = [this](QWidget*, const auto& data) {
                auto* print = GlobalButtonSecondary::withShortcutHint(
                    QStringLiteral("Print labels"), [this] { ++printed; }, ShortcutsHelper::defined().print);
                print->setObjectName(QStringLiteral("printAction"));
                lastToolbarCount = data.state.selectedItemsCount();
                return QList<QWidget*>{print};
            };
            sel.selectionShortcutsBuilder = [this](QWidget*, RowSearchCubit&, const auto&) {
                return ShortcutBindings{ShortcutsHelper::defined().print.bind([this] { ++printed; })};
            };
            o.itemSelectionData = sel;
        }
        return o;
    }

    RowListView* show(RowListView::Options o)
    {
        view = new RowListView(std::move(o));
        layout->addWidget(view, 1);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        pumpEvents(20);
        return view;
    }

    // Answers the pending fetch with rows from..from+count of a total.
    void answer(int from, int count, int total)
    {
        ASSERT_TRUE(cubit->last()) << "no fetch";
        cubit->last()->answerWith(rows(QStringLiteral("r"), from, count), total);
        pumpEvents(20);
    }

    QWidget* rowButton(int index)
    {
        auto rowsNow = view->rowWidgets();
        if (index >= rowsNow.size())
            return nullptr;
        auto* item = rowsNow.at(index)->findChild<GlobalListItem*>();
        if (!item)
            item = qobject_cast<GlobalListItem*>(rowsNow.at(index));
        return item ? item->rowButton() : nullptr;
    }

    void focusRow(int index)
    {
        QWidget* b = rowButton(index);
        ASSERT_NE(b, nullptr);
        b->setFocus(Qt::OtherFocusReason);
        pumpEvents(5);
    }

    void scrollToEnd()
    {
        auto* bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        pumpEvents(20);
    }

    ScopedVirtualClock vc;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    QPushButton* above = nullptr;
    std::shared_ptr<RowSearchCubit> cubit;
    RowListView* view = nullptr;
    int printed = 0;
    int lastToolbarCount = -1;
};

} // namespace tallyra::test
