#ifndef PROTO_EXPANSION_H
#define PROTO_EXPANSION_H
#include <interfaces/expansion.h>
// Each module keeps its own expansion interface pointers, fetched when it opens the library.
extern struct ExpansionIFace *IExpansion;
extern struct PCIIFace *IPCI;
#endif
