#pragma once

#include <QString>
#include <exception>

namespace tallyra {

// The user's text for any caught failure, in the current language:
//  - a backend refusal: the backend's message, else its code, else the "Got non-200 ..." text;
//  - no printer for a print action: its message;
//  - a certificate failure, then a network failure (time-outs included): their own texts;
//  - anything else is unexpected: reported once to the crash reporter's interface
//    (reportUnexpectedError of core/spawn.h) with the stack of this call, and the text is
//    somethingWentWrong.
// The text is made now; keep it, it does not follow later language changes.
QString exceptionMessage(const std::exception_ptr& error);

// The failure's text form, as the network and certificate checks read it.
QString errorText(const std::exception_ptr& error);

} // namespace tallyra
