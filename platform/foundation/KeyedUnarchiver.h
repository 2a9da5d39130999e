#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/ArchiveItem.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"

namespace platform {

/// An item read from an archive: values, objects, and arrays and dictionaries of them at any depth.
using UnarchivedItem = ArchiveTree<Ref<Object>>;

/// Reads what a KeyedArchiver wrote, also archives of the first version. Objects are rebuilt by the factory
/// registered for their class name, which reads the object's own keys from the unarchiver it is given. An
/// unknown class or a malformed entry marks the whole unarchiving as failed: from then on every decode gives
/// null or nothing, so a caller checks failed() once at the end.
class KeyedUnarchiver {
public:
    /// Builds an object from its keys; nullptr when it cannot (that object decodes as null).
    using Factory = std::function<Ref<Object>(KeyedUnarchiver& decoder)>;

    /// Registers (or replaces) the factory for a class name. Thread-safe.
    static void registerClass(const std::string& className, Factory factory);

    /// nullopt with the reason when the data is not a keyed archive.
    [[nodiscard]] static std::optional<KeyedUnarchiver> fromData(std::string_view bytes,
                                                                 std::string* error = nullptr);
    [[nodiscard]] static std::optional<KeyedUnarchiver> fromFile(const std::string& path,
                                                                 std::string* error = nullptr);

    bool containsKey(const std::string& key) const;
    /// The keys of this level (the archive's top or the object being decoded), in their order.
    std::vector<std::string> allKeys() const;
    /// The value under key, or null. Objects where a value is expected fail the unarchiving.
    Value decodeValue(const std::string& key);
    /// The object under key; nullptr when absent or when its factory refused.
    Ref<Object> decodeObject(const std::string& key);
    /// The objects of the array under key; those whose factory refused are left out.
    std::vector<Ref<Object>> decodeObjects(const std::string& key);
    /// Whatever is under key (a null value when absent); objects whose factory refused are null
    /// objects in it.
    UnarchivedItem decodeItem(const std::string& key);

    /// Typed forms: an object of another class fails the unarchiving.
    template <class T>
    Ref<T> decodeObject(const std::string& key) {
        return checkedCast<T>(decodeObject(key), key);
    }
    template <class T>
    std::vector<Ref<T>> decodeObjects(const std::string& key) {
        std::vector<Ref<T>> typed;
        for (Ref<Object>& object : decodeObjects(key))
            if (Ref<T> cast = checkedCast<T>(std::move(object), key)) typed.push_back(std::move(cast));
        return typed;
    }

    bool failed() const;
    /// Why it failed ("" when it did not).
    const std::string& error() const;

private:
    struct State;
    /// `fields` lives in the archive tree that `state` owns.
    KeyedUnarchiver(std::shared_ptr<State> state, const Value::Dictionary* fields);
    [[nodiscard]] static std::optional<KeyedUnarchiver> fromArchive(std::optional<Value> archive,
                                                                    std::string* error);

    bool isFirstVersion() const;
    Value valueFrom(const Value& entry, const std::string& key);
    UnarchivedItem itemFrom(const Value& entry, const std::string& key);
    /// The object an entry stands for: written in place (first version) or referred to.
    Ref<Object> objectFrom(const Value& entry, const std::string& key);
    Ref<Object> objectAt(const Value& reference, const std::string& key);
    /// Builds an object from its record ({"$class", "$keys"}) through its class's factory.
    Ref<Object> buildObject(const Value& record, const std::string& key);
    void fail(const std::string& reason);

    template <class T>
    Ref<T> checkedCast(Ref<Object> object, const std::string& key) {
        if (!object) return nullptr;
        if (T* cast = dynamic_cast<T*>(object.get())) return Ref<T>(cast);
        fail("unexpected class " + object->className() + " under key " + key);
        return nullptr;
    }

    std::shared_ptr<State> state_;
    const Value::Dictionary* fields_;
};

}  // namespace platform
