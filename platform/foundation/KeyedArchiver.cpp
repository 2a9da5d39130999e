#include "platform/foundation/KeyedArchiver.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchiveFormat.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

using namespace keyed_archive;

struct KeyedArchiver::State {
    /// The objects being encoded, outermost first: meeting one again means a cycle.
    std::vector<const Coding*> encoding;
    std::string error;
};

KeyedArchiver::KeyedArchiver() : state_(std::make_shared<State>()) {}
KeyedArchiver::KeyedArchiver(std::shared_ptr<State> state) : state_(std::move(state)) {}

void KeyedArchiver::encodeValue(const std::string& key, Value value) {
    if (value.isNull()) {
        fields_.remove(key);
        return;
    }
    fields_.set(key, std::move(value));
}

void KeyedArchiver::encodeObject(const std::string& key, const Coding* object) {
    if (!object) {
        fields_.remove(key);
        return;
    }
    fields_.set(key, encodedObject(*object));
}

void KeyedArchiver::encodeObjects(const std::string& key, const std::vector<const Coding*>& objects) {
    Value::Array entries;
    entries.reserve(objects.size());
    for (const Coding* object : objects) {
        if (!object) {
            if (state_->error.empty()) state_->error = "an array of objects holds a null under key " + key;
            continue;
        }
        entries.push_back(encodedObject(*object));
    }
    fields_.set(key, std::move(entries));
}

Value KeyedArchiver::encodedObject(const Coding& object) {
    if (!state_->error.empty()) return Value();
    auto& stack = state_->encoding;
    if (std::find(stack.begin(), stack.end(), &object) != stack.end()) {
        state_->error = "an object of class " + object.codingClassName() + " contains itself";
        return Value();
    }
    stack.push_back(&object);
    KeyedArchiver coder(state_);
    try {
        object.encodeWithCoder(coder);
    } catch (...) {
        stack.pop_back();
        throw;
    }
    stack.pop_back();
    return Value(
        Value::Dictionary{{kClassKey, object.codingClassName()}, {kFieldsKey, std::move(coder.fields_)}});
}

std::optional<std::string> KeyedArchiver::encodedData(std::string* error) const {
    if (!state_->error.empty()) {
        if (error) *error = state_->error;
        return std::nullopt;
    }
    const Value archive(
        Value::Dictionary{{kArchiverKey, kArchiverName}, {kVersionKey, kVersion}, {kTopKey, fields_}});
    return PropertyList::toData(archive, PropertyList::Format::Binary, error);
}

bool KeyedArchiver::writeToFile(const std::string& path, std::string* error) const {
    const std::optional<std::string> data = encodedData(error);
    return data && writeFileAtomically(path, *data, error);
}

}  // namespace platform
