#pragma once

#include <string>

#include "platform/foundation/Unicode.h"

namespace nimbrel2d {

/// A node that shows a text: labels of every kind, and what menu label items hold.
class CCLabelProtocol {
public:
    virtual const std::string& string() const = 0;
    /// Replaces the text and rebuilds what shows it.
    virtual void setString(const std::string& string) = 0;
    /// Shows C text read as UTF-8: a malformed sequence shows as U+FFFD, a null pointer as no text.
    void setCString(const char* text) {
        setString(text ? platform::utf8FromUtf16(platform::utf16FromUtf8(text)) : std::string());
    }

protected:
    ~CCLabelProtocol() = default;
};

}  // namespace nimbrel2d
