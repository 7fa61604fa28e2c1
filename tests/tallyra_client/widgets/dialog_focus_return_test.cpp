#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "core/files/base64_encoded_file.h"
#include "core/files/open_file_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/test_paths.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/loading_overlay.h"
#include "widgets/pdf/pdf_printer.h"
#include "widgets/pdf/pdf_viewer_dialog.h"
#include "widgets/phone/country_dialog.h"
#include "widgets/popover.h"

using namespace tallyra;

namespace dialog_focus_return_tests {

// A screen as the pages build one: an app bar with its menu button above a list of rows, each
// row with an open button, and a search field; the test opens dialogs over it.
class DialogFocusReturn : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(900, 640);
        auto* column = new QVBoxLayout(&window);
        menu = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Meny"), [] {});
        menu->setObjectName(QStringLiteral("appBarMenu"));
        column->addWidget(menu);
        page = new QWidget;
        page->setObjectName(QStringLiteral("page"));
        auto* pageColumn = new QVBoxLayout(page);
        search = new QLineEdit;
        search->setObjectName(QStringLiteral("pageSearch"));
        pageColumn->addWidget(search);
        rows = new QWidget;
        rows->setObjectName(QStringLiteral("rows"));
        rowsColumn = new QVBoxLayout(rows);
        pageColumn->addWidget(rows);
        pageColumn->addStretch();
        column->addWidget(page, 1);
        fillRows();
        test::showActive(&window);
        DialogHost::of(&window);
        search->setFocus();
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(10);
    }

    // The rows as a list shows them after a search: three, made anew each time.
    void fillRows()
    {
        while (QLayoutItem* item = rowsColumn->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        rowButtons.clear();
        for (int i = 0; i < 3; ++i) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->addWidget(new QLineEdit(QStringLiteral("Rad %1").arg(i)), 1);
            auto* open = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Vis"), [] {});
            open->setObjectName(QStringLiteral("rowOpen%1").arg(i));
            line->addWidget(open);
            rowsColumn->addWidget(row);
            row->show();
            rowButtons.append(open);
        }
        test::settleLayouts();
    }

    struct Opened {
        QCoro::Task<std::optional<QVariant>> task;
        DialogLayer* layer = nullptr;
        QList<GlobalButton*> buttons;
        QWidget* body = nullptr;
    };
    // A dialog of two fields and two buttons, the second of which closes it.
    Opened openDialog(const QString& title = QStringLiteral("Kunde"))
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* body = new QWidget;
        auto* bodyColumn = new QVBoxLayout(body);
        bodyColumn->addWidget(new QLineEdit);
        auto* edit = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Endre"), [] {});
        bodyColumn->addWidget(edit);
        column->addWidget(body);
        auto* done = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Ferdig"), [] {});
        done->setObjectName(QStringLiteral("dialogDone"));
        column->addWidget(done);
        auto* dialog = new GlobalDialog({.dialogTitle = title}, content);
        DialogLayer* layer = dialog->makeLayer();
        QPointer<DialogLayer> closing(layer);
        done->setOnPressed([closing] {
            if (closing)
                closing->finish(QVariant(true));
        });
        Opened o{openLayer(&window, layer), layer, {edit, done}, body};
        test::settle();
        return o;
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    QString focusName() const
    {
        QString out;
        for (QWidget* w = focus(); w && w != &window; w = w->parentWidget())
            out += QString::fromLatin1(w->metaObject()->className()) + u'(' + w->objectName() + QStringLiteral(") < ");
        return (out.isEmpty() ? QStringLiteral("none") : out)
            + QStringLiteral(" layers: %1").arg(DialogHost::of(&window)->layers().size());
    }
    bool inside(const QWidget* area, const QWidget* w) const { return w && (w == area || area->isAncestorOf(w)); }

    QWidget window;
    GlobalButton* menu = nullptr;
    QWidget* page = nullptr;
    QLineEdit* search = nullptr;
    QWidget* rows = nullptr;
    QVBoxLayout* rowsColumn = nullptr;
    QList<GlobalButton*> rowButtons;
};

enum class CloseWay { escape, closeButton, outside, itsButton };

const char* closeWayName(CloseWay way)
{
    switch (way) {
    case CloseWay::escape:
        return "Escape";
    case CloseWay::closeButton:
        return "the close button";
    case CloseWay::outside:
        return "a click outside";
    case CloseWay::itsButton:
        return "its button";
    }
    return "";
}

void closeLayer(CloseWay way, DialogLayer* layer)
{
    switch (way) {
    case CloseWay::escape:
        test::tap(Qt::Key_Escape);
        break;
    case CloseWay::closeButton:
        if (auto* b = layer->findChild<GlobalDialogCloseButtonWidget*>())
            QTest::mouseClick(b, Qt::LeftButton);
        break;
    case CloseWay::outside:
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, layer->height() - 3));
        break;
    case CloseWay::itsButton:
        if (auto* b = layer->findChild<GlobalButton*>(QStringLiteral("dialogDone")))
            QTest::mouseClick(b, Qt::LeftButton);
        break;
    }
    test::settle();
}

const CloseWay kFocusCloseWays[] = {CloseWay::escape, CloseWay::closeButton, CloseWay::outside, CloseWay::itsButton};

// Whoever opened the dialog has the keys again once it closes, however it closes: a control of
// the page, or a control of the dialog beneath.
TEST_F(DialogFocusReturn, EveryWayOfClosingGivesTheFocusToTheControlThatOpenedIt)
{
    for (CloseWay way : kFocusCloseWays) {
        SCOPED_TRACE(closeWayName(way));
        rowButtons.at(1)->setFocus();
        Opened beneath = openDialog(QStringLiteral("Beneath"));
        ASSERT_TRUE(inside(beneath.layer, focus())) << focusName().toStdString();
        GlobalButton* opener = beneath.buttons.at(0);
        opener->setFocus();
        Opened top = openDialog(QStringLiteral("On top"));
        ASSERT_TRUE(inside(top.layer, focus())) << focusName().toStdString();
        closeLayer(way, top.layer);
        EXPECT_EQ(focus(), opener) << focusName().toStdString();
        closeLayer(way, beneath.layer);
        EXPECT_EQ(focus(), rowButtons.at(1)) << focusName().toStdString();
    }
}

// The control that opened the dialog went while it was open (the list beneath was read again, the
// dialog beneath showed its rows anew): the control that stands in its place has the keys, on the
// same screen, never the app bar or the page beneath a dialog.
TEST_F(DialogFocusReturn, AnOpenerGoneMeanwhileGivesTheFocusToTheNearestControlOfItsScreen)
{
    enum class Gone { deleted, hidden, rowsMadeAnew };
    for (Gone gone : {Gone::deleted, Gone::hidden, Gone::rowsMadeAnew}) {
        SCOPED_TRACE(int(gone));
        fillRows();
        rowButtons.at(2)->setFocus();
        QWidget* row = rowButtons.at(2)->parentWidget();
        Opened top = openDialog();
        switch (gone) {
        case Gone::deleted:
            delete rowButtons.at(2);
            break;
        case Gone::hidden:
            rowButtons.at(2)->hide();
            break;
        case Gone::rowsMadeAnew:
            fillRows();
            break;
        }
        test::settle();
        closeLayer(CloseWay::escape, top.layer);
        test::settle();
        ASSERT_NE(focus(), nullptr);
        EXPECT_TRUE(inside(rows, focus())) << focusName().toStdString();
        if (gone == Gone::rowsMadeAnew)
            EXPECT_EQ(focus(), rowButtons.at(2)) << focusName().toStdString();
        else
            EXPECT_TRUE(inside(row, focus())) << "the field of the same row: " << focusName().toStdString();
    }

    // In a dialog beneath.
    Opened beneath = openDialog(QStringLiteral("Beneath"));
    GlobalButton* opener = beneath.buttons.at(0);
    opener->setFocus();
    Opened top = openDialog(QStringLiteral("On top"));
    delete opener;
    closeLayer(CloseWay::escape, top.layer);
    EXPECT_TRUE(inside(beneath.layer, focus())) << focusName().toStdString();
}

// While a dialog is open, Qt moves the focus away from a control that can no longer hold it to
// the next one of the window's chain, which may lie on the page beneath: the dialog keeps it, on
// the control nearest to the one that went.
TEST_F(DialogFocusReturn, TheTopLayerTakesBackTheFocusQtMovesOutOfIt)
{
    enum class Goes { hidden, deleted, disabled, bodyMadeAnew };
    for (Goes goes : {Goes::hidden, Goes::deleted, Goes::disabled, Goes::bodyMadeAnew}) {
        SCOPED_TRACE(int(goes));
        search->setFocus();
        Opened top = openDialog();
        // The last control of the dialog's chain, so Qt's next one lies outside it.
        GlobalButton* done = top.buttons.at(1);
        QWidget* focused = goes == Goes::bodyMadeAnew ? top.buttons.at(0) : done;
        focused->setFocus();
        ASSERT_EQ(focus(), focused);
        switch (goes) {
        case Goes::hidden:
            done->hide();
            break;
        case Goes::deleted:
            delete done;
            break;
        case Goes::disabled:
            done->setEnabled(false);
            break;
        case Goes::bodyMadeAnew:
            top.body->hide();
            top.body->deleteLater();
            break;
        }
        test::settle();
        ASSERT_NE(focus(), nullptr);
        EXPECT_TRUE(inside(top.layer, focus())) << focusName().toStdString();
        // The keys stay in the dialog: Tab walks its controls, not the page beneath.
        for (int i = 0; i < 4; ++i) {
            test::tap(Qt::Key_Tab);
            EXPECT_TRUE(inside(top.layer, focus())) << focusName().toStdString();
        }
        DialogHost::of(&window)->closeAll();
        test::settle();
        EXPECT_EQ(focus(), search) << focusName().toStdString();
    }
}

// On the page, without a dialog: the focused row of a list read again goes, and a row made anew
// has the keys, not the app bar's menu button.
TEST_F(DialogFocusReturn, AFocusedRowMadeAnewLeavesTheFocusOnTheRowInItsPlace)
{
    for (bool deleteFirst : {false, true}) {
        SCOPED_TRACE(deleteFirst);
        fillRows();
        rowButtons.at(1)->setFocus();
        if (deleteFirst) {
            // Deleted at once, the new rows made in the same turn.
            delete rowButtons.at(1)->parentWidget();
            fillRows();
        } else {
            fillRows();
        }
        test::settle();
        EXPECT_TRUE(inside(rows, focus())) << focusName().toStdString();
    }
}

// A popover is a layer too: closing it gives the focus back to its field.
TEST_F(DialogFocusReturn, APopoverGivesTheFocusBackToItsField)
{
    for (CloseWay way : {CloseWay::escape, CloseWay::outside}) {
        SCOPED_TRACE(closeWayName(way));
        search->setFocus();
        auto task = GlobalPopover::show(search, [](GlobalPopover*) {
            auto* content = new QWidget;
            (new QVBoxLayout(content))->addWidget(new QPushButton(QStringLiteral("Velg")));
            return content;
        });
        test::settle();
        DialogLayer* layer = DialogHost::of(&window)->top();
        ASSERT_NE(layer, nullptr);
        closeLayer(way, layer);
        EXPECT_FALSE(test::runTask(std::move(task)).has_value());
        EXPECT_EQ(focus(), search) << focusName().toStdString();
    }
}

QByteArray focusReturnPdf()
{
    QFile f(QString::fromUtf8(test::fixturesDir()) + QStringLiteral("/pdf/receipt_two_pages.pdf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The system's own dialog of that class while it shows, else null.
template <class D>
D* shownSystemDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// The system's dialogs the client opens (printing a PDF, choosing files) are windows of their own:
// when they close, by Escape or by their cancel button, the control that opened them has the keys
// again, also when the loading overlay that covered the window while it printed went meanwhile, and
// also where no window manager makes the window active again (the keys would go nowhere).
TEST_F(DialogFocusReturn, ASystemDialogGivesTheFocusBackToTheControlThatOpenedIt)
{
    enum class System { print, printUnderOverlay, files };
    enum class Way { escape, cancelButton };
    for (bool windowManager : {true, false})
        for (System system : {System::print, System::printUnderOverlay, System::files})
            for (Way way : {Way::escape, Way::cancelButton}) {
                SCOPED_TRACE(std::string(windowManager ? "a window manager, " : "no window manager, ")
                             + std::to_string(int(system) * 10 + int(way)));
                GlobalButton* opener = rowButtons.at(1);
                opener->setFocus();
                std::optional<LoadingOverlayHold> printing;
                if (system == System::printUnderOverlay)
                    printing.emplace(GlobalLoadingOverlayWidget::of(&window)->hold());
                std::optional<QCoro::Task<bool>> print;
                std::optional<QCoro::Task<QStringList>> files;
                QDialog* dialog = nullptr;
                if (system == System::files) {
                    files.emplace(openFileDialog().openFiles({QStringLiteral("pdf")}));
                    ASSERT_TRUE(
                        test::pumpUntil([&] { return (dialog = shownSystemDialog<QFileDialog>()) != nullptr; }));
                } else {
                    print.emplace(pdfPrinter().printPdf(focusReturnPdf(), QStringLiteral("Ordre 1001")));
                    ASSERT_TRUE(
                        test::pumpUntil([&] { return (dialog = shownSystemDialog<QPrintDialog>()) != nullptr; }));
                }
                QApplication::setActiveWindow(dialog);
                test::settle();
                if (way == Way::escape) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                } else {
                    QPushButton* cancel = nullptr;
                    for (QPushButton* b : dialog->findChildren<QPushButton*>())
                        if (b->isVisible()
                            && (b->text().contains(QStringLiteral("Cancel"))
                                || b->text().contains(QStringLiteral("Avbryt"))))
                            cancel = b;
                    ASSERT_NE(cancel, nullptr);
                    QTest::mouseClick(cancel, Qt::LeftButton);
                }
                if (print)
                    EXPECT_FALSE(test::runTask(std::move(*print)));
                else
                    EXPECT_TRUE(test::runTask(std::move(*files)).isEmpty());
                // Done with printing: the overlay goes while the window is not yet active again.
                printing.reset();
                if (windowManager)
                    QApplication::setActiveWindow(&window);
                (void)test::pumpUntil([&] { return focus() == opener; }, 2000);
                EXPECT_EQ(QApplication::activeWindow(), &window);
                EXPECT_EQ(focus(), opener) << focusName().toStdString();
            }
}

} // namespace dialog_focus_return_tests

namespace dialog_focus_return_tests {

// A control that turns itself off while it works (a button printing, saving): Qt passes the keys
// on to the next control of the window, and the loading overlay may take them meanwhile. Once it
// is on again it has them back, unless the user put them somewhere else meanwhile; also after a
// system dialog, with and without a window manager to make the window active again.
TEST_F(DialogFocusReturn, AControlTurnedOffWhileItWorksHasTheKeysBackWhenItIsOnAgain)
{
    enum class Work { printDialog, overlayOnly, offOnly };
    enum class Meanwhile { nothing, tabbedOn, clickedElsewhere, typedWhereTheKeysWent };
    const struct {
        const char* name;
        Work work;
        bool windowManager;
        Meanwhile meanwhile;
    } cases[] = {
        {"the print dialog, no window manager", Work::printDialog, false, Meanwhile::nothing},
        {"the print dialog, a window manager", Work::printDialog, true, Meanwhile::nothing},
        {"under the loading overlay", Work::overlayOnly, true, Meanwhile::nothing},
        {"turned off alone", Work::offOnly, true, Meanwhile::nothing},
        {"turned off alone, the user tabbed on", Work::offOnly, true, Meanwhile::tabbedOn},
        {"turned off alone, the user clicked the search", Work::offOnly, true, Meanwhile::clickedElsewhere},
        {"turned off alone, the user typed where the keys went", Work::offOnly, true, Meanwhile::typedWhereTheKeysWent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened top = openDialog();
        // Another control of the dialog right after it, as "Byttelapp" after "Skriv ut (A4)".
        auto* next = new QLineEdit;
        next->setObjectName(QStringLiteral("nextField"));
        top.body->layout()->addWidget(next);
        GlobalButton* worker = top.buttons.at(0);
        QWidget::setTabOrder(worker, next);
        test::settle();
        worker->setFocus();
        ASSERT_EQ(focus(), worker);

        worker->setButtonDisabled(true);
        std::optional<LoadingOverlayHold> overlay;
        if (c.work != Work::offOnly)
            overlay.emplace(GlobalLoadingOverlayWidget::of(&window)->hold());
        test::settle();
        ASSERT_NE(focus(), worker);
        if (c.work == Work::printDialog) {
            auto print = pdfPrinter().printPdf(focusReturnPdf(), QStringLiteral("Ordre 1001"));
            QDialog* dialog = nullptr;
            ASSERT_TRUE(test::pumpUntil([&] { return (dialog = shownSystemDialog<QPrintDialog>()) != nullptr; }));
            QApplication::setActiveWindow(dialog);
            test::settle();
            QTest::keyClick(dialog, Qt::Key_Escape);
            EXPECT_FALSE(test::runTask(std::move(print)));
        }
        switch (c.meanwhile) {
        case Meanwhile::nothing:
            break;
        case Meanwhile::tabbedOn:
            test::tap(Qt::Key_Tab);
            break;
        case Meanwhile::clickedElsewhere:
            QTest::mouseClick(search, Qt::LeftButton);
            break;
        case Meanwhile::typedWhereTheKeysWent:
            ASSERT_EQ(focus(), next);
            test::typeText(QStringLiteral("12"));
            break;
        }
        QWidget* chosen = c.meanwhile == Meanwhile::nothing ? nullptr : focus();
        // Done: on again, then the overlay goes, as a view renders it.
        worker->setButtonDisabled(false);
        overlay.reset();
        if (c.work == Work::printDialog && c.windowManager)
            QApplication::setActiveWindow(&window);
        if (chosen) {
            test::settle();
            EXPECT_EQ(focus(), chosen) << "where the user put them: " << focusName().toStdString();
        } else {
            (void)test::pumpUntil([&] { return focus() == worker; }, 2000);
            EXPECT_EQ(QApplication::activeWindow(), &window);
            EXPECT_EQ(focus(), worker) << focusName().toStdString();
        }
        DialogHost::of(&window)->closeAll();
        test::settle();
    }
}

} // namespace dialog_focus_return_tests

namespace dialog_focus_return_tests {

// Every kind of dialog the app opens over a control: each confirmation type, each dialog type and
// the popover, closed by Escape, by its own button and by a click outside it. The keys are back
// on the control that opened it each time.
TEST_F(DialogFocusReturn, EveryKindOfDialogGivesTheKeysBackToTheControlThatOpenedIt)
{
    struct Kind {
        QString name;
        std::function<QCoro::Task<void>(QWidget* opener)> open;
    };
    QList<Kind> kinds;
    for (GlobalConfirmDialogType type : allConfirmDialogTypes())
        kinds.append({QStringLiteral("confirm ") + toString(type), [type](QWidget* opener) -> QCoro::Task<void> {
                          GlobalConfirmDialogOptions o;
                          o.title = QStringLiteral("Slette linjen?");
                          o.bodyText = QStringLiteral("Linjen fjernes fra ordren.");
                          auto confirming = GlobalConfirmDialog::open(opener, type, std::move(o));
                          co_await std::move(confirming);
                      }});
    for (GlobalDialogType type : {GlobalDialogType::regular, GlobalDialogType::info, GlobalDialogType::warning})
        kinds.append({QStringLiteral("dialog ") + toString(type), [type](QWidget* opener) -> QCoro::Task<void> {
                          auto* content = new QWidget;
                          auto* column = new QVBoxLayout(content);
                          column->addWidget(new QLineEdit);
                          auto* done = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Ferdig"), [] {});
                          done->setObjectName(QStringLiteral("dialogDone"));
                          column->addWidget(done);
                          auto* dialog =
                              new GlobalDialog({.dialogTitle = QStringLiteral("Kunde"), .type = type}, content);
                          DialogLayer* layer = dialog->makeLayer();
                          QPointer<DialogLayer> closing(layer);
                          done->setOnPressed([closing] {
                              if (closing)
                                  closing->finish(QVariant(true));
                          });
                          auto opening = openLayer(opener, layer);
                          co_await std::move(opening);
                      }});
    kinds.append({QStringLiteral("popover"), [](QWidget* opener) -> QCoro::Task<void> {
                      auto showing = GlobalPopover::show(opener, [](GlobalPopover*) {
                          auto* content = new QWidget;
                          auto* done = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Velg"), [content] {
                              if (auto* layer = DialogHost::of(content)->top())
                                  layer->finish();
                          });
                          done->setObjectName(QStringLiteral("dialogDone"));
                          (new QVBoxLayout(content))->addWidget(done);
                          return content;
                      });
                      co_await std::move(showing);
                  }});
    kinds.append({QStringLiteral("options"), [](QWidget* opener) -> QCoro::Task<void> {
                      auto choosing = openOptionsDialogChoice(
                          opener, {{QStringLiteral("Parker")}, {optionsDialogCancelLabel(), true}},
                          QStringLiteral("Hva vil du gjøre?"));
                      co_await std::move(choosing);
                  }});
    kinds.append({QStringLiteral("date"), [](QWidget* opener) -> QCoro::Task<void> {
                      auto asking =
                          GlobalDateDialog::open(opener, std::nullopt, QStringLiteral("Leveringsdato"), std::nullopt,
                                                 QDateTime(QDate(2027, 1, 4), QTime(12, 0)), std::nullopt);
                      co_await std::move(asking);
                  }});
    kinds.append({QStringLiteral("text"), [](QWidget* opener) -> QCoro::Task<void> {
                      auto asking = GlobalTextareaDialog::open(opener, QStringLiteral("Notat"));
                      co_await std::move(asking);
                  }});
    kinds.append({QStringLiteral("texts in tabs"), [](QWidget* opener) -> QCoro::Task<void> {
                      auto asking = GlobalTextareaMultipleDialog::open(
                          opener, QStringLiteral("Notater"), {{QStringLiteral("Kunde")}, {QStringLiteral("Intern")}});
                      co_await std::move(asking);
                  }});
    kinds.append({QStringLiteral("country"), [](QWidget* opener) -> QCoro::Task<void> {
                      auto choosing = PhoneCountryPickerWidget::open(opener);
                      co_await std::move(choosing);
                  }});
    kinds.append({QStringLiteral("pdf viewer"), [](QWidget* opener) -> QCoro::Task<void> {
                      Base64EncodedFile file;
                      file.content = QString::fromLatin1(focusReturnPdf().toBase64());
                      file.contentType = QStringLiteral("application/pdf");
                      file.filename = QStringLiteral("ordre-1001.pdf");
                      auto viewing = GlobalPdfViewerDialog::open(opener, std::move(file));
                      co_await std::move(viewing);
                  }});
    ASSERT_GT(kinds.size(), 30);

    for (const Kind& kind : kinds)
        for (CloseWay way : {CloseWay::escape, CloseWay::itsButton, CloseWay::outside}) {
            SCOPED_TRACE(
                (kind.name + QStringLiteral(", closed by ") + QString::fromLatin1(closeWayName(way))).toStdString());
            GlobalButton* opener = rowButtons.at(1);
            opener->setFocus();
            auto opened = kind.open(opener);
            test::settle();
            DialogLayer* layer = DialogHost::of(&window)->top();
            ASSERT_NE(layer, nullptr);
            ASSERT_TRUE(inside(layer, focus())) << focusName().toStdString();
            if (way == CloseWay::itsButton && !layer->findChild<GlobalButton*>(QStringLiteral("dialogDone"))) {
                // Its own last button (cancel, a choice), else the one that closes its header.
                QWidget* button = layer->findChild<GlobalDialogCloseButtonWidget*>();
                for (GlobalButton* b : layer->findChildren<GlobalButton*>())
                    if (b->isVisible() && b->isEnabled())
                        button = b;
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
                test::settle();
            } else {
                closeLayer(way, layer);
            }
            ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().isEmpty(); }, 2000))
                << "still open";
            test::runTask(std::move(opened));
            EXPECT_EQ(focus(), opener) << focusName().toStdString();
        }
}

} // namespace dialog_focus_return_tests
