/*
 * Shows a list of product lines, each with a tick box and a quantity cell, and gives back the
 * ticked lines with their edited quantities. The content widget keeps a working copy of the lines
 * and a set of ticked row indexes; each edit changes these first, and refresh() then sets the
 * boxes and the confirm button from the set. Rows, cells, ticks and lines share one index, so none
 * of them may be reordered or resized while the dialog is open. Confirming stores the chosen lines
 * and pops the dialog, after which the waiting coroutine returns them.
 */
#include "features/products/select_products/select_products_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/field_shortcuts.h"
#include "core/keyboard/shortcuts.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/global_dialog.h"
#include "widgets/shortcut_hint.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table_cells.h"

namespace tallyra {

namespace {

constexpr int kSelectQuantityWidth = 70;

QLabel* selectProductsText(const QString& text, int stretchName)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setObjectName(QStringLiteral("selectProductsText%1").arg(stretchName));
    return label;
}

// The dialog's content and its working state: the lines as edited and the ticked rows.
class SelectProductsContent : public QWidget {
public:
    SelectProductsContent(QList<ProductQuantityDetails> products,
                          std::function<void(QList<ProductQuantityDetails>)> onDone)
        : m_lines(std::move(products)), m_onDone(std::move(onDone))
    {
        const AppLocalizations& l = AppLocalizations::current();
        setObjectName(QStringLiteral("selectProductsContent"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto* header = new QWidget;
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(20, 20, 20, 0);
        headerRow->setSpacing(12);
        // The value handed to the handler is ignored: the set of ticks decides what a press means,
        // and refresh() then puts the box right.
        m_tickAll = new GlobalCheckboxWidget({.value = false, .onChanged = [this](bool) { onAllToggled(); }});
        m_tickAll->setObjectName(QStringLiteral("selectProductsTickAll"));
        headerRow->addWidget(m_tickAll);
        auto* quantityHead = new QLabel(l.quantity());
        quantityHead->setFixedWidth(kSelectQuantityWidth);
        quantityHead->setAlignment(Qt::AlignCenter);
        headerRow->addWidget(quantityHead);
        headerRow->addWidget(new QLabel(l.name()), 3);
        headerRow->addWidget(new QLabel(l.sku()), 1);
        column->addWidget(header);

        auto* rows = new QWidget;
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(20, 2, 20, 20);
        rowColumn->setSpacing(8);
        // Built in index order, so that entry i of the tick and cell lists belongs to line i.
        for (int i = 0; i < m_lines.size(); ++i)
            rowColumn->addWidget(makeRow(i));
        rowColumn->addStretch();
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("selectProductsRows"));
        scroll->setWidget(rows);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMaximumHeight(500);
        column->addWidget(scroll);

        m_hints = new QWidget;
        m_hints->setObjectName(QStringLiteral("selectProductsHints"));
        auto* hintRow = new QHBoxLayout(m_hints);
        hintRow->setContentsMargins(20, 0, 20, 8);
        hintRow->setSpacing(16);
        hintRow->addWidget(GlobalShortcutHintTextWidget::custom(ShortcutsHelper::defined().mark, l.mark()));
        hintRow->addWidget(GlobalShortcutHintTextWidget::custom(ShortcutsHelper::defined().markAll, l.markAll()));
        hintRow->addStretch();
        column->addWidget(m_hints);

        auto* footer = new GlobalDialogFooterWidget({.label = l.confirm(), .onPressed = [this] { onSubmitted(); }});
        footer->setObjectName(QStringLiteral("selectProductsFooter"));
        m_confirm = footer->primaryButton();
        m_confirm->setObjectName(QStringLiteral("selectProductsConfirm"));
        column->addWidget(footer);
        // The marking hints are of no use in the footer and are hidden while the focus is there.
        // The children of a widget are destroyed before its connections end, so a late focus
        // change can still arrive here and both pointers are checked.
        connect(qApp, &QApplication::focusChanged, this,
                [hints = QPointer<QWidget>(m_hints), footer = QPointer<QWidget>(footer)](QWidget*, QWidget* now) {
                    if (hints && footer)
                        hints->setVisible(!(now && footer->isAncestorOf(now)));
                });

        const auto& keys = ShortcutsHelper::defined();
        // These bindings sit on the whole content because they need no row; the key that marks one
        // line is attached to its row in makeRow().
        new FieldShortcutAttachment(this,
                                    {{keys.submit,
                                      [this] {
                                          onSubmitted();
                                          return true;
                                      }},
                                     {keys.submitNumpad,
                                      [this] {
                                          onSubmitted();
                                          return true;
                                      }},
                                     {keys.markAll, [this] {
                                          onAllToggled();
                                          return true;
                                      }}});
        // Nothing is ticked yet, so this first call leaves the confirm button disabled.
        refresh();
    }

    // Null for an empty list, in which case open() asks for no initial focus.
    QWidget* firstCell() const { return m_cells.isEmpty() ? nullptr : m_cells.first()->displayCell(); }

private:
    QWidget* makeRow(int index)
    {
        // Only read while the row is built. The handlers capture the index instead, since an edit
        // replaces the line stored there.
        const ProductQuantityDetails& line = m_lines[index];
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("selectProductsRow%1").arg(index));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        auto* tick = new GlobalCheckboxWidget({.value = false, .onChanged = [this, index](bool) { onToggled(index); }});
        tick->setObjectName(QStringLiteral("selectProductsTick%1").arg(index));
        layout->addWidget(tick);
        GlobalEditableAmountTableCellOptions cellOptions;
        cellOptions.type = GlobalEditableAmountTableCellWidgetType::quantity;
        cellOptions.value = line.quantity;
        // One unit with its serial number: it goes back whole or not at all.
        cellOptions.isEditable = line.serialNumber.isEmpty();
        cellOptions.editOnType = true;
        cellOptions.alignment = Qt::AlignCenter;
        cellOptions.textAlign = Qt::AlignHCenter;
        // Only what the user types: leaving the editor puts the shown text back without a change.
        cellOptions.onChanged = [this, index](qint64 q) {
            // The index test comes first because the cell is appended to the list only at the end
            // of makeRow(); a call before that has no entry to look up.
            if (index < m_cells.size() && m_cells[index]->isEditing()
                && m_cells[index]->isAncestorOf(QApplication::focusWidget()))
                onQuantityChanged(index, q);
        };
        // Taken without the focus test. A value that typing has already stored is dropped by the
        // equality check in onQuantityChanged().
        cellOptions.onSubmitted = [this, index](qint64 q) { onQuantityChanged(index, q); };
        // Enter ends the editing, changed or not.
        cellOptions.onEditingComplete = [this, index] { onQuantitySubmitted(index); };
        auto* cell = new GlobalEditableAmountTableCellWidget(cellOptions);
        cell->setObjectName(QStringLiteral("selectProductsQuantity%1").arg(index));
        cell->setFixedSize(kSelectQuantityWidth, 48);
        layout->addWidget(cell);
        if (line.serialNumber.isEmpty()) {
            layout->addWidget(selectProductsText(line.productName, 3), 3);
        } else {
            auto* nameColumn = new QVBoxLayout;
            nameColumn->setSpacing(2);
            nameColumn->addWidget(selectProductsText(line.productName, 3));
            auto* serial = selectProductsText(
                AppLocalizations::current().serialNumber() + QStringLiteral(": ") + line.serialNumber, 3);
            // Replaces the general name given by selectProductsText(), so that the serial number
            // of each row can be found by its index.
            serial->setObjectName(QStringLiteral("selectProductsSerial%1").arg(index));
            nameColumn->addWidget(serial);
            layout->addLayout(nameColumn, 3);
        }
        layout->addWidget(selectProductsText(line.productSku, 1), 1);
        new FieldShortcutAttachment(row, {{ShortcutsHelper::defined().mark, [this, index] {
                                               onToggled(index);
                                               return true;
                                           }}});
        // The position in both lists must equal the index captured above, which holds as long as
        // rows are built once each, from 0 upwards.
        m_ticks.append(tick);
        m_cells.append(cell);
        return row;
    }

    void onToggled(int index)
    {
        if (m_ticked.contains(index))
            m_ticked.remove(index);
        else
            m_ticked.insert(index);
        refresh();
    }

    // Clears only when every line is ticked. With 3 of 5 ticked, the first call ticks all 5 and
    // the second clears them; indexes already in the set are not doubled.
    void onAllToggled()
    {
        if (m_ticked.size() == m_lines.size()) {
            m_ticked.clear();
        } else {
            for (int i = 0; i < m_lines.size(); ++i)
                m_ticked.insert(i);
            // By the time this fires, refresh() below has enabled the button, and a disabled
            // widget cannot take the focus in Qt. The button is also the timer's context, so the
            // call is dropped if the button is destroyed first.
            QTimer::singleShot(20, m_confirm, [confirm = QPointer<QWidget>(m_confirm)] {
                if (confirm)
                    FocusNodeX::requestFocus(confirm);
            });
        }
        refresh();
    }

    void onQuantityChanged(int index, qint64 quantity)
    {
        // An unchanged value leaves the tick as it is, so a row unticked by hand is not ticked
        // again by reporting the same quantity.
        if (m_lines[index].quantity == quantity)
            return;
        m_lines[index] = m_lines[index].copyWith(quantity);
        // The cell keeps the new value as its own.
        if (index < m_cells.size())
            m_cells[index]->setValue(quantity);
        // The tick follows the edit: changing 500 to 300 ticks the row, changing it to 0 takes the
        // row out of the result.
        if (quantity != 0)
            m_ticked.insert(index);
        else
            m_ticked.remove(index);
        refresh();
    }

    void onQuantitySubmitted(int index)
    {
        // Enter on an unchanged quantity gets past onQuantityChanged() without a tick, so
        // accepting the shown value ticks the row here. A quantity of 0 stays unticked.
        if (!m_ticked.contains(index) && m_lines[index].quantity > 0) {
            m_ticked.insert(index);
            refresh();
        }
        // One step down: the next row's quantity, or the footer after the last.
        QWidget* next =
            index + 1 < m_cells.size() ? static_cast<QWidget*>(m_cells[index + 1]->displayCell()) : m_confirm;
        // After the cell has left its editor.
        FocusNodeX::requestFocusNextTurn(next, Qt::TabFocusReason);
    }

    void onSubmitted()
    {
        // The submit keys reach this method without the confirm button, so its disabled state is
        // not enough to stop an empty choice.
        if (m_ticked.isEmpty())
            return;
        QList<ProductQuantityDetails> chosen;
        // Walks the lines and not the set, because QSet has no defined order and the result has to
        // keep the order given.
        for (int i = 0; i < m_lines.size(); ++i)
            if (m_ticked.contains(i))
                chosen.append(m_lines[i]);
        // Must stay the last step, as the callback closes the dialog that holds this widget.
        m_onDone(chosen);
    }

    // Brings the widgets in line with the set of ticks; call it after each change to the set.
    void refresh()
    {
        for (int i = 0; i < m_ticks.size(); ++i)
            m_ticks[i]->setValue(m_ticked.contains(i));
        // Comparing sizes is enough, since the set holds only valid row indexes and each of them
        // once.
        m_tickAll->setValue(m_ticked.size() == m_lines.size());
        m_confirm->setButtonDisabled(m_ticked.isEmpty());
    }

    // The edited copy. Quantities change in place, but lines are never added, removed or moved,
    // because the row handlers hold indexes into it.
    QList<ProductQuantityDetails> m_lines;
    std::function<void(QList<ProductQuantityDetails>)> m_onDone;
    // Indexes into the lines, and the one source for what is ticked; the boxes only mirror it.
    QSet<int> m_ticked;
    QList<GlobalCheckboxWidget*> m_ticks;
    QList<GlobalEditableAmountTableCellWidget*> m_cells;
    GlobalCheckboxWidget* m_tickAll = nullptr;
    GlobalButton* m_confirm = nullptr;
    QWidget* m_hints = nullptr;
};

} // namespace

QCoro::Task<std::optional<QList<ProductQuantityDetails>>>
SelectProductsDialog::open(QWidget* context, QList<ProductQuantityDetails> products)
{
    // The content needs its callback before the dialog around it exists, so the callback gets a
    // shared holder that is filled further down. The pointer inside turns null if the dialog is
    // destroyed.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    // Shared between the callback and this coroutine, so that it stays valid whichever of them
    // ends first.
    auto result = std::make_shared<std::optional<QList<ProductQuantityDetails>>>();
    auto* content =
        new SelectProductsContent(std::move(products), [dialogRef, result](QList<ProductQuantityDetails> chosen) {
            *result = std::move(chosen);
            // The result is stored before the pop, because the pop is what lets the coroutine
            // below go on and read it.
            if (*dialogRef)
                (*dialogRef)->pop(true);
        });
    QWidget* firstCell = content->firstCell();
    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, content);
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().choose();
    frame.width = 800;
    frame.contentPadding = QMargins();
    auto* dialog = new GlobalDialog(frame, traversal);
    dialog->setObjectName(QStringLiteral("selectProductsDialog"));
    *dialogRef = dialog;
    DialogLayer* layer = dialog->makeLayer();
    if (firstCell)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(firstCell));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> closed = co_await std::move(waiting);
    // Both are tested: the first is empty when the dialog closed without a value, the second when
    // no lines were confirmed.
    if (!closed || !*result)
        co_return std::nullopt;
    co_return **result;
}

} // namespace tallyra
