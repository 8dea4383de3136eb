/*
 * The scan span size is one process-wide value, read and set with relaxed atomics, starting at
 * 2^18 bytes.
 */
#include "TextScanner.h"

#include <atomic>

namespace {

constexpr std::size_t DefaultSpanBytes = std::size_t(1) << 18;
std::atomic<std::size_t> spanBytes(DefaultSpanBytes);

} // namespace

std::size_t ScanSpanBytes() {
    return spanBytes.load(std::memory_order_relaxed);
}

void SetScanSpanBytes(std::size_t bytes) {
    spanBytes.store(bytes, std::memory_order_relaxed);
}
