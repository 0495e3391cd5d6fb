/*
 * Fails every call with EJPEG(53), leaving data unread and picture unchanged.
 */
#include "platform/errors.h"
#include "view/decoders.h"

namespace vantoro {

void decodeJpeg(const uint8_t*, size_t, Picture&) { throw EJPEG(53); }

}  // namespace vantoro
