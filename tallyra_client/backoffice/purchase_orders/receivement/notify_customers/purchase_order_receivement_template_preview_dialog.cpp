/*
 * Asks the user to confirm a text message before it goes out, and suspends the caller until the
 * dialog is answered. The content is built first, with the customer count on top, the template
 * text in a box and the two buttons below. The buttons close the dialog with a boolean, and that
 * value travels back through the awaited layer to become the result. Nothing is sent from here:
 * the caller acts on the returned answer.
 */
#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_template_preview_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "core/ui/keyboard_traversal.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/content_box.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/rich_text.h"

namespace tallyra {

QCoro::Task<bool> PurchaseOrderReceivementTemplatePreviewDialog::open(const QWidget* context, int count,
                                                                      QList<notify_template::TemplateSpan> spans)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("templatePreview"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* heading = new QLabel(l.notifyCustomersCount(count));
    heading->setObjectName(QStringLiteral("templatePreviewCount"));
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);

    QWidget* text = nullptr;
    // Both branches leave their widget in text, so the object name and the box below apply to
    // either. Without spans the user reads a notice instead of an empty box, and Send stays
    // available.
    if (spans.isEmpty()) {
        auto* none = new QLabel(l.smsTemplateNotAvailable());
        none->setTextFormat(Qt::PlainText);
        text = none;
    } else {
        // The tenant's text is drawn as it is: no part of it is read as mark-up.
        RichTextBuilder b;
        for (const auto& span : spans)
            b.parts.append(span.bold ? SimpleTextSpanItem{span.text, PartStyle::weight(700), {}}
                                     : SimpleRichTextX::normal(span.text));
        text = b.build();
    }
    text->setObjectName(QStringLiteral("templatePreviewText"));
    auto* box = new GlobalContentBoxWidget(text);
    column->addWidget(box);

    // The buttons are created before the dialog they close, so their handlers share a holder that
    // is filled once the frame exists. The QPointer inside turns null when the dialog is
    // destroyed, which makes a late click do nothing.
    auto dialog = std::make_shared<QPointer<GlobalDialog>>();
    ButtonOptions cancelOptions;
    cancelOptions.expandWidth = true;
    auto* cancel = GlobalButtonSecondary::closeOrDismiss(
        l.cancel(),
        [dialog] {
            if (*dialog)
                (*dialog)->pop(QVariant(false));
        },
        cancelOptions);
    cancel->setObjectName(QStringLiteral("templatePreviewCancel"));
    ButtonOptions sendOptions;
    sendOptions.expandWidth = true;
    auto* send = GlobalButtonPrimary::submit(
        [dialog] {
            if (*dialog)
                (*dialog)->pop(QVariant(true));
        },
        sendOptions, l.send());
    send->setObjectName(QStringLiteral("templatePreviewSend"));
    // The two buttons side by side, of equal width, in one traversal list.
    auto* holder = new QWidget;
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(0, 0, 0, 0);
    holderRow->setSpacing(12);
    holderRow->addWidget(cancel, 1);
    holderRow->addWidget(send, 1);
    KeyboardTraversalOptions traversal;
    traversal.handleArrowLeft = true;
    traversal.handleArrowRight = true;
    column->addWidget(new GlobalKeyboardTraversalWidget(traversal, holder));

    GlobalDialogOptions o;
    o.dialogTitle = l.sms();
    o.width = 520;
    auto* frame = new GlobalDialog(std::move(o), content);
    *dialog = frame;
    frame->setObjectName(QStringLiteral("templatePreviewDialog"));
    DialogLayer* layer = frame->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(send));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> answer = co_await std::move(waiting);
    // A layer that closes without an answer counts as a refusal, just like Cancel; true needs an
    // explicit Send.
    co_return answer && answer->toBool();
}

} // namespace tallyra
