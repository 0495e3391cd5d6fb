#pragma once
// The desktop's accessibility services as a screen reader finds them, on a private session bus of
// their own (tests/desktop/fake_accessibility_registry): a program started with that bus offers its
// tree of controls there, and the suite reads the tree as a screen reader would.

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vantoro::desktop {

// One object of a program's tree: what a screen reader says of it.
struct AccessibleNode {
    std::string role;  // AT-SPI's name of the role: "push button", "list item", ...
    std::string name;
    std::set<std::string> states;  // among "focused", "selected", "checked", "showing"
    std::vector<AccessibleNode> children;

    bool has(const std::string& state) const { return states.contains(state); }
    // The first object below this one (this one included, depth first) with the role and name;
    // nullptr when there is none.
    const AccessibleNode* find(const std::string& role, const std::string& name) const;
    // Every object below this one (this one included) with the state.
    std::vector<const AccessibleNode*> withState(const std::string& state) const;
    // The object and those below it, one a line, indented by level (for a failure's message).
    std::string describe(int depth = 0) const;
};

class AccessibilityBus {
  public:
    // Its record and the trees read are kept in folder.
    explicit AccessibilityBus(std::filesystem::path folder);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return address_; }
    // Whether a program has offered its tree (it does so when it starts).
    bool programEmbedded() const;
    // The tree of the program that offered it last, from the application down; an empty node when
    // none has or it did not answer.
    AccessibleNode tree() const;

  private:
    std::string embeddedName() const;

    std::filesystem::path folder_;
    std::string address_;
    pid_t daemon_ = -1;
    pid_t registry_ = -1;
};

}  // namespace vantoro::desktop
