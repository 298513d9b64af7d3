#ifndef PROTO_LAYERS_H
#define PROTO_LAYERS_H
#include <interfaces/layers.h>
// Each module keeps its own layers interface pointer, fetched when it opens the library.
extern struct LayersIFace *ILayers;
extern struct Library *LayersBase;
#endif
