// The "bootimage" resident of the demo's system tree: the picture vidcore shows on the
// board's boot display, fading in from black, until the first screen opens. The record's
// initialisation field points at the picture's descriptor; the module's end (the record's
// end-skip) lies behind the palette list and the packed image, so the picture is read no
// further than the module holds.
#include <exec/nodes.h>
#include <exec/resident.h>
#include <exec/types.h>
#include "boot_picture_data.h"

namespace {

struct BootPictureDescriptor {
    ULONG kind;          // 1: a palette list and a packed 8-bit image
    const void *palette;
    const void *image;
};
static_assert(sizeof(BootPictureDescriptor) == 12, "the picture's descriptor");

struct alignas(4) BootPictureModule {
    Resident resident;
    UBYTE fill[2];
    BootPictureDescriptor descriptor;
    ULONG palette[kBootPaletteWords];
    UBYTE image[kBootImageBytes];
    UWORD end[4]; // the end-skip points here: no further record follows
};

} // namespace

extern "C" TAVRO_EXPORT const BootPictureModule __tavro_resident;
const BootPictureModule __tavro_resident = {
    {RTC_MATCHWORD, const_cast<Resident *>(&__tavro_resident.resident),
     const_cast<UWORD *>(__tavro_resident.end), 0, 1, NT_UNKNOWN, 0, const_cast<char *>("bootimage"),
     const_cast<char *>("bootimage 1.0 (29.12.2026)"), const_cast<BootPictureDescriptor *>(&__tavro_resident.descriptor)},
    {},
    {1, __tavro_resident.palette, __tavro_resident.image},
    {BOOT_PALETTE_WORDS},
    {BOOT_IMAGE_BYTES},
    {},
};
