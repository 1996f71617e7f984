/*
 * Pairs certificate contexts and certificate chains with the Windows function that frees each, as
 * release types for UniqueHandle. The two functions are not interchangeable, so each kind of
 * pointer has its own owner type.
 */
#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/win32/scoped_handles.h"

#include <wincrypt.h>

namespace platform::win32 {

struct FreeCertificateRelease {
    void operator()(PCCERT_CONTEXT certificate) const noexcept {
        CertFreeCertificateContext(certificate);
    }
};
struct FreeChainRelease {
    void operator()(PCCERT_CHAIN_CONTEXT chain) const noexcept { CertFreeCertificateChain(chain); }
};

using UniqueCertificate = UniqueHandle<PCCERT_CONTEXT, FreeCertificateRelease>;
using UniqueChain = UniqueHandle<PCCERT_CHAIN_CONTEXT, FreeChainRelease>;

} // namespace platform::win32
