/*
 * Finds the first component whose type is listed in kTextDisplayTypes and sets its text field; the
 * result of that one attempt is returned.
 */
#include "progress/displayed_text.h"

#include "platform/core/type_info.h"
#include "rules/level_tables_file.h"

namespace ps {

bool SetDisplayedText(eng::GameObject& object, const std::string& text) {
    for (const auto& component : object.components())
        for (const char* name : kTextDisplayTypes)
            if (component->typeInfo().name == name)
                return !SetFieldsFromJson(*component, eng::Json{{"text", text}}, "displayed text");
    return false;
}

}  // namespace ps
