/*
 * Shows the texts of a service case (description, diagnosis, resolution) in an active window and
 * checks what appears, what can be pressed and where the keyboard focus lands. The shared fixture
 * builds the window and a baseline set of inputs whose callbacks write to lists. A test changes
 * some fields of those inputs, shows the widget once and then feeds it new inputs through
 * setInputs, so the same widget must move from state to state. Layouts and events are pumped
 * between an action and its checks, because sizes, focus and coroutine results arrive through the
 * event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/texts/service_order_case_in_place_text.h"
#include "service/service_order_case/texts/service_order_case_texts_widget.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_texts_tests {

// The baseline canEditText compares an entry's author with this uid, so entries by kMe get a
// pencil and those by kColleague do not.
const QString kMe = QStringLiteral("user-me");
const QString kColleague = QStringLiteral("user-ola");

// Only the fields set here differ from a default event. The note is read as UTF-8 and may hold any
// letters, while the uid must stay within Latin-1.
ServiceEvent textEvent(const char* uid, ServiceEventTypeENUM type, VisibilityENUM visibility, const QString& author,
                       const char* note)
{
    ServiceEvent e;
    e.serviceEventUid = QString::fromLatin1(uid);
    e.eventType = type;
    e.visibility = visibility;
    e.tenantUserUid = author;
    e.note = QString::fromUtf8(note);
    return e;
}

// Four line breaks make five short lines. The clamp test counts 3 shown lines and then 5, which
// holds only while no line wraps at the fixture's window width of 560.
const QString kFiveLines = QStringLiteral("Dropped on the floor.\nTouch does not react at the top.\nFace ID "
                                          "fails.\nBack glass cracked.\nCustomer wants it back by Friday.");
// The baseline description in inputs(). The editor test also builds its unchanged text from it, so
// both must use the same constant.
const QString kTwoLines = QStringLiteral("Dropped on the floor.\nTouch does not react at the top.");

class ServiceOrderCaseTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        ensureAppLook();
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        // Widgets under test go into the holder. The stretch added below it takes the spare
        // height, so a text block is not pulled taller than it needs to be.
        holder = new QWidget;
        holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 0);
        column->addWidget(holder);
        column->addStretch(1);
        window.resize(560, 640);
        focus.attachTo(&window);
        showActive(&window);
    }

    // Baseline of an editable case: a log that was read and is empty, the three section flags on,
    // and callbacks that record into the fixture's lists. The callbacks capture the fixture, so a
    // test can read opened, edited and saved after acting on the widget.
    ServiceOrderCaseTextsInputs inputs()
    {
        ServiceOrderCaseTextsInputs in;
        in.description = kTwoLines;
        in.events = AsyncData<QList<ServiceEvent>>::complete({});
        in.sections = {true, true, true};
        in.onEntryOpened = [this](const ServiceEvent& e) { opened.append(e.serviceEventUid); };
        in.onTextEdited = [this](const ServiceEvent& e) { edited.append(e.serviceEventUid); };
        in.canEditText = [](const ServiceEvent& e) { return e.tenantUserUid == kMe; };
        // The text is recorded before the answer is given, so a refused save counts in saved as
        // well. An empty refusal accepts the save, and a text refuses it with that text as the
        // reason.
        in.onDescriptionSaved = [this](QString text) -> QCoro::Task<std::optional<QString>> {
            saved.append(text);
            co_return refusal;
        };
        return in;
    }
    // Puts the widget in the window and keeps it in texts. Later changes go through
    // texts->setInputs instead of a second call, which would add another widget below the first.
    ServiceOrderCaseTextsWidget* show(ServiceOrderCaseTextsInputs in)
    {
        texts = new ServiceOrderCaseTextsWidget(std::move(in));
        holderColumn->addWidget(texts);
        settleLayouts();
        pumpEvents(30);
        return texts;
    }

    // Declared before focus, so it is destroyed after it: members go in reverse order, and focus
    // is attached to this window.
    QWidget window;
    QWidget* holder = nullptr;
    QVBoxLayout* holderColumn = nullptr;
    ServiceOrderCaseFocus focus;
    ServiceOrderCaseTextsWidget* texts = nullptr;
    QStringList opened;
    QStringList edited;
    QStringList saved;
    std::optional<QString> refusal;
};

TEST_F(ServiceOrderCaseTextsTest, AnEmptySectionSaysWhetherTheLogIsReadFailedOrEmptyAndNoSectionsShowNoBox)
{
    // The last field is the object name of the child that must be found in the section for that
    // state of the log.
    struct Case {
        const char* name;
        AsyncData<QList<ServiceEvent>> events;
        const char* shown;
    } const cases[] = {
        {"being read", AsyncData<QList<ServiceEvent>>::inProgress(), "ServiceOrderCaseTextsWorking"},
        {"failed", AsyncData<QList<ServiceEvent>>::failed(QStringLiteral("The log could not be read")),
         "ServiceOrderCaseTextsError"},
        {"read, nothing written", AsyncData<QList<ServiceEvent>>::complete({}), "ServiceOrderCaseTextsNothing"},
    };
    ServiceOrderCaseTextsInputs in = inputs();
    // The middle flag is the diagnosis. With only that one on, the section lookup for the
    // resolution and the description must both give null.
    in.sections = {false, true, false};
    show(in);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ServiceOrderCaseTextsInputs next = inputs();
        next.sections = {false, true, false};
        next.events = k.events;
        // The same widget takes each state in turn, so this also covers the switch from working to
        // failed and from failed to read.
        texts->setInputs(next);
        settleLayouts();
        QWidget* diagnosis = texts->section(ServiceEventTypeENUM::diagnosis);
        ASSERT_NE(diagnosis, nullptr);
        EXPECT_NE(diagnosis->findChild<QWidget*>(QString::fromLatin1(k.shown)), nullptr);
        EXPECT_EQ(texts->section(ServiceEventTypeENUM::resolution), nullptr);
        EXPECT_EQ(texts->description(), nullptr);
    }
    // The loop ended on a log that was read, so the caution line of the failed pass must have been
    // taken away again.
    auto* error = texts->section(ServiceEventTypeENUM::diagnosis)->findChild<ServiceOrderIntakeCautionLineWidget*>();
    EXPECT_EQ(error, nullptr) << "the last case was read";
    {
        ServiceOrderCaseTextsInputs failed = inputs();
        failed.events = AsyncData<QList<ServiceEvent>>::failed(QStringLiteral("The log could not be read"));
        texts->setInputs(failed);
        settleLayouts();
        auto* line =
            texts->section(ServiceEventTypeENUM::resolution)->findChild<ServiceOrderIntakeCautionLineWidget*>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->textLabel()->text(), QStringLiteral("The log could not be read"));
        // rgb() leaves the alpha out, so only the red, green and blue parts are compared.
        EXPECT_EQ(line->textLabel()->palette().color(QPalette::WindowText).rgb(), QColor(0xD5110F).rgb());
    }
    ServiceOrderCaseTextsInputs none = inputs();
    none.sections = {false, false, false};
    // With no section left the widget drops its box and hides itself, so it takes no room in the
    // column around it.
    texts->setInputs(none);
    settleLayouts();
    EXPECT_EQ(texts->box(), nullptr);
    EXPECT_FALSE(texts->isVisible());
}

TEST_F(ServiceOrderCaseTextsTest, PencilsOnlyOnOnesOwnEntriesAndAddButtonsOnlyForAStoreThatTakesPart)
{
    ServiceOrderCaseTextsInputs in = inputs();
    // One entry of one's own and one by a colleague stand in the same section, so the pencil must
    // be decided for each entry and not for the section.
    in.diagnosisEntries = {
        textEvent("d-int", ServiceEventTypeENUM::diagnosis, VisibilityENUM::internal, kMe, "Display connector loose"),
        textEvent("d-pub", ServiceEventTypeENUM::diagnosis, VisibilityENUM::public_, kColleague,
                  "The screen needs replacing")};
    in.resolutionEntries = {textEvent("r-pub", ServiceEventTypeENUM::resolution, VisibilityENUM::public_, kColleague,
                                      "Replaced the display assembly")};
    QList<ServiceEventTypeENUM> added;
    in.onTextAdded = [&](ServiceEventTypeENUM type) { added.append(type); };
    show(in);
    ASSERT_NE(texts->block(QStringLiteral("d-int")), nullptr);
    EXPECT_NE(texts->block(QStringLiteral("d-int"))->editButton(), nullptr);
    EXPECT_EQ(texts->block(QStringLiteral("d-int"))->editButton()->toolTip(), QStringLiteral("Edit diagnosis"));
    EXPECT_EQ(texts->block(QStringLiteral("d-pub"))->editButton(), nullptr) << "a colleague's";
    EXPECT_EQ(texts->block(QStringLiteral("r-pub"))->editButton(), nullptr);
    ASSERT_NE(texts->addButton(ServiceEventTypeENUM::diagnosis), nullptr);
    EXPECT_EQ(texts->addButton(ServiceEventTypeENUM::resolution)->toolTip(), QStringLiteral("Add resolution"));
    QTest::mouseClick(texts->addButton(ServiceEventTypeENUM::resolution), Qt::LeftButton);
    EXPECT_EQ(added, QList<ServiceEventTypeENUM>{ServiceEventTypeENUM::resolution});

    // Enter on a block opens it; the pencil edits.
    texts->blockFocusNode(QStringLiteral("d-pub"))->requestFocus();
    tap(Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QStringLiteral("d-pub")});
    QTest::mouseClick(texts->block(QStringLiteral("d-int"))->editButton(), Qt::LeftButton);
    EXPECT_EQ(edited, QStringList{QStringLiteral("d-int")});
    screenshot(&window, QStringLiteral("service-case-texts-entries"));

    // Another store reads only: no add buttons.
    ServiceOrderCaseTextsInputs other = in;
    // An empty function is how the inputs say that adding is not allowed. The buttons must go
    // although the entries stay the same.
    other.onTextAdded = {};
    other.canEditText = [](const ServiceEvent&) { return false; };
    texts->setInputs(other);
    settleLayouts();
    EXPECT_EQ(texts->addButton(ServiceEventTypeENUM::diagnosis), nullptr);
    EXPECT_EQ(texts->addButton(ServiceEventTypeENUM::resolution), nullptr);
    EXPECT_EQ(texts->block(QStringLiteral("d-int"))->editButton(), nullptr);

    // Taking part again brings them back. A colleague's newer diagnosis arriving while the add
    // button has the focus keeps the button and its focus, and the button runs the newest action.
    QList<ServiceEventTypeENUM> addedLater;
    ServiceOrderCaseTextsInputs again = in;
    again.onTextAdded = [&](ServiceEventTypeENUM type) { addedLater.append(type); };
    texts->setInputs(again);
    settleLayouts();
    // A QPointer turns null when its object is deleted. The checks after the next setInputs can
    // therefore tell a kept button from one that was deleted and built anew.
    QPointer<GlobalButton> addDiagnosis = texts->addButton(ServiceEventTypeENUM::diagnosis);
    ASSERT_FALSE(addDiagnosis.isNull());
    addDiagnosis->setFocus();
    ASSERT_TRUE(addDiagnosis->hasFocus());
    // Index 0 held d-int, so the section goes from d-int and d-pub to d-new and d-pub. The entries
    // around the focused button are rebuilt while the button has to survive.
    again.diagnosisEntries[0] =
        textEvent("d-new", ServiceEventTypeENUM::diagnosis, VisibilityENUM::internal, kColleague, "Flex cable torn");
    again.onTextAdded = [&](ServiceEventTypeENUM type) { addedLater.append(type); };
    texts->setInputs(again);
    settleLayouts();
    ASSERT_NE(texts->block(QStringLiteral("d-new")), nullptr);
    EXPECT_EQ(texts->block(QStringLiteral("d-int")), nullptr);
    ASSERT_FALSE(addDiagnosis.isNull());
    EXPECT_EQ(texts->addButton(ServiceEventTypeENUM::diagnosis), addDiagnosis.data());
    EXPECT_TRUE(addDiagnosis->hasFocus());
    QTest::mouseClick(addDiagnosis, Qt::LeftButton);
    EXPECT_EQ(addedLater, QList<ServiceEventTypeENUM>{ServiceEventTypeENUM::diagnosis});
    EXPECT_EQ(added.size(), 1) << "the first action is not run again";
}

// Line counts are checked in three situations: lines set by line breaks, one paragraph that wraps
// by width, and a text short enough to need no button.
TEST_F(ServiceOrderCaseTextsTest, FiveLinesClampToThreeWithShowMoreTwoLinesHaveNoneAndAWideningResizeRemovesIt)
{
    ServiceOrderCaseTextsInputs in = inputs();
    in.description = kFiveLines;
    show(in);
    pumpEvents(20);
    ServiceOrderCaseDescriptionWidget* description = texts->description();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->textView()->shownLineCount(), 3);
    ASSERT_TRUE(description->isClipped());
    EXPECT_TRUE(description->showMoreButton()->isVisible());
    EXPECT_EQ(description->showMoreButton()->text(), QStringLiteral("Show more"));
    screenshot(&window, QStringLiteral("service-case-texts-clamped"));

    QTest::mouseClick(description->showMoreButton(), Qt::LeftButton);
    settleLayouts();
    pumpEvents(20);
    EXPECT_TRUE(description->isExpanded());
    EXPECT_EQ(description->textView()->shownLineCount(), 5);
    EXPECT_EQ(description->showMoreButton()->text(), QStringLiteral("Show less"));
    screenshot(&window, QStringLiteral("service-case-texts-expanded"));
    // Folding it back also matters for the next part, which expects the clamp to be in force when
    // the long paragraph comes in.
    QTest::mouseClick(description->showMoreButton(), Qt::LeftButton);
    settleLayouts();
    EXPECT_EQ(description->textView()->shownLineCount(), 3);

    // One long line of text: three lines narrow, fewer when wide.
    ServiceOrderCaseTextsInputs wide = inputs();
    // There is no line break in this text, so its line count follows from the width alone and
    // changes when the window is resized.
    wide.description =
        QStringLiteral("The customer says the phone fell on a tiled floor at the shop, and since then the top "
                       "third of the screen ignores touches while the rest works; it restarts by itself "
                       "now and then.");
    texts->setInputs(wide);
    // The side margins of 16 leave 330 - 32 = 298 pixels for the texts. The later width of 1200
    // leaves 1168.
    window.resize(330, 640);
    settleLayouts();
    pumpEvents(30);
    // Makes sure the paragraph really passes the clamp at this width with the fonts in use.
    // Without it, the hidden button after widening would prove nothing.
    ASSERT_GT(description->textView()->exceedsClampedLines(description->textView()->width()), 0);
    EXPECT_TRUE(description->showMoreButton()->isVisible());
    window.resize(1200, 640);
    settleLayouts();
    pumpEvents(30);
    EXPECT_FALSE(description->isClipped());
    EXPECT_FALSE(description->showMoreButton()->isVisible());

    ServiceOrderCaseTextsInputs two = inputs();
    texts->setInputs(two);
    settleLayouts();
    pumpEvents(30);
    EXPECT_FALSE(description->showMoreButton()->isVisible());
    EXPECT_EQ(description->textView()->shownLineCount(), 2);
}

// Leaves the editor in three ways: saving an unchanged text, a save that is refused, and Escape.
// The focus is followed through the first two, since a keyboard user must not lose their place.
TEST_F(ServiceOrderCaseTextsTest, TheSameTextWritesNothingAndARefusedSaveKeepsTheEditorAndTheFocus)
{
    show(inputs());
    ServiceOrderCaseInPlaceTextWidget* editor = texts->description()->editor();
    editor->displayNode()->setFocus();
    tap(Qt::Key_Return);
    pumpEvents(40);
    ASSERT_TRUE(editor->isEditing());
    ASSERT_NE(editor->editField(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), editor->editFocusNode());
    // The same text with blanks around it.
    editor->editField()->plainTextEdit()->setPlainText(QStringLiteral("  ") + kTwoLines + QStringLiteral("\n"));
    // Return alone makes a new line in a multi-line field, so the save goes by Ctrl+Return. The
    // blanks are trimmed before the comparison, which leaves kTwoLines and nothing to write.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(40);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), editor->displayNode());

    // The save callback reads this member when it runs, so setting it now affects the widget
    // already on screen. The focus is back on the displayed text, so Return opens the editor
    // again.
    refusal = QStringLiteral("The description could not be saved");
    tap(Qt::Key_Return);
    pumpEvents(40);
    ASSERT_TRUE(editor->isEditing());
    editor->editField()->plainTextEdit()->setPlainText(QStringLiteral("Only the top edge ignores touches. "));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    pumpEvents(40);
    EXPECT_EQ(saved, QStringList{QStringLiteral("Only the top edge ignores touches.")}) << "trimmed";
    EXPECT_TRUE(editor->isEditing());
    ASSERT_NE(editor->errorLine(), nullptr);
    EXPECT_TRUE(editor->errorLine()->isVisible());
    EXPECT_EQ(editor->errorText().value_or(QString()), QStringLiteral("The description could not be saved"));
    EXPECT_EQ(QApplication::focusWidget(), editor->editFocusNode());
    screenshot(&window, QStringLiteral("service-case-texts-editing-error"));

    // Escape leaves without writing.
    tap(Qt::Key_Escape);
    pumpEvents(40);
    EXPECT_FALSE(editor->isEditing());
    // Still the one refused attempt from before, so Escape did not try to save again.
    EXPECT_EQ(saved.size(), 1);
}

// Uses the in-place editor on its own, without the texts widget, in the form it has for a title.
TEST_F(ServiceOrderCaseTextsTest, ASingleLineTitleSavedByEnterWritesOnceAndTheFocusGoesBackToIt)
{
    QStringList titles;
    ServiceOrderCaseInPlaceTextWidget::Inputs in;
    in.text = QStringLiteral("Display flickers");
    in.label = QStringLiteral("Title");
    in.display = new QLabel(in.text);
    in.onSaved = [&](QString text) -> QCoro::Task<std::optional<QString>> {
        titles.append(text);
        co_return std::nullopt;
    };
    auto* title = new ServiceOrderCaseInPlaceTextWidget(std::move(in));
    holderColumn->addWidget(title);
    settleLayouts();
    title->displayNode()->setFocus();
    tap(Qt::Key_Return);
    pumpEvents(40);
    ASSERT_NE(title->editField(), nullptr);
    ASSERT_NE(title->editField()->lineEdit(), nullptr) << "one line";
    // The whole title is selected when the editor opens, so the typing below replaces it.
    // Otherwise the saved text would hold the old title too.
    EXPECT_EQ(title->editField()->lineEdit()->selectedText(), QStringLiteral("Display flickers"));
    typeText(QStringLiteral("Screen dead"));
    tap(Qt::Key_Return);
    pumpEvents(40);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Screen dead")});
    EXPECT_FALSE(title->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), title->displayNode());
}

TEST_F(ServiceOrderCaseTextsTest, ANewerDiagnosisTakesTheFocusedPencilsPlaceAndAResolutionLeavingSendsTheFocusToTheLog)
{
    // In a case view, whose focus manager knows the log's entries.
    auto* view = new ServiceOrderCaseView;
    holderColumn->addWidget(view, 1);
    window.resize(1100, 700);
    ServiceOrderCaseTextsInputs in = inputs();
    in.diagnosisEntries = {
        textEvent("d-mine", ServiceEventTypeENUM::diagnosis, VisibilityENUM::internal, kMe, "Connector loose")};
    in.resolutionEntries = {textEvent("r-only", ServiceEventTypeENUM::resolution, VisibilityENUM::public_, kColleague,
                                      "Replaced the display")};
    // Built by hand and not through show(), because the widget must sit inside the case view for
    // its focus to be handed on to the log.
    texts = new ServiceOrderCaseTextsWidget(in);
    auto* logEntry = new QPushButton(QStringLiteral("Resolution in the log"));
    logEntry->setObjectName(QStringLiteral("logEntry"));
    ServiceOrderCaseViewPieces pieces;
    pieces.workSections = {texts, logEntry};
    view->setPieces(std::move(pieces));
    settleLayouts();
    pumpEvents(30);
    // Ties the button to the uid of the resolution. This is how the focus finds it once the block
    // with the same uid has gone from the texts.
    view->caseFocus()->registerEntry(QStringLiteral("r-only"), logEntry);
    ASSERT_TRUE(texts->editFocusNode(QStringLiteral("d-mine"))->requestFocus());
    pumpEvents(10);

    // A colleague's newer internal diagnosis replaces mine among the texts.
    ServiceOrderCaseTextsInputs newer = in;
    // The new entry belongs to a colleague and has no pencil, so the focus that was on the old
    // pencil must go to the block itself.
    newer.diagnosisEntries = {
        textEvent("d-ola", ServiceEventTypeENUM::diagnosis, VisibilityENUM::internal, kColleague, "Mainboard damaged")};
    texts->setInputs(newer);
    pumpEvents(20);
    ASSERT_NE(texts->blockFocusNode(QStringLiteral("d-ola")), nullptr);
    EXPECT_TRUE(texts->blockFocusNode(QStringLiteral("d-ola"))->hasFocus());
    EXPECT_EQ(texts->editFocusNode(QStringLiteral("d-mine")), nullptr);

    // The only resolution goes from the texts: its entry in the log takes the focus.
    ASSERT_TRUE(texts->blockFocusNode(QStringLiteral("r-only"))->requestFocus());
    // Copied from newer so that the diagnosis stays as it is and the missing resolution is the
    // only change.
    ServiceOrderCaseTextsInputs gone = newer;
    gone.resolutionEntries = {};
    texts->setInputs(gone);
    pumpEvents(20);
    EXPECT_EQ(QApplication::focusWidget(), logEntry);
    // Takes the button out of the case's focus handling before the window and its children are
    // destroyed.
    view->caseFocus()->unregisterEntry(QStringLiteral("r-only"), logEntry);
}

TEST_F(ServiceOrderCaseTextsTest, ACaseTurningReadOnlyWhileEditingDropsTheEditor)
{
    show(inputs());
    ServiceOrderCaseInPlaceTextWidget* editor = texts->description()->editor();
    QTest::mouseClick(editor->displayNode(), Qt::LeftButton);
    pumpEvents(40);
    ASSERT_TRUE(editor->isEditing());
    ServiceOrderCaseTextsInputs closed = inputs();
    // Only the save callback is taken away and the text is unchanged. Its absence alone must end
    // the editing, hide the pencil and stop a click from opening the editor.
    closed.onDescriptionSaved = {};
    texts->setInputs(closed);
    pumpEvents(40);
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(editor->editField(), nullptr);
    EXPECT_FALSE(editor->pencil()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor->displayNode()) << "the description stays a stop";
    // A click no longer edits.
    QTest::mouseClick(editor->displayNode(), Qt::LeftButton);
    EXPECT_FALSE(editor->isEditing());
}

} // namespace service_order_case_texts_tests
