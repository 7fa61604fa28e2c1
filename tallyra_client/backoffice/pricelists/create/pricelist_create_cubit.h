#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/price/pricelist.h"
#include "data/repository/price_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct PricelistCreateState {
    // The existing pricelists the duplicate checks read.
    AsyncState<QList<Pricelist>> initState;
    PricelistCreateFormData formData;
    AsyncState<Pricelist> createPricelistState;

    // Both compare trimmed and case-sensitive, and only once the existing pricelists are read;
    // an empty field is never a duplicate.
    bool hasExistingPricelistWithSameName() const;
    bool hasExistingPricelistWithSameExternalId() const;
    bool canSubmit() const { return !formData.name.isEmpty(); }

    bool operator==(const PricelistCreateState&) const = default;
};

// The create pricelist dialog's state: the existing pricelists, the form, and the create call.
class PricelistCreateCubit : public Cubit<PricelistCreateState> {
    Q_OBJECT
public:
    // Starts reading the existing pricelists at once.
    static std::shared_ptr<PricelistCreateCubit> create(PriceRepository prices);

    QCoro::Task<void> onInit();
    void onNameChanged(const QString& text);
    void onExternalIdChanged(const QString& text);
    QCoro::Task<void> onCreatePricelist();

    explicit PricelistCreateCubit(PriceRepository prices);

private:
    // The state with its create outcome back to idle.
    PricelistCreateState next() const;

    PriceRepository m_prices;
    // The uid of a new pricelist, kept while the same form may be sent again.
    KeptUids m_createUids;
};

} // namespace tallyra
