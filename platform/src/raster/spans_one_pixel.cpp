// The one-pixel span loops: every state the rasterizer knows, one pixel at a
// time. They are the reference the wider loops are held against.
#include <algorithm>
#include <cstdint>

#include "raster/span_loops.h"

namespace platform {
namespace raster {
namespace {

// One texel of any texture, nearest or bilinear, as 8-bit channels.
inline void FetchAny(const SpanSetup& s, int32_t iu, int32_t iv, unsigned& tr, unsigned& tg, unsigned& tb) {
  // Positions carry 8 fraction bits. The shift rounds down for negatives too, so -64 is texel -1
  // with a fraction of 192 out of 256, and the low byte serves as a weight without a sign check.
  const int tu = iu >> 8, tv = iv >> 8;
  if (!s.bilinear) {
    const int ux = WrapIndex(tu, s.maskU, s.texW), vy = WrapIndex(tv, s.maskV, s.texH);
    DecodeTexel(s.texCh, s.tex[vy * s.texPitch + ux], tr, tg, tb);
    return;
  }
  const unsigned wu = static_cast<unsigned>(iu) & 255u, wv = static_cast<unsigned>(iv) & 255u;
  // Each neighbour is wrapped from the unwrapped column, since adding one to a wrapped index could
  // run off the row.
  const int ux0 = WrapIndex(tu, s.maskU, s.texW), ux1 = WrapIndex(tu + 1, s.maskU, s.texW);
  const uint16_t* row0 = s.tex + WrapIndex(tv, s.maskV, s.texH) * s.texPitch;
  const uint16_t* row1 = s.tex + WrapIndex(tv + 1, s.maskV, s.texH) * s.texPitch;
  unsigned r00, g00, b00, r10, g10, b10, r01, g01, b01, r11, g11, b11;
  DecodeTexel(s.texCh, row0[ux0], r00, g00, b00);
  DecodeTexel(s.texCh, row0[ux1], r10, g10, b10);
  DecodeTexel(s.texCh, row1[ux0], r01, g01, b01);
  DecodeTexel(s.texCh, row1[ux1], r11, g11, b11);
  // The four weights always sum to 65536, so the shift by 16 restores the scale: four texels of
  // 255 give exactly 255, and the sums fit in 32 bits.
  const unsigned w00 = (256 - wu) * (256 - wv), w10 = wu * (256 - wv), w01 = (256 - wu) * wv, w11 = wu * wv;
  tr = (r00 * w00 + r10 * w10 + r01 * w01 + r11 * w11) >> 16;
  tg = (g00 * w00 + g10 * w10 + g01 * w01 + g11 * w11) >> 16;
  tb = (b00 * w00 + b10 * w10 + b01 * w01 + b11 * w11) >> 16;
}

// Draws pixels x0 up to but not including x1. The state is in the template arguments, so the tests
// on them inside the pixel loop are settled at compile time.
template <int kTex, bool kZTest, bool kZWrite, int kBlend, bool k565>
void Span(const SpanSetup& s, uint16_t* __restrict dstRow, float* __restrict zRow, int x0, int x1,
          const SpanStart& start) {
  using F = Fmt<k565>;
  const uint8_t* const gExpand = F::GExpand();
  const uint16_t* const tex = s.tex;
  const int maskU = s.maskU, maskV = s.maskV, pitchShift = s.pitchShift;
  const ModulateTable* const lut = s.lut;
  const float bias = s.bilinear ? -0.5f : 0.0f;
  const float dz = s.dz;
  const uint64_t drgb = start.drgb;
  const uint32_t da = start.da;
  // Depth at pixel k of the span is z + dz * k (k counted exactly in a float).
  float zk = 0.0f;
  float q = start.q, su = start.s, sv = start.t;
  uint64_t rgb = start.rgb;
  uint32_t a = start.a;

  // Exact texel position at the start of the current block; the end of one
  // block is the start of the next, so each block costs one divide.
  int32_t iu = 0, iv = 0;
  int left = x1 - x0;
  // 1/q at the end of the coming block, worked out a block ahead so that the
  // divide runs while the pixels of the block before it are drawn.
  float wEnd = 1.0f;
  if (kTex != kNoTex) {
    // The floor keeps a q of zero or less from giving an infinite or negative w.
    const float w = s.perspective ? 1.0f / std::max(q, 1e-12f) : 1.0f;
    iu = TexelFixed(su * w, s.texW, s.offU, bias);
    iv = TexelFixed(sv * w, s.texH, s.offV, bias);
    if (s.perspective) wEnd = 1.0f / std::max(q + s.dq * static_cast<float>(std::min(kBlock, left)), 1e-12f);
  }
  uint16_t* d = dstRow + x0;
  float* zp = kZTest || kZWrite ? zRow + x0 : nullptr;
  while (left > 0) {
    const int n = std::min(kBlock, left);
    left -= n;
    int32_t du = 0, dv = 0, nextU = 0, nextV = 0;
    if (kTex != kNoTex) {
      const float fn = static_cast<float>(n);
      su += s.ds * fn;
      sv += s.dt * fn;
      q += s.dq * fn;
      // Perspective is exact only at block ends, and the pixels between are stepped linearly. This
      // must use wEnd before it is overwritten below for the next block.
      nextU = TexelFixed(su * wEnd, s.texW, s.offU, bias);
      nextV = TexelFixed(sv * wEnd, s.texH, s.offV, bias);
      // Steps by a reciprocal: no integer division per block.
      du = static_cast<int32_t>((static_cast<int64_t>(nextU - iu) * kReciprocal[n]) >> 16);
      // The product needs 64 bits, and the shift drops the remainder: a move of 100 over 8 pixels
      // steps by 12 and ends 4 short.
      dv = static_cast<int32_t>((static_cast<int64_t>(nextV - iv) * kReciprocal[n]) >> 16);
      // Here q already stands at this block's end and left counts what remains, so a short last
      // block gets its own true end.
      if (s.perspective && left > 0)
        wEnd = 1.0f / std::max(q + s.dq * static_cast<float>(std::min(kBlock, left)), 1e-12f);
    }
    uint16_t* const end = d + n;
    // Colour and texel position advance in the loop header, so they stay in step even when a pixel
    // is left by continue. Alpha does not and is advanced in the body.
    for (; d < end; ++d, rgb += drgb, iu += du, iv += dv) {
      if (kZTest || kZWrite) {
        const float zc = start.z + dz * zk;
        // Counted before the test can skip the pixel, or every later depth in the span would be
        // off by one step.
        zk += 1.0f;
        float* const zc_p = zp++;
        if (kZTest && zc > *zc_p) {
          // A hidden pixel must still take its alpha step, or the visible ones after it would get
          // the wrong alpha.
          if (kBlend == kAlpha || kBlend == kGeneral) a += da;
          continue;  // less-or-equal passes
        }
        // Depth is written for each pixel that passes, even one whose alpha is zero.
        if (kZWrite) *zc_p = zc;
      }
      // Three 8.8 channels share one word, so a single addition steps them all. A field of 0x80C0,
      // or 128.75, reads as 128.
      unsigned cr = static_cast<unsigned>(rgb >> 40) & 255u;
      unsigned cg = static_cast<unsigned>(rgb >> 24) & 255u;
      unsigned cb = static_cast<unsigned>(rgb >> 8) & 255u;
      unsigned ca = 255;
      if (kBlend == kAlpha || kBlend == kGeneral) {
        // Alpha has 16 fraction bits and is not masked, so it must stay below 256 << 16 or 255 -
        // ca would wrap around.
        ca = a >> 16;
        a += da;
      }
      if (kTex == kLutTex) {
        // Masking wraps negative positions too, as -1 & 63 is 63, but it needs power-of-two sizes
        // and a power-of-two pitch.
        const unsigned t = tex[(((iv >> 8) & maskV) << pitchShift) + ((iu >> 8) & maskU)];
        // The table entries already sit in their fields, so OR joins them. The span's interpolated
        // colour plays no part here.
        const uint32_t m = static_cast<uint32_t>(lut->r[(t >> F::kRed) & 31u] | lut->g[(t >> 5) & F::kGMask] |
                                                 lut->b[t & 31u]);
        if (kBlend == kOpaque)
          *d = static_cast<uint16_t>(m);
        else
          *d = F::AddSaturate(F::Spread(*d), F::Spread(m));
        continue;
      }
      // The comparison relies on kOpaque and kAdd being numbered below the blends that need alpha.
      if (kTex == kFastTex && kBlend <= kAdd) {
        // Modulate straight into the target's channel widths.
        const unsigned t = tex[(((iv >> 8) & maskV) << pitchShift) + ((iu >> 8) & maskU)];
        // Adding one lets 255 leave the texel unchanged: 31 * 256 >> 8 is 31, while a colour of
        // 128 gives 15.
        const unsigned r5 = (((t >> F::kRed) & 31u) * (cr + 1)) >> 8;
        const unsigned g6 = (((t >> 5) & F::kGMask) * (cg + 1)) >> 8;
        const unsigned b5 = ((t & 31u) * (cb + 1)) >> 8;
        const uint32_t m = (r5 << F::kRed) | (g6 << 5) | b5;
        if (kBlend == kOpaque)
          *d = static_cast<uint16_t>(m);
        else
          *d = F::AddSaturate(F::Spread(*d), F::Spread(m));
        continue;
      }
      if (kTex == kFastTex) {
        const unsigned t = tex[(((iv >> 8) & maskV) << pitchShift) + ((iu >> 8) & maskU)];
        // Blending works on 8-bit channels, so the texel is widened before it is modulated.
        cr = (kExpand.five[(t >> F::kRed) & 31u] * (cr + 1)) >> 8;
        cg = (gExpand[(t >> 5) & F::kGMask] * (cg + 1)) >> 8;
        cb = (kExpand.five[t & 31u] * (cb + 1)) >> 8;
      } else if (kTex == kAnyTex) {
        unsigned tr, tg, tb;
        FetchAny(s, iu, iv, tr, tg, tb);
        cr = (tr * (cr + 1)) >> 8;
        cg = (tg * (cg + 1)) >> 8;
        cb = (tb * (cb + 1)) >> 8;
      }
      if (kBlend == kOpaque) {
        *d = static_cast<uint16_t>(((cr >> 3) << F::kRed) | ((cg >> F::kGDrop) << 5) | (cb >> 3));
      } else if (kBlend == kAdd) {
        const uint32_t m = ((cr >> 3) << F::kRed) | ((cg >> F::kGDrop) << 5) | (cb >> 3);
        *d = F::AddSaturate(F::Spread(*d), F::Spread(m));
      } else {
        const unsigned p = *d;
        const unsigned pr = kExpand.five[(p >> F::kRed) & 31u];
        const unsigned pg = gExpand[(p >> 5) & F::kGMask];
        const unsigned pb = kExpand.five[p & 31u];
        unsigned orr, og, ob;
        if (kBlend == kAlpha) {
          // The weights sum to 255, so no clamp is needed, and 127 rounds to nearest: 200 over 100
          // at alpha 128 gives 150.
          orr = (cr * ca + pr * (255 - ca) + 127) / 255;
          og = (cg * ca + pg * (255 - ca) + 127) / 255;
          ob = (cb * ca + pb * (255 - ca) + 127) / 255;
        } else {
          // These factors need not sum to 255. With both at 255, 200 and 100 make 300, which the
          // clamp holds at 255.
          orr = std::min(255u, (cr * Factor(s.src, cr, ca, pr) + pr * Factor(s.dst, cr, ca, pr) + 127) / 255);
          og = std::min(255u, (cg * Factor(s.src, cg, ca, pg) + pg * Factor(s.dst, cg, ca, pg) + 127) / 255);
          ob = std::min(255u, (cb * Factor(s.src, cb, ca, pb) + pb * Factor(s.dst, cb, ca, pb) + 127) / 255);
        }
        *d = static_cast<uint16_t>(((orr >> 3) << F::kRed) | ((og >> F::kGDrop) << 5) | (ob >> 3));
      }
    }
    // Restarting from the exact end position keeps the rounding of du and dv from building up
    // across blocks.
    iu = nextU;
    iv = nextV;
  }
}

template <int kTex, int kBlend, bool k565>
RowsFn PickDepth(bool ztest, bool zwrite) {
  if (ztest)
    return zwrite ? &Rows<&Span<kTex, true, true, kBlend, k565>> : &Rows<&Span<kTex, true, false, kBlend, k565>>;
  return zwrite ? &Rows<&Span<kTex, false, true, kBlend, k565>> : &Rows<&Span<kTex, false, false, kBlend, k565>>;
}

template <int kTex, bool k565>
RowsFn PickBlend(bool ztest, bool zwrite, int blend) {
  // A blend value other than the three named runs the general loop, which reads its factors from
  // the setup.
  switch (blend) {
    case kOpaque: return PickDepth<kTex, kOpaque, k565>(ztest, zwrite);
    case kAdd: return PickDepth<kTex, kAdd, k565>(ztest, zwrite);
    case kAlpha: return PickDepth<kTex, kAlpha, k565>(ztest, zwrite);
    default: return PickDepth<kTex, kGeneral, k565>(ztest, zwrite);
  }
}

template <bool k565>
RowsFn PickTex(int tex, bool ztest, bool zwrite, int blend) {
  switch (tex) {
    case kLutTex:
      // The table knows no alpha: the blends that need it take the texture
      // the long way.
      if (blend == kOpaque) return PickDepth<kLutTex, kOpaque, k565>(ztest, zwrite);
      if (blend == kAdd) return PickDepth<kLutTex, kAdd, k565>(ztest, zwrite);
      // The fast loop can stand in because it indexes the texture in the same way and also expects
      // texels in the target's own channel layout.
      return PickBlend<kFastTex, k565>(ztest, zwrite, blend);
    case kFastTex: return PickBlend<kFastTex, k565>(ztest, zwrite, blend);
    case kAnyTex:
    // Both kinds share one loop, and FetchAny picks the filter from s.bilinear at each pixel.
    case kBilinearTex: return PickBlend<kAnyTex, k565>(ztest, zwrite, blend);
    default: return PickBlend<kNoTex, k565>(ztest, zwrite, blend);
  }
}

}  // namespace

// Only picks a function and sees no span setup, so the caller must pass states that match it:
// kLutTex, for one, reads s.lut without a check.
RowsFn OnePixelRows(bool target565, int tex, bool ztest, bool zwrite, int blend) {
  return target565 ? PickTex<true>(tex, ztest, zwrite, blend) : PickTex<false>(tex, ztest, zwrite, blend);
}

}  // namespace raster
}  // namespace platform
