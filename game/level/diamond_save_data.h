#pragma once
// The saved progress record: one DiamondLevelState per level the game has touched, plus the level
// groups unlocked with a rewarded video. The record is stored as compact JSON (DiamondData "LS").
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace facet {

/// A list of ints with the interface of std::vector<int> that the game uses, keeping up to kInline
/// values in place: most placements fill 1 to 4 tiles, and a record of tens of thousands of
/// placements then loads without one heap allocation per placement. Longer lists (a bomb blast)
/// move to the heap. Same size as a std::vector<int>.
class PixelIndexList {
 public:
  using value_type = int;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = int&;
  using const_reference = const int&;
  using pointer = int*;
  using const_pointer = const int*;
  using iterator = int*;
  using const_iterator = const int*;

  static constexpr size_t kInline = 4;

  PixelIndexList() noexcept {}
  PixelIndexList(std::initializer_list<int> values) { assign(values.begin(), values.end()); }
  PixelIndexList(const std::vector<int>& values) { assign(values.data(), values.data() + values.size()); }
  PixelIndexList(const int* first, const int* last) { assign(first, last); }
  PixelIndexList(const PixelIndexList& other) { assign(other.begin(), other.end()); }
  PixelIndexList(PixelIndexList&& other) noexcept { Steal(other); }
  PixelIndexList& operator=(const PixelIndexList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  PixelIndexList& operator=(PixelIndexList&& other) noexcept {
    if (this != &other) {
      Release();
      Steal(other);
    }
    return *this;
  }
  PixelIndexList& operator=(std::initializer_list<int> values) {
    assign(values.begin(), values.end());
    return *this;
  }
  ~PixelIndexList() { Release(); }

  /// A copy as a std::vector<int>, for code that wants one.
  operator std::vector<int>() const { return std::vector<int>(begin(), end()); }

  int* data() noexcept { return OnHeap() ? heap_ : inline_; }
  const int* data() const noexcept { return OnHeap() ? heap_ : inline_; }
  size_t size() const noexcept { return size_; }
  size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }

  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + size_; }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + size_; }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }

  int& operator[](size_t i) noexcept { return data()[i]; }
  const int& operator[](size_t i) const noexcept { return data()[i]; }
  int& front() noexcept { return data()[0]; }
  const int& front() const noexcept { return data()[0]; }
  int& back() noexcept { return data()[size_ - 1]; }
  const int& back() const noexcept { return data()[size_ - 1]; }

  void push_back(int value) {
    if (size_ == capacity_) Grow(size_ + 1);
    data()[size_++] = value;
  }
  int& emplace_back(int value) {
    push_back(value);
    return back();
  }
  void pop_back() noexcept { --size_; }
  void clear() noexcept { size_ = 0; }
  void reserve(size_t n) {
    if (n > capacity_) Grow(n);
  }
  void resize(size_t n, int value = 0) {
    reserve(n);
    for (size_t i = size_; i < n; ++i) data()[i] = value;
    size_ = static_cast<uint32_t>(n);
  }
  void assign(const int* first, const int* last) {
    const size_t n = static_cast<size_t>(last - first);
    clear();
    reserve(n);
    if (n) std::memmove(data(), first, n * sizeof(int));
    size_ = static_cast<uint32_t>(n);
  }

  friend bool operator==(const PixelIndexList& a, const PixelIndexList& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  bool OnHeap() const noexcept { return capacity_ > kInline; }
  void Grow(size_t needed);
  void Release() noexcept {
    if (OnHeap()) delete[] heap_;
  }
  void Steal(PixelIndexList& other) noexcept {
    size_ = other.size_;
    capacity_ = other.capacity_;
    if (other.OnHeap()) heap_ = other.heap_;
    else std::memcpy(inline_, other.inline_, sizeof(inline_));
    other.size_ = 0;
    other.capacity_ = kInline;
  }

  union {
    int inline_[kInline] = {};
    int* heap_;
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
};

/// The pixel indices (x + y * W, y from the top) filled by one placement action, in fill order.
struct PixelOrderEntry {
  PixelIndexList entries;

  friend bool operator==(const PixelOrderEntry&, const PixelOrderEntry&) = default;
};

/// A set of pixel indices. Indices in [0, kDenseLimit) live in a bit set that grows as needed;
/// anything else (negative or huge indices from a damaged save) goes to a hash set, so lookups over
/// a whole picture stay cheap and odd values never allocate a huge bit set.
class PixelSet {
 public:
  static constexpr int kDenseLimit = 1 << 24;

  void Insert(int pixel);
  bool Contains(int pixel) const;
  void Clear();
  bool Empty() const { return size_ == 0; }
  size_t Size() const { return size_; }

 private:
  std::vector<uint64_t> bits_;
  std::unordered_set<int> sparse_;
  size_t size_ = 0;
};

class DiamondLevelState {
 public:
  DiamondLevelState() = default;
  /// A state for `levelID` with empty lists, flags false and sizes 0.
  explicit DiamondLevelState(std::string levelID);

  // Saved fields, in the order they are written.
  std::string levelID;
  /// Ids of the sections finished in the current run (pixel index of a section's first tile).
  std::vector<int> sectionsCompleted;
  bool completed = false;
  /// The level was finished at least once; never cleared.
  bool previouslyCompleted = false;
  int width = 0;          ///< sections across the picture (0 until first laid out)
  int height = 0;         ///< sections down the picture
  int sectionWidth = 0;   ///< section width in pixels
  int sectionHeight = 0;  ///< section height in pixels
  bool unlocked = false;  ///< the rewarded-video lock was lifted
  std::vector<PixelOrderEntry> pixelOrder;

  /// Cache of the pixel indices in pixelOrder (not saved); filled by ContainsPixel.
  PixelSet allPixels;

  void SetLevelDimensions(int width, int height, int sectionWidth, int sectionHeight);
  /// Appends one placement: the pixel indices it filled.
  void AddPixelToOrder(PixelIndexList index);
  /// Appends `sectionID` to sectionsCompleted unless it is already there.
  void SetSectionCompleted(int sectionID);
  bool IsSectionCompleted(int sectionID) const;
  /// Logs "Setting level completed: <levelID>", sets previouslyCompleted and `completed`.
  void SetCompleted(bool completed);
  /// Starts a new run: completed false, no sections, no placements. previouslyCompleted, unlocked
  /// and the sizes stay.
  void ResetProgress();
  /// Every placed pixel index, placement after placement, in order.
  std::vector<int> GetAllPixels() const;
  /// Whether `pixel` occurs in any placement. Brings the allPixels cache up to date first.
  bool ContainsPixel(int pixel);

 private:
  void SyncPixelCache();
  // How much of pixelOrder the cache holds: whole entries, and the ints of the last entry taken
  // (so that ints appended to that entry later are still picked up).
  size_t cachedEntries_ = 0;
  size_t cachedInLastEntry_ = 0;
};

class DiamondSaveData {
 public:
  /// States in the order they were created. A deque, so references handed out by GetStateFor stay
  /// valid while more states are appended.
  std::deque<DiamondLevelState> levelStates;
  /// Groups unlocked with a rewarded video, in the order unlocked (repeats kept).
  std::vector<int> unlockedGroups;

  /// The first state whose levelID equals `levelID`; appends a new one when there is none.
  DiamondLevelState& GetStateFor(std::string_view levelID);
  void AddLevelState(DiamondLevelState state);
  /// Keeps one state per level id (a damaged or crafted record can hold several, and the first
  /// would hide the others for good): of each set of states with the same id, the one with the
  /// most placed pixels (then a finished one, then the first) stays in the first one's place,
  /// with the lifted video lock and the earlier completion of the others. Returns the ids that
  /// had more than one state.
  std::vector<std::string> KeepOneStatePerLevel();
  void AddUnlockedGroup(int group);

  /// The record as compact JSON, members in declaration order (the stored form).
  std::string ToSaveString() const;
  /// Appends the same text to `out` (one allocation of the exact size).
  void AppendSaveString(std::string& out) const;
  /// The length of ToSaveString(), without writing it.
  size_t SaveStringSize() const;

  /// Reads a record from its stored form. Missing members keep their defaults and unknown members
  /// are ignored; anything else that does not fit the record (not JSON, a member of the wrong type,
  /// a number outside the int range, nesting deeper than kMaxDepth) gives no record and sets
  /// `error` to the reason.
  static std::optional<DiamondSaveData> FromSaveString(std::string_view text, std::string* error = nullptr);
  /// The same, parsing the given text in place (it is consumed, which spares a copy).
  /// `sameAsWritten`, when given, is set to whether the text was byte for byte what
  /// ToSaveString() gives for the record read (so that the stored text can stand in for it).
  static std::optional<DiamondSaveData> FromSaveStringInPlace(std::string&& text, std::string* error = nullptr,
                                                              bool* sameAsWritten = nullptr);

  /// Deepest nesting of arrays and objects a stored text may have (the record itself needs 6).
  static constexpr int kMaxDepth = 64;
};

}  // namespace facet
