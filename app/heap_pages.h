#pragma once
// Large list files make the program's start-up a matter of page faults: 100,000 entries are 100,000
// small heap blocks, and on first touch every 4 KiB page of them costs a fault. The C library backs
// its heap with transparent huge pages when asked through its tunables, which it reads only when a
// process starts; so the program asks by starting itself once more with the tunable set.

namespace vantoro {

// Called first thing in main. Replaces the process by the same program with huge pages asked for,
// unless they were asked for already; if that cannot be done, returns and the program runs as it
// is.
void restartWithHugeHeapPages(char** argv);

}  // namespace vantoro
