#include "features/till/till_cubit_listener.h"

#include <QPointer>
#include <QVBoxLayout>

#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "features/till/till_operation_listener.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

TillCubitListener::TillCubitListener(const TillContext& till, QWidget* child, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
    auto showError = [](const QString& e) { TillOperationListener::showError(e); };
    new TillOperationListener(this, till.cubit.get(), [c = till.cubit] { return c->state().openCashdrawerState; },
                              {.onComplete = {}, .onError = showError});
    QPointer<TillCubitListener> self(this);
    new TillOperationListener(this, till.cubit.get(), [c = till.cubit] { return c->state().closeTillState; },
                              {.onComplete =
                                   [self, c = till.cubit] {
                                       GlobalBanner::showSuccessBanner(tillClosedBannerText(c->state()));
                                       if (!self || !self->m_dialog)
                                           return;
                                       DialogLayer* top = DialogHost::of(self)->top();
                                       if (top && top->isAncestorOf(self))
                                           self->m_dialog->pop();
                                   },
                               .onError = showError});
}

} // namespace tallyra
