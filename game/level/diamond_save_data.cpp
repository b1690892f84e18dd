#include "game/level/diamond_save_data.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <exception>
#include <stdexcept>
#include <unordered_map>
#include <cstring>
#include <nlohmann/json.hpp>
// The parser's plain loops, not its 16-byte scans: the record's strings are short member names
// and its tokens have no space between them, where the scans only add set-up work per string.
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <utility>

#include "engine/core/log.h"

namespace facet {

// ---------------------------------------------------------------------------------------------
// PixelSet

void PixelSet::Insert(int pixel) {
  if (pixel >= 0 && pixel < kDenseLimit) {
    const size_t word = static_cast<size_t>(pixel) >> 6;
    if (word >= bits_.size()) {
      const size_t maxWords = static_cast<size_t>(kDenseLimit) / 64;
      bits_.resize(std::min(maxWords, std::max(word + 1, bits_.size() * 2)), 0);
    }
    const uint64_t mask = uint64_t{1} << (pixel & 63);
    if ((bits_[word] & mask) == 0) {
      bits_[word] |= mask;
      ++size_;
    }
    return;
  }
  if (sparse_.insert(pixel).second) ++size_;
}

bool PixelSet::Contains(int pixel) const {
  if (pixel >= 0 && pixel < kDenseLimit) {
    const size_t word = static_cast<size_t>(pixel) >> 6;
    return word < bits_.size() && (bits_[word] & (uint64_t{1} << (pixel & 63))) != 0;
  }
  return sparse_.count(pixel) != 0;
}

void PixelSet::Clear() {
  bits_.clear();
  sparse_.clear();
  size_ = 0;
}

// ---------------------------------------------------------------------------------------------
// PixelIndexList

void PixelIndexList::Grow(size_t needed) {
  const size_t capacity = std::max<size_t>(needed, size_t{capacity_} * 2);
  if (capacity > UINT32_MAX) throw std::length_error("PixelIndexList too long");
  int* heap = new int[capacity];
  if (size_) std::memcpy(heap, data(), size_t{size_} * sizeof(int));
  Release();
  heap_ = heap;
  capacity_ = static_cast<uint32_t>(capacity);
}

// ---------------------------------------------------------------------------------------------
// DiamondLevelState

DiamondLevelState::DiamondLevelState(std::string id) : levelID(std::move(id)) {}

void DiamondLevelState::SetLevelDimensions(int w, int h, int sw, int sh) {
  width = w;
  height = h;
  sectionWidth = sw;
  sectionHeight = sh;
}

void DiamondLevelState::AddPixelToOrder(PixelIndexList index) {
  pixelOrder.push_back(PixelOrderEntry{std::move(index)});
}

void DiamondLevelState::SetSectionCompleted(int sectionID) {
  if (!IsSectionCompleted(sectionID)) sectionsCompleted.push_back(sectionID);
}

bool DiamondLevelState::IsSectionCompleted(int sectionID) const {
  return std::find(sectionsCompleted.begin(), sectionsCompleted.end(), sectionID) != sectionsCompleted.end();
}

void DiamondLevelState::SetCompleted(bool value) {
  engine::log::Info("Setting level completed: " + levelID);
  previouslyCompleted = true;
  completed = value;
}

void DiamondLevelState::ResetProgress() {
  completed = false;
  sectionsCompleted.clear();
  pixelOrder.clear();
  // The placements are gone, so the cache of them goes too: ContainsPixel keeps answering
  // whether a pixel occurs in the (now empty) pixel order.
  allPixels.Clear();
  cachedEntries_ = 0;
  cachedInLastEntry_ = 0;
}

std::vector<int> DiamondLevelState::GetAllPixels() const {
  size_t total = 0;
  for (const PixelOrderEntry& e : pixelOrder) total += e.entries.size();
  std::vector<int> all;
  all.reserve(total);
  for (const PixelOrderEntry& e : pixelOrder) all.insert(all.end(), e.entries.begin(), e.entries.end());
  return all;
}

void DiamondLevelState::SyncPixelCache() {
  if (pixelOrder.size() < cachedEntries_) {
    // pixelOrder was shortened from outside: rebuild from what is there now.
    allPixels.Clear();
    cachedEntries_ = 0;
    cachedInLastEntry_ = 0;
  }
  if (cachedEntries_ > 0) {
    const PixelIndexList& last = pixelOrder[cachedEntries_ - 1].entries;
    for (size_t i = cachedInLastEntry_; i < last.size(); ++i) allPixels.Insert(last[i]);
    cachedInLastEntry_ = std::max(cachedInLastEntry_, last.size());
  }
  for (; cachedEntries_ < pixelOrder.size(); ++cachedEntries_) {
    const PixelIndexList& e = pixelOrder[cachedEntries_].entries;
    for (int p : e) allPixels.Insert(p);
    cachedInLastEntry_ = e.size();
  }
}

bool DiamondLevelState::ContainsPixel(int pixel) {
  SyncPixelCache();
  return allPixels.Contains(pixel);
}

// ---------------------------------------------------------------------------------------------
// DiamondSaveData

DiamondLevelState& DiamondSaveData::GetStateFor(std::string_view id) {
  for (DiamondLevelState& s : levelStates) {
    if (s.levelID == id) return s;
  }
  AddLevelState(DiamondLevelState(std::string(id)));
  return levelStates.back();
}

void DiamondSaveData::AddLevelState(DiamondLevelState state) { levelStates.push_back(std::move(state)); }

void DiamondSaveData::AddUnlockedGroup(int group) { unlockedGroups.push_back(group); }

std::vector<std::string> DiamondSaveData::KeepOneStatePerLevel() {
  std::vector<std::string> repeated;
  std::unordered_map<std::string_view, size_t> firstOf;
  firstOf.reserve(levelStates.size());
  for (size_t i = 0; i < levelStates.size(); ++i) firstOf.try_emplace(levelStates[i].levelID, i);
  if (firstOf.size() == levelStates.size()) return repeated;

  auto placed = [](const DiamondLevelState& s) {
    size_t n = 0;
    for (const PixelOrderEntry& e : s.pixelOrder) n += e.entries.size();
    return n;
  };
  std::vector<bool> drop(levelStates.size(), false);
  for (size_t i = 0; i < levelStates.size(); ++i) {
    const size_t first = firstOf.at(levelStates[i].levelID);
    if (first == i) continue;
    DiamondLevelState& kept = levelStates[first];
    DiamondLevelState& other = levelStates[i];
    if (std::find(repeated.begin(), repeated.end(), kept.levelID) == repeated.end()) repeated.push_back(kept.levelID);
    const bool otherAhead = placed(other) > placed(kept) || (placed(other) == placed(kept) && other.completed && !kept.completed);
    const bool unlocked = kept.unlocked || other.unlocked;
    const bool previously = kept.previouslyCompleted || other.previouslyCompleted;
    if (otherAhead) std::swap(kept, other);
    kept.unlocked = unlocked;
    kept.previouslyCompleted = previously;
    drop[i] = true;
  }
  std::deque<DiamondLevelState> states;
  for (size_t i = 0; i < levelStates.size(); ++i) {
    if (!drop[i]) states.push_back(std::move(levelStates[i]));
  }
  levelStates = std::move(states);
  return repeated;
}

namespace {

// Two sinks for the one writer below: Counter measures the text, Writer fills a buffer of exactly
// that size. Sharing the code keeps the two in step, and a save (tens of thousands of placements,
// written whole every time) makes no oversized buffer.
class Counter {
 public:
  void Raw(std::string_view text) { size_ += text.size(); }
  void Char(char) { ++size_; }
  void Int(int value) {
    unsigned magnitude = static_cast<unsigned>(value);
    if (value < 0) {
      ++size_;
      magnitude = 0u - magnitude;
    }
    size_ += 1 + (magnitude >= 10u) + (magnitude >= 100u) + (magnitude >= 1000u) + (magnitude >= 10000u) +
             (magnitude >= 100000u) + (magnitude >= 1000000u) + (magnitude >= 10000000u) +
             (magnitude >= 100000000u) + (magnitude >= 1000000000u);
  }
  void Bool(bool value) { size_ += value ? 4 : 5; }
  template <class List>
  void IntArray(const List& values) {
    size_ += 2 + (values.size() ? values.size() - 1 : 0);
    for (int v : values) Int(v);
  }
  size_t size() const { return size_; }

 private:
  size_t size_ = 0;
};

class Writer {
 public:
  explicit Writer(char* out) : p_(out) {}

  void Raw(std::string_view text) {
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
  }
  void Char(char c) { *p_++ = c; }
  void Int(int value) { p_ = std::to_chars(p_, p_ + 11, value).ptr; }
  void Bool(bool value) { Raw(value ? std::string_view("true") : std::string_view("false")); }
  template <class List>
  void IntArray(const List& values) {
    Char('[');
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) Char(',');
      Int(values[i]);
    }
    Char(']');
  }
  char* end() const { return p_; }

 private:
  char* p_;
};

// The library's string escaping; text that is not valid UTF-8 is written with replacement
// characters rather than failing.
std::string EscapedString(const std::string& value) {
  return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The stored form: compact, members in declaration order. `ids` are the escaped level ids.
template <class Sink>
void WriteRecord(const DiamondSaveData& data, const std::vector<std::string>& ids, Sink& w) {
  w.Raw("{\"levelStates\":[");
  for (size_t n = 0; n < data.levelStates.size(); ++n) {
    const DiamondLevelState& s = data.levelStates[n];
    if (n) w.Char(',');
    w.Raw("{\"levelID\":");
    w.Raw(ids[n]);
    w.Raw(",\"sectionsCompleted\":");
    w.IntArray(s.sectionsCompleted);
    w.Raw(",\"completed\":");
    w.Bool(s.completed);
    w.Raw(",\"previouslyCompleted\":");
    w.Bool(s.previouslyCompleted);
    w.Raw(",\"width\":");
    w.Int(s.width);
    w.Raw(",\"height\":");
    w.Int(s.height);
    w.Raw(",\"sectionWidth\":");
    w.Int(s.sectionWidth);
    w.Raw(",\"sectionHeight\":");
    w.Int(s.sectionHeight);
    w.Raw(",\"unlocked\":");
    w.Bool(s.unlocked);
    w.Raw(",\"pixelOrder\":[");
    for (size_t i = 0; i < s.pixelOrder.size(); ++i) {
      if (i) w.Char(',');
      w.Raw("{\"entries\":");
      w.IntArray(s.pixelOrder[i].entries);
      w.Char('}');
    }
    w.Raw("]}");
  }
  w.Raw("],\"unlockedGroups\":");
  w.IntArray(data.unlockedGroups);
  w.Char('}');
}

std::vector<std::string> EscapedIds(const DiamondSaveData& data) {
  std::vector<std::string> ids;
  ids.reserve(data.levelStates.size());
  for (const DiamondLevelState& s : data.levelStates) ids.push_back(EscapedString(s.levelID));
  return ids;
}

}  // namespace

void DiamondSaveData::AppendSaveString(std::string& out) const {
  const std::vector<std::string> ids = EscapedIds(*this);
  Counter counter;
  WriteRecord(*this, ids, counter);
  const size_t start = out.size();
  out.resize(start + counter.size());
  Writer writer(out.data() + start);
  WriteRecord(*this, ids, writer);
  // The two passes share the code above, so the text fills the buffer exactly.
  out.resize(static_cast<size_t>(writer.end() - out.data()));
}

std::string DiamondSaveData::ToSaveString() const {
  std::string text;
  AppendSaveString(text);
  return text;
}

size_t DiamondSaveData::SaveStringSize() const {
  Counter counter;
  WriteRecord(*this, EscapedIds(*this), counter);
  return counter.size();
}

namespace {

constexpr std::string_view kLevelStates = "levelStates", kUnlockedGroups = "unlockedGroups", kLevelID = "levelID",
                           kSectionsCompleted = "sectionsCompleted", kCompleted = "completed",
                           kPreviouslyCompleted = "previouslyCompleted", kWidth = "width", kHeight = "height",
                           kSectionWidth = "sectionWidth", kSectionHeight = "sectionHeight", kUnlocked = "unlocked",
                           kPixelOrder = "pixelOrder", kEntries = "entries";

// Member names are compared with constant lengths, which the compiler turns into a few loads.
inline bool Same(std::string_view name, std::string_view known) {
  return name.size() == known.size() && std::memcmp(name.data(), known.data(), known.size()) == 0;
}

// Whether `text` is valid UTF-8, by the library's own check (it refuses to write anything else).
bool IsUtf8(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) {
      try {
        (void)nlohmann::json(text).dump();
        return true;
      } catch (const nlohmann::json::exception&) {
        return false;
      }
    }
  }
  return true;
}

// A cheap count of the placements in a pixel-order array whose text starts at `p`, for reserving
// room: the '{' up to the first "}]", which in the written form is the array's end (a placement is
// `{"entries":[...]}`, so "}]" appears nowhere inside the array). `end` is the text's end, where a
// NUL follows. `stop` is set to where the count stopped. For any other text the count is only a
// hint that may be too small or too large; it is capped at what the remaining text could hold in
// the written form. Blocks are scanned whole with byte-wide counters (a block of 240 bytes holds at
// most 240 braces), which the compiler turns into 16-byte compares.
size_t CountPixelOrderEntries(const char* p, const char* end, const char** stop) {
  *stop = p;
  if (p >= end || *p == ']') return 0;
  constexpr size_t kShortestEntry = 14;  // {"entries":[]}
  const size_t cap = static_cast<size_t>(end - p) / kShortestEntry + 1;
  constexpr size_t kBlock = 240;
  size_t count = 0;
  while (p < end) {
    const size_t n = std::min(kBlock, static_cast<size_t>(end - p));
    uint8_t braces = 0;
    uint8_t closed = 0;
    for (size_t i = 0; i < n; ++i) {
      braces += p[i] == '{';
      closed |= static_cast<uint8_t>(p[i] == '}') & static_cast<uint8_t>(p[i + 1] == ']');
    }
    if (!closed) {
      count += braces;
      p += n;
      continue;
    }
    size_t i = 0;
    for (; !(p[i] == '}' && p[i + 1] == ']'); ++i) count += p[i] == '{';
    p += i;
    break;
  }
  *stop = p;
  return std::min(count, cap);
}

// Reads the stored form straight into a record, event by event, without building a document
// (nesting is bounded by kMaxDepth). Every value is checked against the slot it fills; values of
// unknown members are skipped. `slot_` always says what the next value fills, so the events that
// make up the bulk of a record (the placements) each take one comparison to place.
class SaveReader {
 public:
  /// `stream` is the parser's input (for the reservation hint); `end` is the text's end.
  SaveReader(DiamondSaveData* out, const rapidjson::InsituStringStream* stream, const char* end)
      : out_(out), stream_(stream), end_(end), counted_(stream->src_) {}

  std::string error;
  /// Whether every member of the record appeared, once, in the stored order, with nothing else and
  /// no level id that the writer would escape. Such a text is the written form of its record when
  /// it is also exactly as long (see FromSaveStringInPlace).
  bool inWrittenOrder = true;

  bool Null() { return Scalar("null"); }
  bool Bool(bool value) {
    switch (slot_) {
      case Slot::Skip: return true;
      case Slot::Completed: state_->completed = value; return true;
      case Slot::PreviouslyCompleted: state_->previouslyCompleted = value; return true;
      case Slot::Unlocked: state_->unlocked = value; return true;
      default: return Fail("a boolean");
    }
  }
  // The parser gives non-negative integers to Uint and negative ones to Int.
  bool Uint(unsigned value) {
    if (slot_ == Slot::PixelElement && value <= static_cast<unsigned>(INT_MAX)) {
      pixels_->push_back(static_cast<int>(value));
      return true;
    }
    return Integer(value <= static_cast<unsigned>(INT_MAX), static_cast<int>(value));
  }
  bool Int(int value) { return Integer(true, value); }
  bool Int64(int64_t value) { return Integer(value >= INT_MIN && value <= INT_MAX, static_cast<int>(value)); }
  bool Uint64(uint64_t value) { return Integer(value <= static_cast<uint64_t>(INT_MAX), static_cast<int>(value)); }
  bool Double(double) { return Scalar("a fractional or huge number"); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Fail("a number"); }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    switch (slot_) {
      case Slot::Skip: return true;
      case Slot::LevelID:
        state_->levelID.assign(text, length);
        for (rapidjson::SizeType i = 0; i < length; ++i) {
          const unsigned char c = static_cast<unsigned char>(text[i]);
          if (c < 0x20 || c == '"' || c == '\\') inWrittenOrder = false;
        }
        return IsUtf8(state_->levelID) ? true : Fail("text that is not valid UTF-8");
      default: return Fail("a string");
    }
  }

  bool StartObject() {
    if (!DepthOk()) return false;
    switch (slot_) {
      case Slot::EntryElement:
        order_->emplace_back();
        return Push(Frame::Entry);
      case Slot::Top: return Push(Frame::Root);
      case Slot::Skip: return Push(Frame::Skip);
      case Slot::StateElement:
        state_ = &out_->levelStates.emplace_back();
        return Push(Frame::State);
      default: return Fail("an object");
    }
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    FrameInfo& top = Top();
    const uint32_t index = top.keys++;
    const std::string_view name(text, length);
    if (top.kind == Frame::Entry) {
      if (Same(name, kEntries)) {
        slot_ = Slot::Entries;
        memberName_ = kEntries;
        if (index != 0) inWrittenOrder = false;
      } else {
        slot_ = Slot::Skip;
        inWrittenOrder = false;
      }
      return true;
    }
    slot_ = Slot::Skip;
    switch (top.kind) {
      case Frame::Root:
        if (Same(name, kLevelStates)) slot_ = Slot::LevelStates, memberName_ = kLevelStates;
        else if (Same(name, kUnlockedGroups)) slot_ = Slot::UnlockedGroups, memberName_ = kUnlockedGroups;
        break;
      case Frame::State:
        if (Same(name, kLevelID)) slot_ = Slot::LevelID, memberName_ = kLevelID;
        else if (Same(name, kSectionsCompleted)) slot_ = Slot::SectionsCompleted, memberName_ = kSectionsCompleted;
        else if (Same(name, kCompleted)) slot_ = Slot::Completed, memberName_ = kCompleted;
        else if (Same(name, kPreviouslyCompleted)) slot_ = Slot::PreviouslyCompleted, memberName_ = kPreviouslyCompleted;
        else if (Same(name, kWidth)) slot_ = Slot::Width, memberName_ = kWidth;
        else if (Same(name, kHeight)) slot_ = Slot::Height, memberName_ = kHeight;
        else if (Same(name, kSectionWidth)) slot_ = Slot::SectionWidth, memberName_ = kSectionWidth;
        else if (Same(name, kSectionHeight)) slot_ = Slot::SectionHeight, memberName_ = kSectionHeight;
        else if (Same(name, kUnlocked)) slot_ = Slot::Unlocked, memberName_ = kUnlocked;
        else if (Same(name, kPixelOrder)) slot_ = Slot::PixelOrder, memberName_ = kPixelOrder;
        break;
      default: break;
    }
    if (slot_ != WrittenMember(top.kind, index)) inWrittenOrder = false;
    return true;
  }
  bool EndObject(rapidjson::SizeType members) {
    if (members != WrittenMemberCount(Top().kind)) inWrittenOrder = false;
    return Pop();
  }

  bool StartArray() {
    if (!DepthOk()) return false;
    switch (slot_) {
      case Slot::Entries:
        pixels_ = &order_->back().entries;
        pixels_->clear();
        return Push(Frame::Pixels);
      case Slot::Skip: return Push(Frame::Skip);
      case Slot::LevelStates:
        out_->levelStates.clear();
        return Push(Frame::States);
      case Slot::UnlockedGroups: return PushInts(&out_->unlockedGroups);
      case Slot::SectionsCompleted: return PushInts(&state_->sectionsCompleted);
      case Slot::PixelOrder:
        order_ = &state_->pixelOrder;
        order_->clear();
        // One reservation instead of a chain of ever larger copies of a long order. Text that an
        // earlier count went over is not counted again, so counting stays linear in the text
        // whatever it holds (such text is not in the written form anyway).
        if (stream_->src_ >= counted_) {
          order_->reserve(CountPixelOrderEntries(stream_->src_, end_, &counted_));
        }
        return Push(Frame::Order);
      default: return Fail("an array");
    }
  }
  bool EndArray(rapidjson::SizeType) { return Pop(); }

 private:
  enum class Frame : uint8_t { Root, States, State, Order, Entry, Ints, Pixels, Skip };
  // What the next value fills.
  enum class Slot : uint8_t {
    Top, Skip, LevelStates, UnlockedGroups, LevelID, SectionsCompleted, Completed, PreviouslyCompleted,
    Width, Height, SectionWidth, SectionHeight, Unlocked, PixelOrder, Entries, StateElement, EntryElement,
    IntElement, PixelElement
  };
  struct FrameInfo {
    Frame kind;
    uint32_t keys;  // members read so far (objects)
  };

  // The members of each object as the writer puts them.
  static constexpr Slot kRootMembers[] = {Slot::LevelStates, Slot::UnlockedGroups};
  static constexpr Slot kStateMembers[] = {Slot::LevelID,      Slot::SectionsCompleted, Slot::Completed,
                                           Slot::PreviouslyCompleted, Slot::Width,   Slot::Height,
                                           Slot::SectionWidth, Slot::SectionHeight,     Slot::Unlocked,
                                           Slot::PixelOrder};
  static Slot WrittenMember(Frame kind, uint32_t index) {
    switch (kind) {
      case Frame::Root: return index < std::size(kRootMembers) ? kRootMembers[index] : Slot::Skip;
      case Frame::State: return index < std::size(kStateMembers) ? kStateMembers[index] : Slot::Skip;
      case Frame::Entry: return index == 0 ? Slot::Entries : Slot::Skip;
      default: return Slot::Skip;
    }
  }
  static rapidjson::SizeType WrittenMemberCount(Frame kind) {
    switch (kind) {
      case Frame::Root: return std::size(kRootMembers);
      case Frame::State: return std::size(kStateMembers);
      case Frame::Entry: return 1;
      default: return 0;
    }
  }
  // What the values of an open array fill; objects set the slot with each member name.
  static Slot ElementSlot(Frame kind) {
    switch (kind) {
      case Frame::States: return Slot::StateElement;
      case Frame::Order: return Slot::EntryElement;
      case Frame::Ints: return Slot::IntElement;
      case Frame::Pixels: return Slot::PixelElement;
      default: return Slot::Skip;
    }
  }

  bool Integer(bool inRange, int value) {
    int* field = nullptr;
    switch (slot_) {
      case Slot::Skip: return true;
      case Slot::PixelElement:
        if (!inRange) return Fail("a number outside the integer range");
        pixels_->push_back(value);
        return true;
      case Slot::IntElement:
        if (!inRange) return Fail("a number outside the integer range");
        ints_->push_back(value);
        return true;
      case Slot::Width: field = &state_->width; break;
      case Slot::Height: field = &state_->height; break;
      case Slot::SectionWidth: field = &state_->sectionWidth; break;
      case Slot::SectionHeight: field = &state_->sectionHeight; break;
      default: return Fail("a number");
    }
    if (!inRange) return Fail("a number outside the integer range");
    *field = value;
    return true;
  }

  bool Scalar(const char* what) { return slot_ == Slot::Skip ? true : Fail(what); }

  // The failure paths stay out of line, so the handlers inline into the parser's loops.
  [[gnu::cold, gnu::noinline]] bool Fail(std::string_view what) {
    if (depth_ == 0) error = "the text is " + std::string(what) + ", not an object";
    else if (slot_ == Slot::IntElement || slot_ == Slot::PixelElement) error = "an array of numbers holds " + std::string(what);
    else if (slot_ == Slot::StateElement || slot_ == Slot::EntryElement) error = "an array of objects holds " + std::string(what);
    else error = "member \"" + std::string(memberName_) + "\" is " + std::string(what);
    return false;
  }

  FrameInfo& Top() { return stack_[depth_ - 1]; }

  bool DepthOk() { return RAPIDJSON_LIKELY(depth_ < stack_.size()) ? true : TooDeep(); }
  [[gnu::cold, gnu::noinline]] bool TooDeep() {
    error = "nesting deeper than " + std::to_string(DiamondSaveData::kMaxDepth) + " levels";
    return false;
  }
  bool Push(Frame kind) {
    stack_[depth_++] = FrameInfo{kind, 0};
    slot_ = ElementSlot(kind);
    return true;
  }
  bool PushInts(std::vector<int>* target) {
    ints_ = target;
    target->clear();
    return Push(Frame::Ints);
  }
  bool Pop() {
    --depth_;
    // Back in an array, the next value is one of its elements; back in an object, the next
    // event is a member name (or its end), which sets the slot. The parser refuses anything
    // after the top-level value.
    slot_ = depth_ ? ElementSlot(stack_[depth_ - 1].kind) : Slot::Skip;
    return true;
  }

  DiamondSaveData* out_;
  const rapidjson::InsituStringStream* stream_;
  const char* end_;
  const char* counted_;  // where the last count of placements stopped
  // Open arrays and objects, innermost last. StartObject and StartArray refuse to go deeper, which
  // also bounds the parser's own recursion.
  std::array<FrameInfo, DiamondSaveData::kMaxDepth> stack_{};
  size_t depth_ = 0;
  Slot slot_ = Slot::Top;
  // What the open containers fill: the state being read, its pixel order, the placement being
  // read, and the open array of plain ints. Only one of each kind is open at a time.
  DiamondLevelState* state_ = nullptr;
  std::vector<PixelOrderEntry>* order_ = nullptr;
  PixelIndexList* pixels_ = nullptr;
  std::vector<int>* ints_ = nullptr;
  // The member being read: one of the names below (never the parser's own, short-lived text).
  std::string_view memberName_;
};

}  // namespace

std::optional<DiamondSaveData> DiamondSaveData::FromSaveString(std::string_view text, std::string* error) {
  return FromSaveStringInPlace(std::string(text), error);
}

namespace {

// Runs the reader over a NUL-terminated text of `size` bytes; gives the reason when it fails.
template <unsigned kFlags, class Stream>
std::string Read(Stream& stream, size_t size, SaveReader& handler) {
  std::string why;
  try {
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, handler);
    if (result.IsError()) {
      why = !handler.error.empty() && result.Code() == rapidjson::kParseErrorTermination
                ? handler.error
                : std::string(rapidjson::GetParseError_En(result.Code())) + " at offset " + std::to_string(result.Offset());
    } else if (stream.Tell() != size) {
      // The reader stops at a NUL byte as if the text ended there.
      why = "a NUL byte at offset " + std::to_string(stream.Tell());
    }
  } catch (const std::exception& e) {
    why = e.what();
  }
  return why;
}

}  // namespace

std::optional<DiamondSaveData> DiamondSaveData::FromSaveStringInPlace(std::string&& text, std::string* error,
                                                                      bool* sameAsWritten) {
  if (sameAsWritten) *sameAsWritten = false;
  DiamondSaveData data;
  // Parsed in place (the text is consumed): keys and strings are handed over without copies.
  std::string buffer(std::move(text));
  rapidjson::InsituStringStream stream(buffer.data());
  SaveReader handler(&data, &stream, buffer.data() + buffer.size());
  const std::string why = Read<rapidjson::kParseInsituFlag>(stream, buffer.size(), handler);
  if (!why.empty()) {
    if (error) *error = why;
    return std::nullopt;
  }
  // With the members in the written order and no level id that needs escaping, every number,
  // name and id of the text is at least as long as the writer's form of it (integers have one
  // shortest form, an escape is longer than the character it stands for) and any space adds to
  // the length: a text of the written length is then the written text, byte for byte.
  if (sameAsWritten) *sameAsWritten = handler.inWrittenOrder && data.SaveStringSize() == buffer.size();
  return data;
}

}  // namespace facet
