#pragma once
// The manual page of the facet binary (section 6, games), made from the option table.
#include <string>

namespace facet {

/// The page in man(7) markup; `date` ("YYYY-MM-DD") is the release's, shown in its footer.
std::string LaunchManPage(const std::string& date);

}  // namespace facet
