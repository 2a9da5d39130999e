#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace vantorals {

/// Hands out zero-filled records in document order, in chunks of 100, from blocks of whole chunks.
/// A block is never moved or reallocated, so a record's address stays valid as long as the blocks
/// live. A record is zero-filled as it is handed out: the part of a block never handed out is
/// never written.
template <class Record>
class TreeXMLRecords {
public:
    static constexpr std::size_t kChunkSize = 100;
    static constexpr std::size_t kChunkBytes = kChunkSize * sizeof(Record);

    /// The first block: `chunks` chunks at `memory`, which the caller keeps as long as the records.
    void startWith(std::byte* memory, std::size_t chunks) {
        next_ = reinterpret_cast<Record*>(memory);
        blockEnd_ = next_ + chunks * kChunkSize;
    }

    Record* nextAvailable() {
        if (next_ == blockEnd_) [[unlikely]]
            startBlock();
        ++handedOut_;
        return ::new (next_++) Record();
    }

    std::size_t chunkCount() const { return (handedOut_ + kChunkSize - 1) / kChunkSize; }

private:
    // Each later block holds as many chunks as all before it, so a document far denser than its
    // first block expected still takes few blocks. Out of line: the parser's loops inline
    // nextAvailable, which stays small without this.
    [[gnu::noinline]] void startBlock() {
        const std::size_t chunks = std::max<std::size_t>(1, handedOut_ / kChunkSize);
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(chunks * kChunkBytes));
        startWith(blocks_.back().get(), chunks);
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;  // all but the first
    Record* next_ = nullptr;                            // the current block's next record to hand out
    Record* blockEnd_ = nullptr;
    std::size_t handedOut_ = 0;
};

}  // namespace vantorals
