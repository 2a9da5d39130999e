/*
 * Holds the error trace and the nesting count that the parser and writer share.
 */
#include "Quillet/core/json/QLJsonBase.h"

#include <utility>

namespace quillet {

std::string QLJsonBase::errorTraceDescription() const {
    // Two errors give "(first, second)"; an empty trace gives "()".
    std::string text = "(";
    for (const platform::Error& error : errorTrace_) {
        if (text.size() > 1) text += ", ";
        text += error.description();
    }
    return text + ")";
}

void QLJsonBase::addErrorWithCode(unsigned code, std::string description) {
    // Each new error points to the one before it, so the last entry carries the whole chain.
    const platform::Error* previous = errorTrace_.empty() ? nullptr : &errorTrace_.back();
    platform::Error error(QLJSONErrorDomain, code, std::move(description), previous);
    errorTrace_.push_back(std::move(error));
}

bool QLJsonBase::enterContainer() {
    ++depth_;
    // A maxDepth of 0, or one above kStackSafeDepth, is capped at kStackSafeDepth; depth_ is
    // counted up even when the limit is passed.
    const unsigned limit = maxDepth() == 0 || maxDepth() > kStackSafeDepth ? kStackSafeDepth : maxDepth();
    if (depth_ <= limit) return true;
    addErrorWithCode(kQLJsonTooDeep, "Nested too deep");
    return false;
}

}  // namespace quillet
