/*
 * Defines what a caller and the graphics library must agree on: flags, format numbers, tags,
 * records and the slots of the methods. Tags select what a call does, the records carry pixel
 * memory and mode entries between the two sides, and the method list fixes where the calls are
 * found. The list is expanded into members and then into offset checks, while the records are
 * checked for size and key offsets. Numbers repeat between the attribute and error groups, so a
 * constant is meaningful only with the call it belongs to.
 */
#ifndef INTERFACES_OMBRAAPI_H
#define INTERFACES_OMBRAAPI_H
// The "main" interface of the graphics programming library "OmbraAPI.library", version
// 1: 39 operations in slots 4 to 42, then the end word. The library itself is
// graphics/api/ombraapi/ (LIBS:OmbraAPI.library); the platform's stand-in fills only the
// bitmap calls and the board query of the same slots.
#include <exec/interfaces.h>
#include <exec/lists.h>
#include <exec/nodes.h>
#include <exec/ports.h>
#include <graphics/gfx.h>
#include <utility/tagitem.h>

// This type and the three after it are used in the method list only through pointers, so declaring
// the names is enough. Code that reads their fields includes the matching headers itself.
struct OmbraAPIIFace;
struct RastPort;
struct Screen;
struct Window;

// ApiAllocBitMap flags
#define OMBBMF_CLEAR 0x0001
#define OMBBMF_DISPLAYABLE 0x0002
// The flags are single bits and are combined with OR: clear and displayable together are 0x0003.
// This one is bit 12 and the next is bit 15.
#define OMBBMF_OPTION12 0x1000 // passed to the graphics core's allocation as its tags
#define OMBBMF_OPTION15 0x8000 // 0x80000015 and 0x80000011

// Pixel formats by their numbers (ApiAllocBitMap's last argument).
#define OMBPF_PLNR4 0
#define OMBPF_CLUT8 1
#define OMBPF_RGB24 2
#define OMBPF_BGR24 3
#define OMBPF_RGB16PC 4
#define OMBPF_RGB15PC 5
#define OMBPF_ARGB32 6
#define OMBPF_ABGR32 7
#define OMBPF_RGBA32 8
#define OMBPF_BGRA32 9
#define OMBPF_RGB16 10
#define OMBPF_RGB15 11
#define OMBPF_BGR16PC 12
#define OMBPF_BGR15PC 13
#define OMBPF_YUV16A 14
// The numbers jump from 14 to 21. A table indexed by format therefore needs 22 entries, although
// only 16 formats are named.
#define OMBPF_ALPHA8 21

// ApiGetBitMapAttr attributes
#define OMBBMA_WIDTH 0
#define OMBBMA_HEIGHT 1
#define OMBBMA_DEPTH 2
#define OMBBMA_MEMORY 3
// The bitmap and the mode attributes are numbered separately: bytes per row is 4 here but 8 among
// the mode attributes. A constant of the wrong group compiles without complaint and asks for
// something else.
#define OMBBMA_BYTESPERROW 4
#define OMBBMA_BYTESPERPIXEL 5
#define OMBBMA_BITSPERPIXEL 6
#define OMBBMA_PIXELFORMAT 7
#define OMBBMA_ISOMBRA 8
#define OMBBMA_ISONBOARD 9
// ApiGetBitMapAttr returns a ULONG, so an answer that is an address needs a cast to a pointer. It
// fits because pointers are 4 bytes wide here.
#define OMBBMA_BOARDMEMBASE 10
#define OMBBMA_BOARDREGBASE 11
#define OMBBMA_BOARDAUXBASE 12

// ApiGetModeAttr attributes
#define OMBMA_WIDTH 0
#define OMBMA_HEIGHT 1
#define OMBMA_DEPTH 2
#define OMBMA_BYTESPERPIXEL 3
#define OMBMA_COLORDEPTH 4
#define OMBMA_PIXELFORMAT 5
// The same question has number 8 for a bitmap; 6 there means bits per pixel.
#define OMBMA_ISOMBRA 6
#define OMBMA_BOARDNUMBER 7
#define OMBMA_BYTESPERROW 8
#define OMBMA_BOARDNAME 9
#define OMBMA_COMPATIBLEFORMATS 10
#define OMBMA_DISPLAYABLE 11
#define OMBMA_LEGACYDISPLAYABLE 12
#define OMBMA_LEGACYFLAG8 13

// Best-mode tags
#define OMBBM_FormatsAllowed 0x80000061
// The upper half of a tag tells the families apart: 0x80000062 is this tag, 0x80010062 the minimum
// height of a mode list, 0x80020062 the top edge of a screen. No tag value in this header is used
// twice.
#define OMBBM_FormatsForbidden 0x80000062
#define OMBBM_NominalWidth 0x80000063
#define OMBBM_NominalHeight 0x80000064
#define OMBBM_Depth 0x80000065
#define OMBBM_ModeFlag20 0x80000066
#define OMBBM_LegacyFlag4 0x80000067
#define OMBBM_NoDepth32 0x80000068

// Mode-list and requester tags
#define OMBML_MinWidth 0x80010061
#define OMBML_MinHeight 0x80010062
#define OMBML_MinDepth 0x80010063
#define OMBML_MaxWidth 0x80010064
#define OMBML_MaxHeight 0x80010065
#define OMBML_MaxDepth 0x80010066
// Has the same purpose as OMBBM_FormatsAllowed but another number, and not just in the upper half:
// 61 there, 68 here. One constant cannot be computed from the other.
#define OMBML_FormatsAllowed 0x80010068
#define OMBML_FormatsForbidden 0x80010069
#define OMBMR_WindowTitle 0x8001006A
#define OMBMR_OKText 0x8001006B
#define OMBMR_CancelText 0x8001006C
#define OMBMR_Window 0x8001006D
#define OMBMR_PubScreenName 0x8001006E
#define OMBMR_Screen 0x8001006F
#define OMBML_ModeFlag20 0x80010070
#define OMBML_LegacyFlag4 0x80010071
#define OMBML_NoDepth32 0x80010072

// Screen tags of ApiOpenScreenTagList (the rest translate to the window system's)
#define OMBSA_Left 0x80020061
#define OMBSA_Top 0x80020062
#define OMBSA_Width 0x80020063
#define OMBSA_Height 0x80020064
#define OMBSA_Depth 0x80020065
#define OMBSA_DetailPen 0x80020066
#define OMBSA_BlockPen 0x80020067
#define OMBSA_Title 0x80020068
#define OMBSA_Colors 0x80020069
#define OMBSA_ErrorCode 0x8002006A
#define OMBSA_Font 0x8002006B
#define OMBSA_SysFont 0x8002006C
#define OMBSA_Type 0x8002006D
#define OMBSA_BitMap 0x8002006E
#define OMBSA_PubName 0x8002006F
// The numbering has gaps from here on, so new tags must not be taken as simply the next number
// after a name in this list.
#define OMBSA_DisplayID 0x80020072
#define OMBSA_ShowTitle 0x80020074
#define OMBSA_Behind 0x80020075
#define OMBSA_Quiet 0x80020076
#define OMBSA_AutoScroll 0x80020077
#define OMBSA_PixelFormat 0x8002007D
#define OMBSA_FormatMask 0x80020083
#define OMBSA_BitMapParam86 0x80020086
#define OMBSA_BitMapParam87 0x80020087

// Screen error codes (besides the window system's own)
#define OMBSERR_NOMEMORY 3
// Screen and picture-in-picture errors are separate number ranges: 6 means this for a screen but
// OMBPIPERR_NOWINDOW for a picture-in-picture window.
#define OMBSERR_NOTOMBRA 6
#define OMBSERR_FORMATMASK 9

// Picture-in-picture tags
#define OMBPIP_SourceFormat 0x80030061
#define OMBPIP_SourceBitMap 0x80030062
#define OMBPIP_SourceRastPort 0x80030063
#define OMBPIP_SourceWidth 0x80030064
#define OMBPIP_SourceHeight 0x80030065
#define OMBPIP_Type 0x80030066
#define OMBPIP_ErrorCode 0x80030067
#define OMBPIP_Param68 0x80030068
#define OMBPIP_Left 0x80030069
#define OMBPIP_Top 0x8003006A
#define OMBPIP_Width 0x8003006B
#define OMBPIP_Height 0x8003006C
#define OMBPIP_Relativity 0x8003006D
#define OMBPIP_Param6E 0x8003006E
#define OMBPIP_Param6F 0x8003006F
#define OMBPIP_Param70 0x80030070
#define OMBPIP_Param71 0x80030071
#define OMBPIP_Param72 0x80030072
#define OMBPIP_Param73 0x80030073
#define OMBPIP_FormatMask 0x80030074
#define OMBPIP_Param75 0x80030075
#define OMBPIP_AllowCropping 0x80030076
#define OMBPIP_IntegerScaling 0x80030077
#define OMBPIP_Param78 0x80030078
#define OMBPIP_Param79 0x80030079
#define OMBPIP_Param7A 0x8003007A
#define OMBPIP_Param7B 0x8003007B
#define OMBPIP_Param7C 0x8003007C
#define OMBPIP_ColorKeyPen 0x8003007D
#define OMBPIP_NumBuffers 0x8003007E
#define OMBPIP_ShowBuffer 0x8003007F
#define OMBPIP_WorkBuffer 0x80030080
#define OMBPIP_VisibleBuffer 0x80030081

// Placement flags of OMBPIP_Relativity
#define OMBPIPREL_RIGHT 0x1
// These are bits and may be combined: right and bottom together are 0x3, width and height together
// 0xC.
#define OMBPIPREL_BOTTOM 0x2
#define OMBPIPREL_WIDTH 0x4
#define OMBPIPREL_HEIGHT 0x8

// Picture-in-picture error codes
#define OMBPIPERR_NOMEMORY 1
#define OMBPIPERR_NOSCREEN 2
#define OMBPIPERR_NOOVERLAY 3
#define OMBPIPERR_NOPEN 4
#define OMBPIPERR_BADARGS 5
#define OMBPIPERR_NOWINDOW 6
// The corresponding screen error is 9, so a shared error text table would have to know which call
// failed.
#define OMBPIPERR_FORMATMASK 7
#define OMBPIPERR_NOFIT 8

// ApiQueryGlobalTagList
#define OMBGQ_NumBoards 0x80040061

// ApiQueryBoardTagList tags: the answer is stored at the tag's address; texts stay the
// graphics core's (or the library's).
#define OMBBQ_BoardName 0x80050061      // CONST_STRPTR
#define OMBBQ_Unimplemented 0x80050062  // CONST_STRPTR "not yet implemented"
#define OMBBQ_MemorySize 0x80050064     // ULONG, bytes
#define OMBBQ_Field65 0x80050065        // ULONG
#define OMBBQ_Field66 0x80050066        // ULONG
// The answer fills only two bytes, so the tag must point at a UWORD. In a ULONG, the other two
// bytes would keep their old contents.
#define OMBBQ_Field67 0x80050067        // UWORD
// A ULONG has room for 32 formats, and the highest format number above, 21, stays within that.
#define OMBBQ_FormatMask 0x80050068     // ULONG, one bit per pixel format
#define OMBBQ_Field69 0x80050069        // ULONG
#define OMBBQ_Field6A 0x8005006A        // UWORD, not counted
#define OMBBQ_Field6B 0x8005006B        // UWORD, not counted
#define OMBBQ_MonitorText1 0x8005006C   // CONST_STRPTR
#define OMBBQ_MonitorText2 0x8005006D   // CONST_STRPTR
#define OMBBQ_CardDriverName 0x8005007A // CONST_STRPTR
#define OMBBQ_ChipDriverName 0x8005007B // CONST_STRPTR
// Two ULONGs are stored, so the tag must point at 8 bytes; a single ULONG would be overrun.
#define OMBBQ_MemoryWindow 0x8005007C   // ULONG[2]: offset and size
#define OMBBQ_BoardType 0x80050161      // ULONG

TAVRO_PACK_BEGIN
// The pixel memory of a locked bitmap or of a caller's pixel array.
struct ApiRenderInfo {
    // For formats with whole bytes per pixel, pixel (x, y) lies at Memory + y * BytesPerRow + x *
    // bytes per pixel. With 4 bytes per pixel and rows of 2560 bytes, pixel (10, 2) is at 5120 +
    // 40 = 5160.
    APTR Memory;        // +0 pixel (0, 0)
    // A signed 16-bit value, so a row can be at most 32767 bytes long. At 4 bytes per pixel that
    // is 8191 pixels; 8192 would need 32768 and come out negative.
    WORD BytesPerRow;   // +4
    // Keeps PixelFormat at offset 8. Without it the packed struct would have 10 bytes instead of
    // 12.
    UWORD Pad;          // +6
    ULONG PixelFormat;  // +8
};

// Three 8-bit colour planes of a caller.
struct ApiTrueColorInfo {
    // Lets the planes be separate or interleaved. Separate planes use 1; packed three-byte pixels
    // use 3, with the three pointers one byte apart. The red value of pixel (5, 2) with rows of
    // 960 bytes and a distance of 3 is at RedData + 1920 + 15.
    ULONG PixelDistance; // +0 bytes from one pixel to the next in a plane
    // Unlike the row length in ApiRenderInfo this is a full ULONG, so a value that is valid here
    // may not fit there.
    ULONG BytesPerRow;   // +4
    UBYTE *RedData;      // +8
    UBYTE *GreenData;    // +12
    UBYTE *BlueData;     // +16
};

// One entry of a mode list.
struct ApiModeNode {
    // Comes first, so a node taken from the list can be cast to an ApiModeNode. A copied entry
    // needs ln_Name set again, because the copied pointer still leads to the label of the
    // original.
    struct Node Node;   // +0 ln_Name points at Label
    // Holds 47 characters and the closing zero. Its odd size is no accident of alignment: 14 + 48
    // = 62, where Width must begin.
    char Label[48];     // +14
    UWORD Width;        // +62
    UWORD Height;       // +64
    UWORD Depth;        // +66
    // The three UWORDs before it end at 68, so no filler is needed here.
    ULONG DisplayID;    // +68
};
TAVRO_PACK_END
TAVRO_LAYOUT(ApiRenderInfo, 12);
// Five 4-byte fields, 20 bytes. Callers fill this record themselves, so a change in size would
// break programs already built.
TAVRO_LAYOUT(ApiTrueColorInfo, 20);
TAVRO_LAYOUT(ApiModeNode, 72);
TAVRO_OFFSET(ApiModeNode, Label, 14);
TAVRO_OFFSET(ApiModeNode, Width, 62);
TAVRO_OFFSET(ApiModeNode, DisplayID, 68);

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_OMBRAAPI_METHODS(M, R) \
    M(4, ApiAllocBitMap, struct BitMap *(ULONG width, ULONG height, ULONG depth, ULONG flags, \
                                         struct BitMap *friendBitMap, ULONG pixelFormat)) \
    M(5, ApiFreeBitMap, void(struct BitMap *)) \
    M(6, ApiGetBitMapAttr, ULONG(struct BitMap *, ULONG)) \
    M(7, ApiLockBitMap, ULONG(struct BitMap *, struct ApiRenderInfo *, ULONG)) \
    M(8, ApiUnlockBitMap, void(struct BitMap *, ULONG)) \
    M(9, ApiBestModeTagList, ULONG(const struct TagItem *)) \
    M(10, ApiBestModeTags, ULONG(ULONG, ...)) \
    M(11, ApiRequestModeTagList, ULONG(const struct TagItem *)) \
    M(12, ApiRequestModeTags, ULONG(ULONG, ...)) \
    M(13, ApiAllocModeListTagList, struct List *(const struct TagItem *)) \
    M(14, ApiAllocModeListTags, struct List *(ULONG, ...)) \
    M(15, ApiFreeModeList, void(struct List *)) \
    M(16, ApiGetModeAttr, ULONG(ULONG, ULONG)) \
    M(17, ApiOpenScreenTagList, struct Screen *(const struct TagItem *)) \
    M(18, ApiOpenScreenTags, struct Screen *(ULONG, ...)) \
    M(19, ApiCloseScreen, LONG(struct Screen *)) \
    M(20, ApiWritePixelArray, void(const struct ApiRenderInfo *, LONG, LONG, struct RastPort *, LONG, LONG, LONG, LONG)) \
    M(21, ApiReadPixelArray, void(const struct ApiRenderInfo *, LONG, LONG, struct RastPort *, LONG, LONG, LONG, LONG)) \
    M(22, ApiWritePixel, void(struct RastPort *, LONG, LONG, ULONG)) \
    M(23, ApiReadPixel, ULONG(struct RastPort *, LONG, LONG)) \
    M(24, ApiRectFill, void(struct RastPort *, LONG, LONG, LONG, LONG, ULONG)) \
    M(25, ApiWriteTrueColorData, \
      void(const struct ApiTrueColorInfo *, LONG, LONG, struct RastPort *, LONG, LONG, LONG, LONG)) \
    M(26, ApiReadTrueColorData, \
      void(const struct ApiTrueColorInfo *, LONG, LONG, struct RastPort *, LONG, LONG, LONG, LONG)) \
    M(27, ApiOpenPip, struct Window *(const struct TagItem *)) \
    M(28, ApiOpenPipTags, struct Window *(ULONG, ...)) \
    M(29, ApiClosePip, LONG(struct Window *)) \
    M(30, ApiSetPipAttrs, ULONG(struct Window *, const struct TagItem *)) \
    M(31, ApiSetPipAttrsTags, ULONG(struct Window *, ...)) \
    M(32, ApiGetPipAttrs, ULONG(struct Window *, const struct TagItem *)) \
    M(33, ApiGetPipAttrsTags, ULONG(struct Window *, ...)) \
    M(34, ApiGetPipMsg, struct Message *(struct MsgPort *)) \
    M(35, ApiReplyPipMsg, void(struct Message *)) \
    M(36, ApiQueryGlobalTagList, LONG(const struct TagItem *)) \
    M(37, ApiQueryGlobalTags, LONG(ULONG, ...)) \
    M(38, ApiQueryBoardTagList, LONG(ULONG board, struct TagItem *tags)) \
    M(39, ApiQueryBoardTags, LONG(ULONG board, ...)) \
    M(40, ApiEncodeColor, ULONG(ULONG, ULONG)) \
    M(41, ApiLockBitMapOnBoard, ULONG(struct BitMap *, ULONG, struct ApiRenderInfo *, ULONG)) \
    M(42, ApiUnlockBitMapOnBoard, void(struct BitMap *, ULONG))

// The four fixed pointers plus the 39 listed methods; the struct is 60 + 43 * 4 = 232 bytes.
#define TAVRO_OMBRAAPI_SLOTS 43

// The parameter names in some signatures, such as width and height, are there for the reader and
// do not change the type.
#define TAVRO_OMBRAAPI_MEMBER(slot, name, sig) tavro::Method<slot, struct OmbraAPIIFace, sig> name;
#define TAVRO_OMBRAAPI_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct OmbraAPIIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct OmbraAPIIFace *Self);
    ULONG (*Release)(struct OmbraAPIIFace *Self);
    void (*Expunge)(struct OmbraAPIIFace *Self);
    struct Interface *(*Clone)(struct OmbraAPIIFace *Self);
    // Fills slots 4 to 42 in list order. Calls with a tag list and their variants with open
    // arguments have a slot each, for instance 17 and 18 for opening a screen.
    TAVRO_OMBRAAPI_METHODS(TAVRO_OMBRAAPI_MEMBER, TAVRO_OMBRAAPI_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_OMBRAAPI_CHECK(slot, name, sig) TAVRO_OFFSET(OmbraAPIIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_OMBRAAPI_NOCHECK(first, last)
TAVRO_OMBRAAPI_METHODS(TAVRO_OMBRAAPI_CHECK, TAVRO_OMBRAAPI_NOCHECK)
TAVRO_LAYOUT(OmbraAPIIFace, IFACE_SLOT_OFFSET(TAVRO_OMBRAAPI_SLOTS));
TAVRO_OFFSET(OmbraAPIIFace, ApiAllocBitMap, 76);
TAVRO_OFFSET(OmbraAPIIFace, ApiFreeBitMap, 80);
// Slot 38. Unlike the other tag-list calls in the list it takes a tag array that is not const.
TAVRO_OFFSET(OmbraAPIIFace, ApiQueryBoardTagList, 212);
TAVRO_OFFSET(OmbraAPIIFace, ApiQueryBoardTags, 216);
// The last slot: 228 plus its own 4 bytes gives 232, the full size of the struct.
TAVRO_OFFSET(OmbraAPIIFace, ApiUnlockBitMapOnBoard, 228);

#endif
