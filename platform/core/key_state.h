#pragma once
// The key-state service: what the program knows of the five keys it samples, and the rules every
// user of it keeps. The real service is the event filter in platform/qt/keyboard.*; tests script
// the answers with fakes of KeyStateQuery.
//
// The rules:
// - A key is reported when it is down now, or has been pressed since the previous query of that
//   key, wherever in the program that query was made. A key released while another program had
//   the focus is not down.
// - Every query uses up the key's pressed-since mark; nothing else does. isKeyReported is the one
//   place that uses marks up, and forgetPress (a query whose answer is not wanted) the one way to
//   use one up on purpose.
// - There is one set of marks for the whole program. A handler that runs inside a long loop's pump
//   (the show's, the scan's) queries the same marks the loop samples between its steps, so a key
//   belongs to one owner at a time: during a show Escape, Left, Right and Pause are the show's, and
//   the window's key-down handler queries Escape only while the full view stands and the
//   pause-release rule Escape and Left only while a pause for the Pause key waits; Delete is the
//   list boxes' (catalogue/list_maintenance.h), whose key-downs query it and whose focus taken
//   forgets it.
// - One press counts once, however many widgets it passes on its way and whatever runs in between
//   (a handler that queries it, or runs a nested event loop, on the way).
// - Keys are sampled, not received: a key-down signal (KeyDown) says which key went down, but what
//   a handler decides still rests on the query, so a key held down counts at every key-down.

#include <optional>

namespace vantoro {

enum class VirtualKey : int { Pause = 19, Escape = 27, Left = 37, Right = 39, Delete = 46 };

class KeyStateQuery {
  public:
    virtual ~KeyStateQuery() = default;
    // Whether the key is down or was pressed since its previous query; uses up its mark.
    virtual bool isKeyReported(VirtualKey key) = 0;
    // Uses up the key's pressed-since mark: a press made so far is not for whoever queries next.
    void forgetPress(VirtualKey key) { isKeyReported(key); }
};

// A key that went down in a control, as its key-down signal carries it.
struct KeyDown {
    std::optional<VirtualKey> key;  // the sampled key it is; none for any other key
    bool repeat = false;            // a repeat of a key held down
};

}  // namespace vantoro
