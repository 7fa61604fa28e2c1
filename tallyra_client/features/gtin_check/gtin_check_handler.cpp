/*
 * Registers a widget with the check service and answers the requests it is active for by opening
 * the dialog and handing the answer back under the request's id.
 */
#include "features/gtin_check/gtin_check_handler.h"

#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "features/gtin_check/gtin_check_dialog.h"
#include "features/gtin_check/gtin_check_service.h"

namespace tallyra {

namespace {
QCoro::Task<void> answerGtinCheck(QWidget* context, GtinCheckService* service, quint64 requestId, OrderItem line)
{
    auto dialog = GtinCheckDialog::open(context, std::move(line));
    const std::optional<bool> answer = co_await std::move(dialog);
    // An empty answer is passed on too: the service moves to the next check only when the front
    // one is answered.
    service->provideResult(requestId, answer);
}
} // namespace

GtinCheckHandler::GtinCheckHandler(QWidget* child, QWidget* parent)
    : QWidget(parent), m_service(&GtinCheckService::instance()), m_child(child)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (child)
        column->addWidget(child);
    m_service->registerHandler(this);
    connect(m_service, &GtinCheckService::checkRequested, this, &GtinCheckHandler::onCheckRequested);
}

GtinCheckHandler::~GtinCheckHandler() { m_service->unregisterHandler(this); }

void GtinCheckHandler::onCheckRequested(const GtinCheckRequest& request)
{
    // The signal reaches each connected handler, and this test keeps one check from opening
    // several dialogs.
    if (!m_service->isActiveHandler(this))
        return;
    spawn(answerGtinCheck(this, m_service, request.id, request.line), QStringLiteral("GtinCheckHandler"));
}

} // namespace tallyra
