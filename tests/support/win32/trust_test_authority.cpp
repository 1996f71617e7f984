// Puts the tests' certificate authority into the current user's trusted root store, or takes it
// out again, so that the loopback HTTPS servers' certificates are trusted only while tests run.
//
//   trust_test_authority add|remove AUTHORITY.der

#include <windows.h>

#include <wincrypt.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class RootStore {
public:
    RootStore()
        : store_(CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER,
                               "ROOT")) {}
    RootStore(const RootStore&) = delete;
    RootStore& operator=(const RootStore&) = delete;
    RootStore(RootStore&&) = delete;
    RootStore& operator=(RootStore&&) = delete;
    ~RootStore() {
        if (store_ != nullptr) {
            CertCloseStore(store_, 0);
        }
    }

    [[nodiscard]] HCERTSTORE Get() const noexcept { return store_; }

private:
    HCERTSTORE store_;
};

bool Add(const std::string& encoded) {
    const RootStore store;
    return store.Get() != nullptr &&
           CertAddEncodedCertificateToStore(
               store.Get(), X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(encoded.data()),
               static_cast<DWORD>(encoded.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != 0;
}

// The store keeps each certificate as a registry key named by its SHA-1 thumbprint; deleting the
// key is what takes the trust away again under Wine, where deleting through the store leaves the
// key. Removing a certificate that is not there is no failure: a run may stop before adding it.
bool Remove(const std::string& encoded) {
    std::array<BYTE, 20> thumbprint{};
    DWORD size = thumbprint.size();
    if (!CryptHashCertificate(0, CALG_SHA1, 0, reinterpret_cast<const BYTE*>(encoded.data()),
                              static_cast<DWORD>(encoded.size()), thumbprint.data(), &size)) {
        return false;
    }
    std::string key = "Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";
    for (const BYTE byte : thumbprint) {
        std::array<char, 3> digits{};
        std::snprintf(digits.data(), digits.size(), "%02X", byte);
        key += digits.data();
    }
    const LSTATUS status = RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    SetLastError(static_cast<DWORD>(status));
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace

int main(int argc, char** argv) {
    const bool add = argc == 3 && std::strcmp(argv[1], "add") == 0;
    if (argc != 3 || (!add && std::strcmp(argv[1], "remove") != 0)) {
        std::fprintf(stderr, "usage: trust_test_authority add|remove AUTHORITY.der\n");
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    const std::string encoded{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    if (encoded.empty() || !(add ? Add(encoded) : Remove(encoded))) {
        std::fprintf(stderr, "trust_test_authority: %s %s failed (error %lu)\n", argv[1], argv[2],
                     GetLastError());
        return 1;
    }
    return 0;
}
