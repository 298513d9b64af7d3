#ifndef PROTO_DATATYPES_H
#define PROTO_DATATYPES_H
#include <interfaces/datatypes.h>
// Each module keeps its own datatypes interface pointer, fetched when it opens the library.
extern struct DataTypesIFace *IDataTypes;
extern struct Library *DataTypesBase;
#endif
