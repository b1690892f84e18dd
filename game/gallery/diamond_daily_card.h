#pragma once
// The card of the picture of the day at the top of the gallery: the day's picture, the date, and
// the streak of days in a row whose picture was painted; a tap plays the picture.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace facet {

class DiamondDailyCard : public engine::Component {
 public:
  engine::Ref<engine::Image> image_Picture;
  engine::Ref<engine::Text> text_Date;
  engine::Ref<engine::Text> text_Streak;
  engine::Ref<engine::Button> button_Play;

  /// The level index shown (-1 while there is none: the card then hides).
  int LevelIndex() const { return levelIndex_; }

  void Start() override;

  /// "Saturday 2 January 2027" for a day counted from 1970-01-01.
  static std::string LongDate(int64_t day);
  /// The streak line: "Painted today", "Paint today to keep your 3-day streak", ...
  static std::string StreakLine(int streak, bool paintedToday);

 private:
  int levelIndex_ = -1;
};

}  // namespace facet
