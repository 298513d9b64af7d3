#ifndef GRAPHICS_TEXT_H
#define GRAPHICS_TEXT_H
// Fonts: the text attribute that names one, the bitmap font record, its extension, colour
// fonts with up to eight planes and alpha fonts with 8-bit coverage glyphs.
#include <exec/ports.h>
#include <graphics/gfx.h>
#include <utility/tagitem.h>

TAVRO_PACK_BEGIN
struct TextAttr {
    STRPTR ta_Name;  // +0 "name.font"
    UWORD ta_YSize;  // +4
    UBYTE ta_Style;  // +6 FSF_*
    UBYTE ta_Flags;  // +7 FPF_*
};
struct TTextAttr {
    STRPTR tta_Name;
    UWORD tta_YSize;
    UBYTE tta_Style; // FSF_TAGGED: tta_Tags is valid
    UBYTE tta_Flags;
    struct TagItem *tta_Tags; // +8
};
struct TextFont {
    struct Message tf_Message; // +0  node name = font name; mn_ReplyPort = extension (tagged fonts)
    UWORD tf_YSize;            // +20 rows of glyph data
    UBYTE tf_Style;            // +22 intrinsic styles
    UBYTE tf_Flags;            // +23 FPF_*
    UWORD tf_XSize;            // +24 nominal advance
    UWORD tf_Baseline;         // +26 rows above the baseline, from 0
    UWORD tf_BoldSmear;        // +28 soft-bold offset
    UWORD tf_Accessors;        // +30 open count
    UBYTE tf_LoChar;           // +32
    UBYTE tf_HiChar;           // +33 glyph HiChar - LoChar + 1 is the fallback glyph
    APTR tf_CharData;          // +34 glyph rows, most significant bit leftmost
    UWORD tf_Modulo;           // +38 bytes per glyph-data row
    APTR tf_CharLoc;           // +40 ULONG per glyph: bit offset << 16 | width
    APTR tf_CharSpace;         // +44 WORD advance per glyph, or NULL
    APTR tf_CharKern;          // +48 WORD kerning per glyph, or NULL
};
#define tf_Extension tf_Message.mn_ReplyPort

struct TextFontExtension {
    UWORD tfe_MatchWord;            // +0
    UBYTE tfe_Flags0;               // +2 TE0F_*
    UBYTE tfe_Flags1;               // +3
    struct TextFont *tfe_BackPtr;   // +4 the font; the extension counts only when it matches
    struct MsgPort *tfe_OrigReplyPort; // +8
    struct TagItem *tfe_Tags;       // +12
    UWORD *tfe_OFontPatchS;         // +16
    UWORD *tfe_OFontPatchK;         // +20
};

// Colour font: a TextFont followed by up to eight planes of glyph data.
struct ColorFontColors {
    UWORD cfc_Reserved; // +0
    UWORD cfc_Count;    // +2
    UWORD *cfc_ColorTable; // +4 cfc_Count colours 0x0RGB
};
struct ColorTextFont {
    struct TextFont ctf_TF;      // +0
    UWORD ctf_Flags;             // +52 CT_*
    UBYTE ctf_Depth;             // +54 planes
    UBYTE ctf_FgColor;           // +55 colour mapped to the pen with CT_MAPCOLOR
    UBYTE ctf_Low;               // +56 colour range
    UBYTE ctf_High;              // +57
    UBYTE ctf_PlanePick;         // +58
    UBYTE ctf_PlaneOnOff;        // +59
    struct ColorFontColors *ctf_ColorFontColors; // +60
    APTR ctf_CharData[8];        // +64
};
// Alpha font: coverage glyphs, one byte per pixel (0 transparent .. 255 opaque).
struct AlphaTextFont {
    struct ColorTextFont atf_CTF; // +0
    UWORD atf_Modulo;             // +96 bytes per coverage row
    UWORD atf_pad;                // +98
    UBYTE *atf_CharData;          // +100
    ULONG *atf_CharLoc;           // +104 byte offset << 16 | width
    struct AlphaTextFont *atf_Self; // +108 the font itself when valid
};

// TextExtent: what MeasureText reports of a run.
struct TextExtent {
    UWORD te_Width;               // +0 pen advance
    UWORD te_Height;              // +2
    struct Rectangle te_Extent;   // +4 ink relative to the pen (MinY = -baseline)
};
TAVRO_PACK_END
TAVRO_LAYOUT(TextAttr, 8);
TAVRO_LAYOUT(TTextAttr, 12);
TAVRO_LAYOUT(TextFont, 52);
TAVRO_OFFSET(TextFont, tf_YSize, 20);
TAVRO_OFFSET(TextFont, tf_Style, 22);
TAVRO_OFFSET(TextFont, tf_XSize, 24);
TAVRO_OFFSET(TextFont, tf_Baseline, 26);
TAVRO_OFFSET(TextFont, tf_BoldSmear, 28);
TAVRO_OFFSET(TextFont, tf_LoChar, 32);
TAVRO_OFFSET(TextFont, tf_HiChar, 33);
TAVRO_OFFSET(TextFont, tf_CharData, 34);
TAVRO_OFFSET(TextFont, tf_Modulo, 38);
TAVRO_OFFSET(TextFont, tf_CharLoc, 40);
TAVRO_OFFSET(TextFont, tf_CharSpace, 44);
TAVRO_OFFSET(TextFont, tf_CharKern, 48);
static_assert(offsetof(TextFont, tf_Message.mn_ReplyPort) == 14, "font extension at 14");
TAVRO_LAYOUT(TextFontExtension, 24);
TAVRO_OFFSET(TextFontExtension, tfe_Flags0, 2);
TAVRO_OFFSET(TextFontExtension, tfe_BackPtr, 4);
TAVRO_LAYOUT(ColorFontColors, 8);
TAVRO_LAYOUT(ColorTextFont, 96);
TAVRO_OFFSET(ColorTextFont, ctf_Flags, 52);
TAVRO_OFFSET(ColorTextFont, ctf_Depth, 54);
TAVRO_OFFSET(ColorTextFont, ctf_Low, 56);
TAVRO_OFFSET(ColorTextFont, ctf_ColorFontColors, 60);
TAVRO_OFFSET(ColorTextFont, ctf_CharData, 64);
TAVRO_LAYOUT(AlphaTextFont, 112);
TAVRO_OFFSET(AlphaTextFont, atf_Modulo, 96);
TAVRO_OFFSET(AlphaTextFont, atf_CharData, 100);
TAVRO_OFFSET(AlphaTextFont, atf_CharLoc, 104);
TAVRO_OFFSET(AlphaTextFont, atf_Self, 108);
TAVRO_LAYOUT(TextExtent, 12);
TAVRO_OFFSET(TextExtent, te_Extent, 4);

// Font styles (tf_Style, ta_Style, soft styles)
#define FS_NORMAL 0x00
#define FSF_UNDERLINED 0x01
#define FSF_BOLD 0x02
#define FSF_ITALIC 0x04
#define FSF_EXTENDED 0x08
#define FSF_ALPHA 0x10     // coverage glyphs (AlphaTextFont)
#define FSF_COLORFONT 0x40 // ColorTextFont
#define FSF_TAGGED 0x80

// Font flags (tf_Flags, ta_Flags)
#define FPF_ROMFONT 0x01   // built into the library
#define FPF_DISKFONT 0x02  // loaded from FONTS:
#define FPF_REVPATH 0x04
#define FPF_TALLDOT 0x08
#define FPF_WIDEDOT 0x10
#define FPF_PROPORTIONAL 0x20
#define FPF_DESIGNED 0x40
#define FPF_REMOVED 0x80

// Extension flags
#define TE0F_NOREMFONT 0x01
#define TE0F_BYTECELL 0x02 // glyphs are whole bytes per pixel row

// Colour font flags
#define CT_COLORMASK 0x000F
#define CT_COLORFONT 0x0001
#define CT_GREYFONT 0x0002
#define CT_ANTIALIAS 0x0004
#define CT_MAPCOLOR 0x0100 // map ctf_FgColor to the rastport's pen

// FitText direction
#define FIT_FORWARD 1
#define FIT_BACKWARD (-1)

#endif
