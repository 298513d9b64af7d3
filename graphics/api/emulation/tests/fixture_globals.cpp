// The libraries the public library's fixture opens, as the tests' files call them.
#include "ombraapi_fixture.h"

struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct LayersIFace *ILayers = nullptr;
