#pragma once

namespace tallyra {

enum class AsyncStatus { idle, inProgress, error, complete };

} // namespace tallyra
