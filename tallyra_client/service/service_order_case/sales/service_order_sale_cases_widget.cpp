/*
 * Draws the linked cases as a row or column of links, opens a clicked case and has the list reread
 * once that case has changed. The widget keeps no case data of its own: it rebuilds its body from
 * the cubit's state on each change signal, and it starts the first read after it is first shown.
 * Focus nodes are kept per case uid and outlive the links, so the keyboard focus can be handed on
 * when an opened case leaves the list. Two free coroutines do the opening: one serves the links,
 * the other is a shortcut that works without the widget.
 */
#include "service/service_order_case/sales/service_order_sale_cases_widget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QTimer>

#include "core/extensions/view_context_extensions.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"
#include "widgets/flow_layout.h"
#include "widgets/input_dialogs.h"
#include "widgets/loading_overlay.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kServiceGlyph = 0xE869;

QString headingOf(const ServiceOrderSaleCase& c)
{
    return AppLocalizations::current().serviceOrderCaseHeading(c.link.serviceNumber);
}

// Resumes the caller on a later turn of the event loop. The timer hangs on the application object
// and not on a view, so it still fires when the view dies meanwhile, and the caller then reaches
// its own check.
QCoro::Task<void> endOfFrame()
{
    Completer<bool> done;
    QTimer::singleShot(0, QCoreApplication::instance(), [done] { done.complete(true); });
    co_await done;
}

} // namespace

ServiceOrderSaleCasesWidget::ServiceOrderSaleCasesWidget(std::shared_ptr<ServiceOrderSaleCasesCubit> cubit,
                                                         ServiceOrderCaseRepositories repositories,
                                                         ServiceOrderSaleCasesWidgetOptions options, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_repositories(std::move(repositories)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("serviceOrderSaleCases"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_options.hint)
        m_options.hint->setParent(this);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderSaleCasesWidget::render);
    // The cubit may already hold cases, so the body is drawn without waiting for a change.
    render();
}

ServiceOrderSaleCasesWidget::~ServiceOrderSaleCasesWidget()
{
    // The QWidget destructor deletes the links after this body has run, so the nodes let go of
    // them here first.
    for (FocusNode* node : std::as_const(m_nodes)) {
        node->attach(nullptr);
        node->deleteLater();
    }
}

void ServiceOrderSaleCasesWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // Set before the timer fires, so a second show event in the same turn cannot queue another
    // first read.
    m_started = true;
    // The first read starts after the first frame, while the list is still shown.
    QPointer<ServiceOrderSaleCasesWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            spawn(self->m_cubit->onInit(), QStringLiteral("ServiceOrderSaleCases.init"));
    });
}

FocusNode* ServiceOrderSaleCasesWidget::nodeOf(const QString& serviceOrderUid)
{
    // The reference points into the hash, where operator[] has put a null pointer for a new uid,
    // so the assignment below stores the node without a second lookup.
    FocusNode*& node = m_nodes[serviceOrderUid];
    if (!node) {
        node = new FocusNode(this);
        node->setObjectName(QStringLiteral("ServiceOrderSaleCaseOpen ") + serviceOrderUid);
    }
    return node;
}

QWidget* ServiceOrderSaleCasesWidget::linkOf(const QString& serviceOrderUid) const
{
    return m_links.value(serviceOrderUid).data();
}

// Rebuilds the whole body instead of patching it, in a fixed order: rescue the hint, note the
// focused link, delete the old body, build and place the entries, show them, give the focus back.
// After an earlier render the hint sits inside the old body, so without the move back to this
// widget it would be deleted with it.
void ServiceOrderSaleCasesWidget::render()
{
    if (m_options.hint)
        m_options.hint->setParent(this);
    // A link keeps the focus across a rebuild; one that went is remembered for the open below.
    QString focusedUid;
    for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
        if (it.value() && it.value()->hasFocus())
            focusedUid = it.key();
    delete m_body;
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    m_links.clear();
    m_muted.clear();
    const ColorTheme& colors = BuildContextX::colorTheme(this, false);
    const TextTheme& texts = BuildContextX::textTheme(this, false);
    const ServiceOrderSaleCasesState& s = m_cubit->state();

    // Builds a row without a parent; the layout made on m_body further down adopts it.
    const auto mutedLine = [&](const QString& text) {
        m_muted << text;
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(new SymbolIconView(kServiceGlyph, 20, colors.textMedium));
        auto* label = new GlobalElidedLabel(text, texts.bodyMedium.withColor(colors.textMedium));
        label->setObjectName(QStringLiteral("serviceOrderSaleCasesMuted"));
        label->setMaximumWidth(320);
        h->addWidget(label);
        return row;
    };

    QList<QWidget*> entries;
    // A failed read shows its message in place of the list. A failed reread keeps the cases on
    // show and adds its message as the last entry. With neither error nor data, the entries stay
    // empty.
    if (s.cases.isError()) {
        entries << mutedLine(s.cases.error.value_or(QString()));
    } else if (s.cases.data && !s.cases.data->isEmpty()) {
        QPointer<ServiceOrderSaleCasesWidget> self(this);
        for (const ServiceOrderSaleCase& c : *s.cases.data) {
            const QString uid = c.link.serviceOrderUid;
            if (m_cubit->isOpenInStack(c)) {
                // Already open underneath: shown, not opened again.
                auto* row = new QWidget;
                auto* h = new QHBoxLayout(row);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(4);
                h->addWidget(new SymbolIconView(kServiceGlyph, 20, colors.textHigh));
                auto* label = new GlobalElidedLabel(headingOf(c), texts.labelLarge.withColor(colors.textHigh));
                label->setObjectName(QStringLiteral("serviceOrderSaleCaseOpenBelow"));
                h->addWidget(label);
                entries << row;
                // No link is recorded for this uid, so linkOf() returns null and openCase() has to
                // pass the case over as a focus target.
                continue;
            }
            ButtonOptions o;
            o.symbol = kServiceGlyph;
            // The handler copies the case because c refers into the cubit's list, which a reread
            // can replace.
            auto* link = new GlobalButton(
                GlobalButtonKind::text, headingOf(c),
                [self, c] {
                    if (self)
                        spawn(self->openCase(c), QStringLiteral("ServiceOrderSaleCases.open"));
                },
                o);
            link->setObjectName(QStringLiteral("serviceOrderSaleCase_") + uid);
            if (m_options.excludesFocus)
                link->setFocusPolicy(Qt::NoFocus);
            else
                nodeOf(uid)->attach(link);
            m_links.insert(uid, link);
            entries << link;
        }
        if (s.reread.isError())
            entries << mutedLine(s.reread.error.value_or(QString()));
    }

    if (entries.isEmpty()) {
        if (m_options.hint)
            m_options.hint->hide();
        m_body->hide();
        if (!focusedUid.isEmpty())
            m_focusLostFrom = focusedUid;
        return;
    }
    // The hint stands right after the first entry.
    if (m_options.hint) {
        // The first entry and the hint share one wrapper that takes the entry's place, so the flow
        // layout cannot put them on different lines. setParent() hides a widget, hence the
        // explicit show().
        auto* first = new QWidget;
        auto* h = new QHBoxLayout(first);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(entries.first(), 0, Qt::AlignVCenter);
        m_options.hint->setParent(first);
        h->addWidget(m_options.hint, 0, Qt::AlignVCenter);
        m_options.hint->show();
        h->addStretch(1);
        entries.first() = first;
    }
    if (m_options.axis == Qt::Horizontal) {
        auto* flow = new FlowLayout(m_body, 16, 4);
        for (QWidget* e : entries)
            flow->addWidget(e);
    } else {
        auto* column = new QVBoxLayout(m_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        for (QWidget* e : entries)
            column->addWidget(e, 0, Qt::AlignLeft);
    }
    // Shown before the focus is handed back, because a widget that is not visible cannot take the
    // focus at once.
    m_body->show();
    if (!focusedUid.isEmpty()) {
        if (QWidget* link = linkOf(focusedUid))
            link->setFocus(Qt::OtherFocusReason);
        else
            m_focusLostFrom = focusedUid;
    }
}

QCoro::Task<void> ServiceOrderSaleCasesWidget::openCase(ServiceOrderSaleCase saleCase)
{
    QPointer<ServiceOrderSaleCasesWidget> self(this);
    std::shared_ptr<ServiceOrderSaleCasesCubit> cubit = m_cubit;
    // Copied before the wait: once the opened case has left the list, its old neighbours can be
    // told only from the old order.
    const QList<ServiceOrderSaleCase> before = cubit->state().cases.data.value_or(QList<ServiceOrderSaleCase>{});
    const QString uid = saleCase.link.serviceOrderUid;
    auto opening = onOpenServiceOrderSaleCase(this, cubit, saleCase, m_repositories, m_options.opener);
    co_await std::move(opening);
    if (!self || !self->isVisible())
        co_return;
    FocusNode* node = self->m_nodes.value(uid);
    const QList<ServiceOrderSaleCase> now = cubit->state().cases.data.value_or(QList<ServiceOrderSaleCase>{});
    const auto listed = [&now](const QString& u) {
        return std::any_of(now.cbegin(), now.cend(),
                           [&u](const ServiceOrderSaleCase& c) { return c.link.serviceOrderUid == u; });
    };
    // The focus moves only if this case's link had it, seen through its node or through the uid
    // that render() noted when the link went. The note is used up here even when it names another
    // case.
    const bool hadFocus = (node && node->hasFocus()) || self->m_focusLostFrom == uid;
    self->m_focusLostFrom.clear();
    if (!hadFocus || listed(uid))
        co_return;
    // The opened case is gone from the list: the next case after it, else the last one.
    QString target;
    // With A, B, C before and B opened and gone, the walk passes B and takes C. If C was the
    // opened one, nothing follows it and the fallback below takes B, now the last case.
    bool after = false;
    for (const ServiceOrderSaleCase& c : before) {
        if (c.link.serviceOrderUid == uid) {
            after = true;
            continue;
        }
        if (after && listed(c.link.serviceOrderUid) && !cubit->isOpenInStack(c)) {
            target = c.link.serviceOrderUid;
            break;
        }
    }
    if (target.isEmpty()) {
        for (auto it = now.crbegin(); it != now.crend(); ++it)
            if (!cubit->isOpenInStack(*it)) {
                target = it->link.serviceOrderUid;
                break;
            }
    }
    if (!target.isEmpty())
        if (QWidget* link = self->linkOf(target))
            link->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<bool> onOpenServiceOrderSaleCase(QWidget* context, std::shared_ptr<ServiceOrderSaleCasesCubit> cubit,
                                             ServiceOrderSaleCase saleCase, ServiceOrderCaseRepositories repositories,
                                             ServiceOrderCaseOpener opener)
{
    auto opening = onOpenServiceOrder(context, std::move(repositories), saleCase.link.serviceOrderUid,
                                      cubit->opensServiceOrdersReadOnly(), std::move(opener));
    const bool changed = co_await std::move(opening);
    // The callback runs before the reread, and the reread is awaited, so openCase() compares the
    // lists only after it has ended.
    if (changed) {
        if (cubit->onServiceOrderChanged())
            cubit->onServiceOrderChanged()();
        if (!cubit->isClosed()) {
            auto rereading = cubit->onReread();
            co_await std::move(rereading);
        }
    }
    co_return changed;
}

QCoro::Task<void> onOpenServiceOrderSaleBilledCase(QWidget* context, std::shared_ptr<ServiceOrderSaleCasesCubit> cubit,
                                                   ServiceOrderCaseRepositories repositories,
                                                   ServiceOrderCaseOpener opener)
{
    QPointer<QWidget> view(context);
    AsyncData<QList<ServiceOrderSaleCase>> cases;
    {
        // The hold ends with this block, so the overlay is released before a banner or the pick
        // dialog appears. It is taken only when no cases are held yet.
        LoadingOverlayHold hold;
        if (!cubit->state().cases.data)
            if (GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(context))
                hold = overlay->hold();
        auto reading = cubit->heldOrReadCases();
        cases = co_await std::move(reading);
    }
    if (!view)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    if (cases.isError()) {
        const QString text = cases.error.value_or(QString());
        GlobalBanner::showErrorBanner(text.isEmpty() ? l.somethingWentWrong() : text);
        co_return;
    }
    const QList<ServiceOrderSaleCase> list = cases.data.value_or(QList<ServiceOrderSaleCase>{});
    if (list.isEmpty())
        co_return;
    QString uid = list.first().link.serviceOrderUid;
    if (list.size() > 1) {
        QList<GlobalOptionsDialogItem<QString>> items;
        for (const ServiceOrderSaleCase& c : list)
            items.append({c.link.serviceOrderUid, l.serviceIntakeOpenCase(c.link.serviceNumber)});
        items.append(GlobalOptionsDialogItem<QString>::cancel());
        auto picking = GlobalOptionsDialog::open<QString>(view.data(), items, l.serviceMenuServiceOrders());
        const std::optional<QString> picked = co_await std::move(picking);
        if (!picked || !view)
            co_return;
        // Lets a turn of the event loop pass between the pick dialog and the case dialog on the
        // same view.
        auto waiting = endOfFrame();
        co_await std::move(waiting);
        if (!view)
            co_return;
        uid = *picked;
    }
    // Read-only is fixed to true here, whatever the cubit's own setting says.
    auto opening = onOpenServiceOrder(view.data(), std::move(repositories), uid, true, std::move(opener));
    co_await std::move(opening);
}

} // namespace tallyra
