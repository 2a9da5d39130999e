#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Coding.h"
#include "platform/foundation/Value.h"

namespace platform {

/// Writes values and coded objects (and arrays of them) under string keys into a binary property
/// list. A program stores its top-level item under a key of its choice (the platform's is "root").
/// Objects are written as trees: an object reached twice is written twice, and an object that
/// contains itself makes the archive fail.
class KeyedArchiver {
public:
    KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    /// A null value stores nothing (decoding the key gives null again).
    void encodeValue(const std::string& key, Value value);
    /// nullptr stores nothing.
    void encodeObject(const std::string& key, const Coding* object);
    void encodeObjects(const std::string& key, const std::vector<const Coding*>& objects);

    /// The archive, or nullopt with the reason (an object containing itself, a value with no
    /// property-list form).
    std::optional<std::string> encodedData(std::string* error = nullptr) const;
    /// Writes the archive to a file atomically; on failure the old file is untouched.
    bool writeToFile(const std::string& path, std::string* error = nullptr) const;

private:
    struct State;
    KeyedArchiver(std::shared_ptr<State> state);
    Value encodedObject(const Coding& object);

    std::shared_ptr<State> state_;
    Value::Dictionary fields_;
};

}  // namespace platform
