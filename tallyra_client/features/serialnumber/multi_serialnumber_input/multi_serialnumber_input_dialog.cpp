#include "features/serialnumber/multi_serialnumber_input/multi_serialnumber_input_dialog.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/field_shortcuts.h"
#include "core/keyboard/scan_detector.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/scrolling.h"
#include "widgets/shortcut_hint.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// Sets a control beside a labelled field level with the field's box, not its label.
QWidget* levelWithFieldBox(QWidget* control, const GlobalTextFieldWidget* field)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    // The label line above the box: its text height and the gap under it.
    const int labelRoom = field->fontMetrics().height() + 6;
    column->setContentsMargins(0, labelRoom, 0, 0);
    column->addWidget(control);
    column->addStretch(1);
    return holder;
}

// Scanners and people both paste blanks around a serial number; the field takes none.
class SerialNoSpacesFormatter : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override
    {
        if (!newValue.text.contains(u' '))
            return newValue;
        QString text = newValue.text;
        const int before = int(newValue.text.left(newValue.caret()).count(u' '));
        text.remove(u' ');
        Q_UNUSED(oldValue);
        return TextEditValue::withCaret(text, newValue.caret() - before);
    }
};

struct MultiSerialRow {
    QPointer<QWidget> widget;
    QPointer<GlobalTextFieldWidget> field;
};

struct MultiSerialParts {
    std::shared_ptr<MultiSerialnumberInputCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QPointer<GlobalTextFieldWidget> newLine;
    QPointer<GlobalButton> addButton;
    QPointer<QWidget> list;
    QPointer<QVBoxLayout> listColumn;
    QPointer<GlobalFormScope> listForm;
    QPointer<GlobalButton> confirm;
    QHash<quint64, MultiSerialRow> rows;
    std::optional<MultiSerialnumberInputDialogResult> result;
    std::optional<CheckAvailabilityError> shownNewLineError;

    int indexOfRow(quint64 rowId) const { return int(cubit->rowIds().indexOf(rowId)); }
    bool expectedQuantityAdded() const
    {
        const auto& expected = cubit->item().expectedQuantity;
        return !expected || cubit->state().serialnumbers.size() == *expected / 100;
    }
    void validateRows()
    {
        if (listForm)
            listForm->validate();
    }
};

void addSerialEntry(const std::shared_ptr<MultiSerialParts>& parts)
{
    if (!parts->newLine)
        return;
    const QString text = parts->newLine->text();
    if (text.trimmed().isEmpty())
        return;
    if (parts->newLine->validate())
        return;
    parts->newLine->setText(QString());
    if (parts->addButton)
        parts->addButton->setButtonDisabled(true);
    parts->validateRows();
    spawn(parts->cubit->onSerialnumberAdded(text), QStringLiteral("MultiSerialnumberInputDialog"));
}

void confirmSerialEntries(const std::shared_ptr<MultiSerialParts>& parts)
{
    if (!parts->expectedQuantityAdded())
        return;
    if (parts->listForm && !parts->listForm->validate())
        return;
    parts->result = MultiSerialnumberInputDialogResult{parts->cubit->state().serialnumbers};
    if (parts->dialog)
        parts->dialog->pop(true);
}

void deleteSerialRow(const std::shared_ptr<MultiSerialParts>& parts, quint64 rowId)
{
    const int at = parts->indexOfRow(rowId);
    if (at < 0)
        return;
    // The focus moves to the row shown below (the older entry), else above, else the new-line field.
    const QList<quint64>& ids = parts->cubit->rowIds();
    std::optional<quint64> next;
    if (at > 0)
        next = ids[at - 1];
    else if (ids.size() > 1)
        next = ids[1];
    parts->cubit->onSerialnumberDeleted(at);
    if (next && parts->rows.contains(*next) && parts->rows[*next].field)
        FocusNodeX::requestFocus(parts->rows[*next].field->editor());
    else if (parts->newLine)
        FocusNodeX::requestFocus(parts->newLine->editor());
}

MultiSerialRow makeSerialRow(const std::shared_ptr<MultiSerialParts>& parts, quint64 rowId, const QString& text)
{
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<MultiSerialParts> weak = parts;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("serialRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* remove = new GlobalDeleteButtonCellWidget(false, 1, [weak, rowId] {
        if (auto p = weak.lock())
            deleteSerialRow(p, rowId);
    });
    remove->setObjectName(QStringLiteral("serialRowDelete"));
    remove->setFixedSize(48, 48);

    GlobalTextFieldOptions o;
    o.initialText = text;
    o.validationMode = FieldValidationMode::onUserInteraction;
    o.validator = [weak, rowId](const QString& value) -> std::optional<QString> {
        const AppLocalizations& t = AppLocalizations::current();
        if (value.trimmed().isEmpty())
            return t.fieldIsRequired();
        auto p = weak.lock();
        if (!p)
            return std::nullopt;
        const int at = p->indexOfRow(rowId);
        const int displayPosition = int(p->cubit->rowIds().size()) - 1 - at;
        if (at >= 0 && p->cubit->state().hasDuplicate(displayPosition, value))
            return t.theSerialnumberMustBeUnique();
        return std::nullopt;
    };
    o.onChanged = [weak, rowId](const QString& value) {
        auto p = weak.lock();
        if (!p)
            return;
        const int at = p->indexOfRow(rowId);
        if (at >= 0)
            spawn(p->cubit->onSerialnumberChanged(at, value), QStringLiteral("MultiSerialnumberInputDialog"));
    };
    o.onSubmitted = [weak, rowId](const QString&) {
        auto p = weak.lock();
        if (!p)
            return;
        // The row shown below holds the older entry.
        const int at = p->indexOfRow(rowId);
        if (at > 0) {
            const quint64 below = p->cubit->rowIds()[at - 1];
            if (p->rows.contains(below) && p->rows[below].field)
                FocusNodeX::requestFocus(p->rows[below].field->editor());
        }
    };
    o.suffixBuilder = [](bool hasFocus) -> QWidget* {
        if (!hasFocus)
            return nullptr;
        return GlobalShortcutHintTextWidget::destructive(AppLocalizations::current().delete_());
    };
    o.upTraversal = true;
    o.downTraversal = true;
    auto* field = new GlobalTextFieldWidget(o);
    field->setObjectName(QStringLiteral("serialRowField"));
    ScanDetector::takeScansIn(field);
    // The serial number as it is typed now names its row.
    nameRowButton(remove, &AppLocalizations::delete_,
                  [shown = QPointer<GlobalTextFieldWidget>(field)] { return shown ? shown->text() : QString(); });
    line->addWidget(levelWithFieldBox(remove, field));
    line->addWidget(field, 1);
    new FieldShortcutAttachment(row, {{ShortcutsHelper::defined().destructive, [weak, rowId] {
                                           if (auto p = weak.lock()) {
                                               deleteSerialRow(p, rowId);
                                               return true;
                                           }
                                           return false;
                                       }}});
    Q_UNUSED(l);
    return {row, field};
}

void renderSerialList(const std::shared_ptr<MultiSerialParts>& parts)
{
    const AppLocalizations& l = AppLocalizations::current();
    const MultiSerialnumberInputState& s = parts->cubit->state();
    const QList<quint64>& ids = parts->cubit->rowIds();

    // Rows follow the entries by id, so a row keeps its text and focus while others come and go.
    for (auto it = parts->rows.begin(); it != parts->rows.end();) {
        if (!ids.contains(it.key())) {
            if (it->widget)
                it->widget->deleteLater();
            it = parts->rows.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < ids.size(); ++i)
        if (!parts->rows.contains(ids[i]))
            parts->rows.insert(ids[i], makeSerialRow(parts, ids[i], s.serialnumbers[i]));
    if (parts->listColumn) {
        for (int i = int(ids.size()) - 1, at = 0; i >= 0; --i, ++at) {
            QWidget* w = parts->rows[ids[i]].widget;
            parts->listColumn->removeWidget(w);
            parts->listColumn->insertWidget(at, w);
        }
    }
    const auto& check = s.checkAvailabilityState;
    for (int i = 0; i < ids.size(); ++i) {
        GlobalTextFieldWidget* field = parts->rows[ids[i]].field;
        if (!field)
            continue;
        field->setLabel(l.serialNumber() + QStringLiteral(" #") + QString::number(i + 1));
        const bool failedHere = check.isError() && check.error && check.error->index == i;
        field->setErrorText(failedHere ? std::optional<QString>(check.error->errorText) : std::nullopt);
        field->validate();
    }
    if (parts->newLine) {
        std::optional<CheckAvailabilityError> newLineError;
        if (check.isError() && check.error && !check.error->index)
            newLineError = check.error;
        if (newLineError != parts->shownNewLineError) {
            parts->shownNewLineError = newLineError;
            parts->newLine->setErrorText(newLineError ? std::optional<QString>(newLineError->errorText) : std::nullopt);
        }
        parts->newLine->setWorking(check.isInProgress());
    }
    if (parts->confirm) {
        parts->confirm->setText(
            MultiSerialnumberInputDialog::confirmLabel(s.serialnumbers.size(), parts->cubit->item().expectedQuantity));
        parts->confirm->setButtonDisabled(!parts->expectedQuantityAdded());
    }
}

} // namespace

QString MultiSerialnumberInputDialog::confirmLabel(qsizetype count, std::optional<qint64> expectedQuantity)
{
    const AppLocalizations& l = AppLocalizations::current();
    QString figures = QString::number(count);
    if (expectedQuantity)
        figures += u'/' + displayableQuantity(*expectedQuantity / 100 * 100);
    return l.confirm() + QStringLiteral(" (") + figures + u' ' + l.piecesAbbr() + u')';
}

QCoro::Task<std::optional<MultiSerialnumberInputDialogResult>>
MultiSerialnumberInputDialog::open(QWidget* context, WarehouseRepository warehouses,
                                   MultiSerialnumberInputDialogOptions options)
{
    const AppLocalizations& l = AppLocalizations::current();
    SerialnumberItem item;
    item.productUid = options.productUid;
    item.storeUid = options.storeUid;
    item.warehouseUid = options.warehouseUid;
    item.availabilityType = options.availabilityType;
    item.expectedQuantity = options.expectedQuantity;
    item.serialnumbers = options.serialnumbers;
    item.skipAvailabilityCheck = options.skipAvailabilityCheck;
    auto parts = std::make_shared<MultiSerialParts>();
    parts->cubit = MultiSerialnumberInputCubit::create(std::move(item), std::move(warehouses));
    std::weak_ptr<MultiSerialParts> weak = parts;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* newRow = new QWidget;
    auto* newLine = new QHBoxLayout(newRow);
    newLine->setContentsMargins(0, 0, 0, 0);
    newLine->setSpacing(8);
    GlobalTextFieldOptions o;
    o.label = l.serialnumberInputHintText();
    o.autofocus = true;
    o.inputFormatters = {std::make_shared<SerialNoSpacesFormatter>()};
    o.downTraversal = true;
    o.validator = [weak](const QString& text) -> std::optional<QString> {
        auto p = weak.lock();
        if (p && !text.trimmed().isEmpty() && p->cubit->state().isDuplicate(text))
            return AppLocalizations::current().theSerialnumberIsAlreadyAdded();
        return std::nullopt;
    };
    o.onSubmitted = [weak](const QString&) {
        if (auto p = weak.lock())
            addSerialEntry(p);
    };
    o.onChanged = [weak](const QString& text) {
        auto p = weak.lock();
        if (p && p->addButton)
            p->addButton->setButtonDisabled(text.trimmed().isEmpty());
    };
    auto* field = new GlobalTextFieldWidget(o);
    field->setObjectName(QStringLiteral("serialNewLine"));
    ScanDetector::takeScansIn(field);
    newLine->addWidget(field, 1);
    auto* add = GlobalButtonSecondary::submit(
        l.add(),
        [weak] {
            if (auto p = weak.lock())
                addSerialEntry(p);
        },
        {.disabled = true}, false);
    add->setObjectName(QStringLiteral("serialAdd"));
    newLine->addWidget(levelWithFieldBox(add, field));
    column->addWidget(newRow);
    parts->newLine = field;
    parts->addButton = add;

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("serialList"));
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);
    listColumn->addStretch(1);
    auto* listForm = new GlobalFormScope(list);
    auto* scroll = new GlobalSingleChildScrollViewWidget(listForm);
    column->addWidget(scroll, 1);
    parts->list = list;
    parts->listColumn = listColumn;
    parts->listForm = listForm;

    auto* confirm = GlobalButtonPrimary::submit(
        [weak] {
            if (auto p = weak.lock())
                confirmSerialEntries(p);
        },
        {.expandWidth = true});
    confirm->setObjectName(QStringLiteral("serialConfirm"));
    column->addWidget(confirm);
    parts->confirm = confirm;

    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, content);
    GlobalCallbackShortcuts::attach(traversal, GlobalFormShortcuts::bindingsFor({.onSubmit = [weak] {
                                        if (auto p = weak.lock())
                                            confirmSerialEntries(p);
                                    }}));
    GlobalDialogOptions frame;
    frame.dialogTitle = options.productName;
    frame.height = 500;
    auto* dialog = new GlobalDialog(frame, traversal);
    dialog->setObjectName(QStringLiteral("multiSerialnumberInputDialog"));
    parts->dialog = dialog;

    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            renderSerialList(p);
    });
    renderSerialList(parts);

    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(field->editor()));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    parts->cubit->close();
    co_return parts->result;
}

} // namespace tallyra
