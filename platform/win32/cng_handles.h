/*
 * Pairs algorithm providers, keys and hashes with the call that ends each, as release types for
 * UniqueHandle. Declare the owner of a provider before the owners of keys or hashes made from it:
 * locals go in reverse order, so the provider then closes last.
 */
#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/win32/scoped_handles.h"

#include <bcrypt.h>

namespace platform::win32 {

// Owners of the handles of the system's cryptography (CNG).
struct CloseAlgorithmRelease {
    void operator()(BCRYPT_ALG_HANDLE algorithm) const noexcept {
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
};
struct DestroyKeyRelease {
    void operator()(BCRYPT_KEY_HANDLE key) const noexcept { BCryptDestroyKey(key); }
};
struct DestroyHashRelease {
    void operator()(BCRYPT_HASH_HANDLE hash) const noexcept { BCryptDestroyHash(hash); }
};

using UniqueAlgorithm = UniqueHandle<BCRYPT_ALG_HANDLE, CloseAlgorithmRelease>;
using UniqueCryptoKey = UniqueHandle<BCRYPT_KEY_HANDLE, DestroyKeyRelease>;
using UniqueHash = UniqueHandle<BCRYPT_HASH_HANDLE, DestroyHashRelease>;

} // namespace platform::win32
