#ifndef PROTO_ICON_H
#define PROTO_ICON_H
#include <interfaces/icon.h>
// Each module keeps its own icon interface pointer, fetched when it opens the library.
extern struct IconIFace *IIcon;
extern struct Library *IconBase;
#endif
