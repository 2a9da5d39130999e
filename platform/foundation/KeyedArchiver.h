#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ArchiveItem.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Value.h"

namespace platform {

/// An item to archive: values, coded objects, and arrays and dictionaries of them at any depth.
using ArchivedItem = ArchiveTree<const Coding*>;

/// Writes values and coded objects under string keys into a binary property list. A program stores
/// its top-level item under a key of its choice (the platform's is "root"). Values keep nulls and
/// exact decimals wherever they sit. Each object is written once: one reached twice, from anywhere in
/// the archive, comes back as one object. An object that contains itself makes the archive fail.
class KeyedArchiver {
public:
    KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    /// A null value stores nothing (decoding the key gives null again).
    void encodeValue(const std::string& key, const Value& value);
    /// nullptr stores nothing.
    void encodeObject(const std::string& key, const Coding* object);
    void encodeObjects(const std::string& key, const std::vector<const Coding*>& objects);
    /// A null object anywhere in the item fails the archive.
    void encodeItem(const std::string& key, const ArchivedItem& item);

    /// The archive, or nullopt with the reason (an object containing itself, a null object in an
    /// item, a value with no property-list form).
    [[nodiscard]] std::optional<std::string> encodedData(std::string* error = nullptr) const;
    /// Writes the archive to a file atomically; on failure the old file is untouched.
    [[nodiscard]] bool writeToFile(const std::string& path, std::string* error = nullptr) const;

private:
    struct State;
    KeyedArchiver(std::shared_ptr<State> state);
    Value entryFor(const Value& value);
    Value entryFor(const ArchivedItem& item, const std::string& key);
    Value referenceTo(const Coding& object);
    void fail(const std::string& reason);

    std::shared_ptr<State> state_;
    Value::Dictionary fields_;
};

}  // namespace platform
