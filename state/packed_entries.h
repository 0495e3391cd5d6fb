#pragma once
// The entries of a list kept back to back in one text buffer, with where each one starts. A list of
// 100,000 photo paths is then two blocks of memory rather than 100,000 small ones, so loading and
// dropping a large list costs few allocations and touches few pages.
//
// Copies share the blocks until one of them changes, so that a list box's own copy of a list, taken
// at every fill, costs neither time nor memory while the list stays as it is.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/large_blocks.h"

namespace vantoro {

class PackedEntries {
  public:
    // Walks the entries in order; each is a view into the buffer, valid until the next change.
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const PackedEntries* entries, size_t index) : entries_(entries), index_(index) {}
        std::string_view operator*() const { return (*entries_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

      private:
        const PackedEntries* entries_ = nullptr;
        size_t index_ = 0;
    };
    using value_type = std::string_view;
    using const_iterator = Iterator;
    using iterator = Iterator;

    PackedEntries() = default;
    explicit PackedEntries(const std::vector<std::string>& strings);

    // The entries that cut finds in text, kept in text's own buffer: cut(text, take) calls take
    // with each entry, a view into text, in order of position. No second buffer is made, so a
    // list file read whole becomes its list without a copy of its bytes.
    template <typename Cut>
    static PackedEntries inPlace(LargeText text, Cut&& cut);

    size_t size() const { return storage_ ? storage_->starts.size() : 0; }
    bool empty() const { return size() == 0; }
    // The bytes of every entry together.
    size_t textSize() const { return storage_ ? storage_->text.size() : 0; }
    // The entry at index, which must be below size().
    std::string_view operator[](size_t index) const {
        const auto& starts = storage_->starts;
        const size_t end = index + 1 < starts.size() ? starts[index + 1] : storage_->text.size();
        return std::string_view(storage_->text).substr(starts[index], end - starts[index]);
    }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    // Room for entries more entries of bytes more bytes in all, so that adding them allocates
    // nothing.
    void reserve(size_t entries, size_t bytes);
    void add(std::string_view entry);
    // Removes the entry at index (below size()); the entries after it move up one place.
    void remove(size_t index);
    // Empties the list and gives its memory back.
    void clear() { storage_.reset(); }

    // Copies of every entry, in order.
    std::vector<std::string> toStrings() const;

    // Whether other is a copy of these entries that neither has changed since: then they share
    // their blocks, which no change reaches (a change makes the changed copy blocks of its own).
    // Equal entries made apart are not copies. What is worked out from entries (a list box's
    // widest entry, say) holds for every copy of them, so whoever keeps it can tell by this.
    bool isCopyOf(const PackedEntries& other) const {
        return storage_ != nullptr && storage_ == other.storage_;
    }

    friend bool operator==(const PackedEntries& a, const PackedEntries& b);
    friend bool operator==(const PackedEntries& packed, const std::vector<std::string>& strings);

  private:
    struct Storage {
        LargeText text;  // every entry's bytes, one after another
        // Where each entry begins in text: 32 bits, as a list of more than 4 GiB of paths is
        // out of reach anyway, and half the memory of a list's starts is half their page faults.
        std::vector<uint32_t, LargeBlockAllocator<uint32_t>> starts;
    };
    // The storage, made this object's alone first if it is shared.
    Storage& own();

    std::shared_ptr<Storage> storage_;  // none while empty
};

template <typename Cut>
PackedEntries PackedEntries::inPlace(LargeText text, Cut&& cut) {
    auto storage = std::make_shared<Storage>();
    // Room for an entry per 48 bytes: a photo's full path is rarely shorter, and a list of shorter
    // ones only grows the starts a time or two. Counting the lines first would cost another pass
    // over the text, a fifth of the whole read.
    storage->starts.reserve(text.size() / 48 + 1);
    size_t kept = 0;
    cut(std::string_view(text), [&](std::string_view entry) {
        // Entries come in order of position and none starts before the bytes kept so far end,
        // so moving an entry down never overwrites one still to come.
        storage->starts.push_back(static_cast<uint32_t>(kept));
        std::memmove(text.data() + kept, entry.data(), entry.size());
        kept += entry.size();
    });
    text.resize(kept);
    storage->text = std::move(text);
    PackedEntries entries;
    if (!storage->starts.empty()) entries.storage_ = std::move(storage);
    return entries;
}

}  // namespace vantoro
