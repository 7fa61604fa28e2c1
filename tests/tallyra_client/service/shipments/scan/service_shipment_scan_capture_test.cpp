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
        // As the scan bar's field does, it asks for scans.
        ScanDetector::takeScansIn(scanField);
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

enum class Focus { button, note, plain, scanField };

// One scanner burst (or typing) made with the focus somewhere in the view.
struct CaptureCase {
    const char* name;
    Focus focus;
    QString keys;
    quint64 gap;
    quint64 enterGap;
    bool taking;
    QStringList scans;
    QString noteAfter;  // the note held "Left at desk"
    QString plainAfter; // the plain field held "Box 4"
    bool scanFieldFocused;
};

class ServiceShipmentScanCaptureCases : public ServiceShipmentScanCaptureTest,
                                        public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(ServiceShipmentScanCaptureCases, AScanIsTheViewsWholeWhereverTheFocusIsAndTypingStaysTyping)
{
    const CaptureCase& c = GetParam();
    view.taking = c.taking;
    view.note->setText(QStringLiteral("Left at desk"));
    view.plain->setText(QStringLiteral("Box 4"));
    switch (c.focus) {
    case Focus::button:
        view.button->setFocus();
        break;
    case Focus::note:
        view.note->editor()->setFocus();
        static_cast<QLineEdit*>(view.note->editor())->setCursorPosition(12);
        break;
    case Focus::plain:
        view.plain->editor()->setFocus();
        static_cast<QLineEdit*>(view.plain->editor())->setCursorPosition(5);
        break;
    case Focus::scanField:
        view.scanField->editor()->setFocus();
        break;
    }
    pumpEvents(5);
    // Something typed a while before the burst is typing of its own.
    typeAt(QStringLiteral("x"), 20);
    later(1000);
    burst(c.keys, c.gap, c.enterGap);
    pumpEvents(5);
    const QString x = QStringLiteral("x");
    EXPECT_EQ(view.scans, c.scans);
    EXPECT_EQ(view.note->text(),
              c.focus == Focus::note ? QStringLiteral("Left at desk") + x + c.noteAfter
                                     : QStringLiteral("Left at desk"));
    EXPECT_EQ(view.plain->text(),
              c.focus == Focus::plain ? QStringLiteral("Box 4") + x + c.plainAfter : QStringLiteral("Box 4"));
    EXPECT_EQ(view.scanField->editor()->hasFocus(), c.scanFieldFocused);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, ServiceShipmentScanCaptureCases,
    ::testing::Values(
        CaptureCase{"onAButton", Focus::button, "SO-1234", 20, 30, true, {"SO-1234"}, "", "", false},
        CaptureCase{"slowEnterIsTyping", Focus::button, "SO-1234", 20, 400, true, {}, "", "", false},
        CaptureCase{"shortBurstIsTyping", Focus::button, "SO1", 20, 30, true, {}, "", "", false},
        CaptureCase{"slowKeysAreTyping", Focus::button, "SO-1234", 200, 30, true, {}, "", "", false},
        CaptureCase{"viewTakingNoScans", Focus::button, "SO-1234", 20, 30, false, {}, "", "", false},
        // The note keeps its text and the scan field has the focus for the next scan.
        CaptureCase{"inANote", Focus::note, "SO-1001", 20, 30, true, {"SO-1001"}, "", "", true},
        // A number on none of the view's cases stays the note's text.
        CaptureCase{"inANoteNotTaken", Focus::note, "NOPE123", 20, 30, true, {}, "NOPE123", "", false},
        // A plain field did not ask for scans: nothing of the scan reaches it...
        CaptureCase{"inAPlainField", Focus::plain, "SO-12345678", 20, 30, true, {"SO-12345678"}, "", "", false},
        // ...but shorter than any barcode, it is a person typing fast.
        CaptureCase{"shortBurstInAPlainField", Focus::plain, "SO-1234", 20, 30, true, {}, "", "SO-1234", false},
        CaptureCase{"typedInAPlainField", Focus::plain, "SO-1234", 200, 30, true, {}, "", "SO-1234", false},
        CaptureCase{"inTheScanField", Focus::scanField, "SO-1234", 20, 30, true, {"SO-1234"}, "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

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

} // namespace service_shipment_scan_capture_tests
