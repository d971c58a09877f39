#pragma once

#include "platform/core/type_info.h"

namespace eng::ui {

// Every component type of the user-interface room, under the names content files use.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace eng::ui

namespace eng {
using ui::RegisterUiComponents;
}  // namespace eng
