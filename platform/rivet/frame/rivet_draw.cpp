// Drawing and measuring shared by the GUI classes.
#include "rivet_draw.h"
#include <interfaces/keymap.h>
#include <interfaces/exec.h>
#include <cstring>

// Supplies the text, bevel, layout and class helpers that the gadget classes build on. LabelWidth
// and DrawLabel both pass through Plain, so a label is measured exactly as it is drawn. Domain
// answers start with MeasuringPort and end in AnswerDomain. CopyText and FreeText form a pair over
// exec memory, and MakeRivetClass and NotifyAttrs wrap the Intuition side.
extern struct ExecIFace *IExec;
extern struct KeymapIFace *IKeymap;

namespace tavro::rivet {
namespace {

// Labels are drawn without their underscore; the key after it is underlined.
std::string Plain(const char *label, LONG *keyAt) {
    // "Save _As" becomes "Save As" with the key at 5. A null label gives an empty text and -1.
    std::string out;
    *keyAt = -1;
    for (const char *p = label; p && *p; p++) {
        // Only the first underscore with a character after it marks the key; later ones and one at
        // the very end are kept as text.
        if (*p == '_' && p[1] && *keyAt < 0) {
            *keyAt = LONG(out.size());
            continue;
        }
        out += *p;
    }
    return out;
}


} // namespace

// Without a font the height falls back to 8 and the baseline to 6.
LONG FontHeight(RastPort *rp) { return rp && rp->Font ? rp->Font->tf_YSize : 8; }
LONG FontBaseline(RastPort *rp) { return rp && rp->Font ? rp->Font->tf_Baseline : 6; }

LONG LabelWidth(RastPort *rp, const char *label) {
    LONG keyAt;
    const std::string plain = Plain(label, &keyAt);
    // Returns before rp is used.
    if (plain.empty()) return 0;
    return IGraphics->TextLength(rp, reinterpret_cast<CONST_STRPTR>(plain.c_str()), UWORD(plain.size()));
}

void DrawLabel(RastPort *rp, LONG x, LONG y, const char *label, UWORD pen) {
    LONG keyAt;
    const std::string plain = Plain(label, &keyAt);
    if (plain.empty()) return;
    IGraphics->SetAPen(rp, pen);
    // JAM1 draws only the letters' own pixels and keeps the background, such as a highlight bar.
    IGraphics->SetDrMd(rp, JAM1);
    IGraphics->Move(rp, WORD(x), WORD(y));
    IGraphics->Text(rp, reinterpret_cast<CONST_STRPTR>(plain.c_str()), UWORD(plain.size()));
    if (keyAt < 0) return;
    const auto *text = reinterpret_cast<CONST_STRPTR>(plain.c_str());
    // The underline runs between two widths measured from the start of the text, so it fits
    // proportional fonts. With 8 pixel letters and the key at 5, it covers x + 40 to x + 47.
    const LONG from = x + IGraphics->TextLength(rp, text, UWORD(keyAt));
    const LONG to = x + IGraphics->TextLength(rp, text, UWORD(keyAt + 1)) - 1;
    IGraphics->Move(rp, WORD(from), WORD(y + 1));
    IGraphics->Draw(rp, WORD(to), WORD(y + 1));
}

std::vector<std::string> SplitLines(const char *text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char *p = text; p && *p; p++) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    // A line feed at the end adds no empty line: "a\n" gives one line. An empty text still gives
    // one empty line, and null gives none.
    if (text && (!line.empty() || lines.empty())) lines.push_back(line);
    return lines;
}

// The style numbers must keep step with DrawBevel, or contents would overlap the frame. A group
// draws two lines but keeps 4 pixels clear.
LONG BevelInset(ULONG style) {
    switch (style) {
    case 4: return 0;
    case 0: return 1;             // thin
    case 6: case 7: return 0;     // bars
    case 2: return 4;             // group
    default: return 2;
    }
}

void DrawBevel(RastPort *rp, const Box &b, ULONG style, const GadgetInfo *gi, bool recessed) {
    if (b.w <= 0 || b.h <= 0) return;
    const UWORD shine = classes::PenOf(gi, SHINEPEN), shadow = classes::PenOf(gi, SHADOWPEN);
    // Only the default styles use the swapped pair; the thin, field, group and bar styles ignore
    // recessed.
    const UWORD light = recessed ? shadow : shine, dark = recessed ? shine : shadow;
    // Edge and Fill take inclusive corners, hence the - 1.
    const LONG x1 = b.x + b.w - 1, y1 = b.y + b.h - 1;
    switch (style) {
    case 4: return;
    case 0: // thin: one line all round
        classes::Edge(rp, b.x, b.y, x1, y1, shadow, shadow);
        return;
    case 3: // field: recessed, doubled
        classes::Edge(rp, b.x, b.y, x1, y1, shadow, shine);
        classes::Edge(rp, b.x + 1, b.y + 1, x1 - 1, y1 - 1, shine, shadow);
        return;
    case 2: // group: a ridge, inset by a pixel
        classes::Edge(rp, b.x, b.y, x1, y1, shadow, shine);
        classes::Edge(rp, b.x + 1, b.y + 1, x1 - 1, y1 - 1, shine, shadow);
        return;
    case 6: { // a bar across, between children side by side
        // A box 10 wide at 0 gets its dark line in column 5 and the bright one in 6.
        const LONG x = b.x + b.w / 2;
        classes::Fill(rp, x, b.y, x, y1, shadow);
        classes::Fill(rp, x + 1, b.y, x + 1, y1, shine);
        return;
    }
    case 7: { // a bar between rows
        const LONG y = b.y + b.h / 2;
        classes::Fill(rp, b.x, y, x1, y, shadow);
        classes::Fill(rp, b.x, y + 1, x1, y + 1, shine);
        return;
    }
    default: // button, box, drop box, standard: raised
        classes::Edge(rp, b.x, b.y, x1, y1, light, dark);
        classes::Edge(rp, b.x + 1, b.y + 1, x1 - 1, y1 - 1, light, dark);
        return;
    }
}

ULONG AnswerDomain(gpDomain *msg, const Sizes &s) {
    // Any kind of question other than minimum or maximum gets the nominal size.
    LONG w = s.nomW, h = s.nomH;
    if (msg->gpd_Which == GDOMAIN_MINIMUM) {
        w = s.minW;
        h = s.minH;
    } else if (msg->gpd_Which == GDOMAIN_MAXIMUM) {
        w = s.maxW;
        h = s.maxH;
    }
    // The fields are WORDs; kNoLimit, 0x7FFF, is the largest value that fits.
    msg->gpd_Domain = IBox{0, 0, WORD(w), WORD(h)};
    return 1;
}

// The result may be scratch itself, so the caller must keep it alive while measuring.
RastPort *MeasuringPort(gpDomain *msg, RastPort *scratch) {
    if (msg->gpd_RPort) return msg->gpd_RPort;
    IGraphics->InitRastPort(scratch);
    return scratch;
}

char KeyCharacter(const InputEvent *ie) {
    if (!IKeymap || !ie) return 0;
    // A copy cut off from the event chain, so that only this key is mapped and the caller's event
    // is untouched.
    InputEvent copy = *ie;
    copy.ie_NextEvent = nullptr;
    char buffer[8];
    // Only a key that maps to exactly one character counts; a longer string, no output or an
    // overflow gives 0.
    return IKeymap->MapRawKey(&copy, reinterpret_cast<STRPTR>(buffer), sizeof buffer, nullptr) == 1 ? buffer[0] : 0;
}

// Null also comes back when the memory runs out, so callers must allow for a missing text. Release
// the copy with FreeText.
char *CopyText(const char *text) {
    if (!text) return nullptr;
    const size_t n = strlen(text) + 1;
    char *copy = static_cast<char *>(IExec->AllocVec(n, MEMF_ANY));
    if (copy) memcpy(copy, text, n);
    return copy;
}

void FreeText(char *text) {
    if (text) IExec->FreeVec(text);
}

} // namespace tavro::rivet

namespace tavro::rivet {

IClass *MakeRivetClass(const char *name, const char *super, ULONG instanceSize, HOOKFUNC dispatcher) {
    IClass *cl = IIntuition->MakeClass(reinterpret_cast<ClassID>(name), reinterpret_cast<ClassID>(super),
                                       nullptr, instanceSize, 0);
    if (!cl) return nullptr;
    // Set before AddClass, because others can make objects of the class as soon as it is public.
    cl->cl_Dispatcher.h_Entry = dispatcher;
    // A class without a name stays private and is reached only through the returned pointer.
    if (name) IIntuition->AddClass(cl);
    return cl;
}

void NotifyAttrs(Object *o, GadgetInfo *gi, ULONG flags, ULONG tag1, ULONG value1, ULONG tag2, ULONG value2) {
    TagItem tags[] = {{tag1, value1}, {tag2, value2}, {GA_ID, static_cast<Gadget *>(static_cast<APTR>(o))->GadgetID},
                      {TAG_DONE, 0}};
    // Without a second attribute the ID moves up into its place; otherwise the TAG_DONE there
    // would end the list before GA_ID.
    if (tag2 == TAG_DONE) {
        tags[1] = tags[2];
        tags[2].ti_Tag = TAG_DONE;
    }
    classes::Notify(o, gi, tags, flags);
}

} // namespace tavro::rivet
