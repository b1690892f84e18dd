/*
 * Converts sRGB colours to CIELAB and back and measures with CIEDE2000 how different two of them
 * look. On the way to Lab a colour passes through Linear, a matrix to XYZ and LabF; FromLab undoes
 * those steps in reverse order. Comparing two Color values converts both and hands them to the Lab
 * overload, which holds the formula. The arithmetic runs in double and is narrowed to float in the
 * results.
 */
#include "engine/image/color_difference.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Linear(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Cube root above e and a straight line below it. The two meet at e, where both give 6/29, so
// there is no jump in dark colours.
double LabF(double t) {
  constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
  return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

// The clamp comes first because a Lab colour outside the sRGB range gives channels below 0 or
// above 1; each is cut on its own.
double Encoded(double linear) {
  linear = std::clamp(linear, 0.0, 1.0);
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// Cubes f before comparing it with e, so it takes the same branch that LabF took.
double LabFInverse(double f) {
  constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
  const double t = f * f * f;
  return t > e ? t : (116.0 * f - 16.0) / k;
}

double Degrees(double radians) { return radians * 180.0 / kPi; }
double Radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

Lab ToLab(const Color& srgb) {
  const double r = Linear(srgb.r), g = Linear(srgb.g), b = Linear(srgb.b);
  // Dividing by the white point makes white come out as x = y = z = 1, hence L = 100 and a = b =
  // 0.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return Lab{static_cast<float>(116.0 * fy - 16.0), static_cast<float>(500.0 * (fx - fy)), static_cast<float>(200.0 * (fy - fz))};
}

Color FromLab(const Lab& lab) {
  const double fy = (lab.L + 16.0) / 116.0, fx = fy + lab.a / 500.0, fz = fy - lab.b / 200.0;
  const double x = LabFInverse(fx) * 0.95047, y = LabFInverse(fy), z = LabFInverse(fz) * 1.08883;
  const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
  const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
  const double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
  return Color(static_cast<float>(Encoded(r)), static_cast<float>(Encoded(g)), static_cast<float>(Encoded(b)), 1.0f);
}

float DeltaE2000(const Color& x, const Color& y) { return DeltaE2000(ToLab(x), ToLab(y)); }

float DeltaE2000(const Lab& p, const Lab& q) {
  const double L1 = p.L, a1 = p.a, b1 = p.b, L2 = q.L, a2 = q.a, b2 = q.b;
  const double C1 = std::hypot(a1, b1), C2 = std::hypot(a2, b2);
  const double Cbar7 = std::pow((C1 + C2) / 2.0, 7.0);
  // G stretches a* by up to half for colours near grey and fades to nothing for strong ones.
  const double G = 0.5 * (1.0 - std::sqrt(Cbar7 / (Cbar7 + std::pow(25.0, 7.0))));
  const double a1p = (1.0 + G) * a1, a2p = (1.0 + G) * a2;
  const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
  auto hue = [](double b, double a) {
    if (a == 0.0 && b == 0.0) return 0.0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
  };
  const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
  const double dLp = L2 - L1, dCp = C2p - C1p;
  double dhp = 0.0;
  if (C1p * C2p != 0.0) {
    dhp = h2p - h1p;
    // Takes the shorter way round the circle: hues 350 and 10 differ by -340, which becomes 20.
    if (dhp > 180.0) dhp -= 360.0;
    else if (dhp < -180.0) dhp += 360.0;
  }
  const double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(Radians(dhp / 2.0));
  const double Lbar = (L1 + L2) / 2.0, Cbarp = (C1p + C2p) / 2.0;
  double hbarp = h1p + h2p;
  // When one colour is grey its hue is 0, so the plain sum is already the other colour's hue and
  // is not halved. Otherwise the mean lies on the shorter arc: 350 and 10 give (360 - 360) / 2 =
  // 0, not 180.
  if (C1p * C2p != 0.0) {
    if (std::abs(h1p - h2p) <= 180.0) hbarp /= 2.0;
    else hbarp = h1p + h2p < 360.0 ? (hbarp + 360.0) / 2.0 : (hbarp - 360.0) / 2.0;
  }
  const double T = 1.0 - 0.17 * std::cos(Radians(hbarp - 30.0)) + 0.24 * std::cos(Radians(2.0 * hbarp)) +
                   0.32 * std::cos(Radians(3.0 * hbarp + 6.0)) - 0.20 * std::cos(Radians(4.0 * hbarp - 63.0));
  const double dTheta = 30.0 * std::exp(-std::pow((hbarp - 275.0) / 25.0, 2.0));
  const double Cbarp7 = std::pow(Cbarp, 7.0);
  const double Rc = 2.0 * std::sqrt(Cbarp7 / (Cbarp7 + std::pow(25.0, 7.0)));
  const double Sl = 1.0 + 0.015 * (Lbar - 50.0) * (Lbar - 50.0) / std::sqrt(20.0 + (Lbar - 50.0) * (Lbar - 50.0));
  const double Sc = 1.0 + 0.045 * Cbarp, Sh = 1.0 + 0.015 * Cbarp * T;
  // Couples the chroma and hue differences, strongest for blues around hue 275.
  const double Rt = -std::sin(Radians(2.0 * dTheta)) * Rc;
  const double l = dLp / Sl, c = dCp / Sc, h = dHp / Sh;
  return static_cast<float>(std::sqrt(l * l + c * c + h * h + Rt * c * h));
}

}  // namespace engine
