#ifndef PROTO_DISKFONT_H
#define PROTO_DISKFONT_H
#include <interfaces/diskfont.h>
// Each module keeps its own diskfont interface pointer, fetched when it opens the library.
extern struct DiskfontIFace *IDiskfont;
#endif
