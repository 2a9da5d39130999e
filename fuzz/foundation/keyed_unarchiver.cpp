// Keyed archives from any bytes: objects of one registered class that holds values, one object and
// an array of objects, decoded as deep as the archive goes, and items of values and objects nested
// in arrays and dictionaries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace {

using platform::KeyedUnarchiver;
using platform::Object;
using platform::Ref;

class Node : public Object {
public:
    static Ref<Object> decode(KeyedUnarchiver& decoder) {
        Ref<Node> node = platform::makeRef<Node>();
        node->value_ = decoder.decodeValue("value");
        node->child_ = decoder.decodeObject<Node>("child");
        node->children_ = decoder.decodeObjects<Node>("children");
        return node;
    }

private:
    platform::Value value_;
    Ref<Node> child_;
    std::vector<Ref<Node>> children_;
};

const bool registered = [] {
    KeyedUnarchiver::registerClass("Node", &Node::decode);
    return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto decoder = KeyedUnarchiver::fromData({reinterpret_cast<const char*>(data), size});
    if (!decoder) return 0;
    decoder->decodeObject("root");
    decoder->decodeObjects("list");
    decoder->decodeValue("value");
    decoder->decodeItem("item");
    decoder->allKeys();
    return 0;
}
