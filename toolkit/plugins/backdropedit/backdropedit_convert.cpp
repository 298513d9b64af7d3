// The background editor's two conversions: its text to its controls (the swatch marks, the
// colour chooser, the slider, the page shown), and a changed control to a new text.
#include "backdropedit.h"
#include <kel/gradient.h>
#include <kel/imageparams.h>
#include <kel/renderinfo.h>
#include <proto/dos.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include "look_texts.h"

namespace kel::backdrop {

using kel::looks::CopyText;

// Turns the editor's text into the state of its controls, and a control the user changed back into
// a text. UpdateObject reads the text by its first character, refreshes the swatch buffers, the
// marks and the source controls, then turns to the matching page. Change goes the other way: it
// builds a text from one control and sets it on the editor as its spec attribute. Two counters in
// the shared data keep the directions apart: updating makes Change ignore what UpdateObject sets,
// and changing stops UpdateObject from writing to the colour chooser or slider while Change is
// setting the text.
ULONG AttrOf(Object *o, ULONG attr) {
    ULONG v = 0;
    if (o) IIntuition->GetAttr(attr, o, &v);
    return v;
}

// Appends parents before their children and does not clear the vector first. A null group gives no
// child list through AttrOf, so nothing is added.
void Descendants(Object *group, std::vector<Object *> *out) {
    auto *list = reinterpret_cast<MinList *>(AttrOf(group, KELA_Group_ChildList));
    if (!list) return;
    for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        Object *child = BASEOBJECT(n);
        out->push_back(child);
        if (KEL_AREADATA(child)->mad_Flags & KELADF_GROUP) Descendants(child, out);
    }
}

namespace {

// The cast gives the same value as a byte read from a text, whether char is signed or not, so it
// can serve as a case label beside s[0].
constexpr char kSection = char(0xa7);

// Older pattern numbers that stand for toolkit pens.
struct Mapping {
    ULONG from;
    const char *to;
};
constexpr Mapping kPatternPens[] = {{128, "2:m2"}, {129, "2:m4"}, {130, "2:m0"}, {131, "2:m6"}, {146, "2:m0"}, {147, "2:m4"}};
// Draw-information pens 0..11, 40 and 41 as the toolkit pens that show the same.
constexpr const char *kSystemPens[12] = {"2:m5", "2:m2", "2:m5", "2:m0", "2:m4", "2:m6",
                                         "2:m5", "2:m2", "2:m0", "2:m4", "2:m0", "2:m4"};

// Rewrites the text in place, so the buffer must be writable and hold at least five bytes. Numbers
// without an entry stay as they are: "0:128" becomes "2:m2", but "0:135" and "2:s12" are kept.
void Convert(char *s) {
    if (s[0] == '0' && s[1] == ':') {
        const ULONG n = ULONG(strtol(s + 2, nullptr, 10));
        for (const Mapping &m : kPatternPens)
            if (m.from == n) {
                strcpy(s, m.to);
                return;
            }
    } else if (s[0] == '2' && s[1] == ':' && s[2] == 's') {
        // Text without digits reads as 0, so "2:sm" becomes "2:m5".
        const ULONG n = ULONG(strtoul(s + 3, nullptr, 10));
        if (n < 12) strcpy(s, kSystemPens[n]);
        else if (n == 40) strcpy(s, "2:m1");
        else if (n == 41) strcpy(s, "2:m3");
    }
}

// The buffer's address stays the same while its text changes; the background goes to 0 first and
// then to the buffer, within one call.
void ShowBuffer(Object *swatch, char *buffer) {
    if (swatch) IIntuition->SetAttrs(swatch, KELA_Area_Background, 0, KELA_Area_Background, ULONG(buffer), TAG_DONE);
}

// Keeps the top byte of each 32-bit component: ff000000, 80000000, 0 gives ff8000.
ULONG Packed(const ULONG rgb[3]) { return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24; }

} // namespace

void UpdateObject(Object *obj, BackdropeditData *d) {
    d->updating++;
    char temporary[kSpecSize];
    char *s = d->spec;
    // A bare pen text gets its "2:" in a local copy, so the stored text keeps its form: "s3" stays
    // stored while "2:m0" is what gets marked. The s[0] test is needed because strchr also finds
    // the terminating zero.
    if (s[0] && strchr("smpr", s[0])) {
        temporary[0] = '2', temporary[1] = ':';
        CopyText(temporary + 2, sizeof temporary - 2, d->spec);
        s = temporary;
    }
    // Here s is still the stored text, so the default pen replaces the empty text for good.
    if (!d->sameAsParent && !s[0]) strcpy(s, "2:m2");
    Convert(s);
    Object *page = nullptr, *mark = nullptr;
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    switch (s[0]) {
    case '2': {
        ULONG rgb[3] = {0, 0, 0};
        if (s[2] == 'm') {
            if (ri && ri->Screen) {
                const LONG n = strtol(s + 3, nullptr, 10);
                // Limits the pen to 0..7, so "2:m9" reads pen 7 and the index cannot leave that
                // range. Without a screen the colour stays black.
                const LONG pen = n < 0 ? 0 : n > 6 ? 7 : n;
                IKELMaster->KELP_GetRGB32(ri->Screen->ViewPort.ColorMap, ri->Pens[pen], rgb);
            }
        } else if (s[2] == 'r') {
            IKELMaster->KELP_StringToRGB(s + 3, rgb);
            if (d->colourSwatch) {
                CopyText(d->colourSpec, sizeof d->colourSpec, s);
                ShowBuffer(d->colourSwatch, d->colourSpec);
            }
        } else {
            IKELMaster->KELP_StringToRGB(s + 2, rgb);
        }
        // Skipped during Change, so the chooser is not set again with the colour it has just
        // given. A second colour of -1 stands for a single colour, which Change tests for.
        if (d->colourSource && !d->changing)
            IIntuition->SetAttrs(d->colourSource, KELA_Huewheel_Color1, Packed(rgb), KELA_Huewheel_Color2, ULONG(-1), TAG_DONE);
        page = d->colourSource;
        break;
    }
    case '7': {
        KEL_GradientParams g{};
        IKELMaster->KELP_ParseGradientParams(s, &g);
        // Each gradient swatch takes the colours of this text under its own type:
        // "7:2|r102030|r405060" makes swatch 0 "7:0|r102030|r405060", while swatch 2 gets the
        // mark.
        for (int i = 0; i < kGradients; i++) {
            if (!d->gradientSwatch[i]) continue;
            snprintf(d->gradientSpec[i], kSpecSize, "7:%ld|r%06lx|r%06lx%s", long(i), (unsigned long)g.StartColour,
                     (unsigned long)g.EndColour, g.HFlag ? "|H" : "");
            ShowBuffer(d->gradientSwatch[i], d->gradientSpec[i]);
            if (g.Type == ULONG(i)) mark = d->gradientSwatch[i];
        }
        if (d->colourSource && !d->changing)
            IIntuition->SetAttrs(d->colourSource, KELA_Huewheel_Color1, g.StartColour, KELA_Huewheel_Color2, g.EndColour,
                                 KELA_Huewheel_Linked, g.HFlag, TAG_DONE);
        page = d->colourSource;
        break;
    }
    case '5': {
        KEL_ImageParams params{};
        IKELMaster->KELP_ParseImageParams(s, &params);
        if (d->textureSwatch) {
            CopyText(d->textureSpec, sizeof d->textureSpec, s);
            ShowBuffer(d->textureSwatch, d->textureSpec);
            char contents[kSpecSize + 24];
            snprintf(contents, sizeof contents, "%s %s", "\x1bI[6:16,STATE=1]",
                     reinterpret_cast<const char *>(IDOS->FilePart(params.FileName)));
            IIntuition->SetAttrs(d->textureSwatch, KELA_Text_Contents, ULONG(contents), TAG_DONE);
        }
        if (d->fileChooser) IIntuition->SetAttrs(d->fileChooser, KELA_Pathpicker_Path, ULONG(params.FileName), TAG_DONE);
        page = d->filePage;
        break;
    }
    case '1':
    case '3':
    case '4':
    case '6': page = d->browserPage; break;
    case 0:
    case kSection:
        page = d->brightnessPage;
        if (d->parentSwatch) {
            CopyText(d->parentSpec, sizeof d->parentSpec, s);
            ShowBuffer(d->parentSwatch, d->parentSpec);
            mark = d->parentSwatch;
        }
        // The parameter reader keeps no brightness of its own: the slider shows 0.
        if (!d->changing && d->brightnessSlider) IIntuition->SetAttrs(d->brightnessSlider, KELA_Numeric_Value, 0, TAG_DONE);
        break;
    default: page = d->colourSource; break;
    }
    std::vector<Object *> all;
    Descendants(d->swatchColumn, &all);
    // Must follow the switch, which refreshes the buffers and picks the mark. The comparison uses
    // the converted text and ignores case, so hex digits match in either form.
    for (Object *o : all) {
        const char *user = reinterpret_cast<const char *>(AttrOf(o, KELA_Notify_UserData));
        if (!user) continue;
        const bool marked = o == mark || !strcasecmp(user, s);
        // NoNotify keeps the marking silent. The escape is split from the "b" because "\x1bb"
        // would be read as one longer hex escape.
        IIntuition->SetAttrs(o, KELA_Notify_NoNotify, TRUE, KELA_Area_Selected, ULONG(marked), KELA_Text_PreParse,
                             ULONG(marked ? "\x1b" "b" : "\x1b" "h"), TAG_DONE);
    }
    if (page) {
        std::vector<Object *> pages;
        auto *list = reinterpret_cast<MinList *>(AttrOf(d->pageGroup, KELA_Group_ChildList));
        ULONG index = 0;
        // The active page is set by position, so the page must be a direct child of the page
        // group.
        for (MinNode *n = list ? list->mlh_Head : nullptr; n && n->mln_Succ; n = n->mln_Succ, index++)
            if (BASEOBJECT(n) == page) {
                if (AttrOf(d->pageGroup, KELA_Group_ActivePage) != index)
                    IIntuition->SetAttrs(d->pageGroup, KELA_Group_ActivePage, index, TAG_DONE);
                if (page == d->filePage && d->fileChooser) kel::DoMethod(d->fileChooser, KELM_Pathpicker_Activate);
                break;
            }
    }
    d->updating--;
}

ULONG Change(Object *obj, BackdropeditData *d, Object *o) {
    // Controls set by UpdateObject, or during the set below, end here instead of producing another
    // text.
    if (d->updating || d->changing || !o) return 0;
    char b[kSpecSize];
    CopyText(b, sizeof b, d->spec);
    if (o == d->browser) {
        if (const char *v = reinterpret_cast<const char *>(AttrOf(o, KELA_Glyphgallery_Value))) {
            // A value that already has a one-character prefix is taken whole; any other gets "4:"
            // in front.
            if (v[0] && v[1] == ':') CopyText(b, sizeof b, v);
            else snprintf(b, sizeof b, "4:%s", v);
        }
    } else if (o == d->brightnessSlider) {
        const LONG n = LONG(AttrOf(o, KELA_Numeric_Value));
        if (!n) b[0] = 0;
        else snprintf(b, sizeof b, "%cBR=%ld", kSection, long(n));
    } else if (o == d->colourSource) {
        const ULONG c1 = AttrOf(o, KELA_Huewheel_Color1), c2 = AttrOf(o, KELA_Huewheel_Color2);
        // A fill stays a fill even when the chooser holds a second colour: "2:rff0000" with 00ffff
        // picked gives "2:r00ffff".
        if (b[0] == '2' || c2 == ULONG(-1)) {
            snprintf(b, sizeof b, "2:r%06lx", (unsigned long)(c1 & 0xffffff));
        } else {
            // The chooser knows no gradient type, so it is read from the current text: picking
            // 00ffff first in "7:2|rff0000|r405060" gives "7:2|r00ffff|r405060".
            KEL_GradientParams g{};
            IKELMaster->KELP_ParseGradientParams(b, &g);
            snprintf(b, sizeof b, "7:%ld|r%06lx|r%06lx%s", long(g.Type), (unsigned long)(c1 & 0xffffff),
                     (unsigned long)(c2 & 0xffffff), AttrOf(o, KELA_Huewheel_Linked) ? "|H" : "");
        }
    } else if (d->filePage && kel::DoMethod(d->filePage, KELM_Notify_FindObject, ULONG(o))) {
        const char *p = reinterpret_cast<const char *>(AttrOf(d->fileChooser, KELA_Pathpicker_Path));
        if (!p) p = "";
        snprintf(b, sizeof b, "5:%s", p);
        // A path without a colon depends on the current directory, so it is expanded to a full
        // name behind the "5:". If the lock fails the path stays as given; if naming fails the
        // text is rebuilt, as the buffer may have been overwritten.
        if (!strchr(p, ':')) {
            if (BPTR lock = IDOS->Lock(p, SHARED_LOCK)) {
                if (!IDOS->NameFromLock(lock, b + 2, LONG(sizeof b - 2))) snprintf(b, sizeof b, "5:%s", p);
                IDOS->UnLock(lock);
            }
        }
    }
    // An unchanged text ends here, so no set and no notice follow.
    if (!strcmp(b, d->spec)) return 0;
    d->changing++;
    IIntuition->SetAttrs(obj, KELA_Backdropedit_Spec, ULONG(b), TAG_DONE);
    d->changing--;
    return 0;
}

} // namespace kel::backdrop
