#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

// Asks for one date. Submitting needs a date other than the initial one; the time of day of the
// initial date plays no part. None when closed without submitting.
class GlobalDateDialog {
public:
    static QCoro::Task<std::optional<QDate>> open(const QWidget* context, std::optional<QString> text, QString title,
                                                  std::optional<QDate> firstDate, std::optional<QDateTime> initialDate,
                                                  std::optional<QDate> lastDate);
};

// One choice of an options dialog: what choosing it gives (none for a plain close), its label and
// whether it is red.
template <class T>
struct GlobalOptionsDialogItem {
    std::optional<T> value;
    QString label;
    bool destructive = false;

    // "Cancel", red, giving none.
    static GlobalOptionsDialogItem cancel();
};

// The label of the cancel choice.
QString optionsDialogCancelLabel();

struct OptionsDialogChoice {
    QString label;
    bool destructive = false;
};
// The options dialog on plain choices: the index of the pressed one, or none.
QCoro::Task<std::optional<int>> openOptionsDialogChoice(const QWidget* context, QList<OptionsDialogChoice> choices,
                                                        QString title);

// Asks for one of a few choices, one outlined button each, the first focused.
class GlobalOptionsDialog {
public:
    template <class T>
    static QCoro::Task<std::optional<T>> open(const QWidget* context, QList<GlobalOptionsDialogItem<T>> items,
                                              QString title)
    {
        QList<OptionsDialogChoice> choices;
        for (const auto& item : items)
            choices.append({item.label, item.destructive});
        auto choosing = openOptionsDialogChoice(context, std::move(choices), std::move(title));
        const std::optional<int> index = co_await std::move(choosing);
        if (!index || *index < 0 || *index >= items.size())
            co_return std::nullopt;
        co_return items[*index].value;
    }
};

template <class T>
GlobalOptionsDialogItem<T> GlobalOptionsDialogItem<T>::cancel()
{
    return {std::nullopt, optionsDialogCancelLabel(), true};
}

struct GlobalTextareaDialogOptions {
    std::optional<QString> dialogSubtitle{};
    std::optional<QString> initialValue{};
    std::optional<QString> fieldLabel{};
    // "Confirm" when none.
    std::optional<QString> confirmLabel{};
    bool singleLine = false;
    bool required = false;
    std::optional<QString> requiredMessage{};
    // Counted on the text without its leading and trailing blanks.
    std::optional<int> maxLength{};
    std::optional<QString> maxLengthMessage{};
};

struct TextareaDialogResult {
    // Without leading and trailing white space.
    QString text;
    // The text differs from the initial value as it was given.
    bool changed = false;
    bool operator==(const TextareaDialogResult&) const = default;
};

// Asks for a text; Ctrl+X clears it. None when closed without submitting.
class GlobalTextareaDialog {
public:
    static QCoro::Task<std::optional<TextareaDialogResult>> open(const QWidget* context, QString title,
                                                                 GlobalTextareaDialogOptions options = {});
};

struct TextareaMultipleDialogTab {
    QString label;
    QString initialText{};
    // The field is filled light yellow (internal notes).
    bool highlighted = false;
};

struct TextareaMultipleDialogResult {
    QString text;
    bool changed = false;
    bool operator==(const TextareaMultipleDialogResult&) const = default;
};

// Asks for several texts, one per tab; Ctrl+X clears the tab shown. One result per tab in the
// order of the tabs, or none when closed without submitting.
class GlobalTextareaMultipleDialog {
public:
    static QCoro::Task<std::optional<QList<TextareaMultipleDialogResult>>>
    open(const QWidget* context, QString title, QList<TextareaMultipleDialogTab> tabs,
         std::optional<QString> dialogSubtitle = std::nullopt, std::optional<int> initialTabIndex = std::nullopt);
    // The first tab with text, else the first.
    static int defaultTabIndex(const QList<TextareaMultipleDialogTab>& tabs);
};

} // namespace tallyra
