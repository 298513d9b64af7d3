#ifndef RESOURCES_NVRAM_H
#define RESOURCES_NVRAM_H
// "nvram.resource": the machine's small writable settings memory, read and written whole.
#include <exec/interfaces.h>

#define NVRAMNAME "nvram.resource"

struct NVRAMIFace;
#define TAVRO_NVRAM_METHODS(M, R) \
    M(4, ReadImage, ULONG(APTR buffer)) \
    M(5, WriteImage, ULONG(CONST_APTR buffer)) \
    M(6, ImageSize, ULONG())

#define TAVRO_NVRAM_MEMBER(slot, name, sig) tavro::Method<slot, struct NVRAMIFace, sig> name;
#define TAVRO_NVRAM_NONE(first, last)
TAVRO_PACK_BEGIN
struct NVRAMIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct NVRAMIFace *);
    ULONG (*Release)(struct NVRAMIFace *);
    void (*Expunge)(struct NVRAMIFace *);
    struct Interface *(*Clone)(struct NVRAMIFace *);
    TAVRO_NVRAM_METHODS(TAVRO_NVRAM_MEMBER, TAVRO_NVRAM_NONE)
};
TAVRO_PACK_END
#define TAVRO_NVRAM_CHECK(slot, name, sig) TAVRO_OFFSET(NVRAMIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_NVRAM_METHODS(TAVRO_NVRAM_CHECK, TAVRO_NVRAM_NONE)

// Image size and the four header bytes the resource keeps at its start.
#define NVRAM_IMAGE_SIZE 4096
#define NVRAM_HEADER_SIZE 4

#endif
