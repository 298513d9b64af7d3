// Flowtext.kel: one long text shown as a read-only list of lines, wrapped to the list's
// width each time it is laid out.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <new>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/list.h>

// Keeps a private copy of one text and turns it into list entries, one for each wrapped line. The
// Dispatcher stores attributes in FlowtextData, and MakeList passes that data to a Wrapper, which
// breaks the text and inserts the lines through the superclass. Lines are built only between a
// layout, which supplies the RastPort and the wrap width, and the next hide; at other times a new
// text is just stored. MakeList only adds entries, so its callers clear the list first.
#define FLOWTEXT_REVISION 219

namespace {

// Run lets a line grow to 2047 bytes, one past kLongestLine, so the closing zero lands at index
// 2047, the last byte of the buffer.
constexpr LONG kLineBuffer = 2048, kLongestLine = 2046;
constexpr UBYTE kHardSpace = 0xa0;

struct FlowtextData {
    char *text;
    LONG tabSize;
    RastPort *rastPort;
    LONG wrapWidth;
    // Borrowed, not copied: the caller's string has to stay valid, unlike text, which is
    // duplicated.
    CONST_STRPTR skipChars;
    UWORD justify;
};

FlowtextData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<FlowtextData *>(INST_DATA(cl, obj)); }

// Null just drops the old copy. A failed allocation also leaves text null, which MakeList treats
// as no text.
void SetText(FlowtextData *d, const char *text) {
    if (d->text) IKELMaster->KELP_FreeVec(d->text);
    d->text = nullptr;
    if (!text) return;
    const ULONG n = ULONG(strlen(text)) + 1;
    if ((d->text = static_cast<char *>(IKELMaster->KELP_AllocVec(n)))) memcpy(d->text, text, n);
}

struct Wrapper {
    KELP_Class *cl;
    Object *obj;
    FlowtextData *d;
    KEL_RenderInfo *ri;
    TextFont *font;
    char *line;
    const char *source[kLineBuffer]; // the text position each line byte came from
    LONG spaceWidth = 0, emWidth = 0;

    LONG Width(const char *t, LONG n) const {
        return LONG(IKELMaster->KELP_TextDimA(ri, font, reinterpret_cast<CONST_STRPTR>(t), n, nullptr, nullptr) & 0xffff);
    }

    // Spreads the free width over the gaps, a space at a time from the first gap on.
    LONG Justify(LONG len) {
        const LONG free = d->wrapWidth - Width(line, len);
        char *first = static_cast<char *>(memchr(line, ' ', size_t(len)));
        if (!first || spaceWidth <= 0 || free < spaceWidth) return len;
        // Whole spaces only: 17 free pixels with a 5-pixel space give 3 more blanks, and 2 pixels
        // stay unused.
        LONG extra = free / spaceWidth, from = LONG(first - line);
        for (; extra > 0 && len < kLongestLine; extra--) {
            char *at = static_cast<char *>(memchr(line + from, ' ', size_t(len - from)));
            if (!at) at = first;
            const LONG k = LONG(at - line);
            memmove(line + k + 1, line + k, size_t(len - k));
            line[k] = ' ';
            len++;
            from = k + 2 < len ? k + 2 : len;
        }
        return len;
    }

    void Emit(LONG len, bool soft) {
        while (len > 0 && line[len - 1] == ' ') len--;
        // Only soft breaks are padded, so a paragraph's last line keeps its natural width.
        if (soft && d->justify && len) len = Justify(len);
        line[len] = 0;
        // Insert takes an array of entries, here a single pointer. The next line overwrites the
        // same buffer, so the list has to hold its own copy of the string.
        const ULONG entry = ULONG(line);
        kel::DoSuperMethod(cl, obj, KELM_List_Insert, ULONG(&entry), 1, ULONG(-3));
    }

    void Run() {
        spaceWidth = Width(" ", 1);
        emWidth = Width("M", 1);
        // Near the edge each character is measured; further away emWidth is subtracted as an
        // estimate. With emWidth 10 the threshold is 20: from 50 left, three characters count down
        // to 20 unmeasured and the fourth is measured.
        const LONG threshold = 2 * emWidth > 8 ? 2 * emWidth : 8;
        const char *p = d->text;
        char swallow = 0;
        while (*p) {
            // Skips the second half of a two-byte line end: CR LF is one break, while LF LF is two
            // and gives an empty line between.
            if (swallow && *p == swallow) {
                p++;
                swallow = 0;
                continue;
            }
            swallow = 0;
            LONG len = 0, remaining = 0;
            bool soft = false;
            for (;;) {
                const char c = *p;
                if (!c) break;
                // Checked before p moves on, so the character that finds the line full starts the
                // next one.
                if (len > kLongestLine) {
                    soft = true;
                    break;
                }
                const char *at = p++;
                // Tested before the line ends, so a newline listed in skipChars joins its lines.
                // The zero check above has to come first, as strchr finds the closing zero of any
                // string.
                if (d->skipChars && strchr(d->skipChars, c)) continue;
                if (c == '\r' || c == '\n') {
                    swallow = c == '\r' ? '\n' : '\r';
                    break;
                }
                bool measure = false;
                if (c == '\t') {
                    // Fills to the next multiple of tabSize: after "ab" a size of 4 adds two hard
                    // spaces, which Justify does not stretch and Emit does not trim. Each records
                    // the tab's own position, so a break inside the fill resumes after the tab.
                    // Size 0 drops the tab.
                    if (d->tabSize > 0)
                        do {
                            source[len] = at;
                            line[len++] = char(kHardSpace);
                        } while (len % d->tabSize && len <= kLongestLine);
                    measure = true;
                } else {
                    source[len] = at;
                    line[len++] = c;
                    if (remaining <= threshold) measure = true;
                    else remaining -= emWidth;
                }
                if (measure) remaining = d->wrapWidth - Width(line, len);
                if (remaining >= 0 || len == 0) continue;
                // Cutting back here would leave an empty line and return to the same character,
                // over and over.
                if (len == 1) {
                    // Not even one character fits: it stands alone and the rest is left out.
                    IIntuition->DisplayBeep(nullptr);
                    p = "";
                    break;
                }
                // Starts before the character that overflowed; the mask lets 0x20 and 0xa0 both
                // match. In "ab cd" with d too wide, k is 2, the line keeps "ab " and the next
                // starts at c. Without a blank, only the last character moves down.
                LONG k = len - 2;
                while (k >= 0 && (UBYTE(line[k]) & 0x7f) != 0x20) k--;
                if (k >= 0) {
                    p = source[k] + 1;
                    len = k + 1;
                } else {
                    p = source[len - 1];
                    len--;
                }
                soft = true;
                break;
            }
            Emit(len, soft);
        }
    }
};

void MakeList(KELP_Class *cl, Object *obj, FlowtextData *d) {
    if (!d->text || !d->rastPort) return;
    auto *line = static_cast<char *>(IKELMaster->KELP_AllocVec(kLineBuffer));
    if (!line) return;
    auto *w = static_cast<Wrapper *>(IKELMaster->KELP_AllocVec(sizeof(Wrapper)));
    if (!w) {
        IKELMaster->KELP_FreeVec(line);
        return;
    }
    new (w) Wrapper{cl, obj, d, KEL_AREADATA(obj)->mad_RenderInfo, KEL_AREADATA(obj)->mad_Font, line, {}};
    IKELMaster->KELP_SetFont(d->rastPort, w->font);
    TagItem quiet[] = {{KELA_List_Quiet, TRUE}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, quiet);
    w->Run();
    quiet[0].ti_Data = FALSE;
    IIntuition->SetAttrsA(obj, quiet);
    IKELMaster->KELP_FreeVec(w);
    IKELMaster->KELP_FreeVec(line);
}

// Stores one attribute; answers whether the tag was one of ours.
bool Store(FlowtextData *d, const TagItem *t) {
    switch (t->ti_Tag) {
    case KELA_Flowtext_Text: SetText(d, reinterpret_cast<const char *>(t->ti_Data)); return true;
    case KELA_Flowtext_Justify: d->justify = t->ti_Data != 0; return true;
    case KELA_Flowtext_SkipChars: d->skipChars = reinterpret_cast<CONST_STRPTR>(t->ti_Data); return true;
    case KELA_Flowtext_TabSize: d->tabSize = LONG(t->ti_Data); return true;
    }
    return false;
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        Object *made = DoSuperNew(cl, obj, KELA_List_ConstructHook, ULONG(-1), KELA_List_DestructHook, ULONG(-1), TAG_MORE,
                                  ULONG(tags), TAG_DONE);
        if (!made) return 0;
        FlowtextData *d = DataOf(cl, made);
        memset(d, 0, sizeof *d);
        TagItem layout[] = {{KELA_Area_CustomLayout, TRUE}, {TAG_DONE, 0}};
        ULONG set[] = {OM_SET, ULONG(layout), 0};
        kel::DoSuper(cl, made, reinterpret_cast<Msg>(set));
        // Set before the tags are walked, so a caller's tab size wins over the default. Store
        // alone is enough, since without a RastPort no list can be built yet.
        d->tabSize = 8;
        const TagItem *cursor = tags;
        while (const TagItem *t = tavro::NextTag(&cursor)) Store(d, t);
        return ULONG(made);
    }
    case OM_DISPOSE: {
        FlowtextData *d = DataOf(cl, obj);
        kel::DoMethod(obj, KELM_List_Clear);
        SetText(d, nullptr);
        break;
    }
    case OM_SET: {
        FlowtextData *d = DataOf(cl, obj);
        const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        while (const TagItem *t = tavro::NextTag(&cursor)) {
            // Foreign tags have to skip the rebuild: MakeList itself sets KELA_List_Quiet on this
            // object, which comes back through here and would otherwise recurse.
            if (t->ti_Tag != KELA_Flowtext_Text && t->ti_Tag != KELA_Flowtext_Justify && t->ti_Tag != KELA_Flowtext_SkipChars &&
                t->ti_Tag != KELA_Flowtext_TabSize)
                continue;
            kel::DoMethod(obj, KELM_List_Clear);
            Store(d, t);
            MakeList(cl, obj, d);
        }
        break;
    }
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, FLOWTEXT_REVISION)) return TRUE;
        FlowtextData *d = DataOf(cl, obj);
        if (g->opg_AttrID == KELA_Flowtext_Text) return *g->opg_Storage = ULONG(d->text), TRUE;
        if (g->opg_AttrID == KELA_Flowtext_Justify) return *g->opg_Storage = d->justify, TRUE;
        break;
    }
    case KELM_Area_Layout: {
        // The superclass lays out first, so the inner width read below belongs to the new size.
        const ULONG result = kel::DoSuper(cl, obj, msg);
        FlowtextData *d = DataOf(cl, obj);
        KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
        d->rastPort = ri ? ri->RastPort : nullptr;
        ULONG width = 0;
        IIntuition->GetAttr(KELA_List_InnerWidth, obj, &width);
        d->wrapWidth = LONG(width);
        kel::DoMethod(obj, KELM_List_Clear);
        MakeList(cl, obj, d);
        return result;
    }
    case KELM_Area_Hide: DataOf(cl, obj)->rastPort = nullptr; break;
    case KELM_Area_AskMinMax: kel::DoSuper(cl, obj, msg); return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Flowtext, "Flowtext.kel", FLOWTEXT_REVISION, "List.kel", FlowtextData, Dispatcher)
