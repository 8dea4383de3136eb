/*
 * Supplies the error category of the file layer's refusals and the move assignment of SystemFile.
 */
#include "SystemFiles.h"

namespace {

class FileRefusalErrors final : public std::error_category {
public:
    const char* name() const noexcept override { return "velquist file layer"; }
    // Whole sentences: they end the texts that name the file, "Cannot read "a.yml": ...".
    std::string message(int value) const override {
        switch (FileRefusal(value)) {
        case FileRefusal::NotRegularFile:
            return "it is not a regular file.";
        case FileRefusal::Link:
            return "it is a symbolic link, which a piece is never written through.";
        }
        // A value outside the enumeration still gets a sentence.
        return "it is refused.";
    }
};

} // namespace

const std::error_category& FileRefusalCategory() {
    // One static instance, since error codes compare their categories by address.
    static const FileRefusalErrors category;
    return category;
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
    // The self-check keeps a self-move from closing its own handle; marking the source Closed
    // stops its destructor from closing the moved handle.
    if (this != &other) {
        closeQuietly();
        handle_ = other.handle_;
        other.handle_ = Closed;
    }
    return *this;
}
