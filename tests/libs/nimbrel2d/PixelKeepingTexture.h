#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/CCTexture2D.h"

namespace nimbrel2d::test {

/// A texture that keeps a copy of every buffer it uploads and the buffers handed back after upload,
/// as a subclass keeping pixels would.
class PixelKeepingTexture : public CCTexture2D {
public:
    std::vector<std::vector<std::uint8_t>> kept;            // one per keepData call
    std::vector<std::unique_ptr<std::uint8_t[]>> released;  // one per releaseData call
    std::vector<const std::uint8_t*> uploaded;              // the buffers keepData answered

protected:
    std::uint8_t* keepData(std::uint8_t* data, std::size_t length) override {
        kept.emplace_back(data, data + length);
        uploaded.push_back(data);
        return CCTexture2D::keepData(data, length);
    }
    void releaseData(std::unique_ptr<std::uint8_t[]> data) override { released.push_back(std::move(data)); }
};

}  // namespace nimbrel2d::test
