#ifndef TAVRO_OMBRAAPI_HOST_H
#define TAVRO_OMBRAAPI_HOST_H
// The host side of the platform's OmbraAPI.library stand-in. Not part of any module's
// interface.
#include <string>

namespace tavro {

// The chip driver name the library gives for its one graphics board (board 0);
// "display.chip" until set.
void SetGraphicsBoardChipName(const std::string &name);

} // namespace tavro

#endif
