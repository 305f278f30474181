#pragma once
// The readable sources of the demo folder (data/demo), built into the tool so that
// `demo` works from any build folder and from an install.
#include <optional>
#include <string_view>

namespace tav::tool {

// The text of the source file `name` ("demo.csv"), nullopt when there is none.
std::optional<std::string_view> embeddedDemoSource(std::string_view name);

} // namespace tav::tool
