#ifndef PROTO_KEYMAP_H
#define PROTO_KEYMAP_H
#include <interfaces/keymap.h>
// Each module keeps its own keymap interface pointer, fetched when it opens the library.
extern struct KeymapIFace *IKeymap;
extern struct Library *KeymapBase;
#endif
