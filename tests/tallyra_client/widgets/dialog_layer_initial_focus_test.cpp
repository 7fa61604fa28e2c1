#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "support/keys.h"
#include "support/pump.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

using namespace tallyra;

namespace dialog_layer_initial_focus_tests {

// A layer's initial focus names a control of its content; the content may build that control
// anew (rows made again after a reread), and the layer then falls back on its first control.
TEST(DialogLayerInitialFocus, AControlDeletedSinceTheLayerOpenedIsNotFocusedAgain)
{
    KeyRouter::instance().install();
    QWidget window;
    window.resize(800, 600);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new QLineEdit);
    test::showActive(&window);

    struct Case {
        const char* name;
        bool deleted;
    };
    for (const Case c : {Case{"still there", false}, Case{"deleted", true}}) {
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        auto* first = new QLineEdit;
        first->setObjectName(QStringLiteral("first"));
        auto* chosen = new QLineEdit;
        chosen->setObjectName(QStringLiteral("chosen"));
        rows->addWidget(first);
        rows->addWidget(chosen);
        GlobalDialogOptions frame;
        frame.dialogTitle = QStringLiteral("Rows");
        auto* dialog = new GlobalDialog(frame, content);
        DialogLayer* layer = dialog->makeLayer();
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(chosen));
        spawn(openLayer(&window, layer), QStringLiteral("test"));
        ASSERT_TRUE(test::pumpUntil([&] { return chosen->hasFocus(); })) << c.name;
        if (c.deleted)
            delete chosen;
        first->setFocus();
        layer->focusInside();
        test::settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << c.name;
        EXPECT_EQ(focus->objectName(), QLatin1String(c.deleted ? "first" : "chosen")) << c.name;
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
}

} // namespace dialog_layer_initial_focus_tests
