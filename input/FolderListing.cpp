#include "FolderListing.h"

#include "base/FileAttributes.h"
#include "base/Failure.h"
#include "base/NativePath.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

FolderListing::Outcome OutcomeOf(const std::error_code& error) {
    if (!error)
        return FolderListing::Outcome::Done;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return FolderListing::Outcome::AccessDenied;
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return FolderListing::Outcome::NotFound;
    return FolderListing::Outcome::Failed;
}

} // namespace

FolderListing::Attributes FileSystemFolderListing::attributes(const QString& folder) const {
    Attributes result;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(NativePath(folder), error);
    if (!error && status.type() == std::filesystem::file_type::not_found)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error) {
        result.outcome = OutcomeOf(error);
        result.reason = QStringLiteral("Cannot read the attributes of %1: %2")
                            .arg(folder, QString::fromLocal8Bit(error.message()));
        return result;
    }
    try {
        result.value = FileAttributes(folder);
    } catch (const Failure& failure) {
        result.outcome = Outcome::Failed;
        result.reason = failure.description();
    }
    return result;
}

FolderListing::SubFolders FileSystemFolderListing::subFolders(const QString& folder) const {
    SubFolders result;
    std::error_code error;
    std::filesystem::directory_iterator it(NativePath(folder), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // Follows links: a link to a folder is a sub-folder, as a junction is on Windows.
        if (!it->is_directory(typeError))
            continue;
        const QString name = NameOf(*it);
        result.names.append(name);
        if (it->is_symlink(typeError))
            result.linkTargets.insert(name, QFileInfo(folder + name).canonicalFilePath());
    }
    result.outcome = OutcomeOf(error);
    if (error) {
        result.reason = QStringLiteral("Cannot list the folder %1: %2")
                            .arg(folder, QString::fromLocal8Bit(error.message()));
    }
    std::sort(result.names.begin(), result.names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return result;
}
