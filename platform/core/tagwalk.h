#ifndef TAVRO_CORE_TAGWALK_H
#define TAVRO_CORE_TAGWALK_H
// The platform's own parts reach the public tag walk by its old place.
#include <tavro/tagwalk.h>
#endif
