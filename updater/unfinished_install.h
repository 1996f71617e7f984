#pragma once

#include <cstdint>
#include <optional>
#include <string>

// unzip.exe writes what it can before it fails, so after a failed unpacking trolvik.exe may
// already carry the new revision while other files are old, broken or missing. A record in the
// package cache, made before the unpacking and removed once it has succeeded, keeps the revision
// installed before it, so that the next run updates again instead of taking the game for up to
// date.

// Records that an unpacking over the game in trolvikDir begins; -1 for an installed revision not
// known. Throws SystemError when the record cannot be written.
void BeginUnfinishedInstall(const std::string& trolvikDir, std::int32_t installedBefore);

// Removes the record: the unpacking has succeeded.
void FinishUnfinishedInstall(const std::string& trolvikDir) noexcept;

// The revision that was installed before an unpacking that has not finished (-1: not known);
// nothing when the last unpacking finished.
[[nodiscard]] std::optional<std::int32_t>
RevisionBeforeUnfinishedInstall(const std::string& trolvikDir);
