#pragma once

class QString;

namespace tallyra::standin {

struct Call;

// A read of the contact on the customer: a requested TWO invoice comes through on the third read
// after the request, for a contact made through the stand-in (a demo contact never confirms).
void noteContactReadOnCustomer(Call& call, const QString& customerUid, const QString& contactUid);

} // namespace tallyra::standin
