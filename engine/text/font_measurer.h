#pragma once
// The interface's texts measured with the system's fonts instead of the estimate: the desktop
// front end does so, and so can a headless program (a test of whether texts fit their boxes).
namespace engine {

class FontLibrary;

/// Makes the interface measure its texts with `fonts`, in the language of the translations; null
/// goes back to the estimate. `fonts` must stay until then.
void MeasureTextsWith(FontLibrary* fonts);

}  // namespace engine
