#ifndef KEL_SCREENS_H
#define KEL_SCREENS_H
// The description of a toolkit public screen, as Screenspace.kel keeps it and
// Pubscreen.kel opens it. Both the public-screen editor pages and the library read it.
#include <exec/types.h>

#define KEL_PUBSCREEN_DESKTOPID 1 // the desktop screen's description
#define KEL_PUBSCREEN_PENS 12
#define KEL_PUBSCREEN_COLOURS 8

TAVRO_PACK_BEGIN
struct KEL_PubScreenDesc {
    ULONG psd_ID;             // +0 0 = not given yet, 1 = the desktop screen
    ULONG psd_Changed;        // +4 raised by an addition after loading, cleared by an export
    char psd_Name[32];        // +8 public name
    char psd_Title[128];      // +40
    char psd_Font[48];        // +168 font description
    char psd_Background[256]; // +216 image description of the backdrop
    char psd_Skin[32];        // +472
    char psd_Monitor[32];     // +504
    LONG psd_MW, psd_MH, psd_MD; // +536 kept and copied only
    ULONG psd_ModeID;         // +548
    LONG psd_Width, psd_Height, psd_Depth; // +552
    LONG psd_Overscan;        // +564 0 to 4
    UWORD psd_AutoScroll;     // +568
    UWORD psd_NoDrag;         // +570
    UWORD psd_Exclusive;      // +572
    UWORD psd_Interleaved;    // +574
    UWORD psd_Compositing;    // +576
    UWORD psd_Behind;         // +578
    UWORD psd_Unused[2];      // +580 set by nothing, carried by no file
    UWORD psd_LikeDesktop;    // +584
    UWORD psd_Pad;            // +586
    LONG psd_Pens[KEL_PUBSCREEN_PENS];       // +588 S0 to S11
    ULONG psd_Colours[KEL_PUBSCREEN_COLOURS][3]; // +636 32-bit red, green, blue of colours 0 to 7
    ULONG psd_Reserved;       // +732 keeps the record at its 736 bytes
};
TAVRO_PACK_END
TAVRO_OFFSET(KEL_PubScreenDesc, psd_Name, 8);
TAVRO_OFFSET(KEL_PubScreenDesc, psd_Skin, 472);
TAVRO_OFFSET(KEL_PubScreenDesc, psd_ModeID, 548);
TAVRO_OFFSET(KEL_PubScreenDesc, psd_AutoScroll, 568);
TAVRO_OFFSET(KEL_PubScreenDesc, psd_LikeDesktop, 584);
TAVRO_OFFSET(KEL_PubScreenDesc, psd_Pens, 588);
TAVRO_OFFSET(KEL_PubScreenDesc, psd_Colours, 636);
TAVRO_LAYOUT(KEL_PubScreenDesc, 736);

#endif
