#pragma once

namespace cantrix {

// Following the melody on the page: while a melody plays, the page's view
// stands where the melody stands, as a share of its length. A melody at its
// start shows the top of the page, half played the middle, at its end the
// end.

// The scroll value that shows the melody's share of the page: the scroll
// range's `maximum` times `position` over `length` (tenths of a second),
// rounded to the nearest value and kept within 0..maximum. A melody of no
// length, or a page that does not scroll, gives 0.
int FollowScrollTarget(int position, int length, int maximum);

// One step of the smooth scroll from `value` towards `target`: a quarter of
// the way, at least one and at most `maxStep` (> 0) values, never past the
// target. At the target it stays.
int FollowScrollStep(int value, int target, int maxStep);

}  // namespace cantrix
