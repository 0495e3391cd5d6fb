/*
 * Refuses all TIFF data unread by throwing EInvalidGraphic, leaving the caller's picture
 * unchanged.
 */
#include "platform/errors.h"
#include "view/decoders.h"

namespace vantoro {

void decodeTiff(const uint8_t*, size_t, Picture&) { throw EInvalidGraphic("Invalid TIF/TIFF image"); }

}  // namespace vantoro
