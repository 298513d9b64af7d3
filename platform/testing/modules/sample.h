#ifndef SAMPLE_MODULES_H
#define SAMPLE_MODULES_H
// The interfaces of the two sample modules the kernel tests load by name.
#include <interfaces/exec.h>

struct SampleIFace;
#define SAMPLE_METHODS(M, R) \
    M(4, Add, ULONG(ULONG, ULONG)) \
    M(5, SumTagList, ULONG(const struct TagItem *)) \
    M(6, SumTags, ULONG(ULONG, ...)) \
    M(7, InitCount, ULONG())

#define SAMPLE_SLOTS 8

#define SAMPLE_MEMBER(slot, name, sig) tavro::Method<slot, struct SampleIFace, sig> name;
#define SAMPLE_RESERVED(first, last)
TAVRO_PACK_BEGIN
struct SampleIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct SampleIFace *);
    ULONG (*Release)(struct SampleIFace *);
    void (*Expunge)(struct SampleIFace *);
    struct Interface *(*Clone)(struct SampleIFace *);
    SAMPLE_METHODS(SAMPLE_MEMBER, SAMPLE_RESERVED)
};
TAVRO_PACK_END
#define SAMPLE_CHECK(slot, name, sig) TAVRO_OFFSET(SampleIFace, name, IFACE_SLOT_OFFSET(slot));
SAMPLE_METHODS(SAMPLE_CHECK, SAMPLE_RESERVED)

TAVRO_LAYOUT(SampleIFace, IFACE_SLOT_OFFSET(SAMPLE_SLOTS));

#define SAMPLE_LIBRARY_VERSION 7

// needy.library opens sample.library (and, built as lost.library, a library that is not
// there) at start-up; InitCount answers what sample.library's answers.

// sample.device commands: CMD_READ finishes at once (quick when asked), CMD_WRITE is
// always queued to the device's task, which copies io_Length bytes into its buffer.
#define SAMPLE_UNITS 2

#endif
