#pragma once

#include "platform/exception.h"

#include <string>

// Stops the update run and ends the program without an error box; the run log keeps the message.
class EQuitException : public Exception {
public:
    explicit EQuitException(std::string message) : Exception(std::move(message)) {}
};
