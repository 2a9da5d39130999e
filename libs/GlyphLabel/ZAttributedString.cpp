/*
 * Implements immutable and mutable attributed strings as a UTF-16 buffer plus an array of shared
 * runs sorted by strictly increasing start index. Each run lasts until the next run's start or the
 * end of the buffer. The code keeps a first run at index 0 even for empty text, and it does not
 * start any run at the text's end. Lookups binary-search the runs; mutations split runs at the
 * range edges, swap in new run objects rather than editing shared ones, shift the indexes that
 * follow, and then merge neighbours whose attributes are equal. Both classes archive the buffer as
 * UTF-8 and the runs as an object array, with decoding registered at static initialisation.
 */
#include "libs/GlyphLabel/ZAttributedString.h"

#include <algorithm>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Unicode.h"

namespace glyphlabel {

namespace {

constexpr const char* kStringCodingClassName = "ZAttributedString";
constexpr const char* kMutableCodingClassName = "ZMutableAttributedString";
constexpr const char* kBufferKey = "buffer";
constexpr const char* kStringAttributesKey = "attributes";

bool endsInside(ZRange range, std::size_t length) {
    // Subtracting instead of adding location and length avoids unsigned wrap-around: a length near
    // SIZE_MAX cannot wrap past the check.
    return range.location <= length && range.length <= length - range.location;
}

/// The part of `range` inside `limit`; empty at the nearer edge when they do not meet.
ZRange clip(ZRange range, ZRange limit) {
    // Example: clip({2,10},{5,4}) gives start 5 and end clamp(12,5,9)=9, so {5,4}. With no
    // overlap, clip({0,2},{5,4}) gives start 5 and end clamp(2,5,9)=5, so the empty {5,0}.
    const std::size_t start = std::clamp(range.location, limit.location, limit.end());
    const std::size_t end = std::clamp(range.end(), start, limit.end());
    return {start, end - start};
}

std::size_t shifted(std::size_t position, std::ptrdiff_t change) {
    const auto moved = static_cast<std::ptrdiff_t>(position) + change;
    // Positions are floored at 0 rather than wrapping: shifted(3,-5) is 0.
    return moved > 0 ? static_cast<std::size_t>(moved) : 0;
}

bool sameValue(const ZAttributeRun& run, const std::string& name,
               const std::optional<ZAttributeValue>& value) {
    const auto found = run.attributes().find(name);
    // A run that lacks the name matches only an absent value, so a stretch without the attribute
    // can span several runs.
    if (found == run.attributes().end()) return !value;
    return value && attributeValuesEqual(found->second, *value);
}

platform::Ref<ZAttributeRun> makeRun(std::size_t index, ZAttributes attributes) {
    return platform::Ref<ZAttributeRun>::adopt(new ZAttributeRun(index, std::move(attributes)));
}

const ZAttributedString& checked(const ZAttributedString* attr) {
    PF_ASSERT(attr != nullptr, "Invalid parameter not satisfying: %s", "attr != nil");
    return *attr;
}

template <class String>
platform::Ref<platform::Object> decodeString(platform::KeyedUnarchiver& decoder) {
    // The string is made empty and then filled from the archive; one template serves both the
    // immutable and the mutable class.
    auto* made = new String();
    return platform::Ref<platform::Object>::adopt(
        platform::ownedIfInitialised(made, made->initWithCoder(decoder)));
}

// Both class names are registered, so an archived mutable string decodes as mutable again.
[[maybe_unused]] const bool attributedStringRegistered = [] {
    platform::KeyedUnarchiver::registerClass(kStringCodingClassName, &decodeString<ZAttributedString>);
    platform::KeyedUnarchiver::registerClass(kMutableCodingClassName,
                                             &decodeString<ZMutableAttributedString>);
    return true;
}();

}  // namespace

ZAttributedString::ZAttributedString(std::u16string string, const ZAttributes& attributes)
    : buffer_(std::move(string)), runs_{makeRun(0, attributes)} {}

// Runs never change once made, so the copy shares them.
ZAttributedString::ZAttributedString(const ZAttributedString* attr)
    : buffer_(checked(attr).buffer_), runs_(attr->runs_) {}

ZAttributedString* ZAttributedString::copy() const {
    // The object is immutable, so a copy is the same object with one more retain.
    return platform::retained(const_cast<ZAttributedString*>(this));
}

ZMutableAttributedString* ZAttributedString::mutableCopy() const {
    return new ZMutableAttributedString(this);
}

bool ZAttributedString::isEqual(const platform::Object* other) const {
    return isEqualToAttributedString(dynamic_cast<const ZAttributedString*>(other));
}

bool ZAttributedString::isEqualToAttributedString(const ZAttributedString* other) const {
    // Runs are compared pairwise, so the same characters and attributes split into a different
    // number of runs compare unequal.
    if (!other || other->buffer_ != buffer_ || other->runs_.size() != runs_.size()) return false;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (!runs_[i]->isEqual(other->runs_[i])) return false;
    }
    return true;
}

std::size_t ZAttributedString::indexOfEffectiveAttributeRunForIndex(std::size_t index) const {
    // The loop keeps runs_[lo] starting at or before index and hi beyond it. Example: runs at 0, 4
    // and 9 with index 6 give lo=0, hi=3; then mid=1 starts at 4, so lo=1; then mid=2 starts at 9,
    // so hi=2; the result is 1. An index past the last start returns the last run.
    std::size_t lo = 0, hi = runs_.size();
    while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const std::size_t start = runs_[mid]->index();
        if (start > index) {
            hi = mid;
        } else if (start == index) {
            return mid;
        } else {
            lo = mid;
        }
    }
    return lo;
}

ZRange ZAttributedString::runRangeAt(std::size_t index) const {
    const std::size_t n = indexOfEffectiveAttributeRunForIndex(index);
    const std::size_t start = runs_[n]->index();
    // The last run ends at the buffer's length.
    const std::size_t end = n + 1 < runs_.size() ? runs_[n + 1]->index() : length();
    return {start, end - start};
}

ZAttributes ZAttributedString::attributesAtIndex(std::size_t index, ZRange* effectiveRange) const {
    // An index equal to the length raises, so an empty string has attributes at no index.
    if (index >= length()) {
        platform::raise(platform::kRangeException, "index beyond range of attributed string");
    }
    if (effectiveRange) *effectiveRange = runRangeAt(index);
    return runs_[indexOfEffectiveAttributeRunForIndex(index)]->attributes();
}

ZAttributes ZAttributedString::attributesAtIndex(std::size_t index, ZRange* longestEffectiveRange,
                                                 ZRange rangeLimit) const {
    ZRange range;
    ZAttributes attributes = attributesAtIndex(index, &range);
    // The index is checked first, so a bad index raises before a bad limit does.
    if (!endsInside(rangeLimit, length())) {
        platform::raise(platform::kRangeException, "rangeLimit beyond range of attributed string");
    }
    if (longestEffectiveRange) *longestEffectiveRange = clip(range, rangeLimit);
    return attributes;
}

std::optional<ZAttributeValue> ZAttributedString::attribute(const std::string& attributeName,
                                                            std::size_t index, ZRange* effectiveRange) const {
    const ZAttributes attributes = attributesAtIndex(index, effectiveRange);
    const auto found = attributes.find(attributeName);
    if (found == attributes.end()) return std::nullopt;
    return found->second;
}

std::optional<ZAttributeValue> ZAttributedString::attribute(const std::string& attributeName,
                                                            std::size_t index, ZRange* longestEffectiveRange,
                                                            ZRange rangeLimit) const {
    // Called only for its range checks; its result is thrown away.
    attributesAtIndex(index, nullptr, rangeLimit);  // the range checks
    std::optional<ZAttributeValue> value = attribute(attributeName, index);
    if (!longestEffectiveRange) return value;

    // The stretch grows outward from the index's run while neighbouring runs hold the same value
    // for this one name and start inside the limit. Example: runs at 0 {font A}, 3 {font A,
    // colour} and 7 {font B}, length 10, font asked at 4: first moves from 1 to 0, last stays 1,
    // and the stretch is {0,7}.
    std::size_t first = indexOfEffectiveAttributeRunForIndex(index), last = first;
    while (first > 0 && runs_[first]->index() > rangeLimit.location &&
           sameValue(*runs_[first - 1], attributeName, value)) {
        --first;
    }
    while (last + 1 < runs_.size() && runs_[last + 1]->index() < rangeLimit.end() &&
           sameValue(*runs_[last + 1], attributeName, value)) {
        ++last;
    }
    const std::size_t start = runs_[first]->index();
    const std::size_t end = last + 1 < runs_.size() ? runs_[last + 1]->index() : length();
    *longestEffectiveRange = clip({start, end - start}, rangeLimit);
    return value;
}

ZMutableAttributedString* ZAttributedString::attributedSubstringFromRange(ZRange range) const {
    if (!endsInside(range, length())) {
        platform::raise(platform::kRangeException, "range was outisde of the attributed string");
    }
    auto* substring = mutableCopy();
    // The tail is deleted first so that range.location still names the same character when the
    // head is deleted. Example: length 10 and range {3,4} delete {7,3}, then {0,3}, leaving 4
    // characters.
    substring->deleteCharactersInRange({range.end(), length() - range.end()});
    substring->deleteCharactersInRange({0, range.location});
    return platform::autoreleased(substring);
}

void ZAttributedString::walk(ZRange range, unsigned options, const StretchFinder& stretchAt,
                             const StretchVisitor& visit) const {
    // A range equal to ZRange{} means the whole string; any other range is clipped to the text.
    const ZRange limit = range == ZRange{} ? ZRange{0, length()} : clip(range, {0, length()});
    // Every step looks its run up afresh: the block may have replaced the run array meanwhile.
    if (options & ZEnumerationReverse) {
        std::size_t position = limit.end();
        while (position > limit.location) {
            // Each step takes the stretch holding the character just before position, bounded by
            // what is left of the window, then moves to that stretch's start. The min guards
            // against the block shortening the text.
            const ZRange stretch = stretchAt(position - 1, {limit.location, position - limit.location});
            if (visit(stretch)) return;
            position = std::min(stretch.location, length());
        }
        return;
    }
    std::size_t position = limit.location, end = limit.end();
    while (position < std::min(end, length())) {
        const ZRange stretch = stretchAt(position, {position, std::min(end, length()) - position});
        const std::size_t lengthBefore = length();
        if (visit(stretch)) return;
        // A change in length made by the block moves both the end and the next position. Example:
        // a block that inserts 2 characters into stretch {0,5} moves the next position to 7 and
        // end forward by 2.
        const auto change = static_cast<std::ptrdiff_t>(length()) - static_cast<std::ptrdiff_t>(lengthBefore);
        end = shifted(end, change);
        position = shifted(stretch.end(), change);
    }
}

void ZAttributedString::enumerateAttributesInRange(ZRange range, unsigned options,
                                                   const AttributesBlock& block) const {
    walk(
        range, options, [this](std::size_t index, ZRange window) { return clip(runRangeAt(index), window); },
        [&](ZRange stretch) {
            bool stop = false;
            // Held for the call: the block may drop the run from the array.
            const platform::Ref<ZAttributeRun> run =
                runs_[indexOfEffectiveAttributeRunForIndex(stretch.location)];
            // The block sets stop by reference to end the walk early.
            block(run->attributes(), stretch, stop);
            return stop;
        });
}

void ZAttributedString::enumerateAttribute(const std::string& attributeName, ZRange range, unsigned options,
                                           const AttributeBlock& block) const {
    // With this option each stretch is one run clipped to the window. Otherwise each stretch is
    // the longest stretch with the same value for the name, found through attribute with the
    // window as limit.
    const bool perRun = options & ZAttributedStringEnumerationLongestEffectiveRangeNotRequired;
    walk(
        range, options,
        [&](std::size_t index, ZRange window) {
            if (perRun) return clip(runRangeAt(index), window);
            ZRange stretch;
            attribute(attributeName, index, &stretch, window);
            return stretch;
        },
        [&](ZRange stretch) {
            bool stop = false;
            // Stretches where the attribute is absent are stepped over but not reported to the
            // block.
            if (const std::optional<ZAttributeValue> value = attribute(attributeName, stretch.location)) {
                block(*value, stretch, stop);
            }
            return stop;
        });
}

std::string ZAttributedString::description() const {
    std::string text;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const ZRange range = runRangeAt(runs_[i]->index());
        std::string entries;
        for (const auto& [name, value] : runs_[i]->attributes()) {
            if (!entries.empty()) entries += ", ";
            entries += name + ": " + describeAttributeValue(value);
        }
        if (i > 0) text += ' ';
        text += '"';
        // Each run's characters are shown in UTF-8 within quotes, followed by its attributes in
        // map order.
        text += platform::utf8FromUtf16(std::u16string_view(buffer_).substr(range.location, range.length));
        text += "\" {";
        text += entries;
        text += '}';
    }
    return text;
}

std::string ZAttributedString::codingClassName() const { return kStringCodingClassName; }

void ZAttributedString::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeValue(kBufferKey, platform::Value(platform::utf8FromUtf16(buffer_)));
    std::vector<const platform::Coding*> runs;
    runs.reserve(runs_.size());
    for (const auto& run : runs_) runs.push_back(run.get());
    // Each run archives itself through ZAttributeRun::encodeWithCoder, so a font anywhere makes
    // the whole archive fail.
    coder.encodeObjects(kStringAttributesKey, runs);
}

bool ZAttributedString::initWithCoder(platform::KeyedUnarchiver& decoder) {
    const platform::Value buffer = decoder.decodeValue(kBufferKey);
    const platform::UnarchivedItem items = decoder.decodeItem(kStringAttributesKey);
    // A decode failure, a non-string buffer, or a missing or empty run array refuses the string.
    if (decoder.failed() || !buffer.isString() || !items.array() || items.array()->empty()) return false;
    std::u16string text = platform::utf16FromUtf8(buffer.asString());
    ZAttributeRuns runs;
    for (const platform::UnarchivedItem& item : *items.array()) {
        const auto* object = item.object();
        auto* run = object ? dynamic_cast<ZAttributeRun*>(object->get()) : nullptr;
        if (!run) return false;
        // Indexes must start at 0 and strictly increase, so duplicate or unsorted runs are
        // refused.
        const bool inOrder = runs.empty() ? run->index() == 0 : run->index() > runs.back()->index();
        // A run may not start at or past the text's end, except the index-0 run of an empty text.
        const bool insideText = run->index() < text.size() || run->index() == 0;
        if (!inOrder || !insideText) return false;
        runs.emplace_back(run);
    }
    // State is assigned only after every check passes, so a refused archive leaves the object as
    // it was made.
    buffer_ = std::move(text);
    runs_ = std::move(runs);
    // Neighbouring runs with equal attributes in the archive are merged into one.
    cleanupAttributesInRange({0, runs_.size()});
    return true;
}

void ZAttributedString::cleanupAttributesInRange(ZRange runs) {
    // runs is a range of run positions. Each run is compared with its predecessor, and the range
    // is extended one run to the right so that the run after it is checked too. Example: A,B,B,C
    // with {1,2} compares A with B, erases the second B, then compares B with C.
    std::size_t i = std::max<std::size_t>(runs.location, 1);
    std::size_t last = std::min(runs.end() + 1, runs_.size());
    while (i < last) {
        if (attributesEqual(runs_[i - 1]->attributes(), runs_[i]->attributes())) {
            // After the erase, the earlier run covers the removed run's characters. i does not
            // advance, so the run now at i is compared with the same predecessor.
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
            --last;
        } else {
            ++i;
        }
    }
}

// The result is a new immutable string that shares this string's runs.
ZAttributedString* ZMutableAttributedString::copy() const { return new ZAttributedString(this); }

std::string ZMutableAttributedString::codingClassName() const { return kMutableCodingClassName; }

std::size_t ZMutableAttributedString::splitRunAt(std::size_t index) {
    const std::size_t n = indexOfEffectiveAttributeRunForIndex(index);
    if (runs_[n]->index() == index) return n;
    // The new run copies the containing run's attributes. Example: runs at 0 and 5 with index 3
    // insert a run at 3 holding run 0's attributes and return 1.
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(n + 1), makeRun(index, runs_[n]->attributes()));
    return n + 1;
}

ZRange ZMutableAttributedString::rangeOfAttributeRunsForRange(ZRange range) {
    PF_ASSERT(endsInside(range, length()), "Invalid parameter not satisfying: %s",
              "NSMaxRange(range) <= [_buffer length]");
    // No run may start at the text's end.
    const std::size_t first = range.location < length() ? splitRunAt(range.location) : runs_.size();
    const std::size_t last = range.end() < length() ? splitRunAt(range.end()) : runs_.size();
    return {first, last - first};
}

void ZMutableAttributedString::offsetRunsInRange(ZRange runs, std::ptrdiff_t offset) {
    for (std::size_t i = runs.location; i < runs.end(); ++i) {
        // Runs may be shared with copies, so each one is replaced with a new object rather than
        // changed.
        runs_[i] = makeRun(shifted(runs_[i]->index(), offset), runs_[i]->attributes());
    }
}

void ZMutableAttributedString::changeAttributes(ZRange range,
                                                const std::function<void(ZAttributes&)>& change) {
    const ZRange runs = rangeOfAttributeRunsForRange(range);
    for (std::size_t i = runs.location; i < runs.end(); ++i) {
        ZAttributes attributes = runs_[i]->attributes();
        change(attributes);
        runs_[i] = makeRun(runs_[i]->index(), std::move(attributes));
    }
    // The cleanup also compares the first changed run with its predecessor and the last with its
    // successor.
    cleanupAttributesInRange(runs);
}

void ZMutableAttributedString::setAttributes(const ZAttributes& attributes, ZRange range) {
    changeAttributes(range, [&](ZAttributes& own) { own = attributes; });
}

void ZMutableAttributedString::addAttributes(const ZAttributes& attributes, ZRange range) {
    changeAttributes(range, [&](ZAttributes& own) {
        for (const auto& [name, value] : attributes) own.insert_or_assign(name, value);
    });
}

void ZMutableAttributedString::addAttribute(const std::string& name, const ZAttributeValue& value,
                                            ZRange range) {
    changeAttributes(range, [&](ZAttributes& own) { own.insert_or_assign(name, value); });
}

void ZMutableAttributedString::removeAttribute(const std::string& name, ZRange range) {
    // Erasing a name that a run lacks leaves that run unchanged.
    changeAttributes(range, [&](ZAttributes& own) { own.erase(name); });
}

void ZMutableAttributedString::replace(ZRange range, std::u16string text, ZAttributeRuns runs) {
    // Splitting must happen before the buffer changes, because it uses the current character
    // indexes.
    ZRange covered = rangeOfAttributeRunsForRange(range);
    // An empty text's one run stands for no character: whatever comes in takes its place.
    if (length() == 0) covered = {0, runs_.size()};
    buffer_.replace(range.location, range.length, text);
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(covered.location),
                runs_.begin() + static_cast<std::ptrdiff_t>(covered.end()));
    ZAttributeRuns inserted;
    // Empty text brings no runs, which is how deletion drops the covered runs.
    if (!text.empty()) {
        for (const auto& run : runs)
            inserted.push_back(makeRun(run->index() + range.location, run->attributes()));
    }
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(covered.location), inserted.begin(),
                 inserted.end());
    const std::size_t following = covered.location + inserted.size();
    // Runs after the insertion shift by the change in length: replacing {2,3} with 5 characters
    // moves them by +2.
    offsetRunsInRange({following, runs_.size() - following},
                      static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(range.length));
    // The whole text deleted: its one run keeps the first index at 0.
    if (runs_.empty()) runs_.push_back(makeRun(0, {}));
    // This merges the inserted runs with each other and with their neighbours on both sides.
    cleanupAttributesInRange({covered.location, inserted.size()});
}

void ZMutableAttributedString::replaceCharactersInRange(ZRange range,
                                                        const ZAttributedString& attributedString) {
    replace(range, attributedString.string(), attributedString.attributes());
}

void ZMutableAttributedString::replaceCharactersInRange(ZRange range, std::u16string string) {
    // Plain text gets a single run with no attributes; it does not inherit the neighbouring
    // attributes.
    replace(range, std::move(string), {makeRun(0, {})});
}

void ZMutableAttributedString::insertAttributedString(const ZAttributedString& attributedString,
                                                      std::size_t index) {
    replaceCharactersInRange({index, 0}, attributedString);
}

void ZMutableAttributedString::appendAttributedString(const ZAttributedString& attributedString) {
    // Appending is an insertion at the current length.
    insertAttributedString(attributedString, length());
}

void ZMutableAttributedString::deleteCharactersInRange(ZRange range) { replace(range, {}, {}); }

void ZMutableAttributedString::setAttributedString(const ZAttributedString& attributedString) {
    // The runs are shared with the other string rather than copied one by one.
    buffer_ = attributedString.string();
    runs_ = attributedString.attributes();
}

}  // namespace glyphlabel
