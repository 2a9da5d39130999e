/*
 * Turns values and Coding objects into the keyed-archive property list. Each archiver collects its
 * own key/entry dictionary, while one State shared by the top archiver and every nested one holds
 * the object records, their indices, the chain of objects being encoded and the first error.
 * referenceTo writes an object once into $objects through a nested archiver, and each use becomes
 * a {$ref: index} entry.
 */
#include "platform/foundation/KeyedArchiver.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchiveFormat.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

using namespace keyed_archive;

struct KeyedArchiver::State {
    /// Every object met so far, at its place in "$objects".
    Value::Array objects;
    // Maps an object's address to its slot, so a second encounter yields the same index instead of
    // a new record.
    std::unordered_map<const Coding*, std::size_t> indexOf;
    /// The objects being encoded, outermost first: meeting one of them again means a cycle.
    std::vector<const Coding*> encoding;
    std::string error;
};

KeyedArchiver::KeyedArchiver() : state_(std::make_shared<State>()) {}
KeyedArchiver::KeyedArchiver(std::shared_ptr<State> state) : state_(std::move(state)) {}

// Keeps only the first reason, so the error names the failure that started it.
void KeyedArchiver::fail(const std::string& reason) {
    if (state_->error.empty()) state_->error = reason;
}

void KeyedArchiver::encodeValue(const std::string& key, const Value& value) {
    // A top-level null is dropped rather than tagged, since an absent key decodes as null; nulls
    // nested in arrays or dictionaries are tagged by entryFor.
    if (value.isNull()) {
        fields_.remove(key);
        return;
    }
    fields_.set(key, entryFor(value));
}

void KeyedArchiver::encodeObject(const std::string& key, const Coding* object) {
    if (!object) {
        fields_.remove(key);
        return;
    }
    fields_.set(key, referenceTo(*object));
}

void KeyedArchiver::encodeObjects(const std::string& key, const std::vector<const Coding*>& objects) {
    encodeItem(key, ArchivedItem::Array(objects.begin(), objects.end()));
}

void KeyedArchiver::encodeItem(const std::string& key, const ArchivedItem& item) {
    fields_.set(key, entryFor(item, key));
}

Value KeyedArchiver::entryFor(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            return Value(Value::Dictionary{{kNullKey, true}});
        case Value::Type::Decimal:
            return Value(Value::Dictionary{{kDecimalKey, value.asDecimal().text()}});
        case Value::Type::Array: {
            Value::Array entries;
            entries.reserve(value.asArray().size());
            for (const Value& item : value.asArray()) entries.push_back(entryFor(item));
            return Value(std::move(entries));
        }
        case Value::Type::Dictionary: {
            Value::Dictionary entries;
            for (const auto& [name, item] : value.asDictionary()) entries.set(name, entryFor(item));
            // Plain dictionaries are wrapped under $dictionary so they can never be mistaken for a
            // one-key tagged entry such as $ref or $null.
            return Value(Value::Dictionary{{kDictionaryKey, std::move(entries)}});
        }
        default:
            return value;
    }
}

Value KeyedArchiver::entryFor(const ArchivedItem& item, const std::string& key) {
    if (const Value* value = item.value()) return entryFor(*value);
    if (const Coding* const* object = item.object()) {
        if (*object) return referenceTo(**object);
        // The null entry returned here is never written out, because the recorded failure makes
        // encodedData return nullopt.
        fail("a null object under key " + key);
        return Value();
    }
    if (const ArchivedItem::Array* items = item.array()) {
        Value::Array entries;
        entries.reserve(items->size());
        for (const ArchivedItem& each : *items) entries.push_back(entryFor(each, key));
        return Value(std::move(entries));
    }
    Value::Dictionary entries;
    for (const auto& [name, each] : *item.dictionary()) entries.set(name, entryFor(each, name));
    return Value(Value::Dictionary{{kDictionaryKey, std::move(entries)}});
}

Value KeyedArchiver::referenceTo(const Coding& object) {
    State& state = *state_;
    if (!state.error.empty()) return Value();
    // The cycle check must come before the indexOf lookup: an object being encoded is already in
    // indexOf, so checking the map first would turn a cycle into a reference to a half-written
    // record.
    if (std::find(state.encoding.begin(), state.encoding.end(), &object) != state.encoding.end()) {
        fail("an object of class " + object.codingClassName() + " contains itself");
        return Value();
    }
    if (const auto found = state.indexOf.find(&object); found != state.indexOf.end())
        return Value(Value::Dictionary{{kReferenceKey, found->second}});

    // Example: encoding A, whose field holds B, gives A index 0 and B index 1; slot 0 is filled
    // with A's record only after B's is complete.
    const std::size_t index = state.objects.size();
    state.objects.emplace_back();  // its place, kept while its fields are encoded
    state.indexOf.emplace(&object, index);
    state.encoding.push_back(&object);
    // The nested archiver shares the State but starts with empty fields_, which become this
    // object's $keys.
    KeyedArchiver coder(state_);
    try {
        object.encodeWithCoder(coder);
    } catch (...) {
        state.encoding.pop_back();
        throw;
    }
    state.encoding.pop_back();
    state.objects[index] = Value(
        Value::Dictionary{{kClassKey, object.codingClassName()}, {kFieldsKey, std::move(coder.fields_)}});
    return Value(Value::Dictionary{{kReferenceKey, index}});
}

std::optional<std::string> KeyedArchiver::encodedData(std::string* error) const {
    if (!state_->error.empty()) {
        if (error) *error = state_->error;
        return std::nullopt;
    }
    // Only the top archiver's fields_ form $top; the nested archivers' fields already sit in their
    // records.
    const Value archive(Value::Dictionary{{kArchiverKey, kArchiverName},
                                          {kVersionKey, kVersion},
                                          {kObjectsKey, state_->objects},
                                          {kTopKey, fields_}});
    return PropertyList::toData(archive, PropertyList::Format::Binary, error);
}

bool KeyedArchiver::writeToFile(const std::string& path, std::string* error) const {
    const std::optional<std::string> data = encodedData(error);
    return data && writeFileAtomically(path, *data, error);
}

}  // namespace platform
