// Sets the text of whatever text display an object carries, without this folder depending on the user
// interface: the display is found by its registered type name and its "text" field set through the
// type's own field table.
#pragma once

#include <string>

#include "platform/core/object.h"

namespace ps {

// The registered names of the text displays that can show a figure.
inline constexpr const char* kTextDisplayTypes[] = {"Text", "TextLabel"};

// False when the object has no text display.
bool SetDisplayedText(eng::GameObject& object, const std::string& text);

}  // namespace ps
