/*
 * Declares the interface pointers and the two class functions through which the library's set-up
 * code and its class code meet; the pointers are defined once, beside the dependency list that
 * fills them.
 */
#ifndef TAVRO_DATATYPES_TEXT_PRIVATE_H
#define TAVRO_DATATYPES_TEXT_PRIVATE_H
// What the text class library's parts share.
#include <interfaces/datatypes.h>
#include <interfaces/dos.h>
#include <proto/exec.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <intuition/classes.h>
#include <algorithm>
#include <vector>

extern struct DOSIFace *IDOS;
extern struct GfxIFace *IGraphics;
extern struct IntuitionIFace *IIntuition;
extern struct DataTypesIFace *IDataTypes;
struct GfxBase *GraphicsBase();

namespace tavro::text {

IClass *MakeTextClass();
IClass *TextClass();

} // namespace tavro::text

#endif
