/*
 * These functions hold the view rules of a return: text wrapped for narrow display, the position
 * of a status on the progress stepper, and the follow-up actions with their labels. They keep no
 * state between calls and can run in any order. The step number comes from the same list the
 * stepper shows, so changing that list moves both together. The labels are read from the current
 * localization at each call.
 */
#include "backoffice/rma_orders/rma_order_open/rules/rma_order_view_rules.h"

#include <QStringList>

#include "l10n/app_localizations.h"

namespace tallyra {

QString splitStringIntoLines(const QString& text)
{
    if (text.isEmpty())
        return text;
    // The width is a target and not a hard limit, as a word that crosses it is finished on its
    // line when a space follows.
    constexpr qsizetype kWidth = 20;
    const qsizetype end = text.size();
    QStringList lines;
    qsizetype start = 0;
    while (start < end) {
        qsizetype cut = start + kWidth;
        qsizetype next = end;
        QString line;
        if (cut >= end) {
            line = text.mid(start);
        } else {
            // Column 20 falls inside a word here, so the cut moves on to the next space. With a
            // 5-letter word starting at index 18, the cut goes from 20 to 23 and the line has 23
            // characters.
            if (text.at(cut) != u' ' && text.at(cut - 1) != u' ') {
                const qsizetype space = text.indexOf(u' ', cut);
                if (space >= 0)
                    cut = space;
            }
            const qsizetype lastSpace = text.lastIndexOf(u' ', cut);
            // A space at the start itself does not count as a break, as it would give an empty
            // line.
            if (lastSpace > start) {
                line = text.mid(start, lastSpace - start);
                next = lastSpace + 1;
            } else {
                // Without a usable space the text is cut at the width and nothing is dropped: 45
                // letters in one word become lines of 20, 20 and 5.
                line = text.mid(start, cut - start);
                next = cut;
            }
        }
        lines.append(line.trimmed());
        start = next;
    }
    return lines.join(u'\n').trimmed();
}

QList<RMAOrderStatusResponseENUM> rmaOrderProgressSteps()
{
    return {RMAOrderStatusResponseENUM::new_, RMAOrderStatusResponseENUM::waitingForApproval,
            RMAOrderStatusResponseENUM::sentToSupplier, RMAOrderStatusResponseENUM::complete};
}

int rmaOrderProgressStepOf(RMAOrderStatusResponseENUM status) { return int(rmaOrderProgressSteps().indexOf(status)); }

QString label(RMAOrderContinueActionENUM action)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (action) {
    case RMAOrderContinueActionENUM::close:
        return l.saveAndClose();
    case RMAOrderContinueActionENUM::sendForApproval:
        return l.rmaOrderSendToApprovalActionLabel();
    case RMAOrderContinueActionENUM::sendToSupplier:
        return l.sendToSupplier();
    case RMAOrderContinueActionENUM::setAsDeclined:
        return l.rmaOrderSetAsDeclinedActionLabel();
    case RMAOrderContinueActionENUM::adjustStock:
        return l.rmaOrderAdjustStockActionLabel();
    case RMAOrderContinueActionENUM::setAsComplete:
        return l.rmaOrderSetAsCompleteActionLabel();
    }
    return {};
}

QList<RMAOrderContinueActionENUM> rmaOrderContinueActionsOf(RMAOrderStatusResponseENUM status)
{
    using A = RMAOrderContinueActionENUM;
    switch (status) {
    case RMAOrderStatusResponseENUM::new_:
        return {A::close, A::sendForApproval};
    case RMAOrderStatusResponseENUM::waitingForApproval:
        return {A::close, A::sendToSupplier, A::setAsDeclined};
    case RMAOrderStatusResponseENUM::sentToSupplier:
        return {A::close, A::adjustStock, A::setAsComplete};
    // Statuses without actions of their own, complete among them, can only be closed.
    default:
        return {A::close};
    }
}

} // namespace tallyra
