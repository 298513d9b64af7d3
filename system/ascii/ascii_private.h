#ifndef TAVRO_ASCII_PRIVATE_H
#define TAVRO_ASCII_PRIVATE_H
// What the parts of ascii.datatype share: the interfaces it opened, the instance data of
// its class and the layout entry.
#include <interfaces/datatypes.h>
#include <interfaces/dos.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <proto/exec.h>
#include <intuition/classes.h>
#include <intuition/gadgetclass.h>
#include <stddef.h>

extern struct DOSIFace *IDOS;
extern struct GfxIFace *IGraphics;
extern struct IntuitionIFace *IIntuition;
extern struct UtilityIFace *IUtility;
extern struct DataTypesIFace *IDataTypes;

namespace tavro::ascii {

constexpr ULONG kEucMode = 1u << 0;
constexpr int kEscapeKept = 21; // characters of a sequence kept before it is abandoned

struct AsciiInstance {
    APTR pool;            // line records of this object
    ULONG flags;          // kEucMode
    ULONG widestRow;      // pixels, from the last layout
    UWORD escapeActive;   // 1 while a sequence is read
    UBYTE escapeLength;   // characters in escapeBuffer
    UBYTE escapeFinalLength; // of the last completed sequence, 0 after an abandoned one
    char escapeBuffer[30]; // the characters after the introducer, NUL-terminated
    UBYTE candidate;      // escape table entry followed (0: none yet)
    UWORD matched;        // entry that completed the sequence
};
static_assert(offsetof(AsciiInstance, flags) == 4);
static_assert(offsetof(AsciiInstance, widestRow) == 8);
static_assert(offsetof(AsciiInstance, escapeActive) == 12);
static_assert(offsetof(AsciiInstance, escapeLength) == 14);
static_assert(offsetof(AsciiInstance, escapeBuffer) == 16);
static_assert(offsetof(AsciiInstance, candidate) == 46);

inline AsciiInstance *InstanceOf(IClass *cl, Object *o) { return static_cast<AsciiInstance *>(INST_DATA(cl, o)); }

// Cuts the object's buffer into line records; answers the number of rows (0: the
// object's attributes were not there). `async`: running in the layout process, which
// is stopped by Ctrl-C.
ULONG LayoutText(IClass *cl, Object *o, const gpLayout *msg, bool async);

IClass *MakeAsciiClass(IClass *superclass);

} // namespace tavro::ascii

#endif
