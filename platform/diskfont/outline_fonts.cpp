// Outline fonts for diskfont.library: the description is read here, the outline file is
// handed to fontengine.library, and its glyphs (coverage and shapes) become a font record.
#include "outline_fonts.h"
#include <interfaces/fontengine.h>
#include "../core/paths.h"
#include "../exec/kernel.h"
#include "../graphics/text/fontbuild.h"
#include "../graphics/text/fontfile.h"
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace tavro::diskfont {
namespace {

// The first word of a description. Its array size counts the closing zero byte, so the checks
// below use sizeof minus 1, which is 12 characters.
constexpr char kMagic[] = "tavrooutline";
constexpr char kEngineName[] = "fontengine.library";
constexpr UWORD kEngineVersion = 53;

// Splits at any run of white space, so no word is ever empty and a blank line gives an empty
// vector.
std::vector<std::string> Words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The size is checked before the buffer is made, so an oversized file costs no memory. Comparing
// gcount with that size turns a failed open or a file that shrank meanwhile into a plain false.
bool ReadOutlineFile(const std::string &name, std::vector<UBYTE> &data) {
    std::string host = ResolvePath(name.c_str(), "FONTS");
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    if (size_t(st.st_size) > kMaxOutlineFileBytes) {
        KernelLog("diskfont: %s is too large for an outline font\n", name.c_str());
        return false;
    }
    data.resize(size_t(st.st_size));
    std::ifstream in(host, std::ios::binary);
    in.read(reinterpret_cast<char *>(data.data()), std::streamsize(data.size()));
    return size_t(in.gcount()) == data.size();
}

// Copies the engine's bytes, one per pixel and row after row, so the result stays valid after the
// engine's face is closed. A glyph without coverage, such as a blank, becomes all zeros of the
// full size; one without a shape leaves out.shape empty.
gfx::FontGlyph GlyphOf(const OutlineGlyph &g, int code, UWORD height) {
    gfx::FontGlyph out;
    out.code = code;
    out.width = g.width;
    out.advance = g.advance;
    out.kern = g.kern;
    const size_t n = size_t(g.width) * height;
    if (g.coverage) out.pixels.assign(g.coverage, g.coverage + n);
    else out.pixels.assign(n, 0);
    if (g.shape) out.shape.assign(g.shape, g.shape + n);
    return out;
}

gfx::FontFace FaceOf(const OutlineFace &rendered) {
    gfx::FontFace face;
    face.height = rendered.height;
    face.baseline = rendered.baseline;
    face.kind = gfx::FontKind::Alpha;
    face.proportional = true;
    // Codes the outline lacks are left out rather than stored as blanks, so that they can fall to
    // the default glyph set below.
    for (int code = 0; code < 256; code++)
        if (rendered.glyphs[code].present) face.glyphs.push_back(GlyphOf(rendered.glyphs[code], code, rendered.height));
    face.hasDefault = true;
    // Code -1 marks the default glyph as belonging to no character.
    face.fallback = GlyphOf(rendered.fallback, -1, rendered.height);
    // The nominal width: a digit's, as figures line up in tables.
    const OutlineGlyph &nominal = rendered.glyphs['0'].present ? rendered.glyphs['0'] : rendered.fallback;
    // The width is kept at 1 or more, even if the chosen glyph does not advance.
    face.xsize = nominal.advance > 0 ? nominal.advance : 1;
    return face;
}

} // namespace

// The word must stand at the very start of the text and end there or at white space: "tavrooutline
// 1" matches, "tavrooutlines" does not. A text shorter than the word fails the first comparison,
// so the index in the second is in range.
bool IsOutlineDescription(const std::string &text) {
    return text.compare(0, sizeof(kMagic) - 1, kMagic) == 0 &&
           (text.size() == sizeof(kMagic) - 1 || isspace(static_cast<unsigned char>(text[sizeof(kMagic) - 1])));
}

// The first line that is neither blank nor a comment must be the header. The spec is reset at the
// start and filled as lines are read, so after a failure it may hold part of the description; a
// repeated keyword overwrites the earlier value.
bool ParseOutlineDescription(const std::string &text, OutlineSpec &spec, std::string &error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false;
    spec = OutlineSpec();
    while (std::getline(in, line)) {
        number++;
        // getline removes only the line feed, so files with CR LF endings still carry the return
        // here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto w = Words(line);
        if (w.empty() || w[0][0] == ';') continue;
        // Returns false itself, so a caller can set the message and leave in one statement.
        auto fail = [&](const char *what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (!header) {
            if (w.size() != 2 || w[0] != kMagic || w[1] != "1") return fail("not an outline description of version 1");
            header = true;
        } else if (w[0] == "file") {
            // The path is the rest of the line: font file names may hold blanks.
            const size_t at = line.find("file") + 4;
            const size_t start = line.find_first_not_of(" \t", at);
            spec.file = line.substr(start);
            while (!spec.file.empty() && isspace(static_cast<unsigned char>(spec.file.back()))) spec.file.pop_back();
        } else if (w[0] == "index") {
            // Digits only and at most five of them: the largest index is 99999, so stoul can
            // neither meet a bad character nor overflow.
            if (w.size() != 2 || w[1].find_first_not_of("0123456789") != std::string::npos || w[1].size() > 5)
                return fail("index needs a face number");
            spec.index = std::stoul(w[1]);
        } else {
            return fail("unknown keyword");
        }
    }
    if (!header) {
        error = "empty description";
        return false;
    }
    if (spec.file.empty()) {
        error = "no outline file named";
        return false;
    }
    return true;
}

// Loads the file first and opens the engine only for the duration of one rendering. The caller
// gets a font that no longer depends on the engine, or null.
TextFont *RenderOutlineFont(const OutlineSpec &spec, const char *fontName, UWORD height) {
    if (height < 1 || height > FONTENGINE_MAX_HEIGHT) return nullptr;
    std::vector<UBYTE> data;
    if (!ReadOutlineFile(spec.file, data)) {
        KernelLog("diskfont: %s: outline file %s cannot be read\n", fontName, spec.file.c_str());
        return nullptr;
    }
    Library *engineBase = gIExec->OpenLibrary(kEngineName, kEngineVersion);
    if (!engineBase) {
        KernelLog("diskfont: %s needs %s, which cannot be opened\n", fontName, kEngineName);
        return nullptr;
    }
    TextFont *font = nullptr;
    if (auto *engine = reinterpret_cast<FontEngineIFace *>(gIExec->GetInterface(engineBase, "main", 1, nullptr))) {
        // The data buffer lives until the function returns, so it outlasts the engine's face.
        // FaceOf copies the glyphs, which is why the face can be closed as soon as BuildFont is
        // done, whether or not that gave a font.
        if (OutlineFace *rendered = engine->OpenOutlineFace(data.data(), ULONG(data.size()), ULONG(spec.index), height)) {
            font = gfx::BuildFont(FaceOf(*rendered), fontName, gfx::FontOrigin::Disk);
            engine->CloseOutlineFace(rendered);
        } else {
            KernelLog("diskfont: %s: %s is no outline font the engine renders at %u\n", fontName, spec.file.c_str(),
                      unsigned(height));
        }
        // Released in the reverse order of opening: the interface goes before the library it came
        // from.
        gIExec->DropInterface(reinterpret_cast<Interface *>(engine));
    }
    gIExec->CloseLibrary(engineBase);
    return font;
}

} // namespace tavro::diskfont
