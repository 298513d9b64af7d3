// The NVRAM stand-in: a fixed-size image kept in a host file so settings outlive a boot.
#include <resources/nvram.h>
#include <tavro/host.h>
#include "../core/paths.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include <tavro/vectors.h>

namespace tavro {
namespace {

constexpr char kLogName[] = "nvram";

struct NVRAMState {
    std::mutex lock;
    std::string file;           // empty: SYS:Prefs/NVRAM
    ULONG size = NVRAM_IMAGE_SIZE;
    bool failRead = false, failWrite = false;
};
NVRAMState &State() {
    static NVRAMState s;
    return s;
}

const UBYTE kHeader[NVRAM_HEADER_SIZE] = {'T', 'V', 'N', 'V'};

std::string ImageFile(NVRAMState &s) {
    if (!s.file.empty()) return s.file;
    return ResolvePath("SYS:Prefs/NVRAM");
}

// A missing image reads as a fresh one: the header and an empty list. A stored image of
// another size or without the header is damaged: the read fails and the file stays as
// it is, so that no write made from a fresh image replaces what it still holds.
bool Load(NVRAMState &s, std::vector<UBYTE> &image) {
    image.assign(s.size, 0);
    memcpy(image.data(), kHeader, sizeof kHeader);
    std::string file = ImageFile(s);
    FILE *f = fopen(file.c_str(), "rb");
    if (!f) return errno == ENOENT;
    std::vector<UBYTE> stored(s.size + 1, 0);
    size_t got = fread(stored.data(), 1, stored.size(), f);
    bool readError = ferror(f) != 0;
    fclose(f);
    if (readError || got != s.size || memcmp(stored.data(), kHeader, sizeof kHeader) != 0) {
        KernelLog("nvram: the image %s is damaged (%zu bytes, %lu expected); it is left as it is\n", file.c_str(), got,
                  (unsigned long)s.size);
        return false;
    }
    stored.resize(s.size);
    image.swap(stored);
    return true;
}

ULONG ReadImage(NVRAMIFace *, APTR buffer) {
    NVRAMState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.failRead || !buffer) return 0;
    std::vector<UBYTE> image;
    if (!Load(s, image)) return 0;
    memcpy(buffer, image.data(), s.size);
    // The memory is slow: other tasks of the same priority get to run meanwhile.
    s.lock.unlock();
    gIExec->Reschedule();
    s.lock.lock();
    return 1;
}

ULONG WriteImage(NVRAMIFace *, CONST_APTR buffer) {
    NVRAMState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.failWrite || !buffer) return 0;
    std::string file = ImageFile(s);
    std::string temp = file + ".new";
    FILE *f = fopen(temp.c_str(), "wb");
    if (!f) return 0;
    bool ok = fwrite(buffer, 1, s.size, f) == s.size;
    ok = fclose(f) == 0 && ok;
    // The image is replaced whole or not at all.
    return ok && rename(temp.c_str(), file.c_str()) == 0 ? 1 : 0;
}

ULONG ImageSize(NVRAMIFace *) { return State().size; }

Library *Create() {
    static const APTR *const vector =
        frame::MainVector<NVRAMIFace, 7, kLogName, frame::Counting::Kernel,
                                 TAVRO_SLOT(NVRAMIFace, ReadImage, ReadImage),
                                 TAVRO_SLOT(NVRAMIFace, WriteImage, WriteImage),
                                 TAVRO_SLOT(NVRAMIFace, ImageSize, ImageSize)>;
    PlatformLibrarySpec spec = LibrarySpec(NVRAMNAME, 53, 1, "nvram.resource 53.1 (21.12.2026)",
                                           sizeof(Library), NT_RESOURCE, vector);
    return MakePlatformLibrary(spec);
}

} // namespace

void SetNVRAMImage(const std::string &hostFile, ULONG size) {
    NVRAMState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.file = hostFile;
    s.size = size >= NVRAM_HEADER_SIZE + 1 ? size : NVRAM_HEADER_SIZE + 1;
}

void FailNVRAM(bool read, bool write) {
    NVRAMState &s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.failRead = read;
    s.failWrite = write;
}

void RegisterNVRAMResource() { RegisterBuiltinLibrary(NVRAMNAME, Create); }

} // namespace tavro
