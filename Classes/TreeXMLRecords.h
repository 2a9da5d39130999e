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
        if (chunks_.empty() || used_ == kChunkSize) {
            chunks_.push_back(std::make_unique<std::array<Record, kChunkSize>>());
            used_ = 0;
        }
        return &(*chunks_.back())[used_++];
    }

    std::size_t chunkCount() const { return chunks_.size(); }

private:
    std::vector<std::unique_ptr<std::array<Record, kChunkSize>>> chunks_;
    std::size_t used_ = 0;
};

}  // namespace vantorals
