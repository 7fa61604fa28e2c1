#pragma once

#include <QFrame>
#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <optional>

#include "widgets/dialog_host.h"

namespace tallyra {

enum class GlobalDialogType { regular, info, warning };
QString toString(GlobalDialogType type);
QColor headerBackgroundColor(GlobalDialogType type);
QColor headerForegroundColor(GlobalDialogType type);

struct GlobalDialogOptions {
    std::optional<QString> dialogTitle;
    std::optional<QString> dialogSubtitle;
    // Shown when dialogTitle is none.
    QWidget* header = nullptr;
    std::optional<int> width;
    std::optional<int> height;
    GlobalDialogType type = GlobalDialogType::regular;
    std::optional<QMargins> insetPadding;
    QMargins contentPadding{20, 20, 20, 20};
    Qt::Alignment alignment = Qt::AlignCenter;
    bool fullHeight = false;
    bool fullWidth = false;
    bool intrinsicWidth = false;
    bool largeInsetPadding = false;
    bool canClose = true;
    // Called instead of every close.
    std::function<void()> onClose;
};

// The frame of every dialog: a header (title, subtitle, close button) and the content, on a
// layer of the dialog host. F1, Escape, the close button and a press outside close it, never
// while the loading overlay shows and never when closing is forbidden. Closing ends the layer
// with none.
class GlobalDialog : public QFrame {
    Q_OBJECT
public:
    GlobalDialog(GlobalDialogOptions options, QWidget* content);

    // The close procedure that every close trigger runs.
    void requestClose();
    // Ends the layer with a result (the dialog's own choice).
    void pop(std::optional<QVariant> result = std::nullopt);

    const GlobalDialogOptions& options() const { return m_options; }
    QWidget* closeButton() const { return m_closeButton; }
    QWidget* content() const { return m_content; }
    QMargins effectiveInsetPadding() const;

    // A layer holding the dialog, ready for openLayer.
    DialogLayer* makeLayer(bool barrierDismissible = true);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool overlayShown() const;
    GlobalDialogOptions m_options;
    QWidget* m_content = nullptr;
    QWidget* m_closeButton = nullptr;
};

// The two-button footer: an optional secondary button and the 280 wide main button.
struct GlobalDialogFooterButtonArgs {
    QString label;
    std::function<void()> onPressed;
    bool autofocus = false;
    bool disabled = false;
    bool primary = true;
    std::optional<QString> shortcutLabel;
    bool working = false;
};
QWidget* globalDialogFooter(const GlobalDialogFooterButtonArgs& primary,
                            const std::optional<GlobalDialogFooterButtonArgs>& secondary = std::nullopt);

} // namespace tallyra
