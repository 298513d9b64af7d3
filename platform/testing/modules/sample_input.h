#ifndef SAMPLE_INPUT_H
#define SAMPLE_INPUT_H
// The sample input.device: a module of that name in the system tree, which takes the
// place of the platform's own. It serves the input commands by recording what reached
// its BeginIO; CMD_READ copies the record into io_Data (io_Length bytes at most, the
// oldest first; io_Actual: the bytes copied, io_Offset: the records that did not fit
// in the device), CMD_CLEAR empties it.
#include <exec/types.h>

#define SAMPLE_INPUT_ID "sample input.device 60.1 (27.12.2026)"
#define SAMPLE_INPUT_CAPACITY 128

struct SampleInputRecord {
    UWORD command;
    UWORD ieClass, code, qualifier; // the event of IND_WRITEEVENT and IND_ADDEVENT
    WORD x, y;
    char handler[24];               // the handler's name for IND_ADDHANDLER and IND_REMHANDLER
};

#endif
