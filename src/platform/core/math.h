// Small vector, quaternion and colour types shared by every room of the engine.
#pragma once

#include <cmath>
#include <optional>
#include <string_view>

namespace eng {

struct Vec2 {
    // Default member values make Vec2{} the zero vector, which normalized() relies on for its
    // fallback.
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Components are compared exactly, with no tolerance, so two results reached by different
    // arithmetic may differ in the last bit.
    constexpr bool operator==(const Vec2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing lengths; the other side must be squared too, so a
    // reach of 3 is tested against 9.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // The result has length 1, or is zero when the input is 1e-5 or shorter, which avoids dividing
    // by almost nothing. {3, 4} has magnitude 5 and gives {0.6, 0.8}.
    Vec2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    // Reflects `direction` off a surface with unit normal `normal`.
    static constexpr Vec2 Reflect(Vec2 direction, Vec2 normal) {
        // Removes the part along the normal twice: {1, -1} on normal {0, 1} has dot -1, so {0, -2}
        // is subtracted and {1, 1} remains. A normal of another length would scale that part
        // wrongly.
        return direction - normal * (2 * Dot(direction, normal));
    }
};
constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected, with z set to 0. Going
    // back drops z and has to be spelled out with xy().
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static constexpr Vec3 one() { return {1, 1, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

// Unit quaternion. Euler angles are in degrees and applied z, then x, then y, as the authoring tools expect.
struct Quat {
    // The defaults are the identity rotation, so a value-initialised Quat turns nothing.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    Vec3 eulerAngles() const;  // each in [0, 360)
    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;  // rotates v
    // Negating the vector part inverts the rotation only while the length is 1; no division by the
    // squared length is made here.
    Quat inverse() const { return {-x, -y, -z, w}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Alpha is multiplied as well, and nothing is clamped. White leaves the other colour
    // unchanged, and clear() turns everything to zero.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // "#rrggbb" or "#rrggbbaa"; nullopt for anything else.
    static std::optional<Color> FromHex(std::string_view text);
};

namespace mathf {
inline constexpr float Deg2Rad = 3.14159265358979f / 180.f;
inline constexpr float Rad2Deg = 180.f / 3.14159265358979f;
// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr float Clamp01(float v) {
    return Clamp(v, 0, 1);
}
// Because t is clamped, the result does not run past the ends: Lerp(10, 20, 1.5) gives 20, not 25.
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
}  // namespace mathf

}  // namespace eng
