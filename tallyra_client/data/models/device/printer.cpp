/*
 * Reads a store printer from the wire and can reduce it to a BasicPrinter.
 */
#include "data/models/device/printer.h"
#include "data/models/model_fields.h"

#include "data/models/device_info.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/PrinterResponseSchema.h"

namespace tallyra {

Printer Printer::fromTallyraCore(const api::PrinterResponseSchema& wire)
{
    Printer model;
    TALLYRA_FIELDS_FROM_WIRE(printerUid, name, settings);
    // The type goes through the table shared with BasicPrinter, so both map a wire type alike.
    model.type = printerTypeFromTallyraCore(wire.type);
    for (const auto action : wire.availablePrintActions)
        model.availablePrintActions.append(toClientEnum(action));
    return model;
}

// The values must follow BasicPrinter's field order: uid, name, type, actions.
BasicPrinter Printer::toBasicPrinter() const { return {printerUid, name, type, availablePrintActions}; }

std::size_t Printer::hash() const
{
    return model_hash::fields("Printer", printerUid, name, type, settings, availablePrintActions);
}

} // namespace tallyra
