// diskfont.library: fonts opened by name and size. A font already in memory at the asked
// height is used as it is; otherwise the family's file in FONTS: (the platform's own
// text format, graphics/fontfile.h) is read and its nearest face is put on the graphics
// library's font list; a file that names an outline font (outline_fonts.h) is rendered at
// the height asked for. graphics.library frees such a font when its last user closes it.
#include <interfaces/diskfont.h>
#include <interfaces/graphics.h>
#include "../core/paths.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"
#include "../graphics/text/fontbuild.h"
#include "../graphics/text/fontfile.h"
#include "outline_fonts.h"
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace tavro {
namespace {

const char kDiskfontName[] = "diskfont.library";
const char kDiskfontId[] = "diskfont 54.1 (21.12.2026)";
constexpr UWORD kDiskfontVersion = 54;
constexpr UWORD kDiskfontRevision = 1;

GfxIFace *gGfx = nullptr;
SignalSemaphore gLoadLock;

// How far a height is from the one asked for; of two as near, the smaller wins.
LONG HeightCost(LONG have, LONG want) {
    LONG dh = have - want;
    return dh < 0 ? -2 * dh : 2 * dh + 1;
}

const gfx::FontFace *NearestFace(const gfx::FontFamily &family, UWORD height) {
    const gfx::FontFace *best = nullptr;
    for (const gfx::FontFace &f : family.faces)
        if (!best || HeightCost(f.height, height) < HeightCost(best->height, height)) best = &f;
    return best;
}

bool ReadFontFile(const char *name, std::string &text) {
    std::string host = ResolvePath(name, "FONTS");
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (size_t(st.st_size) > gfx::kMaxFontFileBytes) {
        KernelLog("diskfont: %s is too large for a font file\n", name);
        return false;
    }
    std::ifstream in(host, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return in.good() || in.eof();
}

// The name the font gets on the list: the file's name without its path.
const char *BaseName(const char *name) {
    const char *p = name;
    for (const char *q = name; *q; q++)
        if (*q == '/' || *q == ':') p = q + 1;
    return p;
}

TextFont *OpenDiskFont(DiskfontIFace *, const TextAttr *ta) {
    if (!ta || !ta->ta_Name || !gGfx) return nullptr;
    gIExec->ObtainSemaphore(&gLoadLock);
    TextFont *inMemory = gGfx->OpenFont(ta);
    if (inMemory && inMemory->tf_YSize == ta->ta_YSize) {
        gIExec->ReleaseSemaphore(&gLoadLock);
        return inMemory;
    }
    TextFont *result = inMemory;
    std::string text;
    if (ReadFontFile(ta->ta_Name, text)) {
        gfx::FontFamily family;
        diskfont::OutlineSpec outline;
        std::string error;
        if (diskfont::IsOutlineDescription(text)) {
            if (!diskfont::ParseOutlineDescription(text, outline, error)) {
                KernelLog("diskfont: %s: %s\n", ta->ta_Name, error.c_str());
            } else if (TextFont *rendered = diskfont::RenderOutlineFont(outline, BaseName(ta->ta_Name), ta->ta_YSize)) {
                rendered->tf_Accessors = 1;
                gGfx->AddFont(rendered);
                if (inMemory) gGfx->CloseFont(inMemory);
                result = rendered;
            }
        } else if (!gfx::ParseFontFile(text, family, error)) {
            KernelLog("diskfont: %s: %s\n", ta->ta_Name, error.c_str());
        } else if (const gfx::FontFace *face = NearestFace(family, ta->ta_YSize);
                   face && (!inMemory || HeightCost(face->height, ta->ta_YSize) < HeightCost(inMemory->tf_YSize, ta->ta_YSize))) {
            if (TextFont *loaded = gfx::BuildFont(*face, BaseName(ta->ta_Name), gfx::FontOrigin::Disk)) {
                loaded->tf_Accessors = 1;
                gGfx->AddFont(loaded);
                if (inMemory) gGfx->CloseFont(inMemory);
                result = loaded;
            }
        }
    }
    gIExec->ReleaseSemaphore(&gLoadLock);
    return result;
}

constexpr char kDiskfontLog[] = "diskfont";

const APTR *DiskfontVector() {
    static const APTR *vector = frame::BuildMainVector<DiskfontIFace, TAVRO_DISKFONT_SLOTS, kDiskfontLog>(
        [](DiskfontIFace *v) { v->OpenDiskFont.fn = OpenDiskFont; });
    return vector;
}

// Fonts go onto graphics.library's list; the library stays open for good.
const FrameDependency kNeeds[] = {
    {.name = "graphics.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &gGfx},
    {}};

Library *CreateDiskfontLibrary() {
    gIExec->InitSemaphore(&gLoadLock);
    PlatformLibrarySpec spec = LibrarySpec(kDiskfontName, kDiskfontVersion, kDiskfontRevision, kDiskfontId,
                                           sizeof(Library), NT_LIBRARY, DiskfontVector());
    spec.dependencies = kNeeds;
    return MakePlatformLibrary(spec);
}

} // namespace

void RegisterDiskfontLibrary() { RegisterBuiltinLibrary(kDiskfontName, CreateDiskfontLibrary); }

} // namespace tavro
