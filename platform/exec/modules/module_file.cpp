/*
 * Checks a module file from its header down to its dynamic tables and only then hands it to the
 * host loader. OpenModuleFile runs CheckModuleFile first, which reads the ELF header and program
 * headers through one descriptor, then passes the decoded segments to CheckSegments and
 * CheckDynamic. That order matters: each stage relies on bounds the one before it has proved. A
 * refusal travels back as a DOS error code plus a readable reason, and zero means the file passed.
 */
#include "module_file.h"
#include "../kernel.h"
#include "module_dynamic.h"
#include <dos/dos.h>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavro {
namespace {

// The 32-bit big-endian layout the platform's objects have.
constexpr size_t kHeaderSize = 52;
constexpr size_t kProgramHeaderSize = 32;
constexpr UWORD kSharedObject = 3;  // ET_DYN
constexpr UWORD kPowerPC = 20;      // EM_PPC
constexpr ULONG kLoadSegment = 1;   // PT_LOAD
constexpr ULONG kDynamicSegment = 2; // PT_DYNAMIC
constexpr ULONG kRelroSegment = 0x6474E552; // PT_GNU_RELRO

UWORD Word(const UBYTE *p) { return UWORD(p[0] << 8 | p[1]); }
ULONG Long(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }

using Segment = ObjectSegment;

// A short read counts as failure, so a file that ends inside the wanted range is refused. pread
// leaves the descriptor's position alone.
bool ReadAt(int fd, uint64_t offset, void *buf, size_t size) {
    return pread(fd, buf, size, off_t(offset)) == ssize_t(size);
}

// Returns the error it was given, so a caller can set the reason and leave in one statement; why
// may be null.
LONG Refuse(LONG error, std::string *why, const char *reason) {
    if (why) *why = reason;
    return error;
}

LONG CheckSegments(const std::vector<Segment> &segments, uint64_t fileSize, std::string *why) {
    int loads = 0;
    uint64_t loadedEnd = 0;
    for (const Segment &s : segments) {
        // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and
        // pass. This holds for segments of every type, not only loaded ones.
        if (uint64_t(s.offset) + s.filesz > fileSize)
            return Refuse(ERROR_FILE_NOT_OBJECT, why, "a segment lies past the end of the file");
        if (s.type != kLoadSegment) continue;
        // The loader maps the first segment and places the others relative to it: one out
        // of order or overlapping would land on memory that is not the object's.
        if (loads++ && s.vaddr < loadedEnd)
            return Refuse(ERROR_FILE_NOT_OBJECT, why, "the loaded segments overlap or are out of order");
        loadedEnd = uint64_t(s.vaddr) + s.memsz;
        if (s.filesz > s.memsz)
            return Refuse(ERROR_FILE_NOT_OBJECT, why, "a segment holds more than its memory size");
        if (uint64_t(s.vaddr) + s.memsz > 0xFFFFFFFFull)
            return Refuse(ERROR_FILE_NOT_OBJECT, why, "a segment ends past the address space");
        // Address and file offset must leave the same remainder, as whole pages are mapped. With
        // align 0x10000, vaddr 0x11F00 and offset 0x1F00 both leave 0x1F00 and pass; offset 0x2F00
        // is refused. An align of 0 or 1 asks for nothing.
        if (s.align > 1 && ((s.align & (s.align - 1)) || s.vaddr % s.align != s.offset % s.align))
            return Refuse(ERROR_FILE_NOT_OBJECT, why, "a segment is not aligned as it says");
    }
    if (!loads) return Refuse(ERROR_FILE_NOT_OBJECT, why, "the object has no segment to load");
    // The loader reads the dynamic table where it is mapped, and write-protects the
    // read-only-after-relocation range: both must lie in a segment.
    for (const Segment &d : segments) {
        if (d.type != kDynamicSegment && d.type != kRelroSegment) continue;
        // The dynamic table is read from file contents, so its file size must fit within a
        // segment's file part; the protected range is memory and may reach into the zero-filled
        // tail.
        const uint64_t size = d.type == kDynamicSegment ? d.filesz : d.memsz;
        bool inside = false;
        for (const Segment &s : segments)
            if (s.type == kLoadSegment && d.vaddr >= s.vaddr &&
                uint64_t(d.vaddr) + size <= uint64_t(s.vaddr) + (d.type == kDynamicSegment ? s.filesz : s.memsz))
                inside = true;
        if (!inside)
            return Refuse(ERROR_FILE_NOT_OBJECT, why,
                          d.type == kDynamicSegment ? "the dynamic table lies outside the loaded segments"
                                                    : "the protected range lies outside the loaded segments");
    }
    return 0;
}

// What the loader reads through the dynamic table, checked on a private view of the file.
LONG CheckDynamic(int fd, uint64_t fileSize, const std::vector<Segment> &segments, std::string *why) {
    // Where size_t is 32 bits, the casts below would cut off a larger size.
    if (fileSize > SIZE_MAX) return Refuse(ERROR_OBJECT_TOO_LARGE, why, "the file is too large to load");
    void *view = mmap(nullptr, size_t(fileSize), PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) return Refuse(ERROR_NO_FREE_STORE, why, "the file cannot be read");
    const char *problem = CheckDynamicTables(static_cast<const UBYTE *>(view), segments);
    // The reason outlives the view because it is a string literal, not text from the file.
    munmap(view, size_t(fileSize));
    return problem ? Refuse(ERROR_FILE_NOT_OBJECT, why, problem) : 0;
}

} // namespace

LONG CheckModuleFile(const std::string &hostPath, std::string *why) {
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Refuse(ERROR_OBJECT_NOT_FOUND, why, "the file cannot be opened");
    struct stat st;
    UBYTE h[kHeaderSize];
    LONG result = 0;
    std::vector<Segment> segments;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = Refuse(ERROR_OBJECT_WRONG_TYPE, why, "not a plain file");
    } else if (!ReadAt(fd, 0, h, sizeof h) || h[0] != 0x7F || h[1] != 'E' || h[2] != 'L' || h[3] != 'F') {
        result = Refuse(ERROR_FILE_NOT_OBJECT, why, "not an object file");
    } else if (h[4] != 1 || h[5] != 2 || Word(h + 18) != kPowerPC) {
        // Byte 4 is the class (1 for 32-bit) and byte 5 the byte order (2 for big-endian).
        result = Refuse(ERROR_OBJECT_WRONG_TYPE, why, "an object for another machine");
    } else if (Word(h + 16) != kSharedObject) {
        result = Refuse(ERROR_OBJECT_WRONG_TYPE, why, "not a shared object");
    } else if (h[6] != 1 || Long(h + 20) != 1 || Word(h + 40) < kHeaderSize) {
        result = Refuse(ERROR_FILE_NOT_OBJECT, why, "a damaged object header");
    } else {
        const ULONG phoff = Long(h + 28);
        const UWORD phentsize = Word(h + 42), phnum = Word(h + 44);
        // 0xFFFF marks a count kept elsewhere in the file, which is not supported here. Three
        // headers at offset 52 need 52 + 3 * 32 = 148 bytes.
        if (phentsize != kProgramHeaderSize || phnum == 0 || phnum == 0xFFFF || phoff < kHeaderSize ||
            uint64_t(phoff) + uint64_t(phnum) * kProgramHeaderSize > uint64_t(st.st_size)) {
            result = Refuse(ERROR_FILE_NOT_OBJECT, why, "the program headers do not fit the file");
        } else {
            std::vector<UBYTE> table(size_t(phnum) * kProgramHeaderSize);
            if (!ReadAt(fd, phoff, table.data(), table.size())) {
                result = Refuse(ERROR_FILE_NOT_OBJECT, why, "the program headers cannot be read");
            } else {
                for (size_t i = 0; i < phnum; i++) {
                    const UBYTE *p = table.data() + i * kProgramHeaderSize;
                    // The word at +12, the physical address, is skipped.
                    segments.push_back(
                        {Long(p), Long(p + 4), Long(p + 8), Long(p + 16), Long(p + 20), Long(p + 24), Long(p + 28)});
                }
                result = CheckSegments(segments, uint64_t(st.st_size), why);
                // CheckDynamicTables turns segment offsets into pointers without looking at the
                // file size, so it runs only once CheckSegments has passed.
                if (!result) result = CheckDynamic(fd, uint64_t(st.st_size), segments, why);
            }
        }
    }
    close(fd);
    return result;
}

// error must not be null; it is written only when the result is nullptr.
void *OpenModuleFile(const std::string &hostPath, LONG *error) {
    std::string why;
    if (LONG e = CheckModuleFile(hostPath, &why)) {
        // A file that cannot be opened is reported through the error alone, without a log line.
        if (e != ERROR_OBJECT_NOT_FOUND) KernelLog("exec: %s is refused: %s\n", hostPath.c_str(), why.c_str());
        *error = e;
        return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first call; RTLD_LOCAL keeps
    // the module's symbols from resolving those of objects loaded later.
    void *handle = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        KernelLog("exec: cannot load %s: %s\n", hostPath.c_str(), dlerror());
        *error = ERROR_FILE_NOT_OBJECT;
    }
    return handle;
}

} // namespace tavro
