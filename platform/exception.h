#pragma once

#include <exception>
#include <string>

// The common base of every error of the program: it carries a message text.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    [[nodiscard]] const std::string& Message() const noexcept { return message_; }
    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that should hold a whole number does not.
class ConversionError : public Exception {
public:
    using Exception::Exception;
};
