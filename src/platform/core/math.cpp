/*
 * Builds, combines and decomposes rotations held as quaternions, and parses hex colours. Angles
 * enter and leave in degrees. Euler and eulerAngles rely on the same axis order, so they must
 * change together.
 */
#include "platform/core/math.h"

namespace eng {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    float m = axis.magnitude();
    if (m < 1e-6f) return {};
    float half = degrees * mathf::Deg2Rad * 0.5f;
    // Dividing by m lets the axis have any length: 90 degrees about (0, 2, 0) gives y = 2 * 0.707
    // / 2 = 0.707.
    float s = std::sin(half) / m;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v)
    Vec3 u{x, y, z};
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // Both remaining terms reuse this product; the formula is a pure rotation only for a unit
    // quaternion.
    Vec3 t = cross(u, v) * 2.f;
    return v + t * w + cross(u, t);
}

Vec3 Quat::eulerAngles() const {
    // Inverse of Euler() for the z, x, y order.
    float sinX = 2.f * (w * x - y * z);
    sinX = mathf::Clamp(sinX, -1.f, 1.f);
    float ex, ey, ez;
    // With x near 90 degrees either way, y and z turn about the same line and only their
    // combination can be recovered. z becomes 0 and y carries it: Euler(90, 30, 10) comes back as
    // about (90, 20, 0).
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::copysign(90.f, sinX);
        ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z)) * mathf::Rad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * mathf::Rad2Deg;
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y)) * mathf::Rad2Deg;
        ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z)) * mathf::Rad2Deg;
    }
    auto wrap = [](float a) {
        a = std::fmod(a, 360.f);
        if (a < 0) a += 360.f;
        // Keeps rounding just below a full turn from showing as 359.9999 instead of 0.
        if (a >= 359.9995f) a = 0;
        return a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

std::optional<Color> Color::FromHex(std::string_view s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    // Alpha stays 1 for the seven-character form: "#FF8000" gives 1, 128 / 255 = 0.502, 0 and 1.
    float channel[4]{1, 1, 1, 1};
    for (std::size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
        int hi = digit(s[i]), lo = digit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channel[c] = float(hi * 16 + lo) / 255.f;
    }
    return Color{channel[0], channel[1], channel[2], channel[3]};
}

}  // namespace eng
