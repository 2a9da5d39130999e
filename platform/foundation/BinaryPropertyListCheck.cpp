#include "platform/foundation/BinaryPropertyListCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

namespace {

/// Big-endian unsigned integer of `size` bytes at `at`, if it lies inside the data.
std::optional<std::uint64_t> readUnsigned(std::string_view data, std::uint64_t at, std::uint64_t size) {
    if (size == 0 || size > 8 || at > data.size() || size > data.size() - at) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t k = 0; k < size; ++k) value = (value << 8) | static_cast<unsigned char>(data[at + k]);
    return value;
}

/// Follows the object references of a binary list from its top object and measures the longest
/// chain, with an explicit stack. Containers are arrays, ordered sets, sets and dictionaries.
bool binaryNestingWithin(std::string_view data, std::size_t limit, const char** reason) {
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

    // An object's kind (the marker's high nibble), its length (for data, strings and containers,
    // whose low nibble 0xF means a length object follows) and where its contents start, or nullopt
    // when they cannot be read.
    struct Header {
        unsigned kind;
        std::uint64_t length;
        std::uint64_t position;
    };
    auto headerOf = [&](std::uint64_t object) -> std::optional<Header> {
        const auto offset = readUnsigned(data, *table + object * offsetSize, offsetSize);
        if (!offset || *offset < kHeader || *offset >= trailer) return std::nullopt;
        const unsigned char marker = static_cast<unsigned char>(data[*offset]);
        Header header{static_cast<unsigned>(marker >> 4), marker & 0xFu, *offset + 1};
        const bool counted =
            header.kind == 0x4 || header.kind == 0x5 || header.kind == 0x6 || header.kind >= 0xA;
        if (counted && header.length == 0xF) {
            if (header.position >= trailer) return std::nullopt;
            const unsigned char lengthMarker = static_cast<unsigned char>(data[header.position]);
            if ((lengthMarker >> 4) != 0x1) return std::nullopt;
            const std::uint64_t lengthSize = std::uint64_t{1} << (lengthMarker & 0xF);
            const auto read = readUnsigned(data, header.position + 1, lengthSize);
            if (!read) return std::nullopt;
            header.length = *read;
            header.position += 1 + lengthSize;
        }
        if (header.length > trailer || header.position > trailer) return std::nullopt;
        return header;
    };
    // What keeps an object from being a string libplist reads as it is: libplist cuts strings at a
    // NUL, drops halves of UTF-16 surrogate pairs, and aborts the process on a dictionary key that
    // holds a NUL. nullptr for an ASCII or UTF-16 string without those faults. Each object is checked
    // once, however many references it has.
    constexpr const char* kNotString = "dictionary key that is not a string, or holds a NUL character";
    constexpr const char* kNul = "string holding a NUL character";
    constexpr const char* kBadUtf16 = "string that is not valid UTF-16";
    std::vector<std::optional<const char*>> textProblems(*objectCount);
    auto stringProblem = [&](std::uint64_t object) -> const char* {
        if (textProblems[object]) return *textProblems[object];
        const char* problem = kNotString;
        const std::optional<Header> header = headerOf(object);
        if (header && (header->kind == 0x5 || header->kind == 0x6)) {
            const std::uint64_t unit = header->kind == 0x5 ? 1 : 2;
            problem = header->length > (trailer - header->position) / unit ? kNotString : nullptr;
            bool highSurrogate = false;  // the last unit began a pair
            for (std::uint64_t k = 0; !problem && k < header->length; ++k) {
                const std::uint64_t code = *readUnsigned(data, header->position + k * unit, unit);
                const bool high = unit == 2 && code >= 0xD800 && code <= 0xDBFF;
                const bool low = unit == 2 && code >= 0xDC00 && code <= 0xDFFF;
                if (code == 0) {
                    problem = kNul;
                } else if (low != highSurrogate) {  // a second half follows a first, and nothing else does
                    problem = kBadUtf16;
                }
                highSurrogate = high;
            }
            if (!problem && highSurrogate) problem = kBadUtf16;
        }
        textProblems[object] = problem;
        return problem;
    };

    struct Refs {
        bool container = false;
        std::vector<std::uint64_t> objects;
    };
    // The references an object holds, or nullopt when it cannot be read.
    auto referencesOf = [&](std::uint64_t object) -> std::optional<Refs> {
        const std::optional<Header> header = headerOf(object);
        if (!header) return std::nullopt;
        const unsigned kind = header->kind;
        if (kind == 0x5 || kind == 0x6) {
            const char* problem = stringProblem(object);
            if (!problem) return Refs{};
            *reason = problem;
            return std::nullopt;
        }
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) return Refs{};
        const std::uint64_t count = kind == 0xD ? header->length * 2 : header->length;  // keys, then values
        if (count > (trailer - header->position) / refSize) return std::nullopt;
        Refs refs{true, std::vector<std::uint64_t>(count)};
        for (std::uint64_t k = 0; k < count; ++k) {
            const auto ref = readUnsigned(data, header->position + k * refSize, refSize);
            if (!ref || *ref >= *objectCount) return std::nullopt;
            if (kind == 0xD && k < header->length && stringProblem(*ref)) {
                *reason = stringProblem(*ref) == kBadUtf16 ? kBadUtf16 : kNotString;
                return std::nullopt;
            }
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

bool binaryPropertyListSafe(std::string_view bytes, std::size_t limit, std::string* reason) {
    const char* problem = "malformed or too deeply nested property list";
    const bool safe = binaryNestingWithin(bytes, limit, &problem);
    if (!safe && reason) *reason = problem;
    return safe;
}

}  // namespace platform
