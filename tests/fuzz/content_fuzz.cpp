// Any bytes given to the content loader as a template file: it never crashes and fails only with a
// ContentError; what it accepts saves to an entry that loads again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/fields.h"
#include "platform/core/type_info.h"

namespace fuzz {

enum class Shade { Light, Dark };

}  // namespace fuzz

template <>
struct eng::EnumRange<fuzz::Shade> {
    static constexpr int min = 0, max = 1;
};

namespace fuzz {

// One field of every kind the loader reads.
class Everything : public eng::Component {
  public:
    int count = 0;
    std::uint8_t small = 0;
    float ratio = 0;
    bool on = false;
    std::string label;
    std::vector<int> list;
    eng::Vec3 where{};
    eng::Color tint = eng::Color::white();
    Shade shade = Shade::Light;
    eng::Ref<eng::GameObject> buddy;
    static constexpr auto fields =
        std::tuple{eng::Field{"count", &Everything::count}, eng::Field{"small", &Everything::small},
                   eng::Field{"ratio", &Everything::ratio}, eng::Field{"on", &Everything::on},
                   eng::Field{"label", &Everything::label}, eng::Field{"list", &Everything::list},
                   eng::Field{"where", &Everything::where}, eng::Field{"tint", &Everything::tint},
                   eng::Field{"shade", &Everything::shade}, eng::Field{"buddy", &Everything::buddy}};
};

class Derived : public Everything {
  public:
    double extra = 0;
    static constexpr auto fields = eng::InheritFields<Everything>(eng::Field{"extra", &Derived::extra});
};

eng::Content& TheContent() {
    static eng::ComponentRegistry registry = [] {
        eng::ComponentRegistry r;
        r.Add<Everything>();
        r.Add<Derived>();
        return r;
    }();
    static eng::Content content(registry, FUZZ_CONTENT_DIR);
    return content;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Json j = eng::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    eng::Content& content = fuzz::TheContent();
    const eng::Json& entry = j.is_object() && j.contains("object") ? j["object"] : j;
    std::unique_ptr<eng::GameObject> object;
    try {
        object = content.ParseTemplate(entry, "fuzz.json");
    } catch (const eng::ContentError&) {
        return 0;
    }
    eng::Json saved = content.SaveObject(*object);
    content.ParseTemplate(saved,
                          "saved.json");  // throws (and so fails the run) if what was written is refused
    return 0;
}
