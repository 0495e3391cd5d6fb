#pragma once
// A long sequence of small numbers held as runs, each of one value or of two values in turn: the
// shape rows of one grey take when dithered (view/core/one_grey_dither.h). Reading, comparing and
// appending cost by the runs, not by the values.

#include <cstdint>
#include <vector>

namespace vantoro {

class ValueRuns {
  public:
    // `length` values: first, second, first, ... (one value when the two are equal).
    struct Run {
        int length;
        int16_t first;
        int16_t second;
        int16_t at(int i) const { return i % 2 == 0 ? first : second; }
    };

    int size() const { return size_; }
    const std::vector<Run>& runs() const { return runs_; }

    void push(int16_t value);
    // `count` values: first, second, first, ...
    void pushAlternating(int16_t first, int16_t second, int count);
    // Values [from, from + count) of `other`.
    void pushFrom(const ValueRuns& other, int from, int count);
    void clear();

    int16_t at(int index) const;
    // The values last to first.
    ValueRuns reversed() const;
    // Every value, in order, into `out`.
    template <class T>
    void expandInto(T* out) const {
        for (const Run& run : runs_)
            for (int i = 0; i < run.length; ++i) *out++ = static_cast<T>(run.at(i));
    }

    bool operator==(const ValueRuns& other) const;

  private:
    std::vector<Run> runs_;
    int size_ = 0;
};

// Whether values [fromA, fromA + count) of `a` are values [fromB, fromB + count) of `b`.
bool sameValues(const ValueRuns& a, int fromA, const ValueRuns& b, int fromB, int count);

}  // namespace vantoro
