/*
 * Clips a triangle against four bounds in turn (left, right, top, bottom), each pass taking the
 * polygon the pass before it left. Lists hold pointers: a kept vertex is still the caller's own
 * object, while a cut one lives in the shared pool, so both must outlive the use of the result.
 * The four public passes differ only in the test and the cut they hand to one common routine.
 */
#include "framework/rasteriser/TriangleClip.h"

namespace Kite {

// ClipTriangle alone resets the count; a pass called directly goes on filling from where the last
// one stopped.
TriVertex gClipVertexPool[kClipPoolSize];
int32_t gClipVertexCount = 0;

namespace {

// The fraction is dropped: 0 to 255 at t = 0.25 gives 63.75, stored as 63.
uint32_t LerpChannel(uint32_t from, uint32_t to, int shift, double t) {
  const double a = double((from >> shift) & 0xFF);
  const double b = double((to >> shift) & 0xFF);
  // Lies between a and b, so the conversion stays within 0..255.
  return uint32_t(a + (b - a) * t) << shift;
}

void Interpolate(const TriVertex& o, const TriVertex& i, double t, TriVertex* out) {
  out->x = float(double(o.x) + (double(i.x) - double(o.x)) * t);
  out->y = float(double(o.y) + (double(i.y) - double(o.y)) * t);
  out->u = float(double(o.u) + (double(i.u) - double(o.u)) * t);
  out->v = float(double(o.v) + (double(i.v) - double(o.v)) * t);
  out->colour = LerpChannel(o.colour, i.colour, 24, t) | LerpChannel(o.colour, i.colour, 16, t) |
                LerpChannel(o.colour, i.colour, 8, t) | LerpChannel(o.colour, i.colour, 0, t);
}

TriVertex* NewClipVertex() { return &gClipVertexPool[gClipVertexCount++]; }

// One Sutherland-Hodgman pass; `Outside` says whether a vertex lies beyond the bound and `Cut`
// makes the vertex on the bound between an outside and an inside vertex.
template <class Outside, class Cut>
int32_t ClipPass(const TriVertex* const* input, const TriVertex** output, Outside outside, Cut cut) {
  int32_t n = 0;
  while (input[n]) ++n;
  int32_t count = 0;
  for (int32_t k = 0; k < n; ++k) {
    const TriVertex* current = input[k];
    const TriVertex* next = input[k + 1 < n ? k + 1 : 0];
    const bool currentOut = outside(*current);
    const bool nextOut = outside(*next);
    if (!currentOut) output[count++] = current;
    // Emitting the cut after `current` keeps the vertices in their order around the polygon.
    if (currentOut != nextOut) {
      TriVertex* v = NewClipVertex();
      // The cut always runs from outside to inside, so an edge shared by two triangles gives the
      // same vertex whichever way each walks it.
      if (currentOut) {
        cut(*current, *next, v);
      } else {
        cut(*next, *current, v);
      }
      output[count++] = v;
    }
  }
  output[count] = nullptr;
  return count;
}

}  // namespace

// The ends must lie on different sides, which keeps the divisor from being 0. From x = -10 to 30
// with the bound at 0, t is 10 / 40 = 0.25.
void InterpolateClipVertexX(const TriVertex& outside, const TriVertex& inside, float bound, TriVertex* out) {
  Interpolate(outside, inside, (double(bound) - outside.x) / (double(inside.x) - outside.x), out);
}

void InterpolateClipVertexY(const TriVertex& outside, const TriVertex& inside, float bound, TriVertex* out) {
  Interpolate(outside, inside, (double(bound) - outside.y) / (double(inside.y) - outside.y), out);
}

int32_t ClipPolygonLeft(const TriVertex* const* input, const TriVertex** output, float left) {
  // The test is strict: a vertex exactly on the bound is kept.
  return ClipPass(
      input, output, [left](const TriVertex& v) { return v.x < left; },
      [left](const TriVertex& o, const TriVertex& i, TriVertex* out) { InterpolateClipVertexX(o, i, left, out); });
}

int32_t ClipPolygonRight(const TriVertex* const* input, const TriVertex** output, float right) {
  return ClipPass(
      input, output, [right](const TriVertex& v) { return v.x > right; },
      [right](const TriVertex& o, const TriVertex& i, TriVertex* out) { InterpolateClipVertexX(o, i, right, out); });
}

int32_t ClipPolygonTop(const TriVertex* const* input, const TriVertex** output, float top) {
  return ClipPass(
      input, output, [top](const TriVertex& v) { return v.y < top; },
      [top](const TriVertex& o, const TriVertex& i, TriVertex* out) { InterpolateClipVertexY(o, i, top, out); });
}

int32_t ClipPolygonBottom(const TriVertex* const* input, const TriVertex** output, float bottom) {
  return ClipPass(
      input, output, [bottom](const TriVertex& v) { return v.y > bottom; },
      [bottom](const TriVertex& o, const TriVertex& i, TriVertex* out) { InterpolateClipVertexY(o, i, bottom, out); });
}

int32_t ClipTriangle(const TriVertex* const* input, const TriVertex** output, float left, float right, float top,
                     float bottom) {
  // Frees the previous call's cut vertices. A convex polygon gains at most two per pass, so four
  // passes take at most 8 of the 64.
  gClipVertexCount = 0;
  const TriVertex* work[kClipListSize];
  if (ClipPolygonLeft(input, work, left) < 3) return 0;
  if (ClipPolygonRight(work, output, right) < 3) return 0;
  if (ClipPolygonTop(output, work, top) < 3) return 0;
  // The two lists alternate so that the fourth pass ends in `output`. After an early 0, `output`
  // may be untouched or hold an intermediate list.
  return ClipPolygonBottom(work, output, bottom);
}

}  // namespace Kite
