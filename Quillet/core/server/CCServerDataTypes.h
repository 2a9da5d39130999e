#pragma once

#include "Quillet/core/server/CCAbstractServerData.h"

namespace quillet {

/// A new object (owned by the caller) of the class of a data type, made the way the envelope
/// reader makes it: no URL, a screen description at priority 10000; type 0 gives the base class.
/// nullptr for a number outside the table.
CCAbstractServerData* newServerDataOfType(int type);

}  // namespace quillet
