#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// Values by lattice point (i, j): one array of slots, looked up by a hash of
// the point and the slots after it, for the many lookups the reader makes of
// a region's grid points. It holds as many slots as twice its values at
// most, so a chain of points that only happens to line up costs no more than
// a compact patch of as many.
namespace dotsmith::scan {

template <typename T>
class LatticeMap {
 public:
  // The value at (i, j), or nullptr.
  T* Find(std::int32_t i, std::int32_t j) {
    if (size_ == 0) return nullptr;
    const std::uint64_t key = Key(i, j);
    for (std::size_t s = Home(key);; s = (s + 1) & mask_) {
      if (slots_[s].key == key) return &slots_[s].value;
      if (slots_[s].key == kEmpty) return nullptr;
    }
  }
  const T* Find(std::int32_t i, std::int32_t j) const { return const_cast<LatticeMap*>(this)->Find(i, j); }
  bool Contains(std::int32_t i, std::int32_t j) const { return Find(i, j) != nullptr; }

  // The value at (i, j), made from T{} when there was none.
  T& operator()(std::int32_t i, std::int32_t j) {
    if (2 * (size_ + 1) > slots_.size()) Rehash(slots_.empty() ? kFirstSlots : 2 * slots_.size());
    const std::uint64_t key = Key(i, j);
    std::size_t s = Home(key);
    for (; slots_[s].key != kEmpty; s = (s + 1) & mask_) {
      if (slots_[s].key == key) return slots_[s].value;
    }
    slots_[s].key = key;
    slots_[s].value = T{};
    ++size_;
    return slots_[s].value;
  }

  std::size_t Size() const { return size_; }

  // Calls visit(i, j, value) for every value, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (Slot& slot : slots_) {
      if (slot.key == kEmpty) continue;
      visit(static_cast<std::int32_t>(slot.key >> 32), static_cast<std::int32_t>(slot.key & 0xffffffffu), slot.value);
    }
  }

 private:
  struct Slot {
    std::uint64_t key;
    T value;
  };
  static constexpr std::size_t kFirstSlots = 16;
  static std::uint64_t Key(std::int32_t i, std::int32_t j) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(i)) << 32) | static_cast<std::uint32_t>(j);
  }
  // No lattice point lies two thousand million points from a region's seed.
  static constexpr std::uint64_t kEmpty = (std::uint64_t{0x80000000u} << 32) | 0x80000000u;

  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
  }
  void Rehash(std::size_t slots) {
    std::vector<Slot> old(slots, Slot{kEmpty, T{}});
    old.swap(slots_);
    mask_ = slots - 1;
    shift_ = 64;
    for (std::size_t n = slots; n > 1; n >>= 1) --shift_;
    size_ = 0;
    for (const Slot& slot : old) {
      if (slot.key == kEmpty) continue;
      std::size_t s = Home(slot.key);
      while (slots_[s].key != kEmpty) s = (s + 1) & mask_;
      slots_[s] = slot;
      ++size_;
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0, mask_ = 0;
  int shift_ = 64;
};

// Values by lattice point within a box of points fixed beforehand, one slot
// each: for a whole region, whose box holds a few times its points at most.
// Points outside the box hold no value.
template <typename T>
class LatticeBox {
 public:
  LatticeBox() = default;
  LatticeBox(std::int32_t minI, std::int32_t maxI, std::int32_t minJ, std::int32_t maxJ)
      : minI_(minI),
        minJ_(minJ),
        columns_(static_cast<std::size_t>(maxI - minI + 1)),
        rows_(static_cast<std::size_t>(maxJ - minJ + 1)),
        values_(columns_ * rows_),
        held_(columns_ * rows_, 0) {}

  const T* Find(std::int32_t i, std::int32_t j) const {
    const std::size_t at = Slot(i, j);
    return at < held_.size() && held_[at] ? &values_[at] : nullptr;
  }
  // Sets the value at (i, j), a point of the box.
  void Set(std::int32_t i, std::int32_t j, const T& value) { At(i, j) = value; }
  // The value at (i, j), a point of the box, held from now on (T{} at first).
  T& At(std::int32_t i, std::int32_t j) {
    const std::size_t at = Slot(i, j);
    held_[at] = 1;
    return values_[at];
  }

 private:
  // The slot of (i, j); past the end for a point outside the box.
  std::size_t Slot(std::int32_t i, std::int32_t j) const {
    const auto c = static_cast<std::size_t>(static_cast<std::int64_t>(i) - minI_);
    const auto r = static_cast<std::size_t>(static_cast<std::int64_t>(j) - minJ_);
    return c < columns_ && r < rows_ ? r * columns_ + c : held_.size();
  }

  std::int32_t minI_ = 0, minJ_ = 0;
  std::size_t columns_ = 0, rows_ = 0;
  std::vector<T> values_;
  std::vector<std::uint8_t> held_;
};

}  // namespace dotsmith::scan
