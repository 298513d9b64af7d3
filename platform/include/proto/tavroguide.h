#ifndef PROTO_TAVROGUIDE_H
#define PROTO_TAVROGUIDE_H
#include <interfaces/tavroguide.h>
// Each module keeps its own help viewer interface pointer, fetched when it opens the library.
extern struct TavroGuideIFace *ITavroGuide;
extern struct Library *TavroGuideBase;
#endif
