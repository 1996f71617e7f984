#pragma once

#include <memory>
#include <string>

namespace testing_support {

// A new, empty directory below the system's temporary directory, removed with all it holds (also
// read-only files) when the owner goes away.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    TemporaryDirectory(TemporaryDirectory&&) = delete;
    TemporaryDirectory& operator=(TemporaryDirectory&&) = delete;
    ~TemporaryDirectory();

    // The directory's path, without a trailing separator.
    [[nodiscard]] const std::string& Path() const noexcept { return path_; }
    // Path, the system's separator and name.
    [[nodiscard]] std::string operator/(const std::string& name) const;

private:
    std::string path_;
};

// Makes directory the working directory of the process, and puts the old one back at the end.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& directory);
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory(ScopedCurrentDirectory&&) = delete;
    ScopedCurrentDirectory& operator=(ScopedCurrentDirectory&&) = delete;
    ~ScopedCurrentDirectory();

private:
    std::string previous_;
};

} // namespace testing_support
