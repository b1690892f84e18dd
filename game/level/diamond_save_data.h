#pragma once
// The saved progress record: one DiamondLevelState per level the game has touched, plus the level
// groups unlocked with a rewarded video. The record is stored as compact JSON (DiamondData "LS").
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace facet {

/// The pixel indices (x + y * W, y from the top) filled by one placement action, in fill order.
struct PixelOrderEntry {
  std::vector<int> entries;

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
  void AddPixelToOrder(std::vector<int> index);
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
  void AddUnlockedGroup(int group);

  /// The record as compact JSON, members in declaration order (the stored form).
  std::string ToSaveString() const;

  /// Reads a record from its stored form. Missing members keep their defaults and unknown members
  /// are ignored; anything else that does not fit the record (not JSON, a member of the wrong type,
  /// a number outside the int range, nesting deeper than kMaxDepth) gives no record and sets
  /// `error` to the reason.
  static std::optional<DiamondSaveData> FromSaveString(std::string_view text, std::string* error = nullptr);
  /// The same, parsing the given text in place (it is consumed, which spares a copy).
  static std::optional<DiamondSaveData> FromSaveStringInPlace(std::string&& text, std::string* error = nullptr);

  /// Deepest nesting of arrays and objects a stored text may have (the record itself needs 6).
  static constexpr int kMaxDepth = 64;
};

}  // namespace facet
