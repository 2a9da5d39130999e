#include "platform/foundation/KeyedUnarchiver.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/foundation/KeyedArchiveFormat.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

using namespace keyed_archive;

struct KeyedUnarchiver::State {
    Value archive;
    std::string error;
};

namespace {
std::mutex registryMutex;
std::unordered_map<std::string, KeyedUnarchiver::Factory>& registry() {
    static std::unordered_map<std::string, KeyedUnarchiver::Factory> factories;
    return factories;
}
}  // namespace

void KeyedUnarchiver::registerClass(const std::string& className, Factory factory) {
    std::lock_guard lock(registryMutex);
    registry()[className] = std::move(factory);
}

KeyedUnarchiver::KeyedUnarchiver(std::shared_ptr<State> state, const Value::Dictionary* fields)
    : state_(std::move(state)), fields_(fields) {}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromArchive(std::optional<Value> archive,
                                                            std::string* error) {
    if (!archive) return std::nullopt;
    const Value& top = (*archive)[kTopKey];
    if ((*archive)[kArchiverKey] != Value(kArchiverName) || (*archive)[kVersionKey] != Value(kVersion) ||
        !top.isDictionary()) {
        if (error) *error = "not a keyed archive";
        return std::nullopt;
    }
    auto state = std::make_shared<State>();
    state->archive = std::move(*archive);
    const Value::Dictionary* fields = &state->archive[kTopKey].asDictionary();
    return KeyedUnarchiver(std::move(state), fields);
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromData(std::string_view bytes, std::string* error) {
    return fromArchive(PropertyList::fromData(bytes, error), error);
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromFile(const std::string& path, std::string* error) {
    return fromArchive(PropertyList::readFile(path, error), error);
}

bool KeyedUnarchiver::containsKey(const std::string& key) const {
    return !failed() && fields_->contains(key);
}

Value KeyedUnarchiver::decodeValue(const std::string& key) const {
    return failed() ? Value() : (*fields_)[key];
}

Ref<Object> KeyedUnarchiver::decodeObject(const std::string& key) {
    if (!containsKey(key)) return nullptr;
    return objectFrom((*fields_)[key], key);
}

std::vector<Ref<Object>> KeyedUnarchiver::decodeObjects(const std::string& key) {
    if (!containsKey(key)) return {};
    const Value& entry = (*fields_)[key];
    if (!entry.isArray()) {
        fail("malformed array under key " + key);
        return {};
    }
    std::vector<Ref<Object>> objects;
    for (const Value& item : entry.asArray()) {
        Ref<Object> object = objectFrom(item, key);
        if (failed()) return {};
        if (object) objects.push_back(std::move(object));
    }
    return objects;
}

Ref<Object> KeyedUnarchiver::objectFrom(const Value& entry, const std::string& key) {
    const Value& className = entry[kClassKey];
    const Value& fields = entry[kFieldsKey];
    if (!className.isString() || !fields.isDictionary()) {
        fail("malformed object under key " + key);
        return nullptr;
    }
    Factory factory;
    {
        std::lock_guard lock(registryMutex);
        const auto found = registry().find(className.asString());
        if (found != registry().end()) factory = found->second;
    }
    if (!factory) {
        fail("unknown class " + className.asString() + " under key " + key);
        return nullptr;
    }
    KeyedUnarchiver decoder(state_, &fields.asDictionary());
    Ref<Object> object = factory(decoder);
    return failed() ? nullptr : object;
}

bool KeyedUnarchiver::failed() const { return !state_->error.empty(); }
const std::string& KeyedUnarchiver::error() const { return state_->error; }

void KeyedUnarchiver::fail(const std::string& reason) {
    if (state_->error.empty()) state_->error = reason;
}

}  // namespace platform
