#include "platform/errors.h"
#include "view/decoders.h"

namespace vantoro {

void decodePng(const uint8_t*, size_t, Picture&) { throw EInvalidGraphic("Invalid PNG image"); }

}  // namespace vantoro
