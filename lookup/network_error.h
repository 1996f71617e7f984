#pragma once

#include "platform/exception.h"
#include "platform/text_rules.h"

#include <string>
#include <string_view>

// The error family of HTTP exchanges: every failure of an exchange is one of these, and nothing
// else is. Callers tell a failed download from a file that cannot be saved by this family alone.
class EIdException : public Exception {
public:
    using Exception::Exception;
};

// The address cannot be fetched by this client: another scheme than http and https, or no host.
class UnsupportedAddressError : public EIdException {
public:
    using EIdException::EIdException;
};

// The host cannot be resolved, the connection cannot be opened, or it breaks or ends too early;
// for https also a failed TLS handshake or a server certificate that is not accepted.
class ConnectionError : public EIdException {
public:
    using EIdException::EIdException;
};

// Connecting, waiting for the next bytes of the response, or the whole exchange took longer than
// allowed.
class NetworkTimeoutError : public EIdException {
public:
    using EIdException::EIdException;
};

// The peer's answer is not an HTTP/1.x response this client can read.
class MalformedResponseError : public EIdException {
public:
    using EIdException::EIdException;
};

// The server sent more than the document being fetched may hold.
class DocumentTooLargeError : public EIdException {
public:
    using EIdException::EIdException;
};

// The server answered in full, but where a package was asked for its answer is not a whole zip
// archive (an error page, a body cut short, a part of the file).
class DamagedPackageError : public EIdException {
public:
    using EIdException::EIdException;
};

// The program was built with the publisher's key, and a package it fetched is not signed with it:
// the server has no signature for it, or the signature is not the key's signature of its bytes.
class PackageSignatureError : public EIdException {
public:
    using EIdException::EIdException;
};

// The program was built with the publisher's key, and a revision document it fetched is not
// signed with it: the server has no signature for it, the signature is not the key's signature of
// its bytes, or its time has passed.
class DocumentSignatureError : public EIdException {
public:
    using EIdException::EIdException;
};

// Asked for the rest of a package, the server answered in a way that does not continue the bytes
// kept: the package has changed on the server, or its answer names another range or length. The
// bytes kept are of no more use.
class ResumeRefusedError : public EIdException {
public:
    using EIdException::EIdException;
};

// The server answered with a status that is not a success, or with a redirection. The message is
// the status line as received, without its line break, and with any control character in it
// written out (a bare carriage return in a reason phrase would reach the run log and the message
// boxes as a line break).
class HttpStatusError : public EIdException {
public:
    HttpStatusError(std::string_view statusLine, int statusCode)
        : EIdException(text::EscapeControlCharacters(statusLine)), statusCode_(statusCode) {}

    [[nodiscard]] int StatusCode() const noexcept { return statusCode_; }

private:
    int statusCode_;
};
