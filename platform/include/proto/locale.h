#ifndef PROTO_LOCALE_H
#define PROTO_LOCALE_H
#include <interfaces/locale.h>
// Each module keeps its own locale interface pointer, fetched when it opens the library.
extern struct LocaleIFace *ILocale;
#endif
