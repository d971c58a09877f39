/*
 * Turns a container's direct children into snapshot records in child order, storing each one's
 * world position and rotation, so moving the container changes what is saved.
 */
#include "field/snapshot.h"

#include "platform/core/object.h"

namespace ps {

CubeInfo::CubeInfo(const eng::GameObject& cube)
    : prefabName(StripClone(cube.name)),
      position(cube.transform().position()),
      rotation(cube.transform().rotation()),
      tag(cube.tag) {}

BuildingInfo::BuildingInfo(const eng::GameObject& rootObject) {
    const auto& children = rootObject.transform().children();
    cubeList.reserve(children.size());
    for (const eng::Transform* child : children)
        cubeList.emplace_back(*child->gameObject());
}

}  // namespace ps
