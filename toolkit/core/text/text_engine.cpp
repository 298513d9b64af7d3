// The text engine's parser: format codes become state changes or events. It reads the
// render info only, so the same code serves measuring, printing and hit-testing.
#include "text_engine.h"
#include "../frame/hex.h"
#include <kel/renderinfo.h>
#include <kel/ids/services.h>
#include <intuition/screens.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Turns a text with format codes into events that the caller pulls one at a time. InitTextEngine
// sets the starting state; each ParseTextEngine call then moves Pos on, applies the codes without
// argument to the record and returns at the next item. A line's first item is announced by a line
// event, for which LineScan looks ahead without moving Pos. Item points into the caller's text and
// is replaced by later events, so it must be used before the next call, and the text must outlive
// the engine.
ULONG DrawInfoPen(const TextEngine *te, int n) { return te->RenderInfo->DrawInfo->dri_Pens[n]; }
ULONG ToolkitPen(const TextEngine *te, int n) { return te->RenderInfo->Pens[n]; }
ULONG TextPen(const TextEngine *te) { return te->RenderInfo->SettingPen222 & 0xffff; }

// The front pen of the digit codes and ESC M.
bool ApplyPenCode(TextEngine *te, char k) {
    ULONG pen;
    switch (k) {
    case '0':
    case '9': pen = DrawInfoPen(te, BARDETAILPEN); break;
    case '1': pen = DrawInfoPen(te, BARBLOCKPEN); break;
    case '2': pen = TextPen(te); break;
    case '3': pen = ToolkitPen(te, KELPEN_SHINE); break;
    case '4': pen = ToolkitPen(te, KELPEN_SHADOW); break;
    case '5': pen = ToolkitPen(te, KELPEN_FILL); break;
    case '6': pen = DrawInfoPen(te, FILLTEXTPEN); break;
    case '7': pen = ToolkitPen(te, KELPEN_BACKGROUND); break;
    case '8': pen = DrawInfoPen(te, HIGHLIGHTTEXTPEN); break;
    case 'M': pen = ToolkitPen(te, KELPEN_MARK); break;
    default: return false;
    }
    te->FrontPen = pen;
    // Back to pens: with Alpha at 0 or above, SetTextEngine would go on using FrontRGB.
    te->Alpha = -1;
    return true;
}

// The codes without an argument; unknown ones do nothing.
void ApplyCode(TextEngine *te, char k) {
    if (ApplyPenCode(te, k)) return;
    switch (k) {
    // Nothing in the parser clears Raw again, so the rest of the text, later ESC bytes and line
    // breaks included, becomes one run.
    case '-': te->Raw = 1; break;
    case 'l': te->Align = 0; break;
    case 'r': te->Align = 1; break;
    case 'c': te->Align = 2; break;
    case 'u': te->Style |= TES_UNDERLINE; break;
    case 'U': te->Style &= ~ULONG(TES_UNDERLINE); break;
    case 'b': te->Style |= TES_BOLD; break;
    case 'i': te->Style |= TES_ITALIC; break;
    case 'g': te->Style |= TES_GHOSTED; break;
    case 'G': te->Style &= ~ULONG(TES_GHOSTED); break;
    case 't': te->Style |= TES_OUTLINE; break;
    case 'T': te->Style &= ~ULONG(TES_OUTLINE); break;
    case 'n': te->Style = 0; break;
    case 'B': te->DrawMode = 1; break;
    case 'F': te->DrawMode = 0; break;
    case 'h': te->Hide = 1; break;
    case 'H': te->Hide = 0; break;
    default: break;
    }
}

bool IsBracketCode(char k) { return k == 'A' || k == 'I' || k == 'O' || k == 'P' || k == 'p'; }

// The argument's length picks its form: "ff8000" is a colour with full alpha, "80ff0000" a colour
// with alpha 128, eight characters with '-' as the third change the alpha alone, and the rest is a
// decimal pen number.
void FrontColour(TextEngine *te) {
    const char *arg = te->Arg;
    const size_t length = strlen(arg);
    if (length == 6) {
        te->FrontRGB = htol(arg);
        te->Alpha = 255;
    } else if (length == 8 && arg[2] == '-') {
        te->Alpha = LONG(htol(arg));
    } else if (length == 8) {
        const ULONG v = htol(arg);
        te->FrontRGB = v & 0xffffff;
        te->Alpha = LONG(v >> 24);
    } else {
        te->FrontPen = ULONG(atol(arg));
        te->Alpha = -1;
    }
}

void BackColour(TextEngine *te) {
    if (strlen(te->Arg) == 6) {
        te->BackRGB = htol(te->Arg);
        // Alpha serves both colours, so an alpha set by a front colour is kept and only pen mode
        // is turned into full alpha.
        if (te->Alpha == -1) te->Alpha = 255;
    } else {
        te->BackPen = ULONG(atol(te->Arg));
        te->Alpha = -1;
    }
}

// The line that starts at s: its bytes up to the line break, and whether an image or an
// object follows other content on it.
LONG LineScan(TextEngine *te, CONST_STRPTR s) {
    te->MixedLine = 0;
    int items = 0;
    bool pending = false;
    CONST_STRPTR p = s;
    for (; p != te->End && *p != '\n'; p++) {
        if (pending) {
            pending = false;
            if (*p == 'I' || *p == 'O') {
                // Text before the image makes the line mixed, as in "ab" and then an image; an
                // image at the very start does not, since items is still 0.
                if (items > 0) te->MixedLine = 1;
                items++;
            }
        } else if (*p == TE_ESC) {
            pending = true;
        } else {
            items++;
        }
    }
    te->Item = s;
    te->ItemLength = LONG(p - s);
    te->LineStart = 0;
    return TE_LINE;
}

// Expects Pos on the ESC, with the code byte present. A missing '[' or ']' or an argument over 511
// bytes ends the events, and as Pos stays put, later calls end as well.
LONG Bracket(TextEngine *te, char k) {
    CONST_STRPTR open = te->Pos + 2;
    if (open == te->End || *open != '[') return TE_END;
    CONST_STRPTR arg = open + 1;
    CONST_STRPTR close = arg;
    while (close != te->End && *close != ']') close++;
    if (close == te->End) return TE_END;
    const LONG length = LONG(close - arg);
    if (length > TE_ARGSIZE - 1) return TE_END;
    te->Item = arg;
    te->ItemLength = length;
    te->Pos = close + 1;
    memcpy(te->Arg, arg, size_t(length));
    te->Arg[length] = 0;
    switch (k) {
    case 'I': return TE_IMAGE;
    case 'O': return TE_OBJECT;
    case 'A': return TE_ARGB;
    case 'P': FrontColour(te); return TE_COLOR;
    default: BackColour(te); return TE_COLOR;
    }
}

} // namespace

void InitTextEngine(TextEngine *te, CONST_STRPTR text, LONG length, CONST_STRPTR prefix, KEL_RenderInfo *ri) {
    memset(te, 0, sizeof *te);
    te->RenderInfo = ri;
    te->FrontPen = ri->SettingPen222 & 0xffff;
    te->BackPen = ri->Pens[KELPEN_BACKGROUND];
    te->Alpha = -1;
    te->LineStart = 1;
    if (prefix) {
        // The prefix is parsed to its end in an engine of its own and only the resulting state is
        // kept, so its text is not drawn. The inner call has no prefix, which ends the recursion.
        TextEngine pre;
        InitTextEngine(&pre, prefix, -1, nullptr, ri);
        while (ParseTextEngine(&pre) != TE_END) {
        }
        // Raw mode comes from a prefix only by its code; a prefix without codes is not
        // the text's fast path.
        const bool prefixHasCodes = strchr(prefix, TE_ESC) || strchr(prefix, '\n');
        te->Raw = prefixHasCodes ? pre.Raw : 0;
        te->FrontPen = pre.FrontPen;
        te->BackPen = pre.BackPen;
        te->Alpha = pre.Alpha;
        te->FrontRGB = pre.FrontRGB;
        te->BackRGB = pre.BackRGB;
        te->Style = pre.Style;
        te->Align = pre.Align;
        te->StyleSet = pre.StyleSet;
        te->DrawMode = pre.DrawMode;
        te->Hide = pre.Hide;
    }
    if (length < 0) length = LONG(strlen(text));
    // "abc" runs to k == 3 and is marked raw, which makes it a single run; "a\nb" stops at k == 1
    // and is parsed normally.
    if (!te->Raw) {
        LONG k = 0;
        while (k < length && text[k] && text[k] != TE_ESC && text[k] != '\n') k++;
        if (k == length || !text[k]) te->Raw = 1;
    }
    te->Pos = text;
    te->End = text + length;
}

LONG ParseTextEngine(TextEngine *te) {
    while (te->Pos != te->End) {
        if (te->Raw) {
            if (te->LineStart) return LineScan(te, te->Pos);
            te->Item = te->Pos;
            te->ItemLength = LONG(te->End - te->Pos);
            te->Overhang = 0;
            te->Pos = te->End;
            return TE_TEXT;
        }
        const char c = *te->Pos;
        if (c == '\n') {
            // An empty line still gets its line event before its break is consumed: "a\n\nb" gives
            // three.
            if (te->LineStart) return LineScan(te, te->Pos);
            te->Pos++;
            te->LineStart = 1;
            continue;
        }
        if (c == TE_ESC) {
            if (te->Pos + 1 == te->End) return TE_END;
            const char k = te->Pos[1];
            if (IsBracketCode(k)) {
                // An alignment code counts for a line only when it stands before this point, since
                // the printer reads Align at the line event.
                if (te->LineStart) return LineScan(te, te->Pos);
                return Bracket(te, k);
            }
            ApplyCode(te, k);
            te->Pos += 2;
            continue;
        }
        if (te->LineStart) return LineScan(te, te->Pos);
        CONST_STRPTR run = te->Pos;
        while (te->Pos != te->End && *te->Pos != TE_ESC && *te->Pos != '\n') te->Pos++;
        te->Item = run;
        te->ItemLength = LONG(te->Pos - run);
        te->Overhang = 0;
        return TE_TEXT;
    }
    // A text that is empty or ends in a line break has one more, empty line; clearing LineStart
    // makes the next call end.
    if (!te->LineStart) return TE_END;
    te->LineStart = 0;
    te->Item = te->End;
    te->ItemLength = 0;
    te->MixedLine = 0;
    return TE_LINE;
}
