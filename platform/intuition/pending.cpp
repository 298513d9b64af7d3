// Topics of intuition.library still being written: their installers fill no slot (the
// slots log their number when called) and their start-up and seam calls do nothing. Each
// topic deletes its lines here when it is delivered.
#include "intuition_private.h"

namespace tavro {
namespace intuition {

} // namespace intuition
} // namespace tavro
