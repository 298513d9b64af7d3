#ifndef KEL_IMAGEPARAMS_H
#define KEL_IMAGEPARAMS_H
// The record KELP_ParseImageParams fills from the parameter part of an image text: the
// file name without its parameters, and the defaults of the fields it does not read.
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct KEL_ImageParams {
    ULONG Reserved0[7];     // +0
    char FileName[128];     // +28
    ULONG Reserved1[4];     // +156
    LONG DefaultMinus1;     // +172
    LONG Default100;        // +176
    ULONG Reserved2[2];     // +180
};
TAVRO_PACK_END
TAVRO_OFFSET(KEL_ImageParams, FileName, 28);
TAVRO_OFFSET(KEL_ImageParams, DefaultMinus1, 172);
TAVRO_OFFSET(KEL_ImageParams, Default100, 176);
TAVRO_LAYOUT(KEL_ImageParams, 188);

#endif
