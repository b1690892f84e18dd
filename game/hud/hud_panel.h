#pragma once
// HudPanel: a panel the HUD or the controller opens, closes or asks about through the scene's
// wiring, knowing nothing of what it shows (the settings panel and the finished view live with
// the gallery, where the layout puts them). An unwired panel is never open and ignores calls.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace facet {

struct HudPanel {
  /// The panel's component: the wiring's calls reach it only while it is alive.
  engine::Ref<engine::Component> panel;
  std::function<bool()> isOpen;
  std::function<void()> open;
  std::function<void()> close;

  explicit operator bool() const { return bool(panel); }
  bool IsOpen() const { return panel && isOpen && isOpen(); }
  void Open() const {
    if (panel && open) open();
  }
  void Close() const {
    if (panel && close) close();
  }
};

}  // namespace facet
