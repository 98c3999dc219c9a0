/*
 * Keeps a short list of boxes that covers all the areas asked for. Add absorbs every box near the
 * new one, then, if the list is too long, merges the cheapest pair and adds the result again.
 * Between calls the stored boxes are therefore non-empty and more than kJoinGap apart from each
 * other.
 */
#include "framework/app/DirtyRegion.h"

#include <cstdint>
#include <limits>

namespace Kite {

namespace {

// Widened before multiplying, since 65536 x 65536 would overflow an int.
int64_t Area(const Rect& r) { return int64_t{r.mWidth} * r.mHeight; }

bool IsEmpty(const Rect& r) { return r.mWidth <= 0 || r.mHeight <= 0; }

}  // namespace

Rect UnionOf(const Rect& a, const Rect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  const int left = std::min(a.mX, b.mX), top = std::min(a.mY, b.mY);
  const int right = std::max(a.mX + a.mWidth, b.mX + b.mWidth);
  const int bottom = std::max(a.mY + a.mHeight, b.mY + b.mHeight);
  return Rect(left, top, right - left, bottom - top);
}

// The gap is inclusive: with gap 8, a box ending at x 10 is near one starting at 18 but not at 19.
bool NearOrMeeting(const Rect& a, const Rect& b, int gap) {
  return a.mX <= b.mX + b.mWidth + gap && b.mX <= a.mX + a.mWidth + gap && a.mY <= b.mY + b.mHeight + gap &&
         b.mY <= a.mY + a.mHeight + gap;
}

void DirtyRegion::Add(const Rect& rect) {
  if (IsEmpty(rect)) return;
  Rect joined = rect;
  // A join can reach further boxes: join until none is near.
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < mRects.size(); ++i) {
      if (!NearOrMeeting(mRects[i], joined, kJoinGap)) continue;
      joined = UnionOf(mRects[i], joined);
      mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(i));
      again = true;
      // The erase shifted the indices and joined has grown, so boxes already passed must be tested
      // again.
      break;
    }
  }
  mRects.push_back(joined);
  while (mRects.size() > static_cast<size_t>(kMaxRects)) {
    size_t best_i = 0, best_j = 1;
    int64_t least = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < mRects.size(); ++i) {
      for (size_t j = i + 1; j < mRects.size(); ++j) {
        const int64_t waste = Area(UnionOf(mRects[i], mRects[j])) - Area(mRects[i]) - Area(mRects[j]);
        if (waste < least) {
          least = waste;
          best_i = i;
          best_j = j;
        }
      }
    }
    const Rect both = UnionOf(mRects[best_i], mRects[best_j]);
    // best_j is always the larger index, so erasing it first leaves best_i valid.
    mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(best_j));
    mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(best_i));
    // The union may now touch other boxes, hence the full Add; two boxes out and at most one in
    // keeps the recursion finite.
    Add(both);
  }
}

Rect DirtyRegion::Bounds() const {
  Rect all;
  for (const Rect& r : mRects) all = UnionOf(all, r);
  return all;
}

}  // namespace Kite
