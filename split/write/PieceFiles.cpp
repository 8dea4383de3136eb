#include "PieceFiles.h"

namespace {

constexpr NativeChar Extension[] = {NativeChar('.'), NativeChar('y'), NativeChar('m'),
                                    NativeChar('l')};

} // namespace

QString PieceName::text(const QString& stem, std::int64_t number) {
    return stem + QString::number(number) + QStringLiteral(".yml");
}

const NativeChar* PieceName::native(NativePath& buffer) const {
    buffer.assign(stem_->native);
    NativeChar digits[24];
    std::size_t count = 0;
    std::uint64_t rest = std::uint64_t(number_);
    do {
        digits[count++] = NativeChar('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (count > 0)
        buffer.push_back(digits[--count]);
    buffer.append(Extension, std::size(Extension));
    return buffer.c_str();
}
