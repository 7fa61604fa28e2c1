#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "features/items_action/items_action_dialog.h"
#include "kit_items_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

using KitFocusManager = GlobalItemsActionDialogFocusManager<KitItemsCubit>;
using KitDialog = GlobalItemsActionDialog<KitItemsCubit, KitFocusManager>;

// The made-up feature's table: one row per visible line with a quantity field ("x" is invalid),
// rebuilt on every state with the focus kept on the same line; the hints under the rows.
class KitItemsTable : public QWidget {
public:
    KitItemsTable(std::shared_ptr<KitItemsCubit> cubit, KitFocusManager* focus)
        : m_cubit(std::move(cubit)), m_focus(focus)
    {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(4);
        m_rows = new QWidget;
        m_rowsColumn = new QVBoxLayout(m_rows);
        m_rowsColumn->setContentsMargins(0, 0, 0, 0);
        m_rowsColumn->setSpacing(4);
        m_column->addWidget(m_rows);
        m_hintsSlot = new QVBoxLayout;
        m_column->addLayout(m_hintsSlot);
        // What follows the rows in the feature's table.
        below = new QLineEdit;
        below->setObjectName(QStringLiteral("kitBelow"));
        below->setAccessibleName(QStringLiteral("Kommentar"));
        m_column->addWidget(below);
        m_column->addStretch(1);
        QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { rebuild(); });
        QObject::connect(m_focus, &ItemsActionFocusManagerBase::changed, this, [this] { rebuildHints(); });
        rebuild();
        rebuildHints();
    }
    QLineEdit* field(const QString& uid) const { return m_fields.value(uid); }
    GlobalItemsActionDialogActionItemWidget* row(const QString& uid) const { return m_rowWidgets.value(uid); }
    QLineEdit* below = nullptr;

private:
    void rebuild()
    {
        QString focusedUid;
        bool focusOnField = false;
        for (auto it = m_rowWidgets.begin(); it != m_rowWidgets.end(); ++it) {
            QWidget* f = QApplication::focusWidget();
            if (f && it.value()->isAncestorOf(f)) {
                focusedUid = it.key();
                focusOnField = f == m_fields.value(it.key());
            }
        }
        while (QLayoutItem* item = m_rowsColumn->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        m_fields.clear();
        m_rowWidgets.clear();
        for (const KitLine& line : m_cubit->state().visibleItems()) {
            auto* cells = new QWidget;
            auto* cellRow = new QHBoxLayout(cells);
            cellRow->setContentsMargins(0, 0, 0, 0);
            auto* name = new QLabel(QStringLiteral("Line %1 (%2 open)").arg(line.itemUid()).arg(line.item.open / 100));
            cellRow->addWidget(name, 1);
            GlobalTextFieldOptions fo;
            fo.initialText = QString::number(line.input.quantity / 100);
            fo.validator = [](const QString& t) -> std::optional<QString> {
                if (t == QStringLiteral("x"))
                    return QStringLiteral("Not a number");
                return std::nullopt;
            };
            auto* field = new GlobalTextFieldWidget(fo);
            field->setFixedWidth(120);
            cellRow->addWidget(field);
            // A finished line has no node of the manager: its field keeps its own.
            if (FocusNode* node = m_focus->getItemFocusNode(line.itemUid()))
                node->attach(field->lineEdit());
            m_fields.insert(line.itemUid(), field->lineEdit());
            GlobalItemsActionDialogActionItemOptions o;
            o.isSelected = line.isSelected();
            o.isAllowed = line.isAllowed();
            o.isFinished = line.isFinished();
            o.child = cells;
            const QString uid = line.itemUid();
            o.onFocused = [this, uid](QWidget*) {
                if (auto l = m_cubit->state().getItem(uid))
                    m_focus->onItemFocused(*l);
            };
            o.onFocusNext = [this](QWidget* c) { m_focus->onFocusNext(c); };
            o.onToggle = [this, uid](QWidget*) { spawn(m_cubit->onItemSelectionToggled(uid)); };
            auto* row = new GlobalItemsActionDialogActionItemWidget(o);
            m_rowWidgets.insert(uid, row);
            m_rowsColumn->addWidget(row);
        }
        if (!focusedUid.isEmpty() && m_rowWidgets.contains(focusedUid)) {
            if (focusOnField)
                m_fields.value(focusedUid)->setFocus();
            else
                m_rowWidgets.value(focusedUid)->listItem()->rowButton()->setFocus();
        }
    }
    void rebuildHints()
    {
        if (m_hints) {
            m_hints->hide();
            m_hints->deleteLater();
        }
        const auto& line = m_focus->focusedLine();
        m_hints = new GlobalItemsActionDialogSelectionShortcutHintsWidget(
            line && line->isAllowed(), line ? line->additionalShortcutHints() : QList<ItemsActionShortcutHint>{});
        m_hintsSlot->addWidget(m_hints);
    }
    std::shared_ptr<KitItemsCubit> m_cubit;
    KitFocusManager* m_focus;
    QVBoxLayout* m_column;
    QWidget* m_rows;
    QVBoxLayout* m_rowsColumn;
    QVBoxLayout* m_hintsSlot;
    QPointer<QWidget> m_hints;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, GlobalItemsActionDialogActionItemWidget*> m_rowWidgets;
};

class ItemsActionDialogWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    void TearDown() override { DialogHost::of(&window)->closeAll(); }

    void open(QList<KitLine> lines, bool hideFinished = true)
    {
        cubit = KitItemsCubit::create(std::move(lines), hideFinished);
        KitDialog::Options o;
        o.title = QStringLiteral("Hand out");
        o.onClose = [this] { ++closeRequests; };
        o.focusManagerBuilder = [this](QList<KitLine> unfinished) {
            auto* m = new KitFocusManager(cubit);
            m->init(unfinished);
            return m;
        };
        o.topSectionBuilder = [this](const KitState& s, KitFocusManager* focus) -> QWidget* {
            GlobalItemsActionDialogHideFinished h;
            h.label = QStringLiteral("Hide %1 delivered items").arg(s.finishedItemsCount());
            h.isVisible = s.finishedItemsCount() > 0;
            h.value = s.hideFinishedItems;
            h.finishedCount = int(s.finishedItemsCount());
            h.onToggle = [this] { cubit->onToggleHideAllFinishedItems(); };
            h.focusNode = focus->hideFinishedFocusNode();
            h.onFocused = [focus] { focus->onNoneFocusedLine(); };
            return GlobalItemsActionDialogTopWidget::saleOrder(QStringLiteral("100042"),
                                                               QStringLiteral("Ingrid Solberg"), h,
                                                               QStringLiteral("Customer picks up on Friday"));
        };
        o.bodyBuilder = [this](KitFocusManager* focus) {
            table = new KitItemsTable(cubit, focus);
            return table;
        };
        o.selectedActionsBuilder = [this](const KitState&, std::function<void()> submit, KitFocusManager* focus) {
            auto* hand = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Hand out"), submit,
                                          ButtonOptions{.focusNode = focus->selectedActionInitialFocusNode()});
            hand->setObjectName(QStringLiteral("kitHandOut"));
            auto* print = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Print"), [] {});
            return QList<QWidget*>{hand, print};
        };
        o.warehouses = WarehouseRepository(nullptr);
        dialog = KitDialog::create(cubit, std::move(o));
        auto task = openLayer(&window, dialog->dialog()->makeLayer());
        (void)task;
        tallyra::test::settle();
        pumpEvents(30);
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(focus(), k, m); }
    QWidget* handOutButton() const { return window.findChild<QWidget*>(QStringLiteral("kitHandOut")); }

    ScopedVirtualClock vc;
    QWidget window;
    std::shared_ptr<KitItemsCubit> cubit;
    KitDialog* dialog = nullptr;
    KitItemsTable* table = nullptr;
    int closeRequests = 0;
};

} // namespace

TEST_F(ItemsActionDialogWindow, FirstLineTakesFocusAndOnlyUnfinishedLinesHaveNodes)
{
    open({kitLine("a"), kitLine("b", 0, 100, true, true), kitLine("c")});
    EXPECT_EQ(dialog->focusManager()->itemNodeUids(), (QStringList{"a", "c"}));
    EXPECT_EQ(focus(), table->field("a"));
    EXPECT_EQ(dialog->focusManager()->focusedPlace().itemUid, std::optional<QString>("a"));
}

TEST_F(ItemsActionDialogWindow, ArrowDownOnTheLastSelectableLine)
{
    struct Case {
        const char* name;
        QList<KitLine> lines;
        bool toActions;
    } cases[] = {
        {"a line picked: to the first action", {kitLine("a", 100), kitLine("b")}, true},
        {"nothing picked: one step down", {kitLine("a"), kitLine("b")}, false},
        {"last line needs serial numbers", {kitLine("a"), kitLine("b", 100, 100, true, false, true)}, false},
    };
    for (const auto& c : cases) {
        open(c.lines);
        table->row("b")->listItem()->rowButton()->setFocus();
        tallyra::test::settle();
        key(Qt::Key_Down);
        if (c.toActions) {
            EXPECT_NE(focus(), handOutButton()) << c.name << ": not before 20 ms";
            vc->advance(20);
            EXPECT_EQ(focus(), handOutButton()) << c.name;
        } else {
            vc->advance(20);
            EXPECT_EQ(focus(), table->below) << c.name;
            EXPECT_TRUE(!handOutButton() || focus() != handOutButton()) << c.name;
        }
        DialogHost::of(&window)->closeAll();
        tallyra::test::settle();
    }
}

TEST_F(ItemsActionDialogWindow, SpacePicksAfterMovingFocusAndUnpicksInPlace)
{
    open({kitLine("a"), kitLine("b"), kitLine("c")});
    table->row("a")->listItem()->rowButton()->setFocus();
    tallyra::test::settle();
    key(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().getItem("a")->isSelected(); }));
    // Focus moved on before the pick.
    EXPECT_FALSE(table->row("a")->isAncestorOf(focus()));
    table->row("a")->listItem()->rowButton()->setFocus();
    key(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return !cubit->state().getItem("a")->isSelected(); }));
    EXPECT_TRUE(table->row("a")->isAncestorOf(focus()));
}

TEST_F(ItemsActionDialogWindow, LaterLinesGetNodesAtTheEndAndVanishedLinesLoseTheirs)
{
    open({kitLine("a"), kitLine("b")});
    FocusNode* a = dialog->focusManager()->getItemFocusNode("a");
    KitState next = cubit->state();
    next.allItems = {kitLine("z"), kitLine("a")};
    // A new state from the feature: b gone, z new.
    cubit->publishState(next);
    EXPECT_EQ(dialog->focusManager()->itemNodeUids(), (QStringList{"a", "z"}));
    EXPECT_EQ(dialog->focusManager()->getItemFocusNode("a"), a);
    EXPECT_EQ(dialog->focusManager()->getItemFocusNode("b"), nullptr);
}

TEST_F(ItemsActionDialogWindow, AllFinishedMakesNoNodesAndAFinishedFieldWorksWhenShown)
{
    open({kitLine("a", 100, 100, true, true), kitLine("b", 0, 100, true, true)}, false);
    EXPECT_TRUE(dialog->focusManager()->itemNodeUids().isEmpty());
    QLineEdit* field = table->field("a");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, "7");
    EXPECT_EQ(field->text(), "17");
    // Focus on a finished row is not reported as a line.
    EXPECT_FALSE(dialog->focusManager()->focusedLine().has_value());
}

TEST_F(ItemsActionDialogWindow, CtrlATwicePicksAllThenUnpicksAll)
{
    open({kitLine("a"), kitLine("b", 50), kitLine("c")});
    // From inside a quantity field, which would otherwise select its text.
    ASSERT_EQ(focus(), table->field("a"));
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().isAllFullySelected(); }));
    // Everything picked: focus goes on to the first action.
    ASSERT_TRUE(pumpUntil([&] { return focus() == handOutButton(); }));
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !cubit->state().isAnySelected(); }));
    // Nothing picked and no line focused: back to the first line.
    ASSERT_TRUE(pumpUntil([&] { return focus() == table->field("a"); }));
}

TEST_F(ItemsActionDialogWindow, CtrlEnterSubmitsOnlyWithValidFields)
{
    open({kitLine("a", 100), kitLine("b")});
    QLineEdit* b = table->field("b");
    b->setFocus();
    b->selectAll();
    QTest::keyClicks(b, "x");
    key(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_EQ(cubit->submitCount, 0);
    b->selectAll();
    QTest::keyClicks(b, "2");
    key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    ASSERT_TRUE(pumpUntil([&] { return cubit->submitCount == 1; }));
}

TEST_F(ItemsActionDialogWindow, EscapeAsksTheFeature)
{
    open({kitLine("a")});
    key(Qt::Key_Escape);
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(ItemsActionDialogWindow, Screenshot)
{
    open(
        {kitLine("1", 100, 100), kitLine("2", 0, 300), kitLine("3", 200, 200, true, true), kitLine("4", 0, 100, false)},
        false);
    table->field("2")->setFocus();
    tallyra::test::settle();
    pumpEvents(30);
    test::screenshot(&window, QStringLiteral("items_action_dialog"));
}
