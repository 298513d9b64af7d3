#ifndef PROTO_APPLICATION_H
#define PROTO_APPLICATION_H
#include <interfaces/application.h>
// Each module keeps its own application interface pointer, fetched when it opens the library.
extern struct ApplicationIFace *IApplication;
extern struct Library *ApplicationBase;
#endif
