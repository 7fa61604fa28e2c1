#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <qcoro/qcorotask.h>

#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

// Opens a filter's content in the filter sheet: its submit closes the sheet, its reset calls
// `reset` on the content, and `initialFocus` takes the focus when the sheet shows; `extraButton`
// stands between submit and reset. Resolves when the sheet has closed.
template <class Content>
QCoro::Task<void> openFilterSheet(QWidget* context, Content* content, void (Content::*reset)(), int resultCount,
                                  QString objectName, QWidget* initialFocus, QWidget* extraButton = nullptr)
{
    QPointer<Content> guarded = content;
    auto frameRef = std::make_shared<QPointer<GlobalFilterDialog>>();
    GlobalFilterDialogArgs args;
    args.resultCount = resultCount;
    args.child = content;
    args.extraButton = extraButton;
    args.onSubmit = [frameRef] {
        if (*frameRef)
            (*frameRef)->pop();
    };
    args.onReset = [guarded, reset] {
        if (guarded)
            (guarded.data()->*reset)();
    };
    auto* frame = new GlobalFilterDialog(std::move(args));
    if (!objectName.isEmpty())
        frame->setObjectName(objectName);
    *frameRef = frame;
    content->setFrame(frame);
    DialogLayer* layer = frame->makeLayer();
    if (initialFocus)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(initialFocus));
    co_await openLayer(context, layer);
}

} // namespace tallyra
