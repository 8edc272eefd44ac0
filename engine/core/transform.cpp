/*
 * Works out world-space values by climbing the parent chain on every call; nothing is cached, so a
 * changed local field shows in the next read. Positions go through the full matrices, while angles
 * and scales combine axis by axis.
 */
#include "engine/core/transform.hpp"

#include "engine/core/game_object.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform* Transform::Parent() const
{
    GameObject* parent = owner_.Parent();
    return parent ? &parent->transform() : nullptr;
}

Mat4 Transform::LocalMatrix() const
{
    // Each call multiplies on the right, so a point meets these in reverse: scale, z, x, y, then
    // translation.
    Mat4 m = glm::translate(Mat4(1.0f), localPosition);
    m = glm::rotate(m, glm::radians(localEulerAngles.y), Vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(localEulerAngles.x), Vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(localEulerAngles.z), Vec3(0, 0, 1));
    return glm::scale(m, localScale);
}

Mat4 Transform::LocalToWorldMatrix() const
{
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::TransformPoint(Vec3 localPoint) const
{
    return Vec3(LocalToWorldMatrix() * Vec4(localPoint, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 worldPoint) const
{
    // Needs a non-zero scale on each axis up the chain, since a singular matrix has no inverse.
    return Vec3(glm::inverse(LocalToWorldMatrix()) * Vec4(worldPoint, 1.0f));
}

Vec3 Transform::Position() const
{
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 worldPosition)
{
    const Transform* parent = Parent();
    localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
}

Vec3 Transform::EulerAngles() const
{
    const Transform* parent = Parent();
    return parent ? parent->EulerAngles() + localEulerAngles : localEulerAngles;
}

void Transform::SetEulerAngles(Vec3 worldAngles)
{
    const Transform* parent = Parent();
    // With the parent at 30 degrees, a world angle of 90 is stored as 60.
    localEulerAngles = parent ? worldAngles - parent->EulerAngles() : worldAngles;
}

Vec3 Transform::LossyScale() const
{
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * localScale : localScale;
}

} // namespace engine
