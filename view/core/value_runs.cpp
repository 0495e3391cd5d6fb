/*
 * Builds a sequence greedily as runs and reads it back through a cursor that finds an index by
 * walking the runs from the start. Every append ends in push or pushAlternating, so a new stretch
 * joins the last run where it can, and only the last run can be one value long. Range reads do no
 * bounds checks: callers keep them inside the sequence.
 */
#include "view/core/value_runs.h"

#include <algorithm>

namespace vantoro {

namespace {

// A position in a sequence: the run and the value within it.
struct Cursor {
    const std::vector<ValueRuns::Run>* runs;
    size_t run = 0;
    int offset = 0;

    // With runs of 3 and 4 values, index 5 gives run 1, offset 2.
    Cursor(const ValueRuns& values, int index) : runs(&values.runs()) {
        while (run < runs->size() && index >= (*runs)[run].length) index -= (*runs)[run++].length;
        offset = index;
    }
    const ValueRuns::Run& current() const { return (*runs)[run]; }
    int left() const { return current().length - offset; }
    int16_t value(int ahead) const { return current().at(offset + ahead); }
    // `count` may not exceed left(), as only one run boundary is crossed here.
    void advance(int count) {
        offset += count;
        if (offset == current().length) {
            ++run;
            offset = 0;
        }
    }
};

}  // namespace

void ValueRuns::push(int16_t value) {
    ++size_;
    if (!runs_.empty()) {
        Run& last = runs_.back();
        if (last.length == 1) {
            last.second = value;
            last.length = 2;
            return;
        }
        // at(length) is the value the alternation would give next: after 5, 7, 5 a 7 extends the
        // run and another 5 starts a new one.
        if (last.at(last.length) == value) {
            ++last.length;
            return;
        }
    }
    runs_.push_back({1, value, value});
}

void ValueRuns::pushAlternating(int16_t first, int16_t second, int count) {
    if (count <= 0) return;
    push(first);
    if (count == 1) return;
    push(second);
    if (count == 2) return;
    // The last run now ends in `first, second` and goes on with them, unless `second` began it.
    Run& last = runs_.back();
    if (last.length == 1) {
        // Appending 5, 7, 5, 7 to the run 5, 5 makes that run 5, 5, 5, and the new one becomes 7,
        // 5, 7.
        last = {count - 1, second, first};
    } else {
        last.length += count - 2;
    }
    size_ += count - 2;
}

void ValueRuns::pushFrom(const ValueRuns& other, int from, int count) {
    Cursor at(other, from);
    while (count > 0) {
        const int n = std::min(count, at.left());
        pushAlternating(at.value(0), at.value(n > 1 ? 1 : 0), n);
        at.advance(n);
        count -= n;
    }
}

void ValueRuns::clear() {
    runs_.clear();
    size_ = 0;
}

int16_t ValueRuns::at(int index) const {
    return Cursor(*this, index).value(0);
}

ValueRuns ValueRuns::reversed() const {
    ValueRuns out;
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {
        const int last = run->length - 1;
        // at(last + 1) equals the value before the last by parity, and also holds for a run of
        // one.
        out.pushAlternating(run->at(last), run->at(last + 1), run->length);
    }
    return out;
}

bool ValueRuns::operator==(const ValueRuns& other) const {
    // The size check comes first, since sameValues would read past the end of a shorter sequence.
    return size_ == other.size_ && sameValues(*this, 0, other, 0, size_);
}

bool sameValues(const ValueRuns& a, int fromA, const ValueRuns& b, int fromB, int count) {
    if (count <= 0) return true;
    Cursor x(a, fromA), y(b, fromB);
    while (count > 0) {
        // Both runs go in turn over two values: the first two of a stretch decide it.
        const int n = std::min({count, x.left(), y.left()});
        if (x.value(0) != y.value(0)) return false;
        if (n > 1 && x.value(1) != y.value(1)) return false;
        x.advance(n);
        y.advance(n);
        count -= n;
    }
    return true;
}

}  // namespace vantoro
