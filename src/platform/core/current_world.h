// Which world the static helpers (Time::deltaTime, Input::GetMouseButtonDown, Random::Range, PlayerPrefs,
// Debug's print level) act on: on each thread, the world it is running. Worlds on other threads are
// never seen, so two worlds stepped on two threads cannot touch each other.
#pragma once

namespace eng {

class World;

// Makes a world current on this thread for the life of the scope, then brings back the one before.
class CurrentWorld {
  public:
    explicit CurrentWorld(World* world) : outer_(Exchange(world)) {}
    ~CurrentWorld() { Exchange(outer_); }
    CurrentWorld(const CurrentWorld&) = delete;
    CurrentWorld& operator=(const CurrentWorld&) = delete;

    static World* Get();
    // Sets the current world and returns the one it replaces.
    static World* Exchange(World* world);

  private:
    World* outer_;
};

}  // namespace eng
