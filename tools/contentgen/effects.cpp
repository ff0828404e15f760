// The effect textures "bmp/effect/*.bmp": bright shapes on black, since the
// game adds them onto the picture (black adds nothing).
#include <cmath>

#include "content.h"
#include "wave.h"

namespace contentgen {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Fills every texel with f(u, v) in 0..1 over the texture, centre (0.5, 0.5).
template <typename Fn>
Image Shade(int size, Fn f) {
  // Samples are taken at texel centres, so with size 64 u runs from 0.0078 to 0.9922. The middle
  // of the texture falls between texels, which keeps centred shapes symmetrical.
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) img.Set(x, y, f((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)));
  return img;
}

// Corners lie beyond the edge, at about 1.41, so callers must expect values above 1.
float Radius(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2.0f; }  // 0 centre, 1 edge
// The result jumps from pi to -pi on the left side. A pattern around the centre closes there only
// if it repeats a whole number of times per turn.
float Angle(float u, float v) { return std::atan2(v - 0.5f, u - 0.5f); }
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Falls in a straight line from 1 at r = 0 to 0 at r = width: r 0.1 with width 0.4 gives 0.75.
// Passing the distance from a chosen radius instead of r turns the spot into a ring. The width
// must not be zero.
float Glow(float r, float width) { return Clamp01(1.0f - r / width); }

// Smooth noise that repeats every `period` cells in both directions.
float TiledNoise(float u, float v, int period, uint32_t seed) {
  auto lattice = [&](int i, int j) {
    // The second modulo brings negative cells into range as well: with period 4, cell -1 becomes 3
    // and cell 4 becomes 0. The last column therefore blends into the first without a seam.
    i = ((i % period) + period) % period;
    j = ((j % period) + period) % period;
    // Seeding from the wrapped cell gives a lattice point the same value whichever neighbouring
    // texel asks for it, with no table to store.
    Random r(seed * 7919u + uint32_t(i) * 104729u + uint32_t(j) * 1299709u + 1u);
    r.Next();
    return r.Unit();
  };
  const float x = u * float(period), y = v * float(period);
  const int i = int(std::floor(x)), j = int(std::floor(y));
  const float fx = x - float(i), fy = y - float(j);
  // Smoothstep weights have zero slope at both ends, so no crease shows at cell borders; 0.25
  // becomes 0.156.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = lattice(i, j), b = lattice(i + 1, j), c = lattice(i, j + 1), d = lattice(i + 1, j + 1);
  // Blends along x on the upper and lower cell edges, then between the two by sy, so the result
  // stays within the range of the four corner values.
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Strengths outside 0..1 are allowed: shapes multiplied past 1 saturate, and negative ones turn
// black.
Rgb Tint(Rgb c, float k) { return Scale(c, Clamp01(k)); }

// A jagged bolt running the whole height, meeting itself at top and bottom so it tiles along v.
Image Bolt(int size, Rgb colour, uint32_t seed) {
  Image img(size, size);
  Random r(seed);
  const int segments = 8;
  float xs[segments + 1];
  // Both end knots stay at the middle, which is what makes the bolt tile; only the seven inner
  // knots take a random shift.
  for (int i = 0; i <= segments; ++i) xs[i] = 0.5f + (i == 0 || i == segments ? 0.0f : r.Signed() * 0.25f);
  for (int y = 0; y < size; ++y) {
    // y stays below size, so s is at most 7 and xs[s + 1] is still inside the array. For size 64,
    // row 20 gives 2.5: halfway between knots 2 and 3.
    const float v = float(y) / float(size) * float(segments);
    const int s = int(v);
    const float cx = (xs[s] + (xs[s + 1] - xs[s]) * (v - float(s))) * float(size);
    for (int x = 0; x < size; ++x) {
      // The distance is a fraction of the texture. The colour dies out at 1/12 of it and the white
      // core at 1/40, about 5.3 and 1.6 texels at size 64.
      const float d = std::fabs(float(x) + 0.5f - cx) / float(size);
      img.Set(x, y, AddClamped(Tint(colour, 1.0f - d * 12.0f), Tint(kWhite, 1.0f - d * 40.0f)));
    }
  }
  return img;
}

// One spell icon inside a square cell of `img`.
void SpellIcon(Image& img, int ox, int oy, int cell, int spell) {
  const float c = float(cell);
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cell; ++x) {
      const float u = (float(x) + 0.5f) / c, v = (float(y) + 0.5f) / c;
      const float r = Radius(u, v);
      Rgb p = kBlack;
      // The rim is set first, so a spell's shape replaces it wherever they overlap.
      if (r < 0.92f && r > 0.8f) p = Rgb{120, 120, 160};
      if (spell == 1) {  // fire: a flame, wide below, pointed above
        // The half-width grows from 0 at v = 0.15 to 0.32 at v = 0.85; at v = 0.5 it is 0.16.
        const float w = 0.32f * Clamp01((v - 0.15f) / 0.7f);
        if (std::fabs(u - 0.5f) < w && v < 0.85f) p = Mix(Rgb{255, 220, 60}, Rgb{255, 60, 0}, std::fabs(u - 0.5f) / (w + 1e-3f));
      } else if (spell == 2) {  // thunder: drawn below as a bolt
      } else if (spell == 3) {  // explosion: a star burst
        // The outline swings between radius 0.2 and 0.7 eight times per turn, so the points stay
        // inside the rim and the divisor below is never zero.
        const float spikes = 0.45f + 0.25f * std::cos(Angle(u, v) * 8.0f);
        if (r < spikes) p = Mix(Rgb{255, 255, 200}, Rgb{255, 120, 20}, r / spikes);
      } else {  // heal: a cross
        if ((std::fabs(u - 0.5f) < 0.1f && std::fabs(v - 0.5f) < 0.35f) ||
            (std::fabs(v - 0.5f) < 0.1f && std::fabs(u - 0.5f) < 0.35f))
          p = Rgb{80, 255, 120};
      }
      img.Set(ox + x, oy + y, p);
    }
  // The bolt has to wait until the loop is done, because the loop writes every texel of the cell
  // and would erase it.
  if (spell == 2) {
    const float pts[4][2] = {{0.62f, 0.12f}, {0.36f, 0.52f}, {0.6f, 0.5f}, {0.38f, 0.88f}};
    for (int i = 0; i < 3; ++i)
      img.Line(float(ox) + pts[i][0] * c, float(oy) + pts[i][1] * c, float(ox) + pts[i + 1][0] * c,
               float(oy) + pts[i + 1][1] * c, c * 0.09f, Rgb{255, 255, 120});
  }
}

// A face in a cell, with a black border so a texel from the corner shows nothing.
void Face(Image& img, int ox, int oy, int cell, Rgb skin, int kind) {
  const int b = cell / 8;
  for (int y = b; y < cell - b; ++y)
    for (int x = b; x < cell - b; ++x) {
      const float u = (float(x) + 0.5f) / float(cell), v = (float(y) + 0.5f) / float(cell);
      // The disc spans 0.15 to 0.85 of the cell, inside the border of one eighth. Texels outside
      // it keep what the image already held.
      if (Radius(u, v) < 0.7f) img.Set(ox + x, oy + y, skin);
    }
  const Rgb eye = kind == 1 ? Rgb{30, 0, 60} : Rgb{255, 255, 60};
  img.FillCircle(float(ox) + cell * 0.37f, float(oy) + cell * 0.42f, cell * 0.07f, eye);
  img.FillCircle(float(ox) + cell * 0.63f, float(oy) + cell * 0.42f, cell * 0.07f, eye);
  // Multiplying before dividing keeps the integer fractions: for a cell of 64, 64 * 35 / 100 is
  // 22.
  img.FillRect(ox + cell * 35 / 100, oy + cell * 62 / 100, ox + cell * 65 / 100, oy + cell * 67 / 100, Rgb{40, 0, 0});
  if (kind == 2 || kind == 3 || kind == 4) {  // horns
    img.Line(float(ox) + cell * 0.3f, float(oy) + cell * 0.28f, float(ox) + cell * 0.2f, float(oy) + cell * 0.14f, cell * 0.06f, Rgb{255, 240, 200});
    img.Line(float(ox) + cell * 0.7f, float(oy) + cell * 0.28f, float(ox) + cell * 0.8f, float(oy) + cell * 0.14f, cell * 0.06f, Rgb{255, 240, 200});
  }
}

}  // namespace

bool AddEffectTextures(ContentTree& tree) {
  bool ok = true;
  // PutBmp24 stands before ok in the condition, so later textures are still made after a failure,
  // and one failure keeps the result false.
  auto put = [&](const char* name, const Image& img) { ok = PutBmp24(tree, std::string("bmp/effect/") + name + ".bmp", img) && ok; };

  put("impact", Shade(64, [](float u, float v) {
        const float r = Radius(u, v), a = Angle(u, v);
        // The cosine's absolute value peaks twelve times per turn, and the eighth power narrows
        // those peaks to rays. The clamp removes the negative values beyond radius 1.
        const float rays = Clamp01(std::pow(std::fabs(std::cos(a * 6.0f)), 8.0f) * (1.0f - r));
        return AddClamped(Tint(Rgb{255, 200, 80}, rays * 1.5f), Tint(kWhite, Glow(r, 0.35f)));
      }));
  put("flash", Shade(64, [](float u, float v) { return Tint(kWhite, std::pow(Glow(Radius(u, v), 1.0f), 2.0f)); }));
  put("attack", Shade(128, [](float u, float v) {  // a slash arc
        const float r = Radius(u, v), a = Angle(u, v);
        // The sine is positive only where v is above 0.5, so half of the ring remains, tapering
        // towards both ends.
        const float band = Glow(std::fabs(r - 0.75f), 0.12f) * Clamp01(std::sin(a));
        return Tint(Rgb{200, 230, 255}, band * 1.4f);
      }));
  put("ring", Shade(64, [](float u, float v) { return Tint(Rgb{140, 220, 255}, Glow(std::fabs(Radius(u, v) - 0.75f), 0.15f)); }));
  put("wind", Shade(128, [](float u, float v) {  // a swirl
        const float r = Radius(u, v), a = Angle(u, v);
        // Three arms, a whole number, close at the angle's jump; the radius term bends each by 4
        // radians between centre and edge.
        const float s = 0.5f + 0.5f * std::sin(a * 3.0f + r * 12.0f);
        return Tint(Rgb{170, 255, 200}, s * Glow(r, 1.0f) * 1.2f);
      }));
  put("light", Shade(64, [](float u, float v) { return Tint(Rgb{255, 240, 160}, std::pow(Glow(Radius(u, v), 1.0f), 1.5f)); }));
  put("fire", Shade(64, [](float u, float v) {
        const float flicker = TiledNoise(u, v, 4, 11u);
        // Squeezing v around 0.5 stretches the flame vertically by a quarter while its centre
        // stays put.
        const float k = Glow(Radius(u, v * 0.8f + 0.1f), 0.9f) * (0.6f + 0.6f * flicker);
        return Mix(Rgb{0, 0, 0}, Mix(Rgb{255, 60, 0}, Rgb{255, 240, 120}, k), Clamp01(k * 1.6f));
      }));
  put("water", Shade(64, [](float u, float v) {
        const float r = Radius(u, v);
        return AddClamped(Tint(Rgb{40, 120, 255}, Glow(r, 0.9f)), Tint(kWhite, Glow(Radius(u + 0.15f, v + 0.15f), 0.2f)));
      }));
  put("water2", Shade(64, [](float u, float v) {
        const float r = Radius(u, v);
        return Tint(Rgb{80, 200, 255}, Glow(std::fabs(r - 0.55f), 0.3f) + 0.3f * Glow(r, 0.3f));
      }));
  put("thunder", Bolt(64, Rgb{120, 140, 255}, 21u));
  put("thunder2", Bolt(64, Rgb{255, 255, 120}, 22u));
  put("bomb", Shade(64, [](float u, float v) {
        const float r = Radius(u, v);
        return Mix(Rgb{0, 0, 0}, Mix(Rgb{255, 80, 0}, Rgb{255, 255, 200}, Glow(r, 0.6f)), Glow(r, 1.0f));
      }));
  {
    Image magic(128, 128);
    // Spells count from 1 and fill the 2 by 2 sheet row by row: spell 3 lands at (0, 64).
    for (int spell = 1; spell <= 4; ++spell) SpellIcon(magic, ((spell - 1) % 2) * 64, ((spell - 1) / 2) * 64, 64, spell);
    put("magic", magic);
  }
  {
    Image book(64, 64);
    book.FillRect(14, 10, 50, 54, Rgb{200, 40, 60});
    book.FillRect(18, 14, 48, 50, Rgb{255, 240, 200});
    // The spine comes after the pages because it covers their left edge, from 18 to 20.
    book.FillRect(14, 10, 20, 54, Rgb{140, 20, 40});
    book.FillCircle(33, 32, 7, Rgb{255, 200, 40});
    put("book", book);
  }
  put("flash2", Shade(64, [](float u, float v) {
        const float r = Radius(u, v), a = Angle(u, v);
        const float star = Clamp01(std::pow(std::fabs(std::cos(a * 2.0f)), 30.0f) * (1.0f - r));
        return AddClamped(Tint(Rgb{255, 255, 255}, star * 2.0f), Tint(Rgb{255, 220, 120}, Glow(r, 0.4f)));
      }));
  put("zone", Shade(128, [](float u, float v) {  // a magic circle
        const float r = Radius(u, v), a = Angle(u, v);
        float k = Glow(std::fabs(r - 0.9f), 0.04f) + Glow(std::fabs(r - 0.7f), 0.03f);
        // Five petals per turn, whose tips touch the inner ring at 0.7.
        const float star = std::fabs(std::cos(a * 2.5f)) * 0.7f;
        if (r < 0.7f) k += Glow(std::fabs(r - star), 0.04f);
        return Tint(Rgb{180, 120, 255}, k);
      }));
  put("waterzone", Shade(128, [](float u, float v) {  // caustics; every term repeats across the texture
        // Squaring k below darkens the middle tones, 0.5 to 0.25, and leaves thin bright lines.
        const float k = 0.5f + 0.25f * std::sin(kTwoPi * (u * 2.0f + std::sin(kTwoPi * v) * 0.3f)) +
                        0.25f * std::sin(kTwoPi * (v * 3.0f + std::sin(kTwoPi * u * 2.0f) * 0.2f));
        return Tint(Rgb{40, 140, 255}, k * k);
      }));
  put("fog", Shade(128, [](float u, float v) {
        // The weights add up to 1, and both periods are whole cells, so the sum tiles as each
        // layer does.
        const float k = 0.6f * TiledNoise(u, v, 4, 5u) + 0.4f * TiledNoise(u, v, 8, 6u);
        return Tint(Rgb{200, 200, 210}, k);
      }));
  {
    Image faces(128, 128);
    const Rgb skins[4] = {{110, 190, 90}, {220, 220, 210}, {220, 40, 40}, {230, 130, 40}};
    for (int kind = 0; kind < 4; ++kind) Face(faces, (kind % 2) * 64, (kind / 2) * 64, 64, skins[kind], kind);
    put("ene_face", faces);
  }
  {
    Image satan(64, 64);
    Face(satan, 0, 0, 64, Rgb{120, 60, 160}, 4);
    for (int i = 0; i < 5; ++i) satan.Line(20.0f + 6.0f * i, 15, 20.0f + 6.0f * i, 10, 3, Rgb{255, 210, 40});
    put("satan", satan);
  }
  return ok;
}

}  // namespace contentgen
