/*
 * Runs a private session bus with a fake accessibility registry on it and turns a program's
 * controls into a tree of nodes. The registry process reports through a record file, which is read
 * afresh for its "ready" and "embedded" lines. To read a tree, the same executable is run again in
 * another mode with the last embedded name; it writes indented text, which is parsed line by line
 * into nested nodes.
 */
#include "tests/desktop/accessibility_bus.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/desktop/child_process.h"
#include "tests/desktop/x_session.h"

namespace vantoro::desktop {

namespace {

// A file that does not exist yet gives no lines rather than an error, so the record can be polled
// before the registry has made it.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line of the walk: the indent, the role, the quoted name, the states.
AccessibleNode parseLine(const std::string& line, int* depth) {
    size_t at = line.find_first_not_of(' ');
    *depth = static_cast<int>(at / 2);
    AccessibleNode node;
    const size_t open = line.find(" \"", at);
    // The last quote ends the name, so quotes inside it survive: push button "Say "hi"" focused
    // gives the name Say "hi" and one state.
    const size_t close = line.rfind('"');
    if (open == std::string::npos || close <= open + 1) return node;
    node.role = line.substr(at, open - at);
    node.name = line.substr(open + 2, close - open - 2);
    std::istringstream states(line.substr(close + 1));
    for (std::string state; states >> state;) node.states.insert(state);
    return node;
}

}  // namespace

// The pointer leads into this tree, so the caller must keep the root alive and unchanged while
// using it.
const AccessibleNode* AccessibleNode::find(const std::string& wantedRole,
                                           const std::string& wantedName) const {
    if (role == wantedRole && name == wantedName) return this;
    for (const AccessibleNode& child : children) {
        if (const AccessibleNode* found = child.find(wantedRole, wantedName)) return found;
    }
    return nullptr;
}

std::vector<const AccessibleNode*> AccessibleNode::withState(const std::string& state) const {
    std::vector<const AccessibleNode*> found;
    if (has(state)) found.push_back(this);
    for (const AccessibleNode& child : children) {
        for (const AccessibleNode* node : child.withState(state)) found.push_back(node);
    }
    return found;
}

std::string AccessibleNode::describe(int depth) const {
    std::string text =
        std::string(static_cast<size_t>(depth) * 2, ' ') + role + " \"" + name + "\"";
    for (const std::string& state : states) text += " " + state;
    text += "\n";
    for (const AccessibleNode& child : children) text += child.describe(depth + 1);
    return text;
}

AccessibilityBus::AccessibilityBus(std::filesystem::path folder) : folder_(std::move(folder)) {
    address_ = spawnSessionBus(daemon_);
    const std::filesystem::path record = folder_ / "accessibility.record";
    registry_ = spawn({VANTORO_FAKE_ACCESSIBILITY_REGISTRY, "serve", record.string()},
                      {"DBUS_SESSION_BUS_ADDRESS=" + address_});
    const bool ready = waitUntil([&] {
        const std::vector<std::string> lines = linesOf(record);
        return !lines.empty() && lines.front() == "ready";
    });
    if (!ready) throw std::runtime_error("the fake accessibility registry did not come up");
}

AccessibilityBus::~AccessibilityBus() {
    // Stopped in the reverse order of starting, the registry before the bus it uses.
    stop(registry_);
    stop(daemon_);
}

std::string AccessibilityBus::embeddedName() const {
    std::string name;
    for (const std::string& line : linesOf(folder_ / "accessibility.record")) {
        // Later lines overwrite earlier ones, so the last program wins; 9 is the length of
        // "embedded ".
        if (line.starts_with("embedded ")) name = line.substr(9);
    }
    return name;
}

bool AccessibilityBus::programEmbedded() const {
    return !embeddedName().empty();
}

AccessibleNode AccessibilityBus::tree() const {
    const std::string name = embeddedName();
    if (name.empty()) return {};
    const std::filesystem::path output = folder_ / "accessibility.tree";
    // Without this, a tree left by an earlier call could be read as the new one.
    std::filesystem::remove(output);
    if (run({VANTORO_FAKE_ACCESSIBILITY_REGISTRY, "tree", name, output.string()},
            {"DBUS_SESSION_BUS_ADDRESS=" + address_}) != 0) {
        return {};
    }
    // Each line's object goes below the nearest line before it that is one level up.
    AccessibleNode root;
    std::vector<AccessibleNode*> path;
    for (const std::string& line : linesOf(output)) {
        int depth = 0;
        AccessibleNode node = parseLine(line, &depth);
        if (depth == 0) {
            root = std::move(node);
            path = {&root};
            continue;
        }
        if (path.empty() || depth > static_cast<int>(path.size())) return {};
        // Keeps the ancestors only: for depths 0, 1, 2, 1 the last line cuts the path back to the
        // root. This also drops pointers to earlier siblings, which the push_back below may move.
        path.resize(static_cast<size_t>(depth));
        path.back()->children.push_back(std::move(node));
        path.push_back(&path.back()->children.back());
    }
    return root;
}

}  // namespace vantoro::desktop
