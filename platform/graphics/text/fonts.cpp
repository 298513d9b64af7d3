// The font list: fonts in memory, found by name and size. The system font is built into
// the library from the same file the system tree's Fonts/ folder gets; fonts loaded from
// disk are freed when their last user closes them.
#include "fontbuild.h"
#include "../graphics_private.h"
#include "text_private.h"
#include "../../exec/kernel.h"
#include <cstdlib>
#include <strings.h>

namespace tavro::gfx {

extern const char kBuiltinFontName[];
extern const char kBuiltinFontText[];

namespace {

constexpr UWORD kSystemFontHeight = 8;

class FontListLock {
public:
    FontListLock() { gIExec->ObtainSemaphore(&Base()->TextFontsLock); }
    ~FontListLock() { gIExec->ReleaseSemaphore(&Base()->TextFontsLock); }
    FontListLock(const FontListLock &) = delete;
    FontListLock &operator=(const FontListLock &) = delete;
};

bool OnList(const TextFont *tf) {
    List &list = Base()->TextFonts;
    for (Node *n = list.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (n == &tf->tf_Message.mn_Node) return true;
    return false;
}

void AddFont(GfxIFace *, TextFont *tf) {
    if (!tf || !tf->tf_Message.mn_Node.ln_Name) return;
    FontListLock lock;
    if (OnList(tf)) return;
    tf->tf_Message.mn_Node.ln_Type = NT_FONT;
    tf->tf_Flags &= ~FPF_REMOVED;
    gIExec->AddTail(&Base()->TextFonts, &tf->tf_Message.mn_Node);
}

void RemFont(GfxIFace *, TextFont *tf) {
    if (!tf) return;
    FontListLock lock;
    if (!OnList(tf)) return;
    gIExec->Remove(&tf->tf_Message.mn_Node);
    tf->tf_Flags |= FPF_REMOVED;
}

// The closest font of the name: the nearest height (the smaller of two as near), then
// the fewest differing styles.
TextFont *OpenFont(GfxIFace *, const TextAttr *ta) {
    if (!ta || !ta->ta_Name) return nullptr;
    FontListLock lock;
    TextFont *best = nullptr;
    LONG bestHeight = 0, bestStyle = 0;
    List &list = Base()->TextFonts;
    for (Node *n = list.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto *tf = reinterpret_cast<TextFont *>(n);
        if (!n->ln_Name || !SameFontName(n->ln_Name, ta->ta_Name)) continue;
        LONG dh = LONG(tf->tf_YSize) - LONG(ta->ta_YSize);
        LONG height = dh < 0 ? -2 * dh : 2 * dh + 1;
        LONG style = __builtin_popcount((tf->tf_Style ^ ta->ta_Style) & (FSF_UNDERLINED | FSF_BOLD | FSF_ITALIC | FSF_EXTENDED));
        if (!best || height < bestHeight || (height == bestHeight && style < bestStyle)) {
            best = tf;
            bestHeight = height;
            bestStyle = style;
        }
    }
    if (best) best->tf_Accessors++;
    return best;
}

void CloseFont(GfxIFace *, TextFont *tf) {
    if (!tf) return;
    FontListLock lock;
    if (tf->tf_Accessors) tf->tf_Accessors--;
    // The list stays locked, so nobody opens the font between its last close and its end.
    if (tf->tf_Accessors || !IsBuiltFont(tf, FontOrigin::Disk)) return;
    Gfx()->RemFont(tf);
    FreeBuiltFont(tf);
}

} // namespace

// Names compare without case and without any path in front ("FONTS:sans.font").
bool SameFontName(const char *a, const char *b) {
    auto base = [](const char *s) {
        const char *p = s;
        for (const char *q = s; *q; q++)
            if (*q == '/' || *q == ':') p = q + 1;
        return p;
    };
    return strcasecmp(base(a), base(b)) == 0;
}

void InstallFontMethods(GfxIFace *g) {
    g->OpenFont.fn = OpenFont;
    g->CloseFont.fn = CloseFont;
    g->AddFont.fn = AddFont;
    g->RemFont.fn = RemFont;
}

void StartText(GfxBase *base) {
    gIExec->NewList(&base->TextFonts);
    base->TextFonts.lh_Type = NT_FONT;
    gIExec->InitSemaphore(&base->TextFontsLock);
    base->AlphaFonts = 1;

    FontFamily family;
    std::string error;
    if (!ParseFontFile(kBuiltinFontText, family, error)) {
        KernelLog("graphics: the built-in font does not read: %s\n", error.c_str());
        return;
    }
    for (const FontFace &face : family.faces) {
        TextFont *tf = BuildFont(face, kBuiltinFontName, FontOrigin::Rom);
        if (!tf) continue;
        Gfx()->AddFont(tf);
        if (face.height == kSystemFontHeight && !base->DefaultFont) {
            // The library holds the system font open for good.
            tf->tf_Accessors = 1;
            base->DefaultFont = tf;
        }
    }
}

} // namespace tavro::gfx
