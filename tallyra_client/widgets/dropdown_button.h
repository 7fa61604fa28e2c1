#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "widgets/form_scope.h"

class QFrame;
class QLabel;
class QHBoxLayout;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalDropdownIcon;
class GlobalPopover;

// The look of a dropdown's frame: the usual border and label; filled without resting border
// and label; no resting border with the label kept.
enum class DropdownVariant { outlined, filled, noBorder };

// What a choice field shows in its face.
struct DropdownFaceState {
    bool hasFocus = false;
    QString label;
    std::optional<QString> emptyText;
    std::optional<QString> hintText;
    // The chosen value's text; none without a value.
    std::optional<QString> valueLabel;
    bool isRequired = false;
    bool isOpen = false;
    DropdownVariant variant = DropdownVariant::outlined;
    std::optional<QString> errorText;
    bool transparentFill = false;
    // The label's room above the face is kept while the label shows inside it.
    bool keepsLabelRoom = false;
};

// The face of a choice field in its field frame: the chosen value's text (or the hint, the blank
// text or the label), an optional suffix view and the expand arrow. It is a form field whose one
// rule (when required) is that a value is chosen.
class DropdownCustomButtonWidget : public QWidget, public GlobalFormFieldNode {
    Q_OBJECT
public:
    explicit DropdownCustomButtonWidget(QWidget* parent = nullptr);

    void setState(DropdownFaceState state);
    // The value's suffix view; the face takes it over (null removes it).
    void setSuffix(QWidget* suffix);
    const DropdownFaceState& state() const { return m_state; }

    // The shown text and whether it is drawn in the hint colour.
    QString shownText() const;
    bool showsHint() const;
    bool showsFloatingLabel() const;
    QWidget* box() const { return m_box; }
    QLabel* textLabel() const { return m_text; }
    QLabel* floatingLabel() const { return m_floating; }
    GlobalDropdownIcon* arrow() const { return m_arrow; }
    QString shownError() const;

    std::optional<QString> validate() override;

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void restyle();
    DropdownFaceState m_state;
    QLabel* m_floating = nullptr;
    QWidget* m_box = nullptr;
    QLabel* m_text = nullptr;
    QWidget* m_suffixSlot = nullptr;
    QPointer<QWidget> m_suffix;
    GlobalDropdownIcon* m_arrow = nullptr;
    QLabel* m_error = nullptr;
    std::optional<QString> m_validationError;
};

// The settings of a choice field that do not depend on the item type.
struct DropdownSettings {
    QString label;
    // Shown in a required empty field while it has focus.
    std::optional<QString> hintText;
    // The blank choice's text and that of an empty, not required face; none: the catalogue's.
    std::optional<QString> emptyText;
    QString searchHintText;
    // None: a search field when there are more than 4 items.
    std::optional<bool> showSearch;
    bool isRequired = false;
    bool disabled = false;
    bool autofocus = false;
    bool openOnAutofocus = false;
    // The caller's handle; without one the field makes its own.
    FocusNode* focusNode = nullptr;
    bool checkmarkAtEnd = false;
    std::optional<QString> errorText;
    std::optional<int> width;
    std::optional<int> menuWidth;
    int menuMaxHeight = 240;
    std::optional<QColor> overlayColor;
    DropdownVariant variant = DropdownVariant::outlined;
    // The face has no fill: it shows what lies under it.
    bool transparentFill = false;
    // A required field whose label floats once a value is chosen keeps that label's room
    // meanwhile, so choosing moves nothing below it (the next field stays under the pointer).
    bool keepsLabelRoom = false;
};

class DropdownMenuWidget;

// The choice field without its item type: the face, the menu on a popover under it, the search,
// the pinned choice and the blank choice, all from the keyboard. The typed field below says what
// the items are.
class GlobalDropDownButtonBase : public QWidget {
    Q_OBJECT
public:
    // Fixed sizes of the menu.
    static constexpr int kSearchHeight = 50;
    static constexpr int kRowHeight = 40;
    static constexpr int kPinnedBlockHeight = 57;
    static constexpr int kPinnedExtraHeight = 49;
    static constexpr int kFocusDelayMs = 100;

    ~GlobalDropDownButtonBase() override;

    // Of a set width: that wide where its row has the room, narrower where it has not.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    DropdownCustomButtonWidget* face() const { return m_face; }
    // The focusable frame of the face.
    QWidget* focusTarget() const;
    bool isMenuOpen() const { return m_open; }
    // The open menu, null while closed.
    DropdownMenuWidget* menu() const { return m_menu; }
    // Opens the menu (nothing when disabled or open).
    void openMenu();
    void closeMenu();
    bool hasSearch() const;
    const DropdownSettings& settings() const { return m_settings; }

    // The face is the form's field; this checks it as the form does.
    std::optional<QString> validate();

    // What the menu asks of the items.
    virtual int listCount() const = 0;
    virtual QString listLabel(int index) const = 0;
    virtual QWidget* listSuffix(int index) const = 0;
    virtual bool hasPinnedSlot() const = 0;
    virtual QString pinnedLabel() const = 0;
    virtual QWidget* pinnedSuffix() const = 0;
    // The current value: whether there is one, where it is in the list (-1 when not there) and
    // whether it is the pinned item.
    virtual bool hasValue() const = 0;
    virtual int valueListIndex() const = 0;
    virtual bool valueIsPinned() const = 0;

    // A choice from the menu: the blank one, the pinned one or a list row.
    enum class ChoiceKind { blank, pinned, row };
    // Enter in the search field: the row chosen for the typed text, or -1.
    int rowForSearchText(const QString& text) const;

protected:
    GlobalDropDownButtonBase(DropdownSettings settings, QWidget* parent);
    // Builds the face once the typed field holds its value (call at the end of its constructor).
    void setUp();
    void refreshFace();
    virtual std::optional<QString> currentLabel() const = 0;
    virtual QWidget* currentSuffix() const = 0;
    virtual void applyChoice(ChoiceKind kind, int row) = 0;

    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> runMenu();
    void onFocusChange();
    void choose(ChoiceKind kind, int row);
    friend class DropdownMenuWidget;

    DropdownSettings m_settings;
    DropdownCustomButtonWidget* m_face = nullptr;
    QPointer<FocusNode> m_focusNode;
    FocusNode* m_ownFocusNode = nullptr;
    QPointer<DropdownMenuWidget> m_menu;
    QPointer<GlobalPopover> m_popover;
    bool m_open = false;
    bool m_hasFocus = false;
    bool m_autofocusDone = false;
    bool m_destroying = false;
    TimerHandle m_openTimer;
};

// The menu of a choice field: header (search field, pinned block), blank choice and rows.
class DropdownMenuWidget : public QWidget {
    Q_OBJECT
public:
    DropdownMenuWidget(GlobalDropDownButtonBase* field, GlobalPopover* popover);

    QLineEdit* searchField() const { return m_search; }
    QWidget* pinnedRow() const { return m_pinnedRow; }
    QWidget* blankRow() const { return m_blankRow; }
    // The row of a list item, made when asked for.
    QWidget* row(int index);
    // The list items that pass the search, in list order.
    const QList<int>& shownItems() const { return m_shown; }
    // The rows shown now, blank and pinned ones included, top to bottom (all made).
    QList<QWidget*> visibleRows();
    QScrollArea* scrollArea() const { return m_scroll; }
    int headerHeight() const;
    // Moves the focus where the menu opens it.
    void focusInitial();
    void applyFilter(const QString& text);
    void finish(GlobalDropDownButtonBase::ChoiceKind kind, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeRow(const QString& text, QWidget* suffix, bool chosen, bool muted, std::function<void()> onActivate);
    void fitHeight();
    void placeRows();
    int slotOf(int index) const;
    GlobalDropDownButtonBase* m_field;
    QPointer<GlobalPopover> m_popover;
    QLineEdit* m_search = nullptr;
    QWidget* m_pinnedBlock = nullptr;
    QWidget* m_pinnedRow = nullptr;
    QWidget* m_pinnedDivider = nullptr;
    QWidget* m_blankRow = nullptr;
    // The list rows made so far (null until made) and the items the search keeps.
    QList<QWidget*> m_built;
    QList<int> m_shown;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
};

template <class T>
struct GlobalDropDownButtonOptions : DropdownSettings {
    QList<T> items;
    std::function<QString(const T&)> itemLabel;
    std::optional<T> value;
    std::function<std::optional<T>(const QList<T>&)> initialValueSelector;
    // Every choice; none is the blank choice.
    std::function<void(const std::optional<T>&)> onChanged;
    // The trailing view of a choice in the menu and of the chosen value in the face.
    std::function<QWidget*(const T&)> itemSuffixBuilder;
    std::optional<T> pinnedItem;
};

// The kit's choice field over items of type T (which compares with ==).
template <class T>
class GlobalDropDownButtonWidget : public GlobalDropDownButtonBase {
public:
    explicit GlobalDropDownButtonWidget(GlobalDropDownButtonOptions<T> options, QWidget* parent = nullptr)
        : GlobalDropDownButtonBase(options, parent), m_options(std::move(options))
    {
        m_value = m_options.value;
        if (!m_value && m_options.initialValueSelector)
            m_value = m_options.initialValueSelector(choices());
        setUp();
    }

    const std::optional<T>& value() const { return m_value; }
    const QList<T>& items() const { return m_options.items; }
    // A new list is shown from the next opening of the menu; the value stays.
    void setItems(QList<T> items)
    {
        m_options.items = std::move(items);
        refreshFace();
    }

    // The list rows: the items, or the pinned item alone when there are none.
    QList<T> listItems() const
    {
        if (m_options.items.isEmpty() && m_options.pinnedItem)
            return {*m_options.pinnedItem};
        return m_options.items;
    }
    // The pinned slot followed by the list items.
    QList<T> choices() const
    {
        QList<T> out;
        if (hasPinnedSlot())
            out.append(*m_options.pinnedItem);
        out.append(listItems());
        return out;
    }

    int listCount() const override { return int(listItems().size()); }
    QString listLabel(int index) const override { return labelOf(listItems().at(index)); }
    QWidget* listSuffix(int index) const override { return suffixOf(listItems().at(index)); }
    bool hasPinnedSlot() const override { return m_options.pinnedItem && !m_options.items.isEmpty(); }
    QString pinnedLabel() const override { return hasPinnedSlot() ? labelOf(*m_options.pinnedItem) : QString(); }
    QWidget* pinnedSuffix() const override { return hasPinnedSlot() ? suffixOf(*m_options.pinnedItem) : nullptr; }
    bool hasValue() const override { return m_value.has_value(); }
    int valueListIndex() const override
    {
        if (!m_value)
            return -1;
        const QList<T> list = listItems();
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i) == *m_value)
                return i;
        return -1;
    }
    bool valueIsPinned() const override { return m_value && hasPinnedSlot() && *m_options.pinnedItem == *m_value; }

protected:
    std::optional<QString> currentLabel() const override
    {
        return m_value ? std::optional<QString>(labelOf(*m_value)) : std::nullopt;
    }
    QWidget* currentSuffix() const override { return m_value ? suffixOf(*m_value) : nullptr; }
    void applyChoice(ChoiceKind kind, int row) override
    {
        if (kind == ChoiceKind::blank)
            m_value.reset();
        else if (kind == ChoiceKind::pinned)
            m_value = m_options.pinnedItem;
        else
            m_value = listItems().at(row);
        refreshFace();
        if (m_options.onChanged)
            m_options.onChanged(m_value);
    }

private:
    QString labelOf(const T& item) const { return m_options.itemLabel ? m_options.itemLabel(item) : QString(); }
    QWidget* suffixOf(const T& item) const
    {
        return m_options.itemSuffixBuilder ? m_options.itemSuffixBuilder(item) : nullptr;
    }
    GlobalDropDownButtonOptions<T> m_options;
    std::optional<T> m_value;
};

// The loading frame of a choice field whose list is on its way: a bordered box 48 high with a
// spinner in the middle.
class DropdownLoadingFrame : public QWidget {
    Q_OBJECT
public:
    explicit DropdownLoadingFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Holds one child at a time: the loading frame until the list arrives, then the field. A failed
// list leaves the loading frame in place, or shows what onFailure builds.
class DropdownLoaderBase : public QWidget {
    Q_OBJECT
public:
    QWidget* content() const { return m_content; }
    bool isLoaded() const { return m_loaded; }

protected:
    explicit DropdownLoaderBase(QWidget* parent);
    void setContent(QWidget* content);
    bool m_loaded = false;

private:
    QWidget* m_content = nullptr;
};

template <class T>
struct GlobalFutureDropDownButtonOptions : GlobalDropDownButtonOptions<T> {
    // Items that pass are left out of the answer.
    std::function<bool(const T&)> excludeWhere;
    // The view shown instead of the loading frame when the list fails; none keeps the frame.
    std::function<QWidget*(std::exception_ptr)> onFailure;
};

// The choice field fed by a list that arrives later. No value is taken from the options: the
// initial choice comes from initialValueSelector; the check mark is drawn at the end.
template <class T>
class GlobalFutureDropDownButtonWidget : public DropdownLoaderBase {
public:
    GlobalFutureDropDownButtonWidget(QCoro::Task<QList<T>> pendingAnswer, GlobalFutureDropDownButtonOptions<T> options,
                                     QWidget* parent = nullptr)
        : DropdownLoaderBase(parent), m_options(std::move(options))
    {
        m_options.value.reset();
        m_options.openOnAutofocus = false;
        m_options.checkmarkAtEnd = true;
        setContent(new DropdownLoadingFrame);
        watch(std::move(pendingAnswer), QPointer<GlobalFutureDropDownButtonWidget>(this));
    }

    GlobalDropDownButtonWidget<T>* field() const { return m_field; }
    // Builds the field again over the list it has, with a new way to pick the initial choice;
    // nothing is asked again.
    void restart(std::function<std::optional<T>(const QList<T>&)> initialValueSelector)
    {
        m_options.initialValueSelector = std::move(initialValueSelector);
        if (m_field)
            showItems(m_field->items(), false);
    }

private:
    static void watch(QCoro::Task<QList<T>> pending, QPointer<GlobalFutureDropDownButtonWidget> self)
    {
        auto task = run(std::move(pending), self);
        spawn(std::move(task), QStringLiteral("dropdown list"));
    }
    static QCoro::Task<void> run(QCoro::Task<QList<T>> task, QPointer<GlobalFutureDropDownButtonWidget> me)
    {
        std::optional<QList<T>> items;
        std::exception_ptr failure;
        try {
            items = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!me)
            co_return;
        if (failure) {
            if (me->m_options.onFailure)
                me->setContent(me->m_options.onFailure(failure));
            co_return;
        }
        me->showItems(std::move(*items));
    }
    void showItems(QList<T> items, bool filter = true)
    {
        GlobalDropDownButtonOptions<T> o = m_options;
        if (filter && m_options.excludeWhere) {
            QList<T> kept;
            for (const T& item : items)
                if (!m_options.excludeWhere(item))
                    kept.append(item);
            items = kept;
        }
        o.items = std::move(items);
        m_field = new GlobalDropDownButtonWidget<T>(std::move(o));
        m_loaded = true;
        setContent(m_field);
    }
    GlobalFutureDropDownButtonOptions<T> m_options;
    GlobalDropDownButtonWidget<T>* m_field = nullptr;
};

// The face of a choice field with no menu: the caller opens its own chooser on a click or on
// Enter or Space, and shows the new value with setValueText.
class GlobalDropdownButtonWithoutItems : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> valueText;
        QString label;
        std::optional<QString> emptyText;
        std::function<QWidget*()> valueSuffixBuilder;
        std::function<void()> onTap;
        bool autofocus = false;
        FocusNode* focusNode = nullptr;
    };
    explicit GlobalDropdownButtonWithoutItems(Options options, QWidget* parent = nullptr);
    ~GlobalDropdownButtonWithoutItems() override;

    DropdownCustomButtonWidget* face() const { return m_face; }
    void setValueText(std::optional<QString> text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    Options m_options;
    DropdownCustomButtonWidget* m_face = nullptr;
    QPointer<FocusNode> m_focusNode;
    bool m_hasFocus = false;
    bool m_autofocusDone = false;
};

} // namespace tallyra
