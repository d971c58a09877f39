// The console's page, its script and its style, served as they are: no build step, no framework.
#pragma once

#include <string>

namespace server::console {

const std::string& ConsolePage();
const std::string& ConsoleScript();
const std::string& ConsoleStyle();

}  // namespace server::console
