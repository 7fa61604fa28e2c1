/*
 * Groups the suggested products of a case's job types and lists them as rows that add a product
 * when pressed. Groups given to setGroups are kept, and when they differ from the last ones their
 * products are requested from the parts cubit. Answers come back through the cubit's changed
 * signal, which runs render again. There a text of all that would be drawn is compared with the
 * previous one, and the rows are rebuilt as a whole only on a difference. A press runs the add
 * callback in a coroutine and then gives the focus back to the row or to the fallback widget.
 */
#include "service/service_order_case/parts/service_order_case_suggested_products.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "data/models/service/service_order.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/list_tiles.h"
#include "widgets/working_indicator.h"

namespace tallyra {

// Groups come in the order of the references, not of the job types. A reference is passed over
// when its job type is unknown, suggests nothing or already has its group.
QList<ServiceOrderCaseSuggestionGroup> serviceOrderCaseSuggestionGroups(const QList<ServiceJobTypeRef>& references,
                                                                        const QList<ServiceJobType>& jobTypes)
{
    // Of two job types with one uid the later counts.
    QHash<QString, ServiceJobType> byUid;
    for (const ServiceJobType& t : jobTypes)
        byUid.insert(t.serviceJobTypeUid, t);
    QList<ServiceOrderCaseSuggestionGroup> groups;
    QSet<QString> grouped;
    // Shared by all groups, so a product stays with the first one. If job type A suggests p1 and
    // p2, and B suggests p2 and p3, B's group holds p3 alone; were B to suggest only p2, it would
    // get no group.
    QSet<QString> taken;
    for (const ServiceJobTypeRef& ref : references) {
        const auto it = byUid.constFind(ref.serviceJobTypeUid);
        if (it == byUid.constEnd() || it->suggestedProducts.isEmpty() || grouped.contains(ref.serviceJobTypeUid))
            continue;
        grouped.insert(ref.serviceJobTypeUid);
        QList<ServiceJobTypeSuggestedProduct> products;
        for (const ServiceJobTypeSuggestedProduct& p : it->suggestedProducts) {
            if (taken.contains(p.productUid))
                continue;
            taken.insert(p.productUid);
            products.append(p);
        }
        if (products.isEmpty())
            continue;
        // The name stored on the case goes first; the job type's current name only fills in for an
        // empty one.
        groups.append({ref.serviceJobTypeUid, ref.name.isEmpty() ? it->name : ref.name, products});
    }
    return groups;
}

QList<ServiceOrderCaseSuggestionGroup>
serviceOrderCaseSuggestionGroupsOf(const ServiceOrder& serviceOrder, const AsyncData<QList<ServiceJobType>>& jobTypes)
{
    // Data held while the read is not complete gives no groups either.
    if (!jobTypes.isComplete() || !jobTypes.data)
        return {};
    return serviceOrderCaseSuggestionGroups(serviceOrder.serviceJobTypes, *jobTypes.data);
}

QList<QString> serviceOrderCaseSuggestedProductUids(const QList<ServiceOrderCaseSuggestionGroup>& groups)
{
    QList<QString> uids;
    // Groups built above already hold a product once, but this takes groups from elsewhere too, so
    // repeats are dropped here as well.
    for (const auto& g : groups)
        for (const auto& p : g.products)
            if (!uids.contains(p.productUid))
                uids.append(p.productUid);
    return uids;
}

ServiceOrderCaseSuggestedProductsWidget::ServiceOrderCaseSuggestedProductsWidget(
    std::shared_ptr<ServiceOrderCasePartsCubit> parts, std::function<QCoro::Task<bool>(QString productUid)> onAdd,
    QWidget* fallbackFocus, QWidget* parent)
    : QWidget(parent), m_parts(std::move(parts)), m_onAdd(std::move(onAdd)), m_fallback(fallbackFocus)
{
    setObjectName(QStringLiteral("ServiceOrderCaseSuggestedProducts"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // With this widget as the context the connection ends when the widget does, though the cubit
    // is shared and may live on.
    connect(m_parts.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

void ServiceOrderCaseSuggestedProductsWidget::setGroups(QList<ServiceOrderCaseSuggestionGroup> groups)
{
    // Compared before the move, which overwrites the old groups. Equal groups ask for no new read,
    // so a parent may pass its groups again on every update.
    const bool changed = !(groups == m_groups);
    m_groups = std::move(groups);
    if (changed)
        spawn(m_parts->onSuggestedProductsNeeded(serviceOrderCaseSuggestedProductUids(m_groups)),
              QStringLiteral("ServiceOrderCaseSuggestedProducts"));
    render();
}

QWidget* ServiceOrderCaseSuggestedProductsWidget::row(const QString& rowKey) const
{
    return m_rows.value(rowKey).data();
}

void ServiceOrderCaseSuggestedProductsWidget::render()
{
    const ServiceOrderCasePartsState& s = m_parts->state();
    // Only what the view shows decides whether it is built again.
    QString shape;
    // The text carries a mark for each state of a product: its name once read, "-" when read but
    // not found, "!" with an error, "*" while its own read runs. Product p1 without a note goes
    // from "p1=:;" to "p1=:Belt;" when Belt arrives. A newly drawn value must be added here too,
    // or its change will not show.
    for (const auto& g : m_groups) {
        shape += g.serviceJobTypeUid + u'|' + g.label + u'|';
        for (const auto& p : g.products) {
            shape += p.productUid + u'=' + p.note + u':';
            if (s.suggestedProducts.contains(p.productUid))
                shape += s.suggestedProducts.value(p.productUid) ? s.suggestedProducts.value(p.productUid)->name
                                                                 : QStringLiteral("-");
            if (s.suggestedProductErrors.contains(p.productUid))
                shape += u'!' + s.suggestedProductErrors.value(p.productUid);
            if (s.productRead.isInProgressWithSubject(p.productUid))
                shape += u'*';
            shape += u';';
        }
    }
    // Without groups the first text is empty, like the initial m_shape; the check on m_content
    // lets that first build through.
    if (m_content && shape == m_shape)
        return;
    m_shape = shape;
    // Looked up before the old content is hidden, since hiding a widget takes the focus from it.
    QString focusedKey;
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it)
        if (it.value() && (it.value()->hasFocus() || it.value()->isAncestorOf(QApplication::focusWidget())))
            focusedKey = it.key();
    if (m_content) {
        // Gone after the frame, so that nothing still uses its rows.
        m_content->hide();
        m_content->deleteLater();
    }
    QHash<QString, QPointer<QWidget>> rows;
    m_shownGroups.clear();
    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 12);
    content->setSpacing(12);
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    for (const auto& g : m_groups) {
        // A group waits until each of its products has an answer or an error, so its rows appear
        // together. With two of three products read, nothing of the group is shown yet.
        bool settled = true;
        for (const auto& p : g.products)
            settled = settled
                && (s.suggestedProducts.contains(p.productUid) || s.suggestedProductErrors.contains(p.productUid));
        if (!settled)
            continue;
        m_shownGroups.append(g.serviceJobTypeUid);
        auto* group = new QWidget;
        auto* groupColumn = new QVBoxLayout(group);
        groupColumn->setContentsMargins(0, 0, 0, 0);
        groupColumn->setSpacing(4);
        auto* heading = new QLabel(l.serviceOrderCaseSuggestedForJobType(g.label));
        heading->setTextFormat(Qt::PlainText);
        ControlStyles::label(heading, ControlText::body, palette.textHint);
        QFont f = heading->font();
        f.setWeight(QFont::DemiBold);
        heading->setFont(f);
        groupColumn->addWidget(heading);
        // Products without a row are summed up below the rows: one line however many are missing,
        // and one with the first error met. An error counts before a product that was read.
        bool missing = false;
        QString failure;
        for (const auto& p : g.products) {
            if (s.suggestedProductErrors.contains(p.productUid)) {
                if (failure.isEmpty())
                    failure = s.suggestedProductErrors.value(p.productUid);
                continue;
            }
            const std::optional<Product> product = s.suggestedProducts.value(p.productUid);
            if (!product) {
                missing = true;
                continue;
            }
            const QString key = g.serviceJobTypeUid + u'/' + p.productUid;
            GlobalListTileOptions o;
            o.icon = 0xE145;
            o.title = product->name;
            o.dense = true;
            const QString note = p.note.trimmed();
            if (!note.isEmpty()) {
                auto* sub = new QLabel(note);
                sub->setTextFormat(Qt::PlainText);
                ControlStyles::label(sub, ControlText::small, palette.textHint);
                o.subtitle = sub;
            }
            if (s.productRead.isInProgressWithSubject(p.productUid))
                o.trailing = new GlobalWorkingIndicatorWidget(16);
            // Copied because the handler outlives this loop, and setGroups may replace the groups
            // that p refers to.
            const QString productUid = p.productUid;
            o.onTap = [this, key, productUid] { onRowPressed(key, productUid); };
            auto* tile = new GlobalListTileWidget(std::move(o));
            tile->setObjectName(QStringLiteral("ServiceOrderCaseSuggestedProduct/") + key);
            groupColumn->addWidget(tile);
            rows.insert(key, tile);
        }
        if (missing)
            groupColumn->addWidget(new ServiceOrderIntakeCautionLineWidget(l.serviceOrderCaseSuggestedProductMissing(),
                                                                           palette.textHint, ViewGlyph::info));
        if (!failure.isEmpty())
            groupColumn->addWidget(
                new ServiceOrderIntakeCautionLineWidget(failure, destructiveRed(), ViewGlyph::warning));
        content->addWidget(group);
    }
    m_rows = rows;
    m_column->addWidget(m_content);
    // Without a shown group the view takes no room.
    setVisible(!m_shownGroups.isEmpty());
    // The rebuilt row with the same key takes the focus over, so keyboard use goes on where it
    // was. If that row is gone by the time the timer fires, the fallback gets it.
    if (!focusedKey.isEmpty()) {
        QPointer<QWidget> again = m_rows.value(focusedKey);
        QPointer<QWidget> fallback = m_fallback;
        QTimer::singleShot(0, this, [again, fallback] {
            if (again)
                again->setFocus(Qt::OtherFocusReason);
            else if (fallback)
                fallback->setFocus(Qt::OtherFocusReason);
        });
    }
}

void ServiceOrderCaseSuggestedProductsWidget::onRowPressed(QString rowKey, QString productUid)
{
    // One press at a time: an add or a product read under way, even for another product, makes
    // this press do nothing.
    const ServiceOrderCasePartsState& s = m_parts->state();
    if (s.addWrite.isInProgress() || s.productRead.isInProgress() || !m_onAdd)
        return;
    QPointer<ServiceOrderCaseSuggestedProductsWidget> self(this);
    auto onAdd = m_onAdd;
    // The lambda captures nothing and takes all it needs as parameters, which are copied into the
    // coroutine's frame. Captures would be lost with the temporary lambda at the first suspension.
    // The callback's copy also lets the add finish when the widget is destroyed meanwhile.
    spawn(
        [](QPointer<ServiceOrderCaseSuggestedProductsWidget> self, std::function<QCoro::Task<bool>(QString)> onAdd,
           QString rowKey, QString productUid) -> QCoro::Task<void> {
            auto adding = onAdd(productUid);
            co_await std::move(adding);
            if (!self)
                co_return;
            // The focus returns whether or not a line was written. The row is looked up by key
            // because the add may have rebuilt the rows, and one that is hidden cannot take the
            // focus.
            QTimer::singleShot(0, self.data(), [self, rowKey] {
                if (!self)
                    return;
                if (QWidget* again = self->row(rowKey); again && again->isVisible())
                    again->setFocus(Qt::OtherFocusReason);
                else if (self->m_fallback)
                    self->m_fallback->setFocus(Qt::OtherFocusReason);
            });
        }(self, onAdd, rowKey, productUid),
        QStringLiteral("ServiceOrderCaseSuggestedProducts"));
}

} // namespace tallyra
