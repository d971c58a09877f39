// A drawn banner or medium rectangle: a tap on it (and only on it) is the view's click.
#pragma once

#include <functional>
#include <tuple>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ps {

class AdView : public eng::Component {
  public:
    void SetOnClick(std::function<void()> onClick) { *onClick_ = std::move(onClick); }
    void Click() {
        if (*onClick_) (*onClick_)();
    }
    static constexpr auto operations = std::tuple{eng::Operation{"Click", &AdView::Click}};

  private:
    eng::NotCopied<std::function<void()>> onClick_;
};

}  // namespace ps
