#ifndef DATATYPES_DATATYPES_H
#define DATATYPES_DATATYPES_H
// The datatypes system: objects made from files by their kind, their attributes,
// methods and records. Every datatype object is a gadget of a class below "datatypesclass".
#include <exec/lists.h>
#include <exec/nodes.h>
#include <exec/semaphores.h>
#include <intuition/classusr.h>
#include <intuition/cghooks.h>
#include <intuition/intuition.h>
#include <utility/tagitem.h>

#define DATATYPESCLASS "datatypesclass"

// Group and type IDs are four characters, first one highest.
#define DT_MAKE_ID(a, b, c, d) (((ULONG)(a) << 24) | ((ULONG)(b) << 16) | ((ULONG)(c) << 8) | (ULONG)(d))
#define GID_SYSTEM DT_MAKE_ID('s', 'y', 's', 't')
#define GID_TEXT DT_MAKE_ID('t', 'e', 'x', 't')
#define GID_PICTURE DT_MAKE_ID('p', 'i', 'c', 't')

// Where an object's data comes from (DTA_SourceType).
#define DTST_RAM 1       // made in memory, no file
#define DTST_FILE 2      // the name is a file (DTA_Handle: a lock for ObtainDataType)
#define DTST_CLIPBOARD 3 // the primary clip of clipboard.device

TAVRO_PACK_BEGIN
// What a kind of data is; the low four bits of dth_Flags say how it is recognised.
struct DataTypeHeader {
    STRPTR dth_Name;     // +0  "ILBM", "PNG", "ASCII"
    STRPTR dth_BaseName; // +4  the class library: "datatypes/<base>.datatype"
    ULONG dth_GroupID;   // +8  GID_*
    ULONG dth_ID;        // +12
    UWORD dth_Flags;     // +16 DTF_*
    WORD dth_Priority;   // +18
};
struct DataType {
    struct Node dtn_Node;              // +0  ln_Name is dth_Name
    struct DataTypeHeader *dtn_Header; // +14
    ULONG dtn_Length;                  // +18 bytes of this record
};
TAVRO_PACK_END
TAVRO_LAYOUT(DataTypeHeader, 20);
TAVRO_LAYOUT(DataType, 22);

#define DTF_TYPE_MASK 0x000F
#define DTF_BINARY 0x0000
#define DTF_ASCII 0x0001
#define DTF_IFF 0x0002
#define DTF_MISC 0x0003

// Attributes of every datatype object.
#define DTA_Dummy (TAG_USER + 0x1000)
#define DTA_TextAttr (DTA_Dummy + 10)     // struct TextAttr *, for text-like objects
#define DTA_TopVert (DTA_Dummy + 11)
#define DTA_VisibleVert (DTA_Dummy + 12)
#define DTA_TotalVert (DTA_Dummy + 13)
#define DTA_VertUnit (DTA_Dummy + 14)
#define DTA_TopHoriz (DTA_Dummy + 15)
#define DTA_VisibleHoriz (DTA_Dummy + 16)
#define DTA_TotalHoriz (DTA_Dummy + 17)
#define DTA_HorizUnit (DTA_Dummy + 18)
#define DTA_NodeName (DTA_Dummy + 19)
#define DTA_Title (DTA_Dummy + 20)        // STRPTR
#define DTA_TriggerMethods (DTA_Dummy + 21)
#define DTA_Data (DTA_Dummy + 22)
#define DTA_TextFont (DTA_Dummy + 23)     // struct TextFont *
#define DTA_Methods (DTA_Dummy + 24)
#define DTA_PrinterStatus (DTA_Dummy + 25)
#define DTA_PrinterProc (DTA_Dummy + 26)
#define DTA_LayoutProc (DTA_Dummy + 27)   // the layout process while one runs
#define DTA_Busy (DTA_Dummy + 28)         // BOOL: a layout is running
#define DTA_Sync (DTA_Dummy + 29)         // BOOL: the object is laid out and may be drawn
#define DTA_BaseName (DTA_Dummy + 30)
#define DTA_GroupID (DTA_Dummy + 31)      // NewDTObject: only this group
#define DTA_ErrorLevel (DTA_Dummy + 32)
#define DTA_ErrorNumber (DTA_Dummy + 33)
#define DTA_ErrorString (DTA_Dummy + 34)
#define DTA_NominalVert (DTA_Dummy + 38)
#define DTA_NominalHoriz (DTA_Dummy + 39)
#define DTA_SourceType (DTA_Dummy + 100)  // DTST_*
#define DTA_Handle (DTA_Dummy + 101)      // for a class: the open file handle of the data
#define DTA_DataType (DTA_Dummy + 103)    // struct DataType *
#define DTA_Domain (DTA_Dummy + 104)      // struct IBox *: where the object draws
#define DTA_ObjName (DTA_Dummy + 109)     // STRPTR
#define DTA_Name (DTA_Dummy + 110)        // STRPTR: the file name the object was made from
#define DTA_ClassLibrary (DTA_Dummy + 111) // the class library NewDTObject opened for it

// Methods of datatype objects (besides the gadget methods).
#define DTM_Dummy 0x600
#define DTM_FRAMEBOX 0x601       // struct dtFrameBox
#define DTM_PROCLAYOUT 0x602     // struct gpLayout: lay out now, in the caller's task
#define DTM_ASYNCLAYOUT 0x603    // struct gpLayout: sent by the layout process
#define DTM_REMOVEDTOBJECT 0x604 // struct dtGeneral
#define DTM_COPY 0x607           // struct dtGeneral: onto the primary clip (pictures as ILBM)
#define DTM_DRAW 0x641           // struct dtDraw
#define DTM_WRITE 0x650          // struct dtWrite

TAVRO_PACK_BEGIN
// Scrolling state; si_Lock is held while the object is laid out.
struct DTSpecialInfo {
    struct SignalSemaphore si_Lock; // +0
    ULONG si_Flags;                 // +46 DTSIF_*
    LONG si_TopVert, si_VisVert, si_TotVert, si_OTopVert, si_VertUnit;     // +50
    LONG si_TopHoriz, si_VisHoriz, si_TotHoriz, si_OTopHoriz, si_HorizUnit; // +70
};
struct FrameInfo {
    ULONG fri_PropertyFlags; // +0 display mode flags
    struct {
        WORD x, y;
    } fri_Resolution;        // +4 pixel aspect
    UBYTE fri_RedBits, fri_GreenBits, fri_BlueBits; // +8
    UBYTE fri_Pad;
    struct {
        ULONG Width, Height, Depth; // +12; a depth of 0: the object has no frame
        struct Screen *Screen;
        struct ColorMap *ColorMap;
    } fri_Dimensions;
    ULONG fri_Flags;         // +32
};
struct dtGeneral {
    ULONG MethodID;
    struct GadgetInfo *dtg_GInfo;
};
struct dtFrameBox {
    ULONG MethodID;
    struct GadgetInfo *dtf_GInfo;
    struct FrameInfo *dtf_ContentsInfo; // what the object holds
    struct FrameInfo *dtf_FrameInfo;    // filled in
    ULONG dtf_SizeFrameInfo;
    ULONG dtf_FrameFlags;
};
struct dtDraw {
    ULONG MethodID;
    struct RastPort *dtd_RPort;
    LONG dtd_Left, dtd_Top, dtd_Width, dtd_Height;
    LONG dtd_TopHoriz, dtd_TopVert; // in units
    struct TagItem *dtd_AttrList;
};
struct dtWrite {
    ULONG MethodID;
    struct GadgetInfo *dtw_GInfo;
    BPTR dtw_FileHandle;
    ULONG dtw_Mode; // DTWM_*
    struct TagItem *dtw_AttrList;
};
TAVRO_PACK_END
TAVRO_LAYOUT(DTSpecialInfo, 90);
TAVRO_LAYOUT(FrameInfo, 36);
TAVRO_LAYOUT(dtFrameBox, 24);
TAVRO_LAYOUT(dtDraw, 36);

#define DTSIF_LAYOUT 0x0001     // a layout is running
#define DTSIF_NEWSIZE 0x0002    // the totals changed
#define DTSIF_LAYOUTPROC 0x0010 // the running layout is the layout process's

#define DTWM_IFF 0 // the system's own file format of the group
#define DTWM_RAW 1

// Errors (IoErr after a failed call); GetDTString gives their texts.
#define DTERROR_UNKNOWN_DATATYPE 2000
#define DTERROR_COULDNT_SAVE 2001
#define DTERROR_COULDNT_OPEN 2002
#define DTERROR_COULDNT_SEND_MESSAGE 2003
#define DTERROR_COULDNT_OPEN_CLIPBOARD 2004
#define DTERROR_UNKNOWN_TYPE 2005
#define DTERROR_UNKNOWN_COMPRESSION 2006
#define DTERROR_NOT_ENOUGH_DATA 2007
#define DTERROR_INVALID_DATA 2008
#define DTERROR_NOT_AVAILABLE 2009

#endif
