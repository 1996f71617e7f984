#pragma once

// The status codes of HTTP answers that the program tells apart.
namespace http_status {

inline constexpr int kOk = 200;
inline constexpr int kPartialContent = 206;
inline constexpr int kBadRequest = 400;
inline constexpr int kNotFound = 404;
inline constexpr int kProxySignInRequired = 407;
inline constexpr int kGone = 410;
inline constexpr int kPreconditionFailed = 412;
inline constexpr int kRangeNotSatisfiable = 416;
inline constexpr int kHeadersTooLarge = 431;
inline constexpr int kNotImplemented = 501;

} // namespace http_status
