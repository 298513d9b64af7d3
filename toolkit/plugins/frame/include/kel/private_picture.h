#ifndef KEL_PRIVATE_PICTURE_H
#define KEL_PRIVATE_PICTURE_H
// Pictures a plug-in object draws through "Pixmap.kel" objects of its own, outside any
// group: made and prepared at the owner's setup, drawn wherever the owner wants them,
// and taken down at its cleanup. The owner lends them its render info for each draw.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>

namespace kel::plugin {

// A picture built into a plug-in file, in the form Pixmap.kel takes.
struct BuiltInPicture {
    LONG width, height;
    const UBYTE *data;
    ULONG format;         // KELV_Pixmap_Format_*
    ULONG compression;    // KELV_Pixmap_Compression_*
    ULONG compressedSize; // 0 when not compressed
};

// The draw-request bits a privately drawn picture gets, so that its draw method paints it
// completely whatever flags it is sent.
constexpr ULONG kPrivateDrawFlags = 0x805;

inline Object *NewPrivatePicture(const BuiltInPicture &p) {
    return IKELMaster->KEL_NewObject("Pixmap.kel", KELA_Area_FixWidth, p.width, KELA_Area_FixHeight, p.height,
                                     KELA_Pixmap_Width, p.width, KELA_Pixmap_Height, p.height, KELA_Pixmap_Data,
                                     reinterpret_cast<ULONG>(p.data), KELA_Pixmap_Format, p.format,
                                     KELA_Pixmap_Compression, p.compression, KELA_Pixmap_CompressedSize,
                                     p.compressedSize, TAG_DONE);
}

// Connects the picture to its owner and sets it up with the owner's render info; false
// when it is missing, cannot be set up or shown, or its pixels cannot be decoded (a
// bzip2 picture without bz2.library), so that the owner's setup fails instead of showing
// placeholders.
inline bool SetUpPrivatePicture(Object *image, Object *owner) {
    if (!image) return false;
    KEL_RenderInfo *ri = KEL_AREADATA(owner)->mad_RenderInfo;
    kel::DoMethod(image, KELM_Notify_GlobalSetup, reinterpret_cast<ULONG>(KEL_NOTIFYDATA(owner)->nd_GlobalInfo));
    KEL_NOTIFYDATA(image)->nd_Parent = owner;
    KEL_AreaData *a = KEL_AREADATA(image);
    a->mad_RenderInfo = ri;
    if (!kel::DoMethod(image, KELM_Area_Setup, reinterpret_cast<ULONG>(ri))) {
        a->mad_RenderInfo = nullptr;
        return false;
    }
    ULONG pixels = 0;
    IIntuition->GetAttr(KELA_Pixmap_UncompressedData, image, &pixels);
    if (!pixels) return false;
    kel::DoMethod(image, KELM_Area_AskMinMax, reinterpret_cast<ULONG>(&a->mad_MinMax));
    const LONG w = a->mad_MinMax.MinWidth > 0 ? a->mad_MinMax.MinWidth : 1;
    const LONG h = a->mad_MinMax.MinHeight > 0 ? a->mad_MinMax.MinHeight : 1;
    IKELMaster->KEL_LayoutObj(image, 0, 0, w, h, 0);
    return IKELMaster->KEL_Show(image) != FALSE;
}

// Draws the picture into the box, with the owner's render info lent for the call.
inline void DrawPrivatePicture(Object *image, Object *owner, LONG left, LONG top, LONG width, LONG height) {
    IKELMaster->KEL_LayoutObj(image, left, top, width, height, 0);
    KEL_AreaData *a = KEL_AREADATA(image);
    a->mad_Flags = kPrivateDrawFlags;
    KEL_RenderInfo *own = a->mad_RenderInfo;
    a->mad_RenderInfo = KEL_AREADATA(owner)->mad_RenderInfo;
    kel::DoMethod(image, KELM_Area_Draw, 0);
    a->mad_RenderInfo = own;
}

// Hides, cleans up and disposes of the picture; the pointer is cleared. A picture whose
// setup failed is not cleaned up, having nothing to give back.
inline void DropPrivatePicture(Object **image) {
    if (!*image) return;
    if (KEL_AREADATA(*image)->mad_RenderInfo) {
        IKELMaster->KEL_Hide(*image);
        kel::DoMethod(*image, KELM_Area_Cleanup);
        KEL_AREADATA(*image)->mad_RenderInfo = nullptr;
    }
    IKELMaster->KEL_DisposeObject(*image);
    *image = nullptr;
}

} // namespace kel::plugin

#endif
