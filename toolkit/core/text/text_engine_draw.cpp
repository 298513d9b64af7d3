// The text engine's state onto a rastport, and a run with its shortcut underlined.
#include "text_engine.h"
#include <proto/graphics.h>
#include <graphics/rastport.h>
#include <graphics/text.h>

// Puts the parsed state on a rastport and draws runs with it. SetTextEngine has to come before a
// run is measured or drawn, as the soft style can change widths; TextUL's result tells whether it
// underlined.
void SetTextEngine(TextEngine *te, RastPort *rp) {
    if (te->Alpha < 0) {
        IGraphics->SetPensAndMode(rp, te->FrontPen, te->BackPen, te->DrawMode);
    } else {
        const ULONG alpha = ULONG(te->Alpha) << 24;
        TagItem tags[] = {{RPTAG_APenColor, alpha | te->FrontRGB},
                          {RPTAG_BPenColor, alpha | te->BackRGB},
                          {RPTAG_DrMd, te->DrawMode},
                          {TAG_DONE, 0}};
        IGraphics->SetRastPortAttrs(rp, tags);
    }
    // Once a style has been set, a later style of 0 must also reach the rastport, or the old one
    // would stay.
    if (te->Style || te->StyleSet) {
        te->StyleSet = 1;
        IGraphics->SetSoftStyle(rp, te->Style & 7, 0xff);
        if (te->Style & (TES_BOLD | TES_ITALIC)) te->BoldUsed = 1;
    }
}

LONG TextUL(RastPort *rp, WORD x, WORD y, CONST_STRPTR text, UWORD length, UBYTE shortcut) {
    IGraphics->Move(rp, x, y);
    IGraphics->Text(rp, text, length);
    if (!shortcut || !length) return 0;
    UWORD at = 0;
    while (at < length && UBYTE(text[at]) != shortcut) at++;
    if (at == length) return 0;
    // The underline moves the pen, and DrawRun continues the next run from cp_x.
    const WORD afterX = rp->cp_x, afterY = rp->cp_y;
    const WORD left = WORD(x + IGraphics->TextLength(rp, text, at));
    const LONG below = rp->Font->tf_YSize - rp->Font->tf_Baseline;
    // Eight rows with baseline 6 leave 2 below, so the line goes to y + 1.
    const WORD row = WORD(below == 1 ? y : below == 2 ? y + 1 : y + 2);
    IGraphics->Move(rp, left, row);
    IGraphics->Draw(rp, WORD(left + IGraphics->TextLength(rp, text + at, 1) - 2), row);
    IGraphics->Move(rp, afterX, afterY);
    return 1;
}
