#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

struct FolderContents;

// Every call the file layer makes to the operating system goes through here: opening an input
// for reading, creating, emptying and removing pieces, file identity, folder listings, attributes
// and the working folder. SystemFilesPosix.cpp answers them on Linux; a port answers them in a file
// of its own, and nothing above this header changes.
//
// Calls that can fail answer a std::error_code: the system's own error, or one of the refusals
// below, which the callers turn into texts that name the file.

// Why the file layer refuses a file the system itself would open.
enum class FileRefusal {
    NotRegularFile = 1, // a pipe, socket, device or folder: reading it could wait for ever
    Link,               // a symbolic link (or junction), which a piece is never written through
};
const std::error_category& FileRefusalCategory();
inline std::error_code make_error_code(FileRefusal refusal) {
    return {int(refusal), FileRefusalCategory()};
}
template <> struct std::is_error_code_enum<FileRefusal> : std::true_type {};

// Where a file lives: its device (volume) and its number there. One file reached by two names,
// through a link or in another letter case, has one identity.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

template <> struct std::hash<FileIdentity> {
    std::size_t operator()(const FileIdentity& identity) const noexcept {
        return std::hash<std::uint64_t>()(identity.index * 0x9E3779B97F4A7C15u ^ identity.volume);
    }
};

// A path in the system's own form, as the system calls take it: bytes on POSIX systems, UTF-16 on
// Windows. Many pieces share a folder and a name stem, so their names are made once in this form
// and then only extended by a number, instead of being converted from text for every piece.
#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
using NativePath = std::basic_string<NativeChar>;
NativePath ToNativePath(const QString& path);

// An open file, closed when the object goes.
class SystemFile {
public:
    SystemFile() = default;
    SystemFile(SystemFile&& other) noexcept : handle_(other.handle_) { other.handle_ = Closed; }
    SystemFile& operator=(SystemFile&& other) noexcept;
    ~SystemFile() { closeQuietly(); }

    // Opens an existing regular file for reading, links followed. Never waits: a pipe, socket or
    // device is refused with FileRefusal::NotRegularFile, also when the name changes to one
    // between the look and the open.
    static SystemFile openForReading(const QString& path, std::error_code& error);
    // Creates a new, empty file for writing. Fails with std::errc::file_exists when anything
    // stands at the name, a dangling link included.
    static SystemFile createNew(const QString& path, std::error_code& error);
    static SystemFile createNew(const NativeChar* path, std::error_code& error);
    // Opens the file that stands at the name for writing, without following a link and without
    // waiting: FileRefusal::Link for a link, FileRefusal::NotRegularFile for anything but a
    // regular file. Nothing is emptied yet (see truncate()).
    static SystemFile openExistingForWriting(const QString& path, std::error_code& error);
    static SystemFile openExistingForWriting(const NativeChar* path, std::error_code& error);

    bool isOpen() const { return handle_ != Closed; }
    FileIdentity identity(std::error_code& error) const;
    std::int64_t size(std::error_code& error) const;

    // Reads up to `capacity` bytes; 0 at the end of the file.
    std::size_t read(char* dest, std::size_t capacity, std::error_code& error);
    bool seek(std::int64_t position, std::error_code& error);
    // Empties the file.
    bool truncate(std::error_code& error);
    // Writes all `size` bytes, or fails (a disk that takes nothing more is full).
    bool write(const char* data, std::size_t size, std::error_code& error);
    // Closes the file, answering what a file system reports only then (a lost write on a
    // network file system, a quota). The file is closed whatever the answer.
    bool close(std::error_code& error);
    void closeQuietly() noexcept;

private:
    static constexpr std::intptr_t Closed = -1;
    explicit SystemFile(std::intptr_t handle) : handle_(handle) {}

    std::intptr_t handle_ = Closed; // a descriptor, or a handle of the port's
};

// Removes the name from its folder, without following a link: a piece the run cut short. What
// stands there is gone only when the answer is true.
bool RemoveFile(const NativeChar* path, std::error_code& error);

// The identity of the file a path leads to, links followed; none when it cannot be asked.
std::optional<FileIdentity> IdentityOf(const QString& path);

// What stands at a path, links not followed: what a piece planned there would meet.
struct PathLook {
    enum class Kind { Nothing, RegularFile, Link, Other } kind = Kind::Nothing;
    FileIdentity identity; // of a regular file
    bool writable = false; // a regular file this program may open for writing
};
PathLook LookAt(const QString& path, std::error_code& error);
// Whether new files can be made in the folder.
bool FolderTakesNewFiles(const QString& folder, std::error_code& error);

// The entries of a folder as the system lists them (see FolderContents.h), in its own order.
FolderContents ListFolderEntries(const QString& folder);

// The attribute value of a file or folder (see FileAttributes.h); 0 when it cannot be read.
int SystemFileAttributes(const QString& path, std::error_code& error);

// The working folder as a full path.
QString WorkingFolder(std::error_code& error);

// Whether the program's standard error is a terminal, which can show a line of progress.
bool StandardErrorIsTerminal();

// Whether standard output was open when the program started. Called first thing: each of the
// three standard streams that is closed is opened on the null device then, so that no file the
// program opens later takes its number and receives what is meant for the stream.
bool KeepStandardStreamsApart();
