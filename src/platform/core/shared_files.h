// What several engines of one process may read once between them: files that do not change while they
// run (a verifier's content and waves), kept as what they were read into. Each engine still builds its
// own objects from them, so engines stay independent; only these read-only results are shared, and any
// thread may ask for them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>

namespace eng {

class SharedFiles {
  public:
    // What `read` makes of the file at `path`, read once for every caller that asks for a T of it. A read
    // that throws keeps nothing, and the next caller reads again. Two threads asking at once may both
    // read; the first to finish is kept, and both get it.
    template <class T>
    std::shared_ptr<const T> Get(const std::filesystem::path& path,
                                 const std::function<T(const std::filesystem::path&)>& read) {
        Key key{path.lexically_normal().string(), typeid(T)};
        {
            std::lock_guard lock(mutex_);
            if (auto found = kept_.find(key); found != kept_.end())
                return std::static_pointer_cast<const T>(found->second);
        }
        auto made = std::make_shared<const T>(read(path));
        std::lock_guard lock(mutex_);
        auto [at, added] = kept_.emplace(std::move(key), made);
        return std::static_pointer_cast<const T>(at->second);
    }

    // How many results are kept (for tests).
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return kept_.size();
    }

  private:
    using Key = std::pair<std::string, std::type_index>;
    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<const void>> kept_;
};

}  // namespace eng
