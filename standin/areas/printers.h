#pragma once

#include <QList>

#include "tallyra_api/gen/BasicPrinterResponseSchema.h"

namespace tallyra::standin {

struct StandinDevice;
struct StandinStore;

namespace printer_figures {
// The printers linked to the device (through its till), in the order the data lists them.
QList<api::BasicPrinterResponseSchema> devicePrinters(StandinStore& store, const StandinDevice& device);
} // namespace printer_figures

} // namespace tallyra::standin
