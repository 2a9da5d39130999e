/*
 * Rebuilds values and objects from a keyed archive. fromArchive checks the header and moves the
 * property list into a State that every unarchiver for that archive shares; each unarchiver reads
 * one fields dictionary inside it, either the top level or one object's $keys. valueFrom undoes
 * the tags, objectAt resolves $ref indices with a progress mark and a cache, and buildObject hands
 * a record to its class's factory on a nested unarchiver. The first failure is kept in State and
 * empties every later decode.
 */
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
    std::int64_t version = kVersion;
    /// The object records of "$objects" (none in the first version) and what became of each.
    const Value::Array* records = nullptr;
    // Decoding marks a record whose factory is still running, which is how a reference back into
    // it is recognised as a cycle.
    enum class Progress { NotYet, Decoding, Done };
    std::vector<Progress> progress;
    // Each record's built object, kept so every later reference returns the same one; null when
    // the factory refused.
    std::vector<Ref<Object>> objects;
    std::string error;
};

namespace {
std::mutex registryMutex;
// A function-local static, so the map exists before the first registration however early that
// runs; every access takes registryMutex.
std::unordered_map<std::string, KeyedUnarchiver::Factory>& registry() {
    static std::unordered_map<std::string, KeyedUnarchiver::Factory> factories;
    return factories;
}

/// The one key of a tagged dictionary entry, or "" when the entry is something else.
std::string tagOf(const Value& entry) {
    if (!entry.isDictionary() || entry.asDictionary().size() != 1) return "";
    return entry.asDictionary().begin()->first;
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
    const Value& version = (*archive)[kVersionKey];
    // A first-version archive needs no $objects array; a second-version one must have it.
    const bool firstVersion = version == Value(kFirstVersion);
    if ((*archive)[kArchiverKey] != Value(kArchiverName) || !(firstVersion || version == Value(kVersion)) ||
        !(*archive)[kTopKey].isDictionary() || !(firstVersion || (*archive)[kObjectsKey].isArray())) {
        if (error) *error = "not a keyed archive";
        return std::nullopt;
    }
    auto state = std::make_shared<State>();
    // records and fields point into the moved archive, so they are set only after the move; the
    // shared State keeps that tree alive as long as any unarchiver for it exists.
    state->archive = std::move(*archive);
    state->version = version.asInteger();
    if (!firstVersion) {
        state->records = &state->archive[kObjectsKey].asArray();
        state->progress.resize(state->records->size(), State::Progress::NotYet);
        state->objects.resize(state->records->size());
    }
    const Value::Dictionary* fields = &state->archive[kTopKey].asDictionary();
    return KeyedUnarchiver(std::move(state), fields);
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromData(std::string_view bytes, std::string* error) {
    return fromArchive(PropertyList::fromData(bytes, error), error);
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromFile(const std::string& path, std::string* error) {
    return fromArchive(PropertyList::readFile(path, error), error);
}

bool KeyedUnarchiver::isFirstVersion() const { return state_->version == kFirstVersion; }

bool KeyedUnarchiver::containsKey(const std::string& key) const {
    // Returning false once failed is what makes every decode return empty after the first failure.
    return !failed() && fields_->contains(key);
}

std::vector<std::string> KeyedUnarchiver::allKeys() const {
    std::vector<std::string> keys;
    if (failed()) return keys;
    for (const auto& [key, entry] : *fields_) keys.push_back(key);
    return keys;
}

Value KeyedUnarchiver::decodeValue(const std::string& key) {
    if (!containsKey(key)) return Value();
    Value value = valueFrom((*fields_)[key], key);
    // A value decoded up to a failure is discarded whole.
    return failed() ? Value() : value;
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
        // A failure part way through drops the objects already built; a null object, one its
        // factory refused, is skipped.
        if (failed()) return {};
        if (object) objects.push_back(std::move(object));
    }
    return objects;
}

UnarchivedItem KeyedUnarchiver::decodeItem(const std::string& key) {
    if (!containsKey(key)) return UnarchivedItem();
    UnarchivedItem item = itemFrom((*fields_)[key], key);
    return failed() ? UnarchivedItem() : item;
}

Value KeyedUnarchiver::valueFrom(const Value& entry, const std::string& key) {
    // First-version values are plain property-list values, so they are returned untouched.
    if (isFirstVersion() || failed()) return entry;
    if (entry.isArray()) {
        Value::Array items;
        items.reserve(entry.asArray().size());
        for (const Value& each : entry.asArray()) items.push_back(valueFrom(each, key));
        return Value(std::move(items));
    }
    if (!entry.isDictionary()) return entry;
    const std::string tag = tagOf(entry);
    const Value& tagged = entry[tag];
    if (tag == kNullKey) return Value();
    // A decimal whose text Decimal::fromText rejects falls through to the malformed-value failure.
    if (tag == kDecimalKey && tagged.isString()) {
        if (std::optional<Decimal> decimal = Decimal::fromText(tagged.asString())) return Value(*decimal);
    } else if (tag == kDictionaryKey && tagged.isDictionary()) {
        Value::Dictionary entries;
        for (const auto& [name, each] : tagged.asDictionary()) entries.set(name, valueFrom(each, name));
        return Value(std::move(entries));
    } else if (tag == kReferenceKey) {
        fail("unexpected object under key " + key);
        return Value();
    }
    fail("malformed value under key " + key);
    return Value();
}

UnarchivedItem KeyedUnarchiver::itemFrom(const Value& entry, const std::string& key) {
    if (entry.isArray()) {
        UnarchivedItem::Array items;
        items.reserve(entry.asArray().size());
        for (const Value& each : entry.asArray()) items.push_back(itemFrom(each, key));
        return UnarchivedItem(std::move(items));
    }
    const std::string tag = tagOf(entry);
    // In the first version an object is written in place, so any dictionary with $class counts; in
    // the second, only a $ref entry does.
    const bool isObject = isFirstVersion() ? entry.isDictionary() && entry.asDictionary().contains(kClassKey)
                                           : tag == kReferenceKey;
    if (isObject) return UnarchivedItem(objectFrom(entry, key));
    if (!isFirstVersion() && tag == kDictionaryKey && entry[tag].isDictionary()) {
        UnarchivedItem::Dictionary entries;
        for (const auto& [name, each] : entry[tag].asDictionary())
            entries.emplace_back(name, itemFrom(each, name));
        return UnarchivedItem(std::move(entries));
    }
    // Everything else, including first-version dictionaries without $class, is read as a value.
    return UnarchivedItem(valueFrom(entry, key));
}

Ref<Object> KeyedUnarchiver::objectFrom(const Value& entry, const std::string& key) {
    return isFirstVersion() ? buildObject(entry, key) : objectAt(entry, key);
}

Ref<Object> KeyedUnarchiver::objectAt(const Value& reference, const std::string& key) {
    const Value& index = reference[kReferenceKey];
    // Example: with three records, $ref 3 and $ref -1 both fail here.
    if (!index.isInteger() || index.asInteger() < 0 ||
        static_cast<std::uint64_t>(index.asInteger()) >= state_->records->size()) {
        fail("malformed object under key " + key);
        return nullptr;
    }
    const auto at = static_cast<std::size_t>(index.asInteger());
    switch (state_->progress[at]) {
        case State::Progress::Done:
            return state_->objects[at];  // reached before: the same object again
        case State::Progress::Decoding:
            fail("an object contains itself under key " + key);
            return nullptr;
        case State::Progress::NotYet:
            break;
    }
    // Marked Decoding before the factory runs, so a reference to this record from inside it is
    // caught as a cycle instead of recursing forever.
    state_->progress[at] = State::Progress::Decoding;
    Ref<Object> object = buildObject((*state_->records)[at], key);
    // Done is set even when the factory refused, so the factory runs at most once per record and
    // every reference to it gives the same null.
    state_->progress[at] = State::Progress::Done;
    state_->objects[at] = object;
    return object;
}

Ref<Object> KeyedUnarchiver::buildObject(const Value& record, const std::string& key) {
    if (failed()) return nullptr;
    const Value& className = record[kClassKey];
    const Value& fields = record[kFieldsKey];
    if (!className.isString() || !fields.isDictionary()) {
        fail("malformed object under key " + key);
        return nullptr;
    }
    Factory factory;
    {
        std::lock_guard lock(registryMutex);
        const auto found = registry().find(className.asString());
        // The factory is copied out and called after the lock is released: nested objects take
        // registryMutex again in their own buildObject, which would deadlock on this non-recursive
        // mutex.
        if (found != registry().end()) factory = found->second;
    }
    if (!factory) {
        fail("unknown class " + className.asString() + " under key " + key);
        return nullptr;
    }
    KeyedUnarchiver decoder(state_, &fields.asDictionary());
    Ref<Object> object = factory(decoder);
    // A failure raised inside the factory discards the object it returned.
    return failed() ? nullptr : object;
}

bool KeyedUnarchiver::failed() const { return !state_->error.empty(); }
const std::string& KeyedUnarchiver::error() const { return state_->error; }

void KeyedUnarchiver::fail(const std::string& reason) {
    if (state_->error.empty()) state_->error = reason;
}

}  // namespace platform
