// resources.h - templates (prefabs) and the resources loaded by path.
//
// A Prefab builds a fresh copy of itself: a function that creates its objects and
// components in the world and returns the root. World::instantiate runs it inside one
// build, so the copy's components wake up together after it is complete.
// Resources are loaded by path ("Levels/Level 5") through the loader the game registers;
// a path that the loader cannot give is reported once and yields an empty result.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class World;

struct Prefab {
    std::string name;
    std::function<GameObject&(World&)> build;  // creates the objects, returns the root
};
using PrefabPtr = std::shared_ptr<const Prefab>;

class Resources {
  public:
    // Returns the resource, or nullptr and a one-line reason ("data/Levels/Level 5.json:3:7: ...").
    using Loader = std::function<PrefabPtr(std::string_view path, std::string& error)>;

    void set_loader(Loader loader);
    PrefabPtr load(std::string_view path);  // cached; nullptr when missing or broken
    void clear_cache();

  private:
    Loader loader_;
    std::map<std::string, PrefabPtr, std::less<>> cache_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
