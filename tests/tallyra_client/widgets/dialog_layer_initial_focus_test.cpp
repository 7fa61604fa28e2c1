#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "support/pump.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

using namespace tallyra;

namespace {

// A dialog of two buttons whose initial control is the second; the test may delete it.
class DialogLayerInitialFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(900, 640);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new QLineEdit);
        test::showActive(&window);
        auto* content = new QWidget;
        auto* row = new QVBoxLayout(content);
        first = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Endre adresse"), [] {});
        second = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Endre status"), [] {});
        row->addWidget(first);
        row->addWidget(second);
        GlobalDialogOptions frame;
        frame.dialogTitle = QStringLiteral("Levering");
        auto* dialog = new GlobalDialog(frame, content);
        layer = dialog->makeLayer();
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(second));
        spawn(openLayer(&window, layer), QStringLiteral("test"));
        test::settle();
    }
    void TearDown() override { DialogHost::of(&window)->closeAll(); }

    QWidget window;
    GlobalButton* first = nullptr;
    GlobalButton* second = nullptr;
    DialogLayer* layer = nullptr;
};

TEST_F(DialogLayerInitialFocus, TheInitialControlHasTheFocus)
{
    first->setFocus();
    layer->focusInside();
    EXPECT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == second; }));
}

// The initial control went with a part of the dialog that was made again: the layer's first
// control has the focus, and the gone control is not touched.
TEST_F(DialogLayerInitialFocus, AGoneInitialControlLeavesTheFocusToTheFirstControl)
{
    delete second;
    second = nullptr;
    layer->focusInside();
    EXPECT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == first; }));
}

} // namespace
