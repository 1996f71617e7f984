#include "tests/support/program_manifest.h"

#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <optional>
#include <stdexcept>

namespace test_support {
namespace {

using platform::win32::UniqueModule;

// The program's own manifest, the one a process is started with.
const LPCSTR kManifestId = CREATEPROCESS_MANIFEST_RESOURCE_ID;

UniqueModule LoadResourcesOf(const std::string& program) {
    UniqueModule module(LoadLibraryExA(program.c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) {
        throw std::runtime_error("cannot read the resources of " + program);
    }
    return module;
}

// The language the resource compiler gave the manifest; a replacement must have the same one, or
// the file would hold two.
WORD ManifestLanguage(const std::string& program) {
    const UniqueModule module = LoadResourcesOf(program);
    std::optional<WORD> language;
    EnumResourceLanguagesA(
        module.get(), RT_MANIFEST, kManifestId,
        [](HMODULE, LPCSTR, LPCSTR, WORD each, LONG_PTR first) -> BOOL {
            *reinterpret_cast<std::optional<WORD>*>(first) = each;
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&language));
    if (!language) {
        throw std::runtime_error(program + " has no manifest");
    }
    return *language;
}

} // namespace

std::string EmbeddedManifest(const std::string& program) {
    const UniqueModule module = LoadResourcesOf(program);
    HRSRC resource = FindResourceA(module.get(), kManifestId, RT_MANIFEST);
    HGLOBAL loaded = resource != nullptr ? LoadResource(module.get(), resource) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        throw std::runtime_error(program + " has no manifest");
    }
    return {static_cast<const char*>(bytes), SizeofResource(module.get(), resource)};
}

void ReplaceEmbeddedManifest(const std::string& program, const std::string& manifest) {
    const WORD language = ManifestLanguage(program);
    HANDLE update = BeginUpdateResourceA(program.c_str(), FALSE);
    if (update == nullptr) {
        throw std::runtime_error("cannot edit the resources of " + program);
    }
    std::string bytes = manifest;
    const BOOL replaced = UpdateResourceA(update, RT_MANIFEST, kManifestId, language, bytes.data(),
                                          static_cast<DWORD>(bytes.size()));
    // Ending the update writes the file, or with discard set leaves it as it was.
    if (EndUpdateResourceA(update, replaced == FALSE) == FALSE || replaced == FALSE) {
        throw std::runtime_error("cannot replace the manifest of " + program);
    }
}

} // namespace test_support
