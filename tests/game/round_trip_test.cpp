// Every template and scene of the game, loaded, saved and loaded again: the save must keep every value the
// file sets (or the value must be its field's default, which a save leaves out), and saving the reloaded
// objects must give the same entries. A loader that read nothing would fail the first check; a writer that
// dropped or changed a field, the second.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game_content.h"

namespace ps {
namespace {

class RoundTrip : public GameContent {
  protected:
    // Whether two JSON values of one field read into equal components (a colour may be written "#ff0000"
    // in a file and as numbers by a save). References cannot be read without their tree: they compare as
    // written, which a save keeps (paths from the roots, template paths).
    bool SameValue(const std::string& type, const std::string& key, const eng::Json& a, const eng::Json& b) {
        const eng::TypeInfo* info = registry.Find(type);
        if (info == nullptr || info->create == nullptr) return false;
        struct Lenient : eng::LoadContext {
            explicit Lenient(eng::Content& c) : content_(c) {}
            eng::Content* content() override { return &content_; }
            eng::Content& content_;
            void Defer(std::function<void()> f) override { f(); }
            eng::GameObject* FindByPath(const std::string&) override { return nullptr; }
            eng::GameObject* Template(const std::string&) override { return nullptr; }
        } loader(*content);
        auto x = info->create(), y = info->create();
        try {
            info->load(*x, eng::Json{{key, a}}, loader);
            info->load(*y, eng::Json{{key, b}}, loader);
        } catch (const eng::ContentError&) {
            return a == b;
        }
        return info->equal(*x, *y);
    }
    // Whether a JSON value of a field reads as the field's default.
    bool IsDefault(const std::string& type, const std::string& key, const eng::Json& value) {
        const eng::TypeInfo* info = registry.Find(type);
        if (info == nullptr || info->create == nullptr) return false;
        struct NoRefs : eng::SaveContext {
            eng::Json ReferenceTo(const eng::GameObject*) override { return nullptr; }
        } saver;
        eng::Json defaults = info->save(*info->create(), saver, false);
        return defaults.contains(key) && SameValue(type, key, value, defaults[key]);
    }

    // Every component field the file entry sets is in the saved entry with the same value, or is the
    // field's default; children likewise, in order. An entry that copies a template sets only what it
    // changes, on the template's components and children: those are found by type and by name.
    void ExpectKept(const eng::Json& file, const eng::Json& saved, const std::string& where) {
        bool copiesTemplate = file.contains("template");
        if (file.contains("components")) {
            const eng::Json& fileComponents = file["components"];
            ASSERT_TRUE(saved.contains("components")) << where << ": the save lost every component";
            const eng::Json& savedComponents = saved["components"];
            if (!copiesTemplate) {
                ASSERT_EQ(savedComponents.size(), fileComponents.size()) << where;
            }
            for (std::size_t i = 0; i < fileComponents.size(); ++i) {
                const eng::Json& f = fileComponents[i];
                std::string type = f.value("type", "");
                const eng::Json* match = copiesTemplate ? nullptr : &savedComponents[i];
                for (const eng::Json& c : savedComponents)
                    if (match == nullptr && c.value("type", "") == type) match = &c;
                ASSERT_NE(match, nullptr) << where << ": no " << type << " in the save";
                const eng::Json& s = *match;
                ASSERT_EQ(s.value("type", ""), type) << where;
                for (const auto& [key, value] : f.items()) {
                    if (key == "type") continue;
                    std::string at = where + "/" + type + "." + key;
                    if (s.contains(key))
                        EXPECT_TRUE(SameValue(type, key, value, s[key]))
                            << at << ": file " << value << ", saved " << s[key];
                    else
                        EXPECT_TRUE(IsDefault(type, key, value))
                            << at << ": the file sets " << value << ", the save dropped it";
                }
            }
        }
        if (file.contains("children")) {
            ASSERT_TRUE(saved.contains("children")) << where << ": the save lost the children";
            const eng::Json& savedChildren = saved["children"];
            if (!copiesTemplate) {
                ASSERT_EQ(savedChildren.size(), file["children"].size()) << where;
            }
            for (std::size_t i = 0; i < file["children"].size(); ++i) {
                const eng::Json& f = file["children"][i];
                std::string name = f.value("name", std::to_string(i));
                const eng::Json* match = copiesTemplate ? nullptr : &savedChildren[i];
                for (const eng::Json& c : savedChildren)
                    if (match == nullptr && c.value("name", "") == name) match = &c;
                ASSERT_NE(match, nullptr) << where << ": no child " << name << " in the save";
                ExpectKept(f, *match, where + "/" + name);
            }
        }
    }
};

TEST_F(RoundTrip, EveryTemplateKeepsItsValuesThroughSaveAndReload) {
    int templates = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(kContent / "Resources")) {
        if (entry.path().extension() != ".json") continue;
        std::string resource =
            entry.path().lexically_relative(kContent / "Resources").replace_extension().string();
        SCOPED_TRACE(resource);
        eng::Json file = eng::Content::ReadJsonFile(entry.path());
        eng::Json saved = content->SaveObject(content->Template(resource));
        ExpectKept(file["object"], saved, resource);
        auto again = content->ParseTemplate(saved, resource + " (saved)");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(content->SaveObject(*again), saved);
        ++templates;
    }
    EXPECT_GT(templates, 5);
}

TEST_F(RoundTrip, EverySceneKeepsItsValuesThroughSaveAndReload) {
    for (const auto& scene : content->scenes()) {
        SCOPED_TRACE(scene.name);
        eng::Json file = eng::Content::ReadJsonFile(kContent / scene.file);
        const auto& roots = content->SceneObjects(scene.buildIndex);
        ASSERT_EQ(roots.size(), file["objects"].size());
        auto rootsOf = [](const std::vector<std::unique_ptr<eng::GameObject>>& objects) {
            std::vector<const eng::GameObject*> out;
            for (const auto& o : objects)
                out.push_back(o.get());
            return out;
        };
        eng::Json saved = content->SaveObjects(rootsOf(roots));
        for (std::size_t i = 0; i < roots.size(); ++i)
            ExpectKept(file["objects"][i], saved[i], scene.name + "/" + roots[i]->name);
        auto again = content->ParseObjects(saved, scene.name + " (saved)");
        ASSERT_EQ(again.size(), roots.size());
        EXPECT_EQ(content->SaveObjects(rootsOf(again)), saved);
    }
}

}  // namespace
}  // namespace ps
