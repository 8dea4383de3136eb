/*
 * Reads attribute values through the system layer; the throwing form wraps the error-code form and
 * turns any error into a Failure that names the path.
 */
#include "FileAttributes.h"

#include "Failure.h"
#include "SystemFiles.h"

int FileAttributes(const QString& path) {
    std::error_code error;
    const int attributes = FileAttributes(path, error);
    if (error)
        throw Failure(SystemFailureText("read the attributes of", path, error));
    return attributes;
}

int FileAttributes(const QString& path, std::error_code& error) {
    return SystemFileAttributes(path, error);
}
