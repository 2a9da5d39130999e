#include "platform/foundation/PropertyListNesting.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

namespace {

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

/// Counts open <array>/<dict> tags (an empty <array/> counts for itself only), skipping comments, CDATA and
/// processing instructions, whose text could otherwise hide or fake tags.
bool xmlNestingWithin(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t i = 0;
    auto skipPast = [&](std::string_view end) {
        const std::size_t found = text.find(end, i);
        i = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while ((i = text.find('<', i)) != std::string_view::npos) {
        if (startsWith(text, i, "<!--")) {
            skipPast("-->");
        } else if (startsWith(text, i, "<![CDATA[")) {
            skipPast("]]>");
        } else if (startsWith(text, i, "<?")) {
            skipPast("?>");
        } else if (startsWith(text, i, "</array") || startsWith(text, i, "</dict")) {
            if (depth > 0) --depth;
            ++i;
        } else if (startsWith(text, i, "<array") || startsWith(text, i, "<dict")) {
            const std::size_t close = text.find('>', i);
            if (close == std::string_view::npos) return true;  // unterminated: the parser refuses it
            if (depth + 1 > limit) return false;
            if (text[close - 1] != '/') ++depth;  // an empty <array/> closes itself
            i = close + 1;
        } else {
            ++i;
        }
    }
    return true;
}

/// Big-endian unsigned integer of `size` bytes at `at`, if it lies inside the data.
std::optional<std::uint64_t> readUnsigned(std::string_view data, std::uint64_t at, std::uint64_t size) {
    if (size == 0 || size > 8 || at > data.size() || size > data.size() - at) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t k = 0; k < size; ++k) value = (value << 8) | static_cast<unsigned char>(data[at + k]);
    return value;
}

/// Follows the object references of a binary list from its top object and measures the longest
/// chain, with an explicit stack. Containers are arrays, ordered sets, sets and dictionaries.
bool binaryNestingWithin(std::string_view data, std::size_t limit) {
    constexpr std::size_t kHeader = 8, kTrailer = 32;
    if (data.size() < kHeader + kTrailer) return false;
    const std::uint64_t trailer = data.size() - kTrailer;
    const std::uint64_t offsetSize = static_cast<unsigned char>(data[trailer + 6]);
    const std::uint64_t refSize = static_cast<unsigned char>(data[trailer + 7]);
    const auto objectCount = readUnsigned(data, trailer + 8, 8);
    const auto top = readUnsigned(data, trailer + 16, 8);
    const auto table = readUnsigned(data, trailer + 24, 8);
    if (!objectCount || !top || !table || *objectCount == 0 || *objectCount > data.size() ||
        *top >= *objectCount)
        return false;
    if (offsetSize == 0 || offsetSize > 8 || refSize == 0 || refSize > 8) return false;
    if (*table > trailer || *objectCount > (trailer - *table) / offsetSize) return false;

    struct Refs {
        bool container = false;
        std::vector<std::uint64_t> objects;
    };
    // The references an object holds, or nullopt when it cannot be read.
    auto referencesOf = [&](std::uint64_t object) -> std::optional<Refs> {
        const auto offset = readUnsigned(data, *table + object * offsetSize, offsetSize);
        if (!offset || *offset < kHeader || *offset >= trailer) return std::nullopt;
        const unsigned char marker = static_cast<unsigned char>(data[*offset]);
        const unsigned kind = marker >> 4;
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) return Refs{};
        std::uint64_t length = marker & 0xF;
        std::uint64_t position = *offset + 1;
        if (length == 0xF) {
            if (position >= trailer) return std::nullopt;
            const unsigned char lengthMarker = static_cast<unsigned char>(data[position]);
            if ((lengthMarker >> 4) != 0x1) return std::nullopt;
            const std::uint64_t lengthSize = std::uint64_t{1} << (lengthMarker & 0xF);
            const auto read = readUnsigned(data, position + 1, lengthSize);
            if (!read) return std::nullopt;
            length = *read;
            position += 1 + lengthSize;
        }
        if (length > trailer || position > trailer) return std::nullopt;
        const std::uint64_t count = kind == 0xD ? length * 2 : length;  // a dictionary's keys, then values
        if (count > (trailer - position) / refSize) return std::nullopt;
        Refs refs{true, std::vector<std::uint64_t>(count)};
        for (std::uint64_t k = 0; k < count; ++k) {
            const auto ref = readUnsigned(data, position + k * refSize, refSize);
            if (!ref || *ref >= *objectCount) return std::nullopt;
            refs.objects[k] = *ref;
        }
        return refs;
    };

    // Depth-first from the top object with an explicit stack, each object measured once: its
    // height is 1 + the highest child for a container, 0 for anything else; its size is the number
    // of nodes it becomes once parsed, shared objects counted at every reference (libplist copies
    // them), so a file of a few thousand shared arrays cannot expand into billions of nodes. A
    // plain tree becomes one node per reference, hence the bound.
    const std::uint64_t sizeLimit = 2 * static_cast<std::uint64_t>(data.size());
    enum : unsigned char { kUnseen, kOpen, kDone };
    std::vector<unsigned char> state(*objectCount, kUnseen);
    std::vector<std::size_t> height(*objectCount, 0);
    std::vector<std::uint64_t> size(*objectCount, 0);
    struct Frame {
        std::uint64_t object;
        Refs refs;
        std::size_t next = 0;
        std::size_t highestChild = 0;
        std::uint64_t childNodes = 0;
    };
    auto addChild = [&](Frame& parent, std::uint64_t child) {
        parent.highestChild = std::max(parent.highestChild, height[child]);
        parent.childNodes = std::min(sizeLimit + 1, parent.childNodes + size[child]);
    };
    std::vector<Frame> path;
    auto enter = [&](std::uint64_t object) {
        std::optional<Refs> refs = referencesOf(object);
        if (!refs || path.size() >= limit) return false;
        state[object] = kOpen;
        path.push_back({object, std::move(*refs)});
        return true;
    };
    if (!enter(*top)) return false;
    while (!path.empty()) {
        Frame& frame = path.back();
        if (frame.next == frame.refs.objects.size()) {
            const std::size_t measured = frame.refs.container ? frame.highestChild + 1 : 0;
            const std::uint64_t nodes = frame.childNodes + 1;
            if (measured > limit || nodes > sizeLimit) return false;
            const std::uint64_t object = frame.object;
            height[object] = measured;
            size[object] = nodes;
            state[object] = kDone;
            path.pop_back();
            if (!path.empty()) addChild(path.back(), object);
            continue;
        }
        const std::uint64_t child = frame.refs.objects[frame.next++];
        if (state[child] == kOpen) return false;  // a cycle
        if (state[child] == kDone) {
            addChild(frame, child);
        } else if (!enter(child)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool propertyListNestingWithin(std::string_view bytes, std::size_t limit) {
    return bytes.substr(0, 8) == "bplist00" ? binaryNestingWithin(bytes, limit)
                                            : xmlNestingWithin(bytes, limit);
}

}  // namespace platform
