#include "game/level/diamond_save_data.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <exception>
#include <nlohmann/json.hpp>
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
// DiamondLevelState

DiamondLevelState::DiamondLevelState(std::string id) : levelID(std::move(id)) {}

void DiamondLevelState::SetLevelDimensions(int w, int h, int sw, int sh) {
  width = w;
  height = h;
  sectionWidth = sw;
  sectionHeight = sh;
}

void DiamondLevelState::AddPixelToOrder(std::vector<int> index) {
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
    const std::vector<int>& last = pixelOrder[cachedEntries_ - 1].entries;
    for (size_t i = cachedInLastEntry_; i < last.size(); ++i) allPixels.Insert(last[i]);
    cachedInLastEntry_ = std::max(cachedInLastEntry_, last.size());
  }
  for (; cachedEntries_ < pixelOrder.size(); ++cachedEntries_) {
    const std::vector<int>& e = pixelOrder[cachedEntries_].entries;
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

namespace {

void AppendInt(std::string& out, int value) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void AppendIntArray(std::string& out, const std::vector<int>& values) {
  out += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    AppendInt(out, values[i]);
  }
  out += ']';
}

void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// The library's string escaping; text that is not valid UTF-8 is written with replacement
// characters rather than failing.
void AppendString(std::string& out, const std::string& value) {
  out += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string DiamondSaveData::ToSaveString() const {
  size_t estimate = 48 + unlockedGroups.size() * 12;
  for (const DiamondLevelState& s : levelStates) {
    estimate += 220 + s.levelID.size() + s.sectionsCompleted.size() * 12 + s.pixelOrder.size() * 16;
    for (const PixelOrderEntry& e : s.pixelOrder) estimate += e.entries.size() * 11;
  }
  std::string out;
  out.reserve(estimate);

  out += "{\"levelStates\":[";
  bool firstState = true;
  for (const DiamondLevelState& s : levelStates) {
    if (!firstState) out += ',';
    firstState = false;
    out += "{\"levelID\":";
    AppendString(out, s.levelID);
    out += ",\"sectionsCompleted\":";
    AppendIntArray(out, s.sectionsCompleted);
    out += ",\"completed\":";
    AppendBool(out, s.completed);
    out += ",\"previouslyCompleted\":";
    AppendBool(out, s.previouslyCompleted);
    out += ",\"width\":";
    AppendInt(out, s.width);
    out += ",\"height\":";
    AppendInt(out, s.height);
    out += ",\"sectionWidth\":";
    AppendInt(out, s.sectionWidth);
    out += ",\"sectionHeight\":";
    AppendInt(out, s.sectionHeight);
    out += ",\"unlocked\":";
    AppendBool(out, s.unlocked);
    out += ",\"pixelOrder\":[";
    for (size_t i = 0; i < s.pixelOrder.size(); ++i) {
      if (i) out += ',';
      out += "{\"entries\":";
      AppendIntArray(out, s.pixelOrder[i].entries);
      out += '}';
    }
    out += "]}";
  }
  out += "],\"unlockedGroups\":";
  AppendIntArray(out, unlockedGroups);
  out += '}';
  return out;
}

namespace {

using Json = nlohmann::json;

// Reads the stored form straight into a record, event by event, without building a document.
// Every value is checked against the slot it fills; values of unknown members are skipped.
class SaveReader {
 public:
  explicit SaveReader(DiamondSaveData* out) : out_(out) {}

  std::string error;

  bool null() { return Scalar("null"); }
  bool boolean(bool value) {
    switch (CurrentSlot()) {
      case Slot::Skip: return true;
      case Slot::Completed: State().completed = value; return true;
      case Slot::PreviouslyCompleted: State().previouslyCompleted = value; return true;
      case Slot::Unlocked: State().unlocked = value; return true;
      default: return Fail("a boolean");
    }
  }
  bool number_integer(Json::number_integer_t value) { return Integer(value >= INT_MIN && value <= INT_MAX, static_cast<int>(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Integer(value <= static_cast<Json::number_unsigned_t>(INT_MAX), static_cast<int>(value)); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Scalar("a fractional or huge number"); }
  bool string(Json::string_t& value) {
    switch (CurrentSlot()) {
      case Slot::Skip: return true;
      case Slot::LevelID: State().levelID = std::move(value); return true;
      default: return Fail("a string");
    }
  }
  bool binary(Json::binary_t&) { return Fail("binary data"); }

  bool start_object(std::size_t) {
    if (!DepthOk()) return false;
    switch (CurrentSlot()) {
      case Slot::Top: return Push(Frame::Root);
      case Slot::Skip: return Push(Frame::Skip);
      case Slot::StateElement:
        out_->levelStates.emplace_back();
        return Push(Frame::State);
      case Slot::EntryElement:
        State().pixelOrder.emplace_back();
        return Push(Frame::Entry);
      default: return Fail("an object");
    }
  }
  bool key(Json::string_t& name) {
    member_ = Slot::Skip;
    memberName_ = name;
    switch (stack_.back().kind) {
      case Frame::Root:
        if (name == "levelStates") member_ = Slot::LevelStates;
        else if (name == "unlockedGroups") member_ = Slot::UnlockedGroups;
        break;
      case Frame::State:
        if (name == "levelID") member_ = Slot::LevelID;
        else if (name == "sectionsCompleted") member_ = Slot::SectionsCompleted;
        else if (name == "completed") member_ = Slot::Completed;
        else if (name == "previouslyCompleted") member_ = Slot::PreviouslyCompleted;
        else if (name == "width") member_ = Slot::Width;
        else if (name == "height") member_ = Slot::Height;
        else if (name == "sectionWidth") member_ = Slot::SectionWidth;
        else if (name == "sectionHeight") member_ = Slot::SectionHeight;
        else if (name == "unlocked") member_ = Slot::Unlocked;
        else if (name == "pixelOrder") member_ = Slot::PixelOrder;
        break;
      case Frame::Entry:
        if (name == "entries") member_ = Slot::Entries;
        break;
      default: break;
    }
    return true;
  }
  bool end_object() { return Pop(); }

  bool start_array(std::size_t) {
    if (!DepthOk()) return false;
    switch (CurrentSlot()) {
      case Slot::Skip: return Push(Frame::Skip);
      case Slot::LevelStates:
        out_->levelStates.clear();
        return Push(Frame::States);
      case Slot::UnlockedGroups: return PushInts(&out_->unlockedGroups);
      case Slot::SectionsCompleted: return PushInts(&State().sectionsCompleted);
      case Slot::PixelOrder:
        State().pixelOrder.clear();
        return Push(Frame::Order);
      case Slot::Entries: return PushInts(&State().pixelOrder.back().entries);
      default: return Fail("an array");
    }
  }
  bool end_array() { return Pop(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    error = ex.what();
    return false;
  }

 private:
  enum class Frame { Root, States, State, Order, Entry, Ints, Skip };
  // What the next value fills.
  enum class Slot {
    Top, Skip, LevelStates, UnlockedGroups, LevelID, SectionsCompleted, Completed, PreviouslyCompleted,
    Width, Height, SectionWidth, SectionHeight, Unlocked, PixelOrder, Entries, StateElement, EntryElement, IntElement
  };
  struct FrameInfo {
    Frame kind;
    std::vector<int>* ints;
  };

  Slot CurrentSlot() const {
    if (stack_.empty()) return Slot::Top;
    switch (stack_.back().kind) {
      case Frame::Root:
      case Frame::State:
      case Frame::Entry: return member_;
      case Frame::States: return Slot::StateElement;
      case Frame::Order: return Slot::EntryElement;
      case Frame::Ints: return Slot::IntElement;
      case Frame::Skip: return Slot::Skip;
    }
    return Slot::Skip;
  }

  DiamondLevelState& State() { return out_->levelStates.back(); }

  bool Integer(bool inRange, int value) {
    const Slot slot = CurrentSlot();
    if (slot == Slot::Skip) return true;
    int* field = nullptr;
    switch (slot) {
      case Slot::Width: field = &State().width; break;
      case Slot::Height: field = &State().height; break;
      case Slot::SectionWidth: field = &State().sectionWidth; break;
      case Slot::SectionHeight: field = &State().sectionHeight; break;
      case Slot::IntElement: break;
      default: return Fail("a number");
    }
    if (!inRange) return Fail("a number outside the integer range");
    if (field) *field = value;
    else stack_.back().ints->push_back(value);
    return true;
  }

  bool Scalar(const char* what) { return CurrentSlot() == Slot::Skip ? true : Fail(what); }

  bool Fail(const std::string& what) {
    if (stack_.empty()) error = "the text is " + what + ", not an object";
    else if (CurrentSlot() == Slot::IntElement) error = "an array of numbers holds " + what;
    else if (CurrentSlot() == Slot::StateElement || CurrentSlot() == Slot::EntryElement) error = "an array of objects holds " + what;
    else error = "member \"" + memberName_ + "\" is " + what;
    return false;
  }

  bool DepthOk() {
    if (stack_.size() < static_cast<size_t>(DiamondSaveData::kMaxDepth)) return true;
    error = "nesting deeper than " + std::to_string(DiamondSaveData::kMaxDepth) + " levels";
    return false;
  }
  bool Push(Frame kind) {
    stack_.push_back(FrameInfo{kind, nullptr});
    return true;
  }
  bool PushInts(std::vector<int>* target) {
    target->clear();
    stack_.push_back(FrameInfo{Frame::Ints, target});
    return true;
  }
  bool Pop() {
    stack_.pop_back();
    return true;
  }

  DiamondSaveData* out_;
  std::vector<FrameInfo> stack_;
  Slot member_ = Slot::Skip;
  std::string memberName_;
};

}  // namespace

std::optional<DiamondSaveData> DiamondSaveData::FromSaveString(std::string_view text, std::string* error) {
  DiamondSaveData data;
  SaveReader reader(&data);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &reader);
  } catch (const std::exception& e) {
    reader.error = e.what();
    ok = false;
  }
  if (!ok) {
    if (error) *error = reader.error.empty() ? "unreadable text" : reader.error;
    return std::nullopt;
  }
  return data;
}

}  // namespace facet
