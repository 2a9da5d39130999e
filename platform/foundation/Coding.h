#pragma once

#include <string>

namespace platform {

class KeyedArchiver;

/// An object that can be stored in a keyed archive. Decoding goes through the factory registered
/// under the same class name (KeyedUnarchiver::registerClass).
class Coding {
public:
    virtual ~Coding() = default;
    /// The name the archive records for the object's class.
    virtual std::string codingClassName() const = 0;
    /// Stores the object's fields under keys of its own choice; only reads the object.
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

}  // namespace platform
