#pragma once

#include <QString>
#include <exception>
#include <system_error>
#include <utility>

// A failure that a trapping procedure reports to the user. The description says what failed and
// where (the path, the operation, the system's reason), so the message names the file.
class Failure : public std::exception {
public:
    explicit Failure(QString description) : description_(std::move(description)) {}
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return "Velquist failure"; }

private:
    QString description_;
};

// "Cannot <operation> "<path>": <the reason>", for a failed call of the file layer.
QString SystemFailureText(const char* operation, const QString& path, const std::error_code& error);
