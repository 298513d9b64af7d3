#ifndef INTERFACES_HGXVIDEO_H
#define INTERFACES_HGXVIDEO_H
// The "main" interface of the older video-overlay library "hgxvideo.library", version 1:
// 15 slots. The graphics core makes the library in memory; its functions come from
// LIBS:Ombra/emulation.library on its first open. A video layer wraps one overlay of a
// screen's board and is shown inside a window.
#include <exec/interfaces.h>
#include <utility/tagitem.h>

struct Screen;
struct Window;
struct HgxVideoIFace;
struct HgxVideoLayer; // opaque

// Tags of create, attach and set: the video area's insets from the window's inner edges.
#define HGXVL_LeftIndent 0x88000001
#define HGXVL_RightIndent 0x88000002
#define HGXVL_TopIndent 0x88000003
#define HGXVL_BottomIndent 0x88000004
// Create: source format (HGXVSF_*), source width and height, a ULONG * for the error
// code, colour keying and painting the key while attached.
#define HGXVL_SrcFormat 0x88000005
#define HGXVL_SrcWidth 0x88000006
#define HGXVL_SrcHeight 0x88000007
#define HGXVL_Error 0x88000008
#define HGXVL_UseColorKey 0x88000009
#define HGXVL_UseBackfill 0x8800000A
// GetVideoLayerAttrCvid attributes
#define HGXVLA_Address 0x88000030
#define HGXVLA_ColorKeyPen 0x88000031
#define HGXVLA_ColorKey 0x88000032
#define HGXVLA_BytesPerRow 0x88000038

// Source formats
#define HGXVSF_YUV422_0 0
#define HGXVSF_YUV422 1
#define HGXVSF_RGB15PC 2
#define HGXVSF_RGB16PC 3

// Error codes
#define HGXVERR_OK 0
#define HGXVERR_NOOVERLAY 1 // no screen, or the board made no overlay
#define HGXVERR_BADSIZE 2   // width or height 0
#define HGXVERR_NOMEMORY 4  // out of memory, or no pen free for the key

#define TAVRO_HGXVIDEO_METHODS(M, R) \
    M(4, CreateVideoLayerTagListCvid, struct HgxVideoLayer *(struct Screen *, const struct TagItem *)) \
    M(5, CreateVideoLayerTagsCvid, struct HgxVideoLayer *(struct Screen *, ...)) \
    M(6, DeleteVideoLayerCvid, void(struct HgxVideoLayer *)) \
    M(7, AttachVideoLayerTagListCvid, ULONG(struct HgxVideoLayer *, struct Window *, const struct TagItem *)) \
    M(8, AttachVideoLayerTagsCvid, ULONG(struct HgxVideoLayer *, struct Window *, ...)) \
    M(9, DetachVideoLayerCvid, ULONG(struct HgxVideoLayer *)) \
    M(10, GetVideoLayerAttrCvid, ULONG(struct HgxVideoLayer *, ULONG attribute)) \
    M(11, LockVideoLayerCvid, ULONG(struct HgxVideoLayer *)) \
    M(12, UnlockVideoLayerCvid, void(struct HgxVideoLayer *)) \
    M(13, SetVideoLayerAttrsTagListCvid, void(struct HgxVideoLayer *, const struct TagItem *)) \
    M(14, SetVideoLayerAttrsTagsCvid, void(struct HgxVideoLayer *, ...))
#define TAVRO_HGXVIDEO_SLOTS 15

#define TAVRO_HGXVIDEO_MEMBER(slot, name, sig) tavro::Method<slot, struct HgxVideoIFace, sig> name;
#define TAVRO_HGXVIDEO_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct HgxVideoIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct HgxVideoIFace *Self);
    ULONG (*Release)(struct HgxVideoIFace *Self);
    void (*Expunge)(struct HgxVideoIFace *Self);
    struct Interface *(*Clone)(struct HgxVideoIFace *Self);
    TAVRO_HGXVIDEO_METHODS(TAVRO_HGXVIDEO_MEMBER, TAVRO_HGXVIDEO_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_HGXVIDEO_CHECK(slot, name, sig) TAVRO_OFFSET(HgxVideoIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_HGXVIDEO_METHODS(TAVRO_HGXVIDEO_CHECK, TAVRO_HGXVIDEO_RESERVED)
TAVRO_LAYOUT(HgxVideoIFace, IFACE_SLOT_OFFSET(TAVRO_HGXVIDEO_SLOTS));

#endif
