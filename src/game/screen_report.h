// A window's screen as a script driving it from outside needs it (PENTASHOT_SCREEN_REPORT=FILE): every
// few frames the file is replaced with the scene shown, the shot state, and the window points of every
// control a click can reach now, of the wheel, the aimer and the bricks left. A tool that clicks with the
// desktop's own pointer (xdotool) finds its targets there and checks that each step reached its screen.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/system.h"

namespace eng {
class World;
class Renderer;
}  // namespace eng

namespace ps {

class ScreenReport : public eng::EngineSystem {
  public:
    ScreenReport(eng::World& world, eng::Renderer& renderer, std::filesystem::path file);
    void EndFrame() override;
    // The report as it stands now (JSON).
    std::string Describe() const;

  private:
    eng::World& world_;
    eng::Renderer& renderer_;
    std::filesystem::path file_;
    long long frames_ = 0;
};

}  // namespace ps
