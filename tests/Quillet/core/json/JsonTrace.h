#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Quillet/core/json/QLJsonBase.h"

namespace quillet::testing {

/// A trace as (code, message) pairs, innermost first, for comparing with a table.
using Trace = std::vector<std::pair<unsigned, std::string>>;

inline Trace traceOf(const QLJsonBase& part) {
    Trace trace;
    for (const platform::Error& error : part.errorTrace())
        trace.emplace_back(static_cast<unsigned>(error.code()), error.text());
    return trace;
}

}  // namespace quillet::testing
