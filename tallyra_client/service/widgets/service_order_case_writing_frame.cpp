/*
 * Provides the buttons, error box, finish step and dialog shell for a case's writing dialogs. The
 * shell makes its frame first; place() then puts the view in and supplies the busy check, and
 * open() shows the result. A finished write pops the frame with true, which openWritten() turns
 * into its answer.
 */
#include "service/widgets/service_order_case_writing_frame.h"

#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"

namespace tallyra {

// The banner does not depend on the frame, so success is reported even if the dialog has already
// gone.
void serviceOrderCaseWriteDone(const QString& done, const QPointer<GlobalDialog>& frame)
{
    GlobalBanner::showSuccessBanner(done);
    if (frame)
        frame->pop(QVariant(true));
}

QWidget* serviceOrderCaseWritingErrorBox()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    return box;
}

GlobalButton* serviceOrderCaseWritingCancel(std::function<bool()> busy, std::function<void()> cancel,
                                            const QString& objectName)
{
    ButtonOptions options;
    options.expandWidth = true;
    auto* button = new GlobalButton(
        GlobalButtonKind::secondary, AppLocalizations::current().cancel(),
        [busy = std::move(busy), cancel = std::move(cancel)] {
            // Busy is asked at each press, not when the button is made. It must be a callable
            // function, whereas cancel may be empty.
            if (!busy() && cancel)
                cancel();
        },
        options);
    button->setObjectName(objectName);
    return button;
}

GlobalButton* serviceOrderCaseCloseButton(const QString& text, std::function<void()> close, const QString& objectName,
                                          bool autofocus)
{
    ButtonOptions options;
    options.expandWidth = true;
    options.autofocus = autofocus;
    GlobalButton* button = GlobalButtonSecondary::closeOrDismiss(text, std::move(close), options);
    button->setObjectName(objectName);
    return button;
}

ServiceOrderCaseWritingShell::ServiceOrderCaseWritingShell(QString title, int width)
    : m_busy(std::make_shared<std::function<bool()>>())
{
    GlobalDialogOptions frame;
    frame.dialogTitle = std::move(title);
    frame.width = width;
    // The close handler goes into the options before the dialog exists, so it holds an empty
    // shared pointer slot that is filled once the dialog is made.
    auto guard = std::make_shared<QPointer<GlobalDialog>>();
    frame.onClose = [guard, busy = m_busy] {
        // Until place() has stored a busy function, *busy is empty and closing is allowed.
        if (*guard && !(*busy && (*busy)()))
            (*guard)->pop();
    };
    m_holder = new QWidget;
    auto* column = new QVBoxLayout(m_holder);
    column->setContentsMargins(0, 0, 0, 0);
    m_frame = new GlobalDialog(frame, m_holder);
    *guard = m_frame;
}

// The closure holds its own guarded pointer to the frame, so it can outlive the shell and does
// nothing once the frame is gone.
std::function<void()> ServiceOrderCaseWritingShell::ender(std::optional<QVariant> end) const
{
    return [frame = m_frame, end = std::move(end)] {
        if (frame)
            frame->pop(end);
    };
}

// The busy function is written into the shared slot that the close handler already holds, which is
// how a handler made earlier comes to ask this view.
void ServiceOrderCaseWritingShell::place(QWidget* view, std::function<bool()> busy, std::function<void()> submit)
{
    *m_busy = std::move(busy);
    FormShortcutCallbacks keys;
    keys.onSubmit = std::move(submit);
    m_holder->layout()->addWidget(new GlobalFormShortcuts(keys, view));
}

QCoro::Task<std::optional<QVariant>> ServiceOrderCaseWritingShell::open(const QWidget* context, QWidget* initialFocus,
                                                                        bool barrierDismissible)
{
    DialogLayer* layer = m_frame->makeLayer(barrierDismissible);
    if (initialFocus)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(initialFocus));
    return openLayer(context, layer);
}

QCoro::Task<std::optional<bool>>
ServiceOrderCaseWritingShell::openWritten(const QWidget* context, QWidget* initialFocus, bool barrierDismissible)
{
    auto shown = open(context, initialFocus, barrierDismissible);
    const std::optional<QVariant> result = co_await std::move(shown);
    // A close without a value, or with one that is not true, becomes none, so callers never get
    // false. No member is read after the wait.
    if (!serviceOrderCaseWritten(result))
        co_return std::nullopt;
    co_return true;
}

} // namespace tallyra
