#ifndef KELMASTER_TEXT_ENGINE_H
#define KELMASTER_TEXT_ENGINE_H
// The text engine: a text with format codes (ESC and one character, some with a bracketed
// argument) as a stream of events, and the drawing state the codes set. The record is the
// caller's, normally a local of one measuring or printing pass.
#include <exec/types.h>

struct KEL_RenderInfo;
struct RastPort;

#define TE_ESC 0x1b

// Events of ParseTextEngine.
enum : LONG { TE_END = 0, TE_TEXT = 1, TE_IMAGE = 2, TE_LINE = 3, TE_OBJECT = 6, TE_COLOR = 7, TE_ARGB = 8 };

// TextEngine.Style: the first three are the platform's soft styles.
#define TES_UNDERLINE 0x001
#define TES_BOLD 0x002
#define TES_ITALIC 0x004
#define TES_GHOSTED 0x080
#define TES_OUTLINE 0x200

#define TE_ARGSIZE 512

TAVRO_PACK_BEGIN
struct TextEngine {
    struct KEL_RenderInfo *RenderInfo; // +0
    CONST_STRPTR Item;                 // +4 the current event's item
    LONG ItemLength;                   // +8
    CONST_STRPTR Pos;                  // +12 next byte to parse
    CONST_STRPTR End;                  // +16
    ULONG FrontPen;                    // +20
    ULONG BackPen;                     // +24
    LONG Alpha;                        // +28 -1: pens; 0..255: the colours with this alpha
    ULONG FrontRGB;                    // +32
    ULONG BackRGB;                     // +36
    ULONG Style;                       // +40 TES_*
    ULONG Align;                       // +44 0 left, 1 right, 2 centred
    ULONG Raw;                         // +48 no more codes or line breaks
    WORD LineStart;                    // +52 a line event is due before the next item
    WORD BoldUsed;                     // +54
    WORD StyleSet;                     // +56
    ULONG DrawMode;                    // +58 0 JAM1, 1 JAM2
    LONG Overhang;                     // +62
    WORD MixedLine;                    // +66
    WORD Hide;                         // +68
    char Arg[TE_ARGSIZE];              // +70
};
TAVRO_PACK_END
TAVRO_OFFSET(TextEngine, Raw, 48);
TAVRO_OFFSET(TextEngine, DrawMode, 58);
TAVRO_OFFSET(TextEngine, MixedLine, 66);
TAVRO_OFFSET(TextEngine, Arg, 70);
TAVRO_LAYOUT(TextEngine, 582);

void InitTextEngine(struct TextEngine *te, CONST_STRPTR text, LONG length, CONST_STRPTR prefix,
                    struct KEL_RenderInfo *ri);
LONG ParseTextEngine(struct TextEngine *te);
void SetTextEngine(struct TextEngine *te, struct RastPort *rp);
// Draws a run at (x, y) and underlines the first occurrence of the shortcut in it.
LONG TextUL(struct RastPort *rp, WORD x, WORD y, CONST_STRPTR text, UWORD length, UBYTE shortcut);

#endif
