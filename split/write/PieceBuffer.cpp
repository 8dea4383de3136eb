#include "PieceBuffer.h"

#include <bit>
#include <type_traits>

template <typename Unit>
PieceBuffer<Unit>::PieceBuffer(PieceWriter& writer)
    : writer_(writer), buffer_(reinterpret_cast<Unit*>(writer.block())) {}

template <typename Unit> PieceBuffer<Unit>::~PieceBuffer() {
    if (open_)
        writer_.wait();
    if (open_ && !writer_.failure()) {
        flush();
        writer_.abandon();
        // Another failure is being handled; that one gets reported.
        writer_.forgetFailure();
    }
    writer_.retire(reinterpret_cast<char*>(buffer_));
}

template <typename Unit> void PieceBuffer<Unit>::start(const QString& path, PieceCheck& check) {
    if (open_)
        finish();
    written_ = 0;
    writer_.start(path, check);
    open_ = true;
    if constexpr (std::is_same_v<Unit, char16_t>)
        append(u"\uFEFF");
}

template <typename Unit> void PieceBuffer<Unit>::finish() {
    if (!open_)
        return;
    flush();
    open_ = false;
    writer_.finish();
}

template <typename Unit> void PieceBuffer<Unit>::appendLarge(std::basic_string_view<Unit> text) {
    while (!text.empty()) {
        if (used_ == Capacity)
            nextBlock();
        const std::size_t part = std::min(text.size(), Capacity - used_);
        std::copy_n(text.data(), part, buffer_ + used_);
        used_ += part;
        text.remove_prefix(part);
    }
}

template <typename Unit> void PieceBuffer<Unit>::flush() {
    if (used_ == handed_)
        return;
    if constexpr (std::is_same_v<Unit, char16_t> && std::endian::native == std::endian::big) {
        // Pieces are little-endian whatever the machine.
        for (std::size_t i = handed_; i < used_; ++i)
            buffer_[i] = char16_t((buffer_[i] << 8) | (buffer_[i] >> 8));
    }
    const std::size_t size = (used_ - handed_) * sizeof(Unit);
    written_ += std::int64_t(size);
    writer_.write(reinterpret_cast<const char*>(buffer_ + handed_), size);
    handed_ = used_;
}

template <typename Unit> void PieceBuffer<Unit>::nextBlock() {
    flush();
    writer_.retire(reinterpret_cast<char*>(buffer_));
    buffer_ = reinterpret_cast<Unit*>(writer_.block());
    used_ = 0;
    handed_ = 0;
}

template class PieceBuffer<char>;
template class PieceBuffer<char16_t>;
