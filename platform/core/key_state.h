#pragma once
// The key-state query: a key is reported when it is down now or has been pressed since the previous
// query of that key, wherever in the program that query was made. Each query uses up the key's
// pressed-since mark. This is the plain interface code that samples keys depends on, so that tests
// can script the answers; the real query over the toolkit's key events is platform/qt/keyboard.h.

namespace vantoro {

enum class VirtualKey : int { Pause = 19, Escape = 27, Left = 37, Right = 39, Delete = 46 };

class KeyStateQuery {
  public:
    virtual ~KeyStateQuery() = default;
    virtual bool isKeyReported(VirtualKey key) = 0;
};

}  // namespace vantoro
