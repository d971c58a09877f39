// Contents that share their files (a verifier's replays) read each file once, yet each makes objects of
// its own: nothing one engine does to its templates reaches another, and a bad file stays an error.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/content.h"
#include "platform/core/content_error.h"
#include "platform/core/shared_files.h"
#include "test_components.h"

namespace coretest {
namespace {

TEST(SharedFilesTest, ContentsSharingFilesReadOnceAndKeepObjectsOfTheirOwn) {
    eng::ComponentRegistry registry;
    RegisterTestComponents(registry);
    auto files = std::make_shared<eng::SharedFiles>();
    eng::Content first(registry, CORE_TEST_CONTENT_DIR, files);
    eng::Content second(registry, CORE_TEST_CONTENT_DIR, files);
    EXPECT_EQ(files->size(), 1u) << "project.json, read once for both";

    eng::GameObject& mine = first.Template("Prefabs/Brick");
    eng::GameObject& theirs = second.Template("Prefabs/Brick");
    EXPECT_EQ(files->size(), 2u);
    ASSERT_NE(&mine, &theirs);
    mine.GetComponent<Recorder>()->number = 99;
    mine.name = "Changed";
    EXPECT_EQ(theirs.GetComponent<Recorder>()->number, 3);
    EXPECT_EQ(theirs.name, "Brick");
    // A reference inside the template points into its own copy, not into the other content's.
    EXPECT_EQ(theirs.GetComponent<Recorder>()->buddy.get(), theirs.transform().GetChild(0)->gameObject());

    for (eng::Content* content : {&first, &second}) {
        try {
            content->Template("Bad/UnknownField");
            ADD_FAILURE() << "a bad file loaded";
        } catch (const eng::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("Bad/UnknownField.json"), std::string::npos) << e.what();
            EXPECT_EQ(e.where(), "/object/components/0/colour");
        }
        EXPECT_THROW(content->Template("Bad/NotJson"), eng::ContentError);
    }
}

TEST(SharedFilesTest, AFailedReadKeepsNothingAndEachTypeIsItsOwn) {
    eng::SharedFiles files;
    int reads = 0;
    auto count = [&](const std::filesystem::path&) { return ++reads; };
    auto fail = [&](const std::filesystem::path&) -> int {
        ++reads;
        throw std::runtime_error("unreadable");
    };
    EXPECT_THROW(files.Get<int>("a/../b.json", fail), std::runtime_error);
    EXPECT_EQ(*files.Get<int>("b.json", count), 2);
    EXPECT_EQ(*files.Get<int>("./b.json", count), 2) << "the same file under another spelling";
    EXPECT_EQ(*files.Get<long>("b.json", [](const std::filesystem::path&) { return 7L; }), 7);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(files.size(), 2u);
}

}  // namespace
}  // namespace coretest
