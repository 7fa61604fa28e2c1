#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "service/shipments/scan/service_shipment_scan_capture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/scoped_scan_detector.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_shipment_scan_capture_tests {

// A view that takes scans: a scan field, a note field that takes scans, a plain field and a
// button, inside the scan area.
class ScanHostView : public QWidget, public ServiceShipmentScanHost {
public:
    ScanHostView()
    {
        capture = new ServiceShipmentScanCapture(this, *this);
        auto* inner = new QWidget;
        auto* column = new QVBoxLayout(inner);
        GlobalTextFieldOptions scanOptions;
        scanOptions.onSubmitted = [this](const QString& text) { capture->onScanSubmitted(text); };
        scanField = new GlobalTextFieldWidget(scanOptions);
        column->addWidget(scanField);
        GlobalTextFieldOptions noteOptions;
        noteOptions.onChanged = [this](const QString& text) { noteChanges << text; };
        note = new GlobalTextFieldWidget(noteOptions);
        column->addWidget(
            new ServiceShipmentScanTakingField(note, [this](const QString& text) { noteChanges << text; }));
        plain = new GlobalTextFieldWidget;
        column->addWidget(plain);
        button = new QPushButton(QStringLiteral("Row"));
        button->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(button);
        auto* box = new QVBoxLayout(this);
        box->addWidget(capture->scanArea(inner));
        capture->setScanField(scanField);
    }
    bool takesScans() const override { return taking; }
    void onScanned(const QString& text) override { scans << text; }
    bool takesScanInField(const QString& text) const override { return !text.contains(QStringLiteral("NOPE")); }

    ServiceShipmentScanCapture* capture = nullptr;
    GlobalTextFieldWidget* scanField = nullptr;
    GlobalTextFieldWidget* note = nullptr;
    GlobalTextFieldWidget* plain = nullptr;
    QPushButton* button = nullptr;
    bool taking = true;
    QStringList scans;
    QStringList noteChanges;
};

Qt::Key keyOf(QChar c)
{
    if (c.isDigit())
        return Qt::Key(Qt::Key_0 + c.digitValue());
    if (c.isLetter() && c.unicode() < 128)
        return Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
    if (c == u'-')
        return Qt::Key_Minus;
    return Qt::Key_unknown;
}

class ServiceShipmentScanCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        view.resize(600, 400);
        showActive(&view);
    }
    // Types the text with the given gap between keys, then Enter after enterGap; time goes on.
    void burst(const QString& text, quint64 gap = 20, quint64 enterGap = 30)
    {
        for (const QChar c : text) {
            m_time += gap;
            keyDown(keyOf(c), {}, m_time, false, QString(c));
            keyUp(keyOf(c), {}, m_time);
        }
        m_time += enterGap;
        keyDown(Qt::Key_Return, {}, m_time);
        keyUp(Qt::Key_Return, {}, m_time);
        pumpEvents(5);
    }
    void typeAt(const QString& text, quint64 gap)
    {
        for (const QChar c : text) {
            m_time += gap;
            keyDown(keyOf(c), {}, m_time, false, QString(c));
            keyUp(keyOf(c), {}, m_time);
        }
    }
    void later(quint64 ms) { m_time += ms; }

    ScopedScanDetector detector;
    ScanHostView view;
    quint64 m_time = 100000;
};

TEST_F(ServiceShipmentScanCaptureTest, ABurstWithNoFieldFocusedIsAScanAndTextTypedBeforeIsCutOff)
{
    view.button->setFocus();
    typeAt(QStringLiteral("x"), 20);
    later(1000);
    burst(QStringLiteral("SO-1234"));
    EXPECT_EQ(view.scans, QStringList{QStringLiteral("SO-1234")});
    EXPECT_EQ(view.capture->typedOutside(), QString());
    EXPECT_TRUE(view.button->hasFocus());
}

TEST_F(ServiceShipmentScanCaptureTest, ASlowEnterAShortBurstOrAViewThatTakesNoScansGiveNoScan)
{
    view.button->setFocus();
    burst(QStringLiteral("SO-1234"), 20, 400);
    burst(QStringLiteral("SO1"), 20, 30);
    burst(QStringLiteral("SO-1234"), 200, 30);
    view.taking = false;
    burst(QStringLiteral("SO-1234"));
    EXPECT_EQ(view.scans, QStringList());
}

TEST_F(ServiceShipmentScanCaptureTest, ABurstInANoteFieldRestoresTheNoteMovesToTheScanFieldAndScans)
{
    view.note->setText(QStringLiteral("Left at desk"));
    view.note->editor()->setFocus();
    static_cast<QLineEdit*>(view.note->editor())->setCursorPosition(12);
    pumpEvents(5);
    EXPECT_TRUE(view.capture->takingFieldHasFocus());
    burst(QStringLiteral("SO-1001"));
    EXPECT_EQ(view.scans, QStringList{QStringLiteral("SO-1001")});
    EXPECT_EQ(view.note->text(), QStringLiteral("Left at desk"));
    ASSERT_FALSE(view.noteChanges.isEmpty());
    EXPECT_EQ(view.noteChanges.last(), QStringLiteral("Left at desk"));
    EXPECT_TRUE(view.scanField->editor()->hasFocus());
    EXPECT_TRUE(view.capture->scanFieldHasFocus());
    EXPECT_EQ(view.capture->fieldSnapshotCount(), 0);
}

TEST_F(ServiceShipmentScanCaptureTest, ABurstTheViewRefusesInANoteFieldStaysInTheNote)
{
    view.note->editor()->setFocus();
    pumpEvents(5);
    burst(QStringLiteral("NOPE123"));
    EXPECT_EQ(view.scans, QStringList());
    EXPECT_EQ(view.note->text(), QStringLiteral("NOPE123"));
}

TEST_F(ServiceShipmentScanCaptureTest, ABurstInAPlainFieldIsTypedThere)
{
    view.plain->editor()->setFocus();
    pumpEvents(5);
    burst(QStringLiteral("SO-1234"));
    EXPECT_EQ(view.scans, QStringList());
    EXPECT_EQ(view.plain->text(), QStringLiteral("SO-1234"));
    EXPECT_TRUE(view.plain->editor()->hasFocus());
}

TEST_F(ServiceShipmentScanCaptureTest, TheScanFieldSubmitsWhatWasTypedByHandAndKeepsTheFocus)
{
    view.scanField->editor()->setFocus();
    pumpEvents(5);
    typeAt(QStringLiteral("so12"), 400);
    later(500);
    keyDown(Qt::Key_Return, {}, m_time);
    pumpEvents(5);
    EXPECT_EQ(view.scans, QStringList{QStringLiteral("so12")});
    EXPECT_EQ(view.scanField->text(), QString());
    EXPECT_TRUE(view.scanField->editor()->hasFocus());
}

TEST_F(ServiceShipmentScanCaptureTest, TheBuffersStopAt64)
{
    view.button->setFocus();
    typeAt(QString(70, u'a'), 500);
    EXPECT_EQ(view.capture->typedOutside().size(), 64);
    view.note->editor()->setFocus();
    pumpEvents(5);
    typeAt(QString(70, u'b'), 500);
    EXPECT_EQ(view.capture->typedInField().size(), 64);
    EXPECT_EQ(view.capture->fieldSnapshotCount(), 64);
    // A key that finds the focus elsewhere empties the field's buffers.
    view.button->setFocus();
    typeAt(QStringLiteral("c"), 500);
    EXPECT_EQ(view.capture->typedInField(), QString());
    EXPECT_EQ(view.capture->fieldSnapshotCount(), 0);
}

} // namespace service_shipment_scan_capture_tests
