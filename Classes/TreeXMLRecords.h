#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace vantorals {

/// Hands out zero-filled records in document order from chunks of 100. A chunk is never moved or
/// reallocated, so a record's address stays valid as long as the chunks live.
template <class Record>
class TreeXMLRecords {
public:
    static constexpr std::size_t kChunkSize = 100;

    Record* nextAvailable() {
        if (next_ == chunkEnd_) [[unlikely]]
            startChunk();
        return next_++;
    }

    std::size_t chunkCount() const { return chunks_.size(); }

private:
    using Chunk = std::array<Record, kChunkSize>;

    // Out of line: the parser's loops inline nextAvailable, which stays small without this.
    [[gnu::noinline]] void startChunk() {
        chunks_.push_back(std::make_unique<Chunk>());
        next_ = chunks_.back()->data();
        chunkEnd_ = next_ + kChunkSize;
    }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    Record* next_ = nullptr;  // the current chunk's next record to hand out
    Record* chunkEnd_ = nullptr;
};

}  // namespace vantorals
