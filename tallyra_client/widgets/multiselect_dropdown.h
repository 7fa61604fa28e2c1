#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace tallyra {

class GlobalPopover;
class MultiSelectMenuWidget;

// A menu of check boxes over a list, without the item type: the face shows a chip per ticked
// item in ticking order (the initial selection first), or "-"; each tick or untick reports the
// whole selection and the menu stays open.
class MultiSelectDropdownBase : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kMenuMaxHeight = 250;

    ~MultiSelectDropdownBase() override;

    QWidget* face() const { return m_face; }
    // The chips of the face, in selection order.
    QList<QWidget*> chips() const;
    bool isMenuOpen() const { return m_open; }
    MultiSelectMenuWidget* menu() const { return m_menu; }
    void openMenu();
    void closeMenu();
    bool hasSearch() const { return itemCount() > 4; }
    // Where the focus lands in the list when the menu opens.
    int focusItemIndex() const { return m_focusItemIndex; }

    virtual int itemCount() const = 0;
    virtual QString itemLabelAt(int index) const = 0;
    virtual bool isSelectedAt(int index) const = 0;
    // The labels of the selection, in its order.
    virtual QStringList selectionLabels() const = 0;
    const QString& searchHintText() const { return m_searchHint; }
    void toggle(int index);

protected:
    MultiSelectDropdownBase(QString searchHintText, QWidget* parent);
    void setUp();
    virtual void applyToggle(int index) = 0;

private:
    QCoro::Task<void> runMenu();
    void computeFocusItemIndex();
    void refreshFace();
    QString m_searchHint;
    QWidget* m_face = nullptr;
    QWidget* m_chipRow = nullptr;
    QHBoxLayout* m_chipLayout = nullptr;
    QLabel* m_empty = nullptr;
    QPointer<MultiSelectMenuWidget> m_menu;
    QPointer<GlobalPopover> m_popover;
    bool m_open = false;
    bool m_destroying = false;
    int m_focusItemIndex = 0;
    TimerHandle m_openTimer;
};

class MultiSelectMenuWidget : public QWidget {
    Q_OBJECT
public:
    MultiSelectMenuWidget(MultiSelectDropdownBase* field, int width);
    QLineEdit* searchField() const { return m_search; }
    const QList<QAbstractButton*>& rows() const { return m_rows; }
    void focusInitial();
    void refreshRow(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyFilter(const QString& text);
    MultiSelectDropdownBase* m_field;
    QLineEdit* m_search = nullptr;
    QList<QAbstractButton*> m_rows;
    QScrollArea* m_scroll = nullptr;
};

template <class T>
struct MultiSelectDropdownOptions {
    QList<T> items;
    QList<T> initialSelection;
    std::function<QString(const T&)> itemLabel;
    std::function<void(const QList<T>&)> onChanged;
    QString searchHintText;
};

// The multiple-choice field over items of type T (which compares with ==).
template <class T>
class MultiSelectDropdownWidget : public MultiSelectDropdownBase {
public:
    explicit MultiSelectDropdownWidget(MultiSelectDropdownOptions<T> options, QWidget* parent = nullptr)
        : MultiSelectDropdownBase(options.searchHintText, parent), m_options(std::move(options)),
          m_selection(m_options.initialSelection)
    {
        setUp();
    }
    const QList<T>& selection() const { return m_selection; }

    int itemCount() const override { return int(m_options.items.size()); }
    QString itemLabelAt(int index) const override { return labelOf(m_options.items.at(index)); }
    bool isSelectedAt(int index) const override { return m_selection.contains(m_options.items.at(index)); }
    QStringList selectionLabels() const override
    {
        QStringList out;
        for (const T& v : m_selection)
            out.append(labelOf(v));
        return out;
    }

protected:
    void applyToggle(int index) override
    {
        const T& item = m_options.items.at(index);
        if (m_selection.contains(item))
            m_selection.removeAll(item);
        else
            m_selection.append(item);
        if (m_options.onChanged)
            m_options.onChanged(m_selection);
    }

private:
    QString labelOf(const T& item) const { return m_options.itemLabel ? m_options.itemLabel(item) : QString(); }
    MultiSelectDropdownOptions<T> m_options;
    QList<T> m_selection;
};

} // namespace tallyra
