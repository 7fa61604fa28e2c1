#include "data/models/device/printer.h"

#include "data/models/device_info.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/PrinterResponseSchema.h"

namespace tallyra {

Printer Printer::fromTallyraCore(const api::PrinterResponseSchema& wire)
{
    Printer p;
    p.printerUid = wire.printerUid;
    p.name = wire.name;
    p.type = printerTypeFromTallyraCore(wire.type);
    p.settings = listFromTallyraCore<GeneralParameterResponse>(wire.settings);
    for (const auto action : wire.availablePrintActions)
        p.availablePrintActions.append(toClientEnum(action));
    return p;
}

BasicPrinter Printer::toBasicPrinter() const { return {printerUid, name, type, availablePrintActions}; }

std::size_t Printer::hash() const
{
    return model_hash::fields("Printer", printerUid, name, type, settings, availablePrintActions);
}

} // namespace tallyra
