#pragma once
// Builds the gallery's photo picker (closed at first): a full-screen panel with its title and
// close button, the scrolling grid of photos, the note shown when there is none, and the camera
// button.
namespace engine {
class Transform;
}  // namespace engine

namespace facet {

class PhotoPicker;

/// Makes the picker under `parent` (a full-screen box); its panel is inactive.
PhotoPicker* BuildPhotoPicker(engine::Transform* parent);

}  // namespace facet
