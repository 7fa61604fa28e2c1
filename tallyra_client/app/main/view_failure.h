#pragma once

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

namespace tallyra {

// What shows in place of a view that failed to build: given the failure and its stack.
using ViewFailureBuilder = std::function<QWidget*(std::exception_ptr error, const QString& stackTrace)>;

// Installs the replacement for the rest of the run (start-up does); an empty one removes it.
void setViewFailureBuilder(ViewFailureBuilder builder);
bool hasViewFailureBuilder();

// Builds a view; when building fails, the installed replacement instead. Without one the failure
// goes on to the caller.
QWidget* buildViewOrFailure(const std::function<QWidget*()>& build);

// The start-up's replacement: centred red text "Error! ", the failure's text, a line break,
// "Stacktrace! " and the stack.
QWidget* makeViewFailureText(std::exception_ptr error, const QString& stackTrace);

} // namespace tallyra
