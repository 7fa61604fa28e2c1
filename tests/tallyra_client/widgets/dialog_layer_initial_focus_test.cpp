#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "support/pump.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// A shown window of one field that dialogs open over; its layers are closed at the end.
class DialogWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(900, 640);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new QLineEdit);
        test::showActive(&window);
    }
    void TearDown() override { DialogHost::of(&window)->closeAll(); }

    QWidget window;
};

// A dialog of two buttons whose initial control is the second; the test may delete it.
class DialogLayerInitialFocus : public DialogWindow {
protected:
    void SetUp() override
    {
        DialogWindow::SetUp();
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

// A control made to take the keys when shown, below other controls of its dialog: it has them
// once the dialog is open, whatever kind it is; of two, the first (the first control has them only
// when none asks).
using DialogLayerAutofocus = DialogWindow;

TEST_F(DialogLayerAutofocus, TheControlMadeToTakeTheKeysHasThemWhenItIsNotTheFirst)
{
    struct Case {
        const char* kind;
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"button",
         [] {
             return new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Lagre og lukk"), [] {},
                                     {.autofocus = true});
         }},
        {"text field", [] { return new GlobalTextFieldWidget({.autofocus = true, .label = QStringLiteral("Notat")}); }},
        {"amount field",
         [] { return new GlobalAmountTextFieldWidget({.autofocus = true, .label = QStringLiteral("Beløp")}); }},
        {"check box",
         [] { return new GlobalCheckboxWidget({.label = QStringLiteral("Juster lager"), .autofocus = true}); }},
        // Two ask: the first of them in the dialog's order, as the later one is shown last.
        {"the first of two",
         [] {
             auto* first = new GlobalCheckboxWidget({.label = QStringLiteral("Kampanjekode"), .autofocus = true});
             auto* pair = new QWidget;
             auto* column = new QVBoxLayout(pair);
             column->addWidget(first);
             column->addWidget(new GlobalCheckboxWidget({.label = QStringLiteral("Kundegruppe"), .autofocus = true}));
             pair->setProperty("wanted", QVariant::fromValue<QWidget*>(first));
             return pair;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        window.findChild<QLineEdit*>()->setFocus();
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        rows->addWidget(new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Send til e-post"), [] {}));
        rows->addWidget(new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Åpne PDF"), [] {}));
        QWidget* made = c.make();
        rows->addWidget(made);
        QWidget* wanted = made->property("wanted").value<QWidget*>();
        if (!wanted)
            wanted = made;
        GlobalDialogOptions frame;
        frame.dialogTitle = QStringLiteral("Status");
        auto* dialog = new GlobalDialog(frame, content);
        spawn(openLayer(&window, dialog->makeLayer()), QStringLiteral("test"));
        test::settle();
        EXPECT_TRUE(test::pumpUntil([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == wanted || wanted->isAncestorOf(focus));
        })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        DialogHost::of(&window)->closeAll();
        test::settle();
    }
}

} // namespace
