#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "widgets/create_dialog.h"

namespace tallyra {

// A write followed only to cover the dialog while it runs: the dialog's own listener tells its
// outcome and closes the dialog.
inline WriteFollowOptions coverOnly()
{
    WriteFollowOptions o;
    o.onFailed = [] {};
    o.staysOpen = true;
    return o;
}

// A full-size order dialog on the frame whose own listener tells every outcome and closes it.
inline WriteDialogOptions orderDialogOptions(QWidget* header, QString objectName)
{
    WriteDialogOptions o;
    o.frame.header = header;
    o.frame.fullWidth = true;
    o.frame.fullHeight = true;
    o.objectName = std::move(objectName);
    o.staysOpen = true;
    o.onFailed = [] {};
    return o;
}

// Further writes of an order dialog that cover it with the loading overlay while they run and keep
// it open.
template <class Cubit, class... W>
std::vector<FollowedWrite> coveredWrites(const std::shared_ptr<Cubit>& cubit, W... writeStates)
{
    return {followedWrite(cubit, writeStates, coverOnly())...};
}

// Covers the dialog around content while the cubit's write runs, for a dialog the frame does not
// open (a question); the overlay's hold, to end when the dialog has gone.
template <class Cubit, class State, class W>
std::shared_ptr<std::unique_ptr<LoadingOverlayHold>> coverWhileWriting(QWidget* content, std::shared_ptr<Cubit> cubit,
                                                                       W State::*writeState)
{
    if (GlobalDialog* dialog = dialogAround(content))
        return followWrite(dialog, std::move(cubit), writeState, coverOnly());
    return std::make_shared<std::unique_ptr<LoadingOverlayHold>>();
}

} // namespace tallyra
