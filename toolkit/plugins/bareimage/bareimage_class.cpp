// Bareimage.kcc: a picture given as one memory block (width, height, type code, data
// length, then the pixels), handed to Pixmap.kel with the inner size fixed to the picture.
#include <kel/plugin_frame.h>
#include <kel/ids/area.h>
#include <kel/ids/widgets.h>
#include <tavro/tagwalk.h>

namespace {

struct BareimageData {
    ULONG unused;
};

// The block's header, big-endian words as the platform stores them.
struct BareimageBlock {
    ULONG width, height, type, length;
};

struct TypeCode {
    ULONG code, format, compression;
};
constexpr TypeCode kTypes[] = {
    {0x00000000, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_None},
    {0x00000001, KELV_Pixmap_Format_RGB24, KELV_Pixmap_Compression_None},
    {0x524C4500, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_RLE},
    {0x524C4501, KELV_Pixmap_Format_RGB24, KELV_Pixmap_Compression_RLE},
    {0x425A3200, KELV_Pixmap_Format_ARGB32, KELV_Pixmap_Compression_BZip2},
    {0x425A3201, KELV_Pixmap_Format_RGB24, KELV_Pixmap_Compression_BZip2},
};

const TypeCode *TypeOf(const BareimageBlock *b) {
    for (const TypeCode &t : kTypes)
        if (t.code == b->type) return &t;
    return nullptr;
}

// The block as Pixmap's attributes, in one set to the superclass; its answer (0: Pixmap
// cannot decode the data).
ULONG Apply(KELP_Class *cl, Object *obj, const BareimageBlock *b, const TypeCode *t) {
    TagItem tags[] = {{KELA_Area_FixWidth, b->width},
                      {KELA_Area_FixHeight, b->height},
                      {KELA_Pixmap_Width, b->width},
                      {KELA_Pixmap_Height, b->height},
                      {KELA_Pixmap_Format, t->format},
                      {KELA_Pixmap_Compression, t->compression},
                      {KELA_Pixmap_Data, reinterpret_cast<ULONG>(b) + sizeof *b},
                      {KELA_Pixmap_CompressedSize, b->length},
                      {TAG_DONE, 0}};
    return kel::DoSuperMethod(cl, obj, OM_SET, reinterpret_cast<ULONG>(tags), 0);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *made = DoSuperNew(cl, obj, TAG_MORE, reinterpret_cast<ULONG>(given), TAG_DONE);
    if (!made) return 0;
    const auto *b = reinterpret_cast<const BareimageBlock *>(tavro::GetTag(KELA_Bareimage_Data, 0, given));
    if (!b) return reinterpret_cast<ULONG>(made);
    const TypeCode *t = TypeOf(b);
    if (!t || !Apply(cl, made, b, t)) {
        kel::DoMethod(made, OM_DISPOSE);
        return 0;
    }
    return reinterpret_cast<ULONG>(made);
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: {
        const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        if (const auto *b = reinterpret_cast<const BareimageBlock *>(tavro::GetTag(KELA_Bareimage_Data, 0, given)))
            if (const TypeCode *t = TypeOf(b)) Apply(cl, obj, b, t);
        break;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KCC("Bareimage.kcc", 25, "Pixmap.kel", BareimageData, Dispatcher)
