#include "pc/glyph_shapes.h"

namespace pc {

namespace {

// One arm, described along its own axis: from the centre towards the edge at +1 or -1.
// Drawing works in the arm's frame (along, across) and is turned into x and y at the end.
struct ArmFrame {
    bool horizontal;
    float centreAlong, centreAcross;  // the cell's centre on each axis
    float edge;                       // where the arm ends: 0 or the cell's size on its axis
    float halfThickness;
};

void Add(BoxRects& out, const ArmFrame& frame, float from, float to, float across) {
    const float a0 = from < to ? from : to;
    const float a1 = from < to ? to : from;
    const float c0 = across - frame.halfThickness;
    const float c1 = across + frame.halfThickness;
    out.rects[out.count++] = frame.horizontal ? Rect{a0, c0, a1, c1} : Rect{c0, a0, c1, a1};
}

// minus and plus are the perpendicular arms on the low and the high side of the arm's axis.
void DrawArm(BoxRects& out, const ArmFrame& frame, Stroke stroke, Stroke opposite, Stroke minus,
             Stroke plus, float gap) {
    if (stroke == Stroke::none) {
        return;
    }
    const float towardsEdge = frame.edge > frame.centreAlong ? 1.0f : -1.0f;
    const float centre = frame.centreAlong;
    const float overlap = frame.halfThickness;
    const bool perpendicularDouble = minus == Stroke::doubled || plus == Stroke::doubled;
    if (stroke == Stroke::single) {
        float start = centre - towardsEdge * overlap;
        if (perpendicularDouble && opposite == Stroke::none) {
            // Against a double line: stop at the near line where it runs straight through,
            // reach the far line where it turns a corner.
            const bool straightThrough = minus != Stroke::none && plus != Stroke::none;
            start = centre + towardsEdge * (straightThrough ? gap : -gap) - towardsEdge * overlap;
        }
        Add(out, frame, start, frame.edge, frame.centreAcross);
        return;
    }
    // A double arm: two lines, on the - and + side of the centre across the arm.
    const float sides[2] = {-gap, gap};
    const Stroke neighbours[2] = {minus, plus};
    for (int i = 0; i < 2; ++i) {
        float start = centre - towardsEdge * overlap;
        if (perpendicularDouble) {
            // Beside a double neighbour the line stops short of it (inner corner); where no
            // double arm lies on its side it reaches across to the far line (outer corner).
            const float reach = neighbours[i] == Stroke::doubled ? gap : -gap;
            start = centre + towardsEdge * reach - towardsEdge * overlap;
        }
        Add(out, frame, start, frame.edge, frame.centreAcross + sides[i]);
    }
}

}  // namespace

BoxRects BoxGeometry(BoxArms arms, float width, float height, float thickness, float gap) {
    BoxRects out;
    const float cx = width / 2;
    const float cy = height / 2;
    const float half = thickness / 2;
    DrawArm(out, {true, cx, cy, width, half}, arms.right, arms.left, arms.up, arms.down, gap);
    DrawArm(out, {true, cx, cy, 0, half}, arms.left, arms.right, arms.up, arms.down, gap);
    DrawArm(out, {false, cy, cx, height, half}, arms.down, arms.up, arms.left, arms.right, gap);
    DrawArm(out, {false, cy, cx, 0, half}, arms.up, arms.down, arms.left, arms.right, gap);
    return out;
}

}  // namespace pc
