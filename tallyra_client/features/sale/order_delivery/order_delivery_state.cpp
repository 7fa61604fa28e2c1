/*
 * Works out what one delivery tile means for an order: which lines it holds after the pending
 * move, which warehouse they come from, whether the tile may be submitted and which save steps
 * follow. TileCheck answers the rules; it points into one OrderDeliveryState and caches what
 * several rules read. Public methods that need it build one over *this and drop it on return, so
 * no cache outlives a call or sees a later edit. The warehouse rules build on
 * deliveryLinesAfterChange() and warehouseOfItem(), and saveSteps() reduces the answers to flags
 * that saveStepsFor() puts in order. State is read, not changed: withInitialWarehouse() returns a
 * copy.
 */
#include "features/sale/order_delivery/order_delivery_state.h"

#include <algorithm>

namespace tallyra {

namespace {

// A linear scan, which is cheap enough for one question; LineUidLookup covers repeated ones.
bool containsLine(const QList<OrderItem>& lines, const QString& orderItemUid)
{
    return std::any_of(lines.begin(), lines.end(), [&](const OrderItem& l) { return l.orderItemUid == orderItemUid; });
}

QSet<QString> lineUidSet(const QList<OrderItem>& lines)
{
    QSet<QString> out;
    for (const OrderItem& l : lines)
        out.insert(l.orderItemUid);
    return out;
}

} // namespace

bool isServiceOrFreightServiceLine(const OrderItem& line) { return line.isService() || line.isFreightService(); }

// The order of orderItems is kept. deliveryLinesAfterChange() repeats this filter on pointers, so
// a change to the rule belongs in both places, or the lines shown before and after a move would
// follow different rules.
QList<OrderItem> productItemsOnDelivery(const QString& deliveryUid, const QString& freightOrderItemUid,
                                        const QList<OrderItem>& orderItems)
{
    QList<OrderItem> out;
    for (const OrderItem& l : orderItems)
        if (l.deliveryUid == deliveryUid && l.orderItemUid != freightOrderItemUid && !isServiceOrFreightServiceLine(l))
            out.append(l);
    return out;
}

namespace {

// The lines the delivery holds after the move, pointing into the state: the tile's rules read them
// several times for every check, and copying whole lines each time was most of a check's cost.
QList<const OrderItem*> deliveryLinesAfterChange(const OrderDeliveryState& s)
{
    // The pointers lead into s.sharedData.order.items and s.move.itemsToPutOn, so the result is
    // valid only while the state lives and those lists stay unmodified.
    QList<const OrderItem*> on;
    if (s.delivery) {
        const QString& deliveryUid = s.delivery->delivery.deliveryUid;
        const QString& freightUid = s.delivery->delivery.shipping.freightOrderItemUid;
        for (const OrderItem& l : s.sharedData.order.items)
            if (l.deliveryUid == deliveryUid && l.orderItemUid != freightUid && !isServiceOrFreightServiceLine(l))
                on.append(&l);
    }
    const QSet<QString> takeOff = lineUidSet(s.move.itemsToTakeOff);
    QList<const OrderItem*> out;
    out.reserve(on.size() + s.move.itemsToPutOn.size());
    // Holds every line now on the delivery, including those about to be taken off. A line already
    // here is therefore not added again from itemsToPutOn: with A and B on the delivery, B taken
    // off and B and C put on, the result is A, C.
    QSet<QString> onUids;
    onUids.reserve(on.size());
    for (const OrderItem* l : on) {
        onUids.insert(l->orderItemUid);
        if (!takeOff.contains(l->orderItemUid))
            out.append(l);
    }
    // Joining lines come after the remaining ones and skip the product filter used above. For a
    // new tile the first list is empty, so these are all the lines it gets.
    for (const OrderItem& l : s.move.itemsToPutOn)
        if (!onUids.contains(l.orderItemUid))
            out.append(&l);
    return out;
}

bool isServiceLink(OrderLinkTypeResponseENUM type)
{
    return type == OrderLinkTypeResponseENUM::service || type == OrderLinkTypeResponseENUM::freightService;
}

// Service lines by the uid of the main line they are linked to as its service or freight service:
// a line can only be a chosen service of the main line it is linked to.
QHash<QString, QList<const OrderItem*>> serviceLinesByMainLine(const QList<OrderItem>& orderItems)
{
    QHash<QString, QList<const OrderItem*>> out;
    for (const OrderItem& l : orderItems)
        for (const OrderLinkType& link : l.orderLinks)
            if (isServiceLink(link.type))
                out[link.orderItemUid].append(&l);
    return out;
}

// Finds service lines in two passes over links that run in opposite directions: main lines name
// their services through hasService or hasFreightService, and service lines name their main line
// through service or freightService. LineOf turns an entry into an OrderItem, so lists of values
// and lists of pointers share one body. Example: main line M links to S1 and S2 and the selection
// matches only S1, so S2 is returned.
template <typename Lines, typename LineOf>
QList<OrderItem> serviceItemsToDeleteAmong(const QList<ServiceProduct>& selected, const QList<OrderItem>& orderItems,
                                           const Lines& itemsAfterChange, LineOf lineOf)
{
    // Collected from the remaining lines only. The services of a main line that leaves the
    // delivery are not listed here unless another remaining line links to them too.
    QSet<QString> linked;
    for (const auto& entry : itemsAfterChange)
        for (const OrderLinkType& link : lineOf(entry).orderLinks)
            if (link.type == OrderLinkTypeResponseENUM::hasService
                || link.type == OrderLinkTypeResponseENUM::hasFreightService)
                linked.insert(link.orderItemUid);
    if (linked.isEmpty())
        return {};
    QHash<QString, QList<const ServiceProduct*>> chosenByMainLine;
    for (const ServiceProduct& s : selected)
        chosenByMainLine[s.orderItemUid].append(&s);
    // A chosen service counts only when it belongs to the main line this service line is linked to
    // and also equals the line. The same service chosen for another main line does not keep this
    // one.
    const auto stillChosen = [&](const OrderItem& l) {
        for (const OrderLinkType& link : l.orderLinks) {
            if (!isServiceLink(link.type))
                continue;
            const auto it = chosenByMainLine.constFind(link.orderItemUid);
            if (it == chosenByMainLine.cend())
                continue;
            for (const ServiceProduct* s : *it)
                if (s->isEqualToOrderItem(l))
                    return true;
        }
        return false;
    };
    QList<OrderItem> out;
    for (const OrderItem& l : orderItems) {
        // Both tests are needed: the uid must be named by a remaining line, and the line itself
        // must be a service, so a product line is not deleted because of a link.
        if (!linked.contains(l.orderItemUid) || !isServiceOrFreightServiceLine(l))
            continue;
        if (!stillChosen(l))
            out.append(l);
    }
    return out;
}

// Whether a list holds a line's uid: scanned for the first question, looked up in a set built then
// for every further one.
class LineUidLookup {
public:
    explicit LineUidLookup(const QList<OrderItem>& lines) : m_lines(lines) {}
    bool contains(const QString& orderItemUid) const
    {
        if (m_set)
            return m_set->contains(orderItemUid);
        // Building a set hashes every uid, which a single question would not repay. The second
        // call builds it and later calls reuse it.
        if (!m_asked) {
            m_asked = true;
            return containsLine(m_lines, orderItemUid);
        }
        m_set = lineUidSet(m_lines);
        return m_set->contains(orderItemUid);
    }

private:
    const QList<OrderItem>& m_lines;
    mutable bool m_asked = false;
    mutable std::optional<QSet<QString>> m_set;
};

// Provider and method must both match, so the same method uid under another provider is not taken.
// The pointer leads into the state's list; nullptr means that no available method matches the
// form.
const DeliveryProviderMethod* chosenMethodOf(const OrderDeliveryState& s)
{
    for (const DeliveryProviderWithMethod& p : s.availableDeliveryProvidersWithMethods)
        if (s.formData.deliveryProviderUid == p.deliveryProvider.deliveryProviderUid
            && s.formData.deliveryProviderMethodUid == p.deliveryProviderMethod.deliveryProviderMethodUid)
            return &p.deliveryProviderMethod;
    return nullptr;
}

// One check of a tile: what its rules read again and again (the chosen method, the lines after the
// move, the uids of the dialog's lines) worked out once, when first asked for.
class TileCheck {
public:
    explicit TileCheck(const OrderDeliveryState& state)
        : s(state), m_method(chosenMethodOf(state)), m_joining(state.move.itemsToPutOn),
          m_staying(state.move.itemsStaying)
    {}

    const DeliveryProviderMethod* method() const { return m_method; }
    bool useDeliveryOptionsLookup() const { return m_method && m_method->dynamicOptions; }
    // With no method chosen nothing restricts the warehouses, so several are allowed.
    bool allowMultipleWarehouses() const { return !m_method || m_method->allowMultipleWarehouses; }
    // The effective value behind sameWarehouseChosen: store pickup switches it off, a method
    // limited to one warehouse forces it on, and otherwise the seller's choice stands.
    bool useSameWarehouse() const
    {
        if (s.isStorePickup)
            return false;
        return allowMultipleWarehouses() ? s.sameWarehouseChosen : true;
    }
    // Compares with the baseline set by withInitialWarehouse(). warehouseOfItem() depends on it to
    // leave existing lines alone until the seller changes something.
    bool changedBySeller() const
    {
        if (!m_changedBySeller)
            m_changedBySeller =
                s.warehouseInfo != s.initialWarehouseInfo || s.sameWarehouseChosen != s.initialSameWarehouseChosen;
        return *m_changedBySeller;
    }

    const QList<const OrderItem*>& after() const
    {
        if (!m_after)
            m_after = deliveryLinesAfterChange(s);
        return *m_after;
    }

    // Joining lines are being put on this tile; dialog items also include the staying ones. The
    // difference matters in changesWarehouse(), which skips joining lines but still tests staying
    // ones.
    bool isJoining(const OrderItem& line) const { return m_joining.contains(line.orderItemUid); }
    bool isDialogItem(const OrderItem& line) const { return isJoining(line) || m_staying.contains(line.orderItemUid); }
    bool isItemFromWarehouse(const OrderItem& line) const
    {
        return isDialogItem(line) ? s.move.isFromWarehouse : line.isFromWarehouse();
    }
    // Picks the warehouse a line will have after the move. Under one shared warehouse, dialog
    // items take the tile's choice at once, while other lines take it only after the seller has
    // changed it. Example: a line from W1 on a tile that opened with W2 stays on W1, and moves to
    // W3 once the seller picks W3. An empty result means the line is not from a warehouse or has
    // none settled.
    std::optional<QString> warehouseOfItem(const OrderItem& line) const
    {
        const bool dialogItem = isDialogItem(line);
        if (!(dialogItem ? s.move.isFromWarehouse : line.isFromWarehouse()))
            return std::nullopt;
        if (useSameWarehouse() && (dialogItem || changedBySeller())) {
            // No fallback to the line's own warehouse here: without a choice on the tile the line
            // has none, and isMissingWarehouse() reports the gap.
            if (!s.warehouseInfo)
                return std::nullopt;
            return s.warehouseInfo->uid;
        }
        if (dialogItem)
            return s.move.warehouseUid;
        if (!line.warehouseUid || line.warehouseUid->isEmpty())
            return std::nullopt;
        return line.warehouseUid;
    }

    bool anyAfterFromWarehouse() const
    {
        const QList<const OrderItem*>& lines = after();
        return std::any_of(lines.begin(), lines.end(), [&](const OrderItem* l) { return isItemFromWarehouse(*l); });
    }

    // Distinct uids, so three lines from W1 count as one. Lines without a warehouse and empty uids
    // are left out.
    QSet<QString> selectedWarehouseUids() const
    {
        QSet<QString> out;
        for (const OrderItem* l : after())
            if (const auto w = warehouseOfItem(*l); w && !w->isEmpty())
                out.insert(*w);
        return out;
    }

    const QList<WarehouseStockDetails>& validWarehouses() const
    {
        if (!m_valid) {
            // A method that lists no warehouses accepts all of them; an empty list is not read as
            // "none allowed".
            if (!m_method || m_method->warehouses.isEmpty()) {
                m_valid = s.sharedData.warehouses;
            } else {
                QSet<QString> allowed;
                for (const DeliveryProviderMethodWarehouse& m : m_method->warehouses)
                    allowed.insert(m.warehouseUid);
                QList<WarehouseStockDetails> out;
                // Walks the shared list rather than the method's, which keeps the shared order and
                // drops uids the method names but the shared data lacks.
                for (const WarehouseStockDetails& w : s.sharedData.warehouses)
                    if (allowed.contains(w.warehouseUid))
                        out.append(w);
                m_valid = std::move(out);
            }
        }
        return *m_valid;
    }

    // Can happen although such a method forces one warehouse, because untouched lines keep their
    // own: two existing lines from W1 and W2 give two uids until the seller picks a warehouse for
    // the tile.
    bool hasTooManyWarehouses() const { return !allowMultipleWarehouses() && selectedWarehouseUids().size() > 1; }
    // Separates a method whose listed warehouses are all absent from the shared data from a method
    // that lists none.
    bool hasNoWarehouse() const { return m_method && !m_method->warehouses.isEmpty() && validWarehouses().isEmpty(); }

    bool isMissingWarehouse() const
    {
        // Read only when both hold, as the rule does.
        if (!useSameWarehouse() || !anyAfterFromWarehouse())
            return false;
        if (!s.warehouseInfo)
            return true;
        const QList<WarehouseStockDetails>& valid = validWarehouses();
        return std::none_of(valid.begin(), valid.end(),
                            [&](const WarehouseStockDetails& w) { return w.warehouseUid == s.warehouseInfo->uid; });
    }

    // A line without a warehouse counts as not central, so one central line beside one such line
    // is already a mix. No lines, or no known central warehouse, means no mix.
    bool isMixOfCentralAndNotCentral() const
    {
        if (!s.centralWarehouseUid)
            return false;
        bool anyCentral = false;
        bool allCentral = true;
        for (const OrderItem* l : after()) {
            const bool central = warehouseOfItem(*l) == s.centralWarehouseUid;
            anyCentral = anyCentral || central;
            allCentral = allCentral && central;
        }
        return anyCentral && !allCentral;
    }

    bool allowFindDeliveryOption() const
    {
        return useDeliveryOptionsLookup() && s.formData.address.has_value() && !isMixOfCentralAndNotCentral()
            && !isMissingWarehouse() && !after().isEmpty();
    }

    // Joining lines are left to the putOn condition in saveSteps(). For the rest an unsettled
    // warehouse is no change, while a line that had none and now gets one is a change, since its
    // missing uid compares as "".
    bool changesWarehouse(const OrderItem& l) const
    {
        if (isJoining(l))
            return false;
        const auto w = warehouseOfItem(l);
        return w && *w != l.warehouseUid.value_or(QString());
    }
    bool anyWarehouseChanged() const
    {
        // Without this guard a staying line on a pickup tile could take the move's warehouse and
        // be reported as changed.
        if (s.isStorePickup)
            return false;
        const QList<const OrderItem*>& lines = after();
        return std::any_of(lines.begin(), lines.end(), [&](const OrderItem* l) { return changesWarehouse(*l); });
    }

    // Stops at the first chosen service that has no line yet. serviceProductsToCreate() applies
    // the same test and returns the whole list, so both must keep using hasServiceLine().
    bool anyServiceToCreate() const
    {
        if (s.isStorePickup || s.formData.selectedServiceProducts.isEmpty())
            return false;
        const auto byMain = serviceLinesByMainLine(s.sharedData.order.items);
        return std::any_of(s.formData.selectedServiceProducts.begin(), s.formData.selectedServiceProducts.end(),
                           [&](const ServiceProduct& sp) { return !hasServiceLine(byMain, sp); });
    }

    static bool hasServiceLine(const QHash<QString, QList<const OrderItem*>>& byMain, const ServiceProduct& sp)
    {
        const auto it = byMain.constFind(sp.orderItemUid);
        if (it == byMain.cend())
            return false;
        return std::any_of(it->begin(), it->end(), [&](const OrderItem* l) { return sp.isEqualToOrderItem(*l); });
    }

    QList<OrderItem> serviceItemsToDelete() const
    {
        if (s.isStorePickup)
            return {};
        return serviceItemsToDeleteAmong(s.formData.selectedServiceProducts, s.sharedData.order.items, after(),
                                         [](const OrderItem* l) -> const OrderItem& { return *l; });
    }

    bool willBeDeleted() const
    {
        if (!s.delivery)
            return false;
        if (s.markedForDeletion)
            return true;
        // Being empty is not enough; the move must also take something off. Taking off the last
        // line deletes the delivery, but taking it off while another joins does not.
        return !s.move.itemsToTakeOff.isEmpty() && after().isEmpty();
    }

    const OrderDeliveryState& s;

private:
    const DeliveryProviderMethod* m_method;
    // Unset means not worked out yet, which differs from a worked-out empty list. The same holds
    // for m_changedBySeller and m_valid.
    mutable std::optional<QList<const OrderItem*>> m_after;
    LineUidLookup m_joining;
    LineUidLookup m_staying;
    mutable std::optional<bool> m_changedBySeller;
    mutable std::optional<QList<WarehouseStockDetails>> m_valid;
};

} // namespace

QList<OrderItem> serviceItemsToDeleteFor(const QList<ServiceProduct>& selected, const QList<OrderItem>& orderItems,
                                         const QList<OrderItem>& itemsAfterChange)
{
    return serviceItemsToDeleteAmong(selected, orderItems, itemsAfterChange,
                                     [](const OrderItem& l) -> const OrderItem& { return l; });
}

// The rule of TileCheck::isMissingWarehouse() on plain values, so the two must stay in step. With
// W1 and W2 valid, a chosen W3 counts as missing, just like no choice.
bool isTileWarehouseMissing(bool anyFromWarehouse, bool sameWarehouse, const QList<QString>& validUids,
                            const std::optional<QString>& chosenUid)
{
    if (!sameWarehouse || !anyFromWarehouse)
        return false;
    return !chosenUid || !validUids.contains(*chosenUid);
}

// The list is in execution order: the delivery is created before lines are put on it, and saved
// after its lines are settled. Example: a new shipping tile with joining lines and a customer to
// set gives createDelivery, putItemsOn, saveDelivery, setCustomer.
QList<OrderDeliverySaveStep> saveStepsFor(const SaveStepConditions& c)
{
    using S = OrderDeliverySaveStep;
    if (c.willBeDeleted)
        return {S::deleteDelivery};
    QList<S> steps;
    if (c.isNew)
        steps.append(S::createDelivery);
    if (c.takeOff)
        steps.append(S::takeItemsOff);
    if (c.warehousesChanged)
        steps.append(S::moveWarehouses);
    if (c.putOn)
        steps.append(S::putItemsOn);
    // A new pickup gets no saveDelivery after createDelivery, while a new shipping delivery does.
    // Changed services matter for shipping alone.
    const bool save = c.isStorePickup ? (!c.isNew && c.changed) : (c.isNew || c.changed || c.servicesChanged);
    if (save)
        steps.append(S::saveDelivery);
    if (c.setsCustomer)
        steps.append(S::setCustomer);
    return steps;
}

// A single valid warehouse replaces even a different current one: valid W1 with current W2 gives
// W1. With W1 and W2 valid, a current W3 is cleared.
std::optional<QString> clearDisallowedWarehouse(const QList<QString>& validUids, const std::optional<QString>& current)
{
    if (validUids.size() == 1)
        return validUids.first();
    if (current && validUids.contains(*current))
        return current;
    return std::nullopt;
}

// Makes the present choice the baseline, so tileWarehouseChangedBySeller() is false on the copy
// until its warehouse fields change.
OrderDeliveryState OrderDeliveryState::withInitialWarehouse() const
{
    OrderDeliveryState copy = *this;
    copy.initialWarehouseInfo = warehouseInfo;
    copy.initialSameWarehouseChosen = sameWarehouseChosen;
    return copy;
}

QString OrderDeliveryState::effectiveDeliveryUid() const
{
    if (savedDelivery)
        return savedDelivery->deliveryUid;
    if (delivery)
        return delivery->delivery.deliveryUid;
    return {};
}

std::optional<DeliveryProviderMethod> OrderDeliveryState::deliveryProviderMethod() const
{
    if (const DeliveryProviderMethod* method = chosenMethodOf(*this))
        return *method;
    return std::nullopt;
}

// Each of these one-line methods builds its own TileCheck. Code here that needs several answers
// should share one, as canSubmit() does, or the lines are gathered anew for each.
bool OrderDeliveryState::useDeliveryOptionsLookup() const { return TileCheck(*this).useDeliveryOptionsLookup(); }

bool OrderDeliveryState::allowMultipleWarehouses() const { return TileCheck(*this).allowMultipleWarehouses(); }

bool OrderDeliveryState::useSameWarehouseForSelectedItems() const { return TileCheck(*this).useSameWarehouse(); }

bool OrderDeliveryState::tileWarehouseChangedBySeller() const { return TileCheck(*this).changedBySeller(); }

// Returned by value because the cached list dies with the temporary TileCheck.
QList<WarehouseStockDetails> OrderDeliveryState::validWarehouses() const { return TileCheck(*this).validWarehouses(); }

// Asks one question of one list, so it skips TileCheck, whose constructor would also search for
// the chosen method. The same applies to the next two methods, which must agree with their
// TileCheck twins.
bool OrderDeliveryState::isJoining(const OrderItem& line) const
{
    return containsLine(move.itemsToPutOn, line.orderItemUid);
}

bool OrderDeliveryState::isDialogItem(const OrderItem& line) const
{
    return isJoining(line) || containsLine(move.itemsStaying, line.orderItemUid);
}

bool OrderDeliveryState::isItemFromWarehouse(const OrderItem& line) const
{
    return isDialogItem(line) ? move.isFromWarehouse : line.isFromWarehouse();
}

std::optional<QString> OrderDeliveryState::warehouseOfItem(const OrderItem& line) const
{
    return TileCheck(*this).warehouseOfItem(line);
}

QSet<QString> OrderDeliveryState::selectedWarehouseUids() const { return TileCheck(*this).selectedWarehouseUids(); }

bool OrderDeliveryState::hasTooManyWarehousesForDeliveryMethod() const
{
    return TileCheck(*this).hasTooManyWarehouses();
}

bool OrderDeliveryState::hasNoWarehouseForDeliveryMethod() const { return TileCheck(*this).hasNoWarehouse(); }

bool OrderDeliveryState::isMissingWarehouse() const { return TileCheck(*this).isMissingWarehouse(); }

bool OrderDeliveryState::selectedItemsIsMixOfCentralAndNotCentralWarehouse() const
{
    return TileCheck(*this).isMixOfCentralAndNotCentral();
}

// The selection also appears with a single valid warehouse when lines from a warehouse must share
// one, or when the lines use more warehouses than the method allows.
bool OrderDeliveryState::showWarehouseSelection() const
{
    const TileCheck t(*this);
    if (t.validWarehouses().size() > 1 || t.hasTooManyWarehouses())
        return true;
    return t.useSameWarehouse() && t.anyAfterFromWarehouse();
}

bool OrderDeliveryState::allowFindDeliveryOption() const { return TileCheck(*this).allowFindDeliveryOption(); }

// The tests run in the order the hints take precedence: with no lines and no address the answer is
// noItems. A method without options lookup gets no hint when none of the listed reasons applies.
std::optional<OrderDeliveryState::FindHint> OrderDeliveryState::findDeliveryOptionHint() const
{
    const TileCheck t(*this);
    if (t.allowFindDeliveryOption())
        return std::nullopt;
    if (t.after().isEmpty())
        return FindHint::noItems;
    if (!formData.address)
        return FindHint::noAddress;
    if (t.isMixOfCentralAndNotCentral())
        return FindHint::centralMix;
    if (t.isMissingWarehouse())
        return FindHint::missingWarehouse;
    return std::nullopt;
}

// A lookup needs one origin, so W1 alone gives W1, while no warehouse or both W1 and W2 give
// nothing.
std::optional<QString> OrderDeliveryState::lookupWarehouseUid() const
{
    const QSet<QString> uids = selectedWarehouseUids();
    if (uids.size() != 1)
        return std::nullopt;
    return *uids.begin();
}

QList<OrderItem> OrderDeliveryState::itemsOnDelivery() const
{
    if (!delivery)
        return {};
    return productItemsOnDelivery(delivery->delivery.deliveryUid, delivery->delivery.shipping.freightOrderItemUid,
                                  sharedData.order.items);
}

QList<OrderItem> OrderDeliveryState::itemsAfterChange() const
{
    const QList<const OrderItem*> lines = deliveryLinesAfterChange(*this);
    QList<OrderItem> out;
    out.reserve(lines.size());
    for (const OrderItem* l : lines)
        out.append(*l);
    return out;
}

QList<OrderItem> OrderDeliveryState::itemsWithChangedWarehouse() const
{
    if (isStorePickup)
        return {};
    const TileCheck t(*this);
    QList<OrderItem> out;
    for (const OrderItem* l : t.after())
        if (t.changesWarehouse(*l))
            out.append(*l);
    return out;
}

QList<ServiceProduct> OrderDeliveryState::serviceProductsToCreate() const
{
    if (isStorePickup || formData.selectedServiceProducts.isEmpty())
        return {};
    const auto byMain = serviceLinesByMainLine(sharedData.order.items);
    QList<ServiceProduct> out;
    for (const ServiceProduct& s : formData.selectedServiceProducts)
        if (!TileCheck::hasServiceLine(byMain, s))
            out.append(s);
    return out;
}

QList<OrderItem> OrderDeliveryState::serviceItemsToDelete() const { return TileCheck(*this).serviceItemsToDelete(); }

// A new tile, or one without a baseline form, counts as changed. Differences in services alone do
// not; saveSteps() tracks those through servicesChanged.
bool OrderDeliveryState::hasChanged() const
{
    if (!delivery || !initialFormData)
        return true;
    // The same services (most often the same list) compare whole, without copying either form.
    if (formData.selectedServiceProducts == initialFormData->selectedServiceProducts)
        return formData != *initialFormData;
    return formData.withoutServiceProducts() != initialFormData->withoutServiceProducts();
}

bool OrderDeliveryState::isTouched() const
{
    if (!move.itemsToPutOn.isEmpty() || !move.itemsToTakeOff.isEmpty() || markedForDeletion
        || TileCheck(*this).anyWarehouseChanged())
        return true;
    // hasChanged() is true for a new tile, so it is asked only when a delivery exists. A new tile
    // that nothing was moved to stays untouched.
    return delivery ? hasChanged() : false;
}

bool OrderDeliveryState::willBeDeleted() const { return TileCheck(*this).willBeDeleted(); }

// Fills in a customer only when the order has none, so an existing one is not replaced.
bool OrderDeliveryState::setsCustomer() const
{
    return !isStorePickup && customer.has_value() && sharedData.order.customerUid.isEmpty();
}

bool OrderDeliveryState::hasAvailableTimeslots() const
{
    return availableTimeslots.data && !availableTimeslots.data->isEmpty();
}

bool OrderDeliveryState::hasProviderTimeslots() const
{
    return providerTimeslots.data && !providerTimeslots.data->isEmpty();
}

// The early accepts come first, so a tile being deleted or left alone is not held back by missing
// fields. The later checks apply to shipping tiles that take part in the change.
bool OrderDeliveryState::canSubmit() const
{
    const TileCheck t(*this);
    if (t.willBeDeleted())
        return true;
    if (isStorePickup) {
        // An existing pickup with an unchanged form passes even without an agreed date.
        if (delivery && !hasChanged())
            return true;
        return formData.agreedPickupDate.has_value();
    }
    // All four must hold to skip validation. A new tile does not get through here, because
    // hasChanged() is true for it.
    if (!isSelected && move.itemsToPutOn.isEmpty() && !t.useDeliveryOptionsLookup() && !hasChanged())
        return true;
    if (!formData.deliveryProviderMethodUid || !formData.address || t.after().isEmpty())
        return false;
    if (t.isMixOfCentralAndNotCentral() || t.hasNoWarehouse() || t.hasTooManyWarehouses() || t.isMissingWarehouse())
        return false;
    // With options lookup the freight product must have been chosen too.
    return !t.useDeliveryOptionsLookup() || formData.freightProductUid.has_value();
}

QList<OrderDeliverySaveStep> OrderDeliveryState::saveSteps() const
{
    const TileCheck t(*this);
    SaveStepConditions c;
    c.willBeDeleted = t.willBeDeleted();
    if (!c.willBeDeleted) {
        // A deleted tile has the one step whatever else holds.
        c.servicesChanged = !t.serviceItemsToDelete().isEmpty() || t.anyServiceToCreate();
        c.warehousesChanged = t.anyWarehouseChanged();
        c.changed = hasChanged();
        c.putOn = !move.itemsToPutOn.isEmpty();
        c.takeOff = !move.itemsToTakeOff.isEmpty();
        c.isNew = !delivery.has_value();
        c.isStorePickup = isStorePickup;
        c.setsCustomer = setsCustomer();
    }
    return saveStepsFor(c);
}

} // namespace tallyra
