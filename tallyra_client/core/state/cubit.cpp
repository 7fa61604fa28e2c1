#include "core/state/cubit.h"

namespace tallyra {

CubitBase::~CubitBase() = default;

void CubitBase::close() { m_closed = true; }

} // namespace tallyra
