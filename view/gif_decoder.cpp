/*
 * Refuses every call with EInvalidGraphic, leaving data unread and picture unchanged.
 */
#include "platform/errors.h"
#include "view/decoders.h"

namespace vantoro {

void decodeGif(const uint8_t*, size_t, Picture&) { throw EInvalidGraphic("Invalid GIF image"); }

}  // namespace vantoro
