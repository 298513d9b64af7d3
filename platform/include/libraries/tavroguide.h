#ifndef LIBRARIES_TAVROGUIDE_H
#define LIBRARIES_TAVROGUIDE_H
// The hypertext help viewer: a document opened at a node in a viewer of its own, which
// reports to the program that opened it through messages and a signal.
#include <exec/types.h>
#include <exec/ports.h>
#include <utility/tagitem.h>

struct Screen;

TAVRO_PACK_BEGIN
// What to show and where.
struct NewTavroGuide {
    STRPTR ntg_Name;          // +0 the document
    struct Screen *ntg_Screen; // +4 the screen to open on, or NULL
    STRPTR ntg_PubScreen;     // +8 or the name of a public screen
    STRPTR ntg_Node;          // +12 the node to show first, NULL: the main one
    LONG ntg_Line;            // +16 the line in it
    ULONG ntg_Flags;          // +20 0
    ULONG ntg_Reserved[4];    // +24
};

// What the viewer sends; each is given back with ReplyTavroGuideMsg.
struct TavroGuideMsg {
    struct Message tgm_Msg; // +0
    ULONG tgm_Type;         // +20 TGMT_*
    APTR tgm_Data;          // +24 the command text of a command's reply
    ULONG tgm_DSize;        // +28
    ULONG tgm_Pri_Ret;      // +32 0, or the error that ended the viewer
    ULONG tgm_Sec_Ret;      // +36
};
TAVRO_PACK_END
TAVRO_LAYOUT(NewTavroGuide, 40);
TAVRO_OFFSET(NewTavroGuide, ntg_Node, 12);
TAVRO_LAYOUT(TavroGuideMsg, 40);
TAVRO_OFFSET(TavroGuideMsg, tgm_Type, 20);
TAVRO_OFFSET(TavroGuideMsg, tgm_Pri_Ret, 32);

// TavroGuideMsg.tgm_Type
#define TGMT_Startup 0x2AFF  // the viewer shows the document
#define TGMT_Shutdown 0x2AFE // the viewer closed (its person closed it, or it could not open)
#define TGMT_CmdReply 0x2AFD // a command sent with SendTavroGuideCmd was done (tgm_Pri_Ret its result)

#endif
