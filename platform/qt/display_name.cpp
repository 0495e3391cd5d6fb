#include "platform/qt/display_name.h"

#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>

namespace vantoro {

QString displayNameFromBytes(std::string_view bytes) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(bytes.size()));
    size_t runStart = 0;  // the valid UTF-8 not yet appended starts here
    size_t at = 0;
    const auto appendRun = [&] {
        shown += QString::fromUtf8(bytes.data() + runStart, static_cast<qsizetype>(at - runStart));
    };
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto size = static_cast<int64_t>(bytes.size());
    while (at < bytes.size()) {
        // ICU's check of one well-formed sequence: no overlong forms, no surrogates, nothing
        // above U+10FFFF.
        int64_t next = static_cast<int64_t>(at);
        UChar32 character;
        U8_NEXT(data, next, size, character);
        if (character >= 0) {
            at = static_cast<size_t>(next);
            continue;
        }
        appendRun();
        shown += QChar(static_cast<unsigned char>(bytes[at]));
        runStart = ++at;
    }
    appendRun();
    return shown;
}

}  // namespace vantoro
