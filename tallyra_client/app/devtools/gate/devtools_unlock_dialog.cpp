#include "app/devtools/gate/devtools_unlock_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/devtools/gate/devtools_gate.h"
#include "app/login/view/mossbit_animations.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_context_helpers.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {
bool& unlockDialogShowing()
{
    static bool showing = false;
    return showing;
}

void showBlockedBanner() { GlobalBanner::showWarningBanner(DevtoolsUnlockDialog::blockedText()); }

// Clears the program-wide flag however the dialog ends.
struct UnlockShowingFlag {
    UnlockShowingFlag() { unlockDialogShowing() = true; }
    ~UnlockShowingFlag() { unlockDialogShowing() = false; }
};

int digitOfKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    return -1;
}
} // namespace

QString devtoolsWrongCodeText(int wrongCodeCount)
{
    if (wrongCodeCount <= 0)
        return {};
    const int left = DevtoolsGate::kMaxWrongCodes - wrongCodeCount;
    return QStringLiteral("Wrong code. %1 %2 left")
        .arg(left)
        .arg(wrongCodeCount == 2 ? QStringLiteral("try") : QStringLiteral("tries"));
}

DevtoolsUnlockView::DevtoolsUnlockView(DevtoolsGate& gate, bool touchMode, std::function<void(bool)> onDone,
                                       QWidget* parent)
    : QWidget(parent), m_gate(gate), m_touchMode(touchMode), m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("devtoolsUnlockView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new MossbitPasswordEyesClosedWidget(touchMode ? 220 : 160), 2, Qt::AlignCenter);

    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    GlobalTextFieldOptions field;
    field.label = QStringLiteral("Today's code");
    field.autofocus = !touchMode;
    field.textAlign = Qt::AlignCenter;
    field.inputFormatters = {std::make_shared<IntegerInputFormatter>()};
    field.onSubmitted = [this](const QString&) { submit(); };
    m_field = new GlobalTextFieldWidget(field);
    m_field->setObjectName(QStringLiteral("devtoolsUnlockCodeField"));
    if (QLineEdit* editor = m_field->lineEdit()) {
        QFont large = editor->font();
        large.setPixelSize(viewTextSizes().devtoolsCodePixels);
        editor->setFont(large);
        editor->setInputMethodHints(Qt::ImhDigitsOnly);
        if (touchMode)
            editor->setFocusPolicy(Qt::NoFocus);
    }
    column->addWidget(m_field);

    if (touchMode) {
        m_numpad = new GlobalTouchNumpadWidget([this](int digit) { appendDigit(digit); }, [this] { removeLast(); });
        m_numpad->setObjectName(QStringLiteral("devtoolsUnlockNumpad"));
        column->addWidget(m_numpad, 0, Qt::AlignHCenter);
    }

    m_open = new GlobalButton(GlobalButtonKind::primary, QStringLiteral("Open"), [this] { submit(); },
                              {.expandWidth = true});
    m_open->setObjectName(QStringLiteral("devtoolsUnlockOpen"));
    column->addWidget(m_open);
    QPointer<DevtoolsUnlockView> self(this);
    m_cancel = new GlobalButton(GlobalButtonKind::secondary, QStringLiteral("Cancel"),
                                [self] {
                                    if (self && self->m_onDone)
                                        self->m_onDone(false);
                                },
                                {.expandWidth = true});
    m_cancel->setObjectName(QStringLiteral("devtoolsUnlockCancel"));
    column->addWidget(m_cancel);
    column->addStretch(1);

    QWidget* formContent = right;
    if (!touchMode)
        formContent = new GlobalKeyboardTraversalWidget(
            {.mode = KeyboardTraversalModeENUM::direction, .handleArrowLeft = true, .handleArrowRight = true}, right);
    row->addWidget(new GlobalFormShortcuts({.onSubmit = [this] { submit(); }}, formContent), 3);

    // In touch mode the view takes the digits for its field, and is read as it.
    if (touchMode) {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(field.label);
    }
}

QString DevtoolsUnlockView::code() const { return m_field->text(); }

void DevtoolsUnlockView::submit()
{
    if (m_field->text().trimmed().isEmpty())
        return;
    if (m_gate.tryUnlock(m_field->text())) {
        if (m_onDone)
            m_onDone(true);
        return;
    }
    if (m_gate.isBlocked()) {
        showBlockedBanner();
        if (m_onDone)
            m_onDone(false);
        return;
    }
    m_field->setText(QString());
    showWrongCodes();
}

void DevtoolsUnlockView::showWrongCodes()
{
    const QString text = devtoolsWrongCodeText(m_gate.wrongCodeCount());
    m_field->setErrorText(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void DevtoolsUnlockView::appendDigit(int digit) { m_field->setText(m_field->text() + QString::number(digit)); }

void DevtoolsUnlockView::removeLast()
{
    const QString text = m_field->text();
    if (!text.isEmpty())
        m_field->setText(text.left(text.size() - 1));
}

KeyResult DevtoolsUnlockView::onChainKey(const QKeyEvent& event)
{
    if (!m_touchMode || event.type() == QEvent::KeyRelease)
        return KeyResult::ignored;
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        submit();
        return KeyResult::handled;
    }
    if (key == Qt::Key_Backspace) {
        removeLast();
        return KeyResult::handled;
    }
    if (const int digit = digitOfKey(key); digit >= 0) {
        appendDigit(digit);
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

bool DevtoolsUnlockDialog::isShowing() { return unlockDialogShowing(); }

QCoro::Task<bool> DevtoolsUnlockDialog::open(const QWidget* context)
{
    if (unlockDialogShowing())
        co_return false;
    DevtoolsGate& gate = DevtoolsGate::instance();
    if (gate.isBlocked()) {
        showBlockedBanner();
        co_return false;
    }
    UnlockShowingFlag flag;
    const bool touch = isTouchModeActive();
    GlobalDialogOptions frame;
    frame.dialogTitle = QStringLiteral("Devtools");
    frame.width = touch ? 700 : 600;
    auto target = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new DevtoolsUnlockView(gate, touch, [target](bool accepted) {
        if (*target)
            (*target)->pop(accepted);
    });
    auto* dialog = new GlobalDialog(frame, view);
    *target = dialog;
    DialogLayer* layer = dialog->makeLayer();
    QWidget* initial = touch ? static_cast<QWidget*>(view) : view->codeField()->editor();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(initial));
    auto shown = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(shown);
    co_return result && result->toBool();
}

} // namespace tallyra
