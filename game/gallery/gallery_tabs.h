#pragma once
// The gallery's tab bar: All (every group as the gallery lays them out), one tab per theme (the
// same groups showing only that theme's levels), My pictures and My works. Coming back to the
// gallery later in a run, it opens on the tab and the scroll position the player left; the first
// gallery of a run keeps the highlighted level centred.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/i18n/translate.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace facet {

class GalleryTabs : public engine::Component {
 public:
  /// The tabs' names, which are also their words before translation (TabLabel).
  static constexpr const char* kAll = TrNoop("All");
  static constexpr const char* kMyPictures = TrNoop("My pictures");
  static constexpr const char* kMyWorks = TrNoop("My works");

  /// The words on a tab: its name in the player's language (a theme of the shipped catalogues is
  /// translated too; another one shows as its catalogue names it).
  static std::string TabLabel(const std::string& tab);

  /// Makes one tab's button, placed at `x` (its left edge) in the bar; returns it with its width.
  using TabMaker = std::function<engine::Button*(const std::string& label, engine::Transform* bar, float x, float* width)>;
  TabMaker makeTab;
  /// The bar's content (inside its own horizontal scroll view).
  engine::Ref<engine::RectTransform> rect_TabBar;
  /// The gallery's vertical scroll view and the list it scrolls.
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::Transform> transform_GalleryHost;
  /// The "My works" section (shown on its tab only) and "My pictures" (hidden on theme tabs).
  engine::Ref<engine::GameObject> section_MyWorks;

  void Start() override;
  /// Keeps the tab and the scroll position for the next gallery of the run, every frame.
  void LateUpdate() override;

  /// Shows a tab: `tab` is kAll, a theme, kMyPictures or kMyWorks (anything else: kAll).
  void Select(const std::string& tab);
  const std::string& current() const { return current_; }
  /// All, the catalogue's themes in order of first appearance, My pictures, My works.
  const std::vector<std::string>& tabs() const { return tabs_; }

  /// Forgets the tab and scroll position kept for the run (a new run starts centred).
  static void ForgetForNewRun();

 private:
  void Apply();
  void RestoreScroll();

  std::vector<std::string> tabs_;
  std::vector<engine::Ref<engine::Button>> buttons_;
  std::string current_ = kAll;
  size_t appliedChildren_ = 0;
  int restoreFrames_ = 0;
};

}  // namespace facet
