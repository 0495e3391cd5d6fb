#include "platform/core/profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/ascii_case.h"
#include "platform/core/file_io.h"

namespace vantoro {

namespace {

constexpr size_t kLongestValue = 2047;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Section and key names are compared with ASCII letters without regard to case and every other
// byte exactly, so "zaderjka" finds "Zaderjka" but no byte of a name in another encoding is folded.
bool sameName(std::string_view a, std::string_view b) {
    return equalIgnoringAsciiCase(a, b);
}

// One line of the file as offsets into its text: the content, then its line end.
struct Line {
    enum class Kind { Blank, Comment, Section, Entry, Junk };
    Kind kind = Kind::Blank;
    size_t start = 0;        // first byte of the line
    size_t contentEnd = 0;   // where the line end (or the file) begins
    size_t next = 0;         // first byte of the following line
    std::string_view name;   // Section: the section name; Entry: the key
    std::string_view value;  // Entry: the value, blanks trimmed, quotes kept
    size_t nameEnd = 0;      // Entry: just after the key as written
    size_t valueStart = 0;   // Entry with "=": just after the "="; npos without one
};

Line classify(std::string_view text, size_t start, size_t contentEnd, size_t next) {
    Line line;
    line.start = start;
    line.contentEnd = contentEnd;
    line.next = next;
    std::string_view content = text.substr(start, contentEnd - start);
    // A byte-order mark written by an editor would hide the first section header.
    if (start == 0 && content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    std::string_view body = trimmed(content);
    if (body.empty()) return line;
    if (body.front() == ';') {
        line.kind = Line::Kind::Comment;
        return line;
    }
    if (body.front() == '[') {
        size_t close = body.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            line.kind = Line::Kind::Section;
            line.name = trimmed(body.substr(1, close - 1));
            return line;
        }
    }
    size_t bodyStart = static_cast<size_t>(body.data() - text.data());
    size_t equals = body.find('=');
    line.name = trimmed(body.substr(0, equals));
    if (line.name.empty()) {
        line.kind = Line::Kind::Junk;
        return line;
    }
    line.kind = Line::Kind::Entry;
    line.nameEnd = static_cast<size_t>(line.name.data() - text.data()) + line.name.size();
    if (equals == std::string_view::npos) {
        // A bare word is a key without a value, as the old service took it.
        line.valueStart = std::string_view::npos;
    } else {
        line.valueStart = bodyStart + equals + 1;
        line.value = trimmed(body.substr(equals + 1));
    }
    return line;
}

// Lines end at CR LF, LF or CR; the last line may have no line end.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        size_t next = end;
        if (next < text.size() && text[next] == '\r') ++next;
        if (next < text.size() && text[next] == '\n' && (next == end || text[end] == '\r')) ++next;
        lines.push_back(classify(text, at, end, next));
        at = next;
    }
    return lines;
}

// The lines of the first section of that name: [header index, index after its last line).
struct SectionRange {
    size_t header;
    size_t end;
};

std::optional<SectionRange> findSection(const std::vector<Line>& lines, std::string_view section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Kind::Section || !sameName(lines[i].name, section)) continue;
        size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != Line::Kind::Section) ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> findKey(const std::vector<Line>& lines, SectionRange range,
                              std::string_view key) {
    for (size_t i = range.header + 1; i < range.end; ++i) {
        if (lines[i].kind == Line::Kind::Entry && sameName(lines[i].name, key)) return i;
    }
    return std::nullopt;
}

std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// New lines follow the file's own line ends, so a file written by hand keeps its style.
std::string_view lineEndOf(std::string_view text) {
    size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (text[at] == '\n') return "\n";
    if (at + 1 < text.size() && text[at + 1] == '\n') return "\r\n";
    return "\r";
}

}  // namespace

std::string readProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, const std::string& path) {
    std::string text;
    try {
        text = readWholeFile(path);
    } catch (const std::exception&) {
        return defaultValue;
    }
    std::vector<Line> lines = splitLines(text);
    std::optional<SectionRange> range = findSection(lines, section);
    if (!range) return defaultValue;
    std::optional<size_t> entry = findKey(lines, *range, key);
    if (!entry) return defaultValue;

    std::string_view value = unquoted(lines[*entry].value);
    // Callers of the old service got a C string in a buffer of 2048 characters.
    value = value.substr(0, value.find('\0'));
    return std::string(value.substr(0, kLongestValue));
}

bool writeProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path) {
    std::string text;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 || errno != ENOENT) {
        try {
            text = readWholeFile(path);
        } catch (const std::exception&) {
            return false;
        }
    }

    const std::string_view lineEnd = lineEndOf(text);
    const std::string entryText = key + "=" + value;
    std::vector<Line> lines = splitLines(text);
    std::optional<SectionRange> range = findSection(lines, section);
    std::string updated;

    if (!range) {
        updated = text;
        if (!updated.empty() && updated.back() != '\n' && updated.back() != '\r')
            updated += lineEnd;
        updated.append("[").append(section).append("]").append(lineEnd);
        updated.append(entryText).append(lineEnd);
    } else if (std::optional<size_t> entry = findKey(lines, *range, key)) {
        const Line& line = lines[*entry];
        // Only the value changes; the key keeps its spelling and indentation.
        size_t from = line.valueStart != std::string_view::npos ? line.valueStart : line.nameEnd;
        std::string replacement = line.valueStart != std::string_view::npos ? value : "=" + value;
        updated = text.substr(0, from) + replacement + text.substr(line.contentEnd);
    } else {
        // A new key goes after the last key of the section, ahead of blank lines and comments that
        // lead into the next section.
        size_t last = range->header;
        for (size_t i = range->header + 1; i < range->end; ++i) {
            if (lines[i].kind == Line::Kind::Entry || lines[i].kind == Line::Kind::Junk) last = i;
        }
        const Line& after = lines[last];
        if (after.next == after.contentEnd) {
            // The last line of a file without a final line end.
            updated = text + std::string(lineEnd) + entryText;
        } else {
            updated = text.substr(0, after.next) + entryText + std::string(lineEnd) +
                      text.substr(after.next);
        }
    }

    try {
        saveFileSafely(path, updated);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace vantoro
