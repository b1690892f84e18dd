#pragma once
// A request, from another scene, that the gallery open its photo picker as soon as it starts (the
// capture scene's "Choose a photo" when there is no camera).
namespace facet::photo_picker_request {

void Set();
/// Whether the picker was asked for; the request is cleared.
bool Take();

}  // namespace facet::photo_picker_request
