/*
 * Provides a Video that draws nothing, for running without any output: frames are dropped, while
 * the letterbox still answers as if the output had exactly the logical size.
 */
#include <memory>

#include "platform/core/log.h"
#include "platform/render/video.h"

namespace eng {
namespace {

class NullVideo : public Video {
  public:
    NullVideo(int logicalWidth, int logicalHeight)
        : logicalWidth_(logicalWidth), logicalHeight_(logicalHeight) {}
    const char* name() const override { return "null"; }
    Letterbox letterbox() const override {
        return Letterbox::Fit(logicalWidth_, logicalHeight_, logicalWidth_, logicalHeight_);
    }
    void Draw(const DrawList&, const FrameView&) override {}
    Image Capture() const override {
        // There is no frame to return, so a capture is logged as an error and yields a default
        // Image instead of stopping the program.
        Debug::LogError("Renderer: the null video keeps no pixels");
        return {};
    }

  private:
    int logicalWidth_, logicalHeight_;
};

}  // namespace

std::unique_ptr<Video> MakeNullVideo(int logicalWidth, int logicalHeight) {
    return std::make_unique<NullVideo>(logicalWidth, logicalHeight);
}

}  // namespace eng
