#ifndef PROTO_INPUT_H
#define PROTO_INPUT_H
#include <interfaces/input.h>
// Each module keeps its own input interface pointer, fetched when it opens the device.
extern struct InputIFace *IInput;
#endif
