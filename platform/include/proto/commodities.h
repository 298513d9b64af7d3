#ifndef PROTO_COMMODITIES_H
#define PROTO_COMMODITIES_H
#include <interfaces/commodities.h>
// Each module keeps its own commodities interface pointer, fetched when it opens the library.
extern struct CommoditiesIFace *ICommodities;
extern struct Library *CxBase;
#endif
