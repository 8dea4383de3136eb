#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// Where a file lives on its device: how a piece is told apart from the files it must never
// overwrite, even when a link or another name leads to the same file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

template <> struct std::hash<FileIdentity> {
    std::size_t operator()(const FileIdentity& identity) const noexcept {
        return std::hash<std::uint64_t>()(identity.inode * 0x9E3779B97F4A7C15u ^ identity.device);
    }
};

// The identity of the file a path leads to, links followed; none when it cannot be asked.
std::optional<FileIdentity> IdentityOf(const QString& path);
