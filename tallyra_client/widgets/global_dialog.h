#pragma once

#include <QFrame>
#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <optional>

#include "widgets/dialog_host.h"

class QPainterPath;

namespace tallyra {
class DialogContentBuilder;
class FocusNode;
} // namespace tallyra

namespace tallyra {

enum class GlobalDialogType { regular, info, warning };
QString toString(GlobalDialogType type);
QColor headerBackgroundColor(GlobalDialogType type);
QColor headerForegroundColor(GlobalDialogType type);

// The radius of each corner.
struct GlobalCornerRadii {
    int topLeft = 6, topRight = 6, bottomRight = 6, bottomLeft = 6;
    bool operator==(const GlobalCornerRadii&) const = default;
};

// Builds a dialog's content from the room it has; a side of QWIDGETSIZE_MAX is unbounded.
using GlobalDialogChildBuilder = std::function<QWidget*(QSize constraints)>;

// The X button of a dialog header: 32 by 32 on a translucent disc, never in the Tab order.
class GlobalDialogCloseButtonWidget : public QToolButton {
    Q_OBJECT
public:
    explicit GlobalDialogCloseButtonWidget(std::function<void()> onPressed, std::optional<QColor> color = std::nullopt,
                                           QWidget* parent = nullptr);
    QColor color() const { return m_color; }

private:
    QColor m_color;
};

// The header box for any header content: padding, background, the text colour, the content
// taking the width and, when shown, the close button.
class GlobalModalHeaderContainerWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onClose;
        bool showCloseButton = true;
        bool alignTop = false;
        bool fullWidth = true;
        QColor backgroundColor;
        QColor foregroundColor;
    };
    GlobalModalHeaderContainerWidget(Options options, QWidget* child, QWidget* parent = nullptr);

    GlobalDialogCloseButtonWidget* closeButton() const { return m_closeButton; }
    QWidget* child() const { return m_child; }
    const Options& options() const { return m_options; }

private:
    Options m_options;
    QWidget* m_child;
    GlobalDialogCloseButtonWidget* m_closeButton = nullptr;
};

// The standard header: icon, title on one line, and a right-aligned subtitle.
class GlobalModalHeaderWidget : public GlobalModalHeaderContainerWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::optional<QString> subtitle;
        // A glyph before the title, empty for none.
        QString icon;
        std::function<void()> onClose;
        bool showCloseButton = true;
        bool alignTop = false;
        bool fullWidth = true;
        QColor backgroundColor;
        QColor foregroundColor;
    };
    explicit GlobalModalHeaderWidget(Options options, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QLabel* iconLabel() const { return m_icon; }

private:
    struct Parts;
    GlobalModalHeaderWidget(Options options, Parts parts, QWidget* parent);
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_icon = nullptr;
};

struct GlobalDialogOptions {
    std::optional<QString> dialogTitle{};
    std::optional<QString> dialogSubtitle{};
    // Shown when dialogTitle is none.
    QWidget* header = nullptr;
    std::optional<int> width{};
    std::optional<int> height{};
    GlobalDialogType type = GlobalDialogType::regular;
    std::optional<QMargins> insetPadding{};
    QMargins contentPadding{20, 20, 20, 20};
    Qt::Alignment alignment = Qt::AlignCenter;
    bool fullHeight = false;
    bool fullWidth = false;
    bool intrinsicWidth = false;
    bool largeInsetPadding = false;
    bool canClose = true;
    // Called instead of every close.
    std::function<void()> onClose{};
    // Closes the dialog from the close button whatever onClose does with the other closes
    // (a dialog whose Escape steps back through its own pages).
    bool closeButtonCloses = false;
    // The content area's background; none: the page background at full height, else the surface.
    std::optional<QColor> backgroundColor{};
    std::optional<GlobalCornerRadii> borderRadius{};
    // The content area may shrink to the height left under the header.
    bool flexibleContent = false;
    // Header content and close button at the top of the header instead of its middle.
    bool alignHeaderTop = false;
    // Builds the content when the dialog is given none.
    GlobalDialogChildBuilder childBuilder{};
};

// The frame of every dialog: a header (title, subtitle, close button) and the content, on a
// layer of the dialog host. F1, Escape, the close button and a press outside close it, never
// while the loading overlay shows and never when closing is forbidden. Closing ends the layer
// with none.
class GlobalDialog : public QFrame {
    Q_OBJECT
public:
    // content may be null when options.childBuilder is given.
    GlobalDialog(GlobalDialogOptions options, QWidget* content);
    explicit GlobalDialog(GlobalDialogOptions options) : GlobalDialog(std::move(options), nullptr) {}

    // The close procedure that every close trigger runs.
    void requestClose();
    // Ends the layer with a result (the dialog's own choice).
    void pop(std::optional<QVariant> result = std::nullopt);

    const GlobalDialogOptions& options() const { return m_options; }
    QWidget* closeButton() const { return m_closeButton; }
    // The content, the builder's latest when it builds it.
    QWidget* content() const;
    GlobalModalHeaderContainerWidget* header() const { return m_header; }
    // The box under the header that holds the content.
    QWidget* contentArea() const { return m_area; }
    // The constraints the builder was last called with (none without a builder).
    std::optional<QSize> builderConstraints() const;
    QMargins effectiveInsetPadding() const;
    // The width mode: as wide as the content needs, at least 500.
    bool isIntrinsicWidth() const;

    // A layer holding the dialog, ready for openLayer.
    virtual DialogLayer* makeLayer(bool barrierDismissible = true);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A layer that shows the dialog through shown (the dialog itself or a view around it).
    DialogLayer* makeLayerShowing(QWidget* shown, bool barrierDismissible);

private:
    bool overlayShown() const;
    QPainterPath outline() const;
    GlobalDialogOptions m_options;
    QWidget* m_content = nullptr;
    QWidget* m_area = nullptr;
    DialogContentBuilder* m_builder = nullptr;
    GlobalModalHeaderContainerWidget* m_header = nullptr;
    QWidget* m_closeButton = nullptr;
};

// One button of the two-button footer.
struct GlobalDialogFooterButtonArgs {
    QString label;
    std::function<void()> onPressed{};
    // The caller's focus handle for this button.
    FocusNode* focusNode = nullptr;
    bool autofocus = false;
    bool disabled = false;
    bool primary = true;
    std::optional<QString> shortcutLabel{};
    bool working = false;
};

class GlobalButton;

// The two-button footer: an optional secondary button and the 280 wide main button, which shows
// the given hint or that of Ctrl+Enter. It shows hints only; the dialog binds the keys.
class GlobalDialogFooterWidget : public QFrame {
    Q_OBJECT
public:
    explicit GlobalDialogFooterWidget(const GlobalDialogFooterButtonArgs& primary,
                                      const std::optional<GlobalDialogFooterButtonArgs>& secondary = std::nullopt,
                                      QWidget* parent = nullptr);
    GlobalButton* primaryButton() const { return m_primary; }
    GlobalButton* secondaryButton() const { return m_secondary; }

private:
    GlobalButton* m_primary = nullptr;
    GlobalButton* m_secondary = nullptr;
};
QWidget* globalDialogFooter(const GlobalDialogFooterButtonArgs& primary,
                            const std::optional<GlobalDialogFooterButtonArgs>& secondary = std::nullopt);

// One item of the information row: its share of the width and its view.
struct GlobalDialogInfoRowItem {
    int flex = 1;
    QWidget* child = nullptr;
    // Never narrower than the least it shows its texts whole in (its minimum size hint): the
    // other items give up the width.
    bool keepsItsMinimum = false;
};

// The information row at the top of a dialog: items side by side in a content box, parted by
// vertical lines, and, when onContinue is given, a primary "Continue" button with the Escape hint
// (the box binds no key). A button press while the last continuation runs is ignored.
class GlobalDialogHeaderBox : public QWidget {
    Q_OBJECT
public:
    explicit GlobalDialogHeaderBox(QList<GlobalDialogInfoRowItem> items,
                                   std::function<QCoro::Task<void>()> onContinue = {}, QWidget* parent = nullptr);
    GlobalButton* continueButton() const { return m_continue; }
    QList<QWidget*> dividers() const { return m_dividers; }

private:
    GlobalButton* m_continue = nullptr;
    QList<QWidget*> m_dividers;
};

struct GlobalFilterDialogArgs {
    // How many results the current filter gives.
    int resultCount = 0;
    std::function<void()> onSubmit;
    std::optional<QString> submitLabel;
    std::function<void()> onReset;
    // The filter entries.
    QWidget* child = nullptr;
    // A further button between submit and reset.
    QWidget* extraButton = nullptr;
};

// The filter side sheet of the search pages: 400 wide at the window's left edge, full height,
// the entries scrolling above a submit button ("View (n)" unless labelled) and a destructive
// reset button. Ctrl+Enter submits, Ctrl+X resets; Escape and F1 close it. Its layer slides it
// in from the left.
class GlobalFilterDialog : public GlobalDialog {
    Q_OBJECT
public:
    explicit GlobalFilterDialog(GlobalFilterDialogArgs args);

    // The filter page tells the sheet the new count.
    void setResultCount(int count);
    GlobalButton* submitButton() const { return m_submit; }
    GlobalButton* resetButton() const { return m_reset; }
    QString submitText() const;

    DialogLayer* makeLayer(bool barrierDismissible = true) override;

private:
    struct Parts;
    GlobalFilterDialog(GlobalFilterDialogArgs args, Parts parts);
    GlobalFilterDialogArgs m_args;
    GlobalButton* m_submit = nullptr;
    GlobalButton* m_reset = nullptr;
};

} // namespace tallyra
