#pragma once

#include <string>

namespace nimbrel2d {

/// A node that shows a text: labels of every kind, and what menu label items hold.
class CCLabelProtocol {
public:
    virtual const std::string& string() const = 0;
    /// Replaces the text and rebuilds what shows it.
    virtual void setString(const std::string& string) = 0;

protected:
    ~CCLabelProtocol() = default;
};

}  // namespace nimbrel2d
