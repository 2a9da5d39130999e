#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace quillet {

/// The domain of every error the JSON codec reports.
inline constexpr const char* QLJSONErrorDomain = "com.quillet.json";

/// The codes of that domain.
enum QLJsonErrorCode : unsigned {
    kQLJsonUnsupportedValue = 1,
    kQLJsonBadNumber = 2,
    kQLJsonSyntax = 3,
    kQLJsonNotJson = 4,
    kQLJsonControlCharacter = 5,
    kQLJsonBadUnicodeEscape = 6,
    kQLJsonTooDeep = 7,
    kQLJsonBadEscape = 8,
    kQLJsonTrailingComma = 9,
    kQLJsonGarbage = 10,
    kQLJsonEndOfInput = 11,
    kQLJsonNoInput = 12,
};

/// What the JSON parser and writer share: the nesting limit, the depth of the call in progress and
/// the trace of errors of the last call.
class QLJsonBase {
public:
    /// Nesting is never followed deeper than this, whatever `maxDepth` says: deeper input would
    /// exhaust the stack of the recursive reader and writer.
    static constexpr unsigned kStackSafeDepth = 2048;

    QLJsonBase() = default;
    virtual ~QLJsonBase() = default;

    /// The errors of the last failing call, innermost first; empty when it succeeded. Each error
    /// holds the one before it as its underlying error, so the last one carries the whole chain.
    const std::vector<platform::Error>& errorTrace() const { return errorTrace_; }
    /// The trace as one line for logs.
    std::string errorTraceDescription() const;

    /// Containers nested deeper than this fail with code 7; 0 leaves only the stack-safe limit.
    virtual unsigned maxDepth() const { return maxDepth_; }
    virtual void setMaxDepth(unsigned maxDepth) { maxDepth_ = maxDepth; }

    void addErrorWithCode(unsigned code, std::string description);
    void clearErrorTrace() { errorTrace_.clear(); }

protected:
    /// Counts one more open container; false, with code 7 in the trace, when that is too deep.
    bool enterContainer();
    void leaveContainer() { --depth_; }

    /// Containers open in the call in progress.
    unsigned depth_ = 0;

    /// Replaces the trace with another component's (the facade keeps its parts' failures).
    void setErrorTrace(const std::vector<platform::Error>& trace) { errorTrace_ = trace; }

private:
    std::vector<platform::Error> errorTrace_;
    unsigned maxDepth_ = 512;
};

}  // namespace quillet
