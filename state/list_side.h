#pragma once
// The two sides of the main window and what each stands for in the stored state: the unviewed side
// holds the photos not seen yet, the viewed side the photos seen. Each side has its list and the
// list file that list is saved to; the window gives each its list box, option and counter.

#include "state/form_state.h"
#include "state/photo_list.h"

namespace vantoro {

enum class ListSide { Unviewed, Viewed };

inline PhotoList& listOf(FormState& state, ListSide side) {
    return side == ListSide::Unviewed ? state.UnviewedList : state.ViewedList;
}

inline const PhotoList& listOf(const FormState& state, ListSide side) {
    return side == ListSide::Unviewed ? state.UnviewedList : state.ViewedList;
}

inline const char* listFileOf(ListSide side) {
    return side == ListSide::Unviewed ? kUnviewedListFile : kViewedListFile;
}

}  // namespace vantoro
