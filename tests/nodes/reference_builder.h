// A second node builder, written for the tests as plainly as the rules read:
// segs from the LineDefs, every seg tried against every other as the
// partition, splits, sub-sectors and the post-order node numbering.  It
// shares no code with the program's builder (only the angle and distance
// helpers), so the two agreeing byte for byte on a level checks the program
// against the rules rather than against itself.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "gfx/geometry.h"
#include "support/wadwriter.h"

namespace refbsp {

// Turns a level's vertices and LineDefs into the bytes of its vertexes, segs, ssectors and nodes
// entries. The constructor makes the uncut segs, then Build hands their numbers to Create, which
// has Find pick a partition, sorts the segs by SideOf, cuts those that cross, and recurses on both
// halves. A list without a usable partition becomes a sub-sector, and Save numbers the finished
// tree. Cuts add to the shared vertex and seg arrays, so both are written after the recursion.
// Build clears nothing first, so a Builder serves for one call.
struct Vtx {
    int x, y;
};

// A directed piece of one side of a LineDef: flip 0 runs from its start to its end, flip 1 the
// other way. A cut shortens the seg in place and copies it for the rest, so angle, linedef and
// flip stay those of the whole side.
struct RSeg {
    int start, end;
    unsigned angle;
    int linedef, flip;
    // Distance from the side's first vertex to this seg's start, summed cut by cut and kept to 16
    // bits.
    unsigned dist;
};

// What the saver writes for a rebuilt level.
struct Result {
    fixture::Bytes vertexes, segs, ssectors, nodes;
};

class Builder {
  public:
    Builder(const std::vector<Vtx> &v, const std::vector<fixture::LineDefRec> &lds, int splitfactor)
        : v_(v), sf_(splitfactor) {
        // Segs are made in LineDef order, first side before second. That order matters later,
        // because Find keeps the earlier of two equally good partitions.
        for (size_t n = 0; n < lds.size(); n++) {
            const fixture::LineDefRec &l = lds[n];
            int sx = v_[l.start].x, sy = v_[l.start].y, ex = v_[l.end].x, ey = v_[l.end].y;
            if (l.sidedef1 != -1)
                segs_.push_back({l.start, l.end, ComputeAngle(ex - sx, ey - sy), int(n), 0, 0});
            if (l.sidedef2 != -1)
                segs_.push_back({l.end, l.start, ComputeAngle(sx - ex, sy - ey), int(n), 1, 0});
        }
    }

    Result Build() {
        std::vector<int> all;
        for (size_t i = 0; i < segs_.size(); i++)
            all.push_back(int(i));
        int root = -1;
        unsigned child = 0;
        Create(all, &root, &child);
        Result r;
        for (const Vtx &p : v_)
            fixture::Put16(r.vertexes, p.x), fixture::Put16(r.vertexes, p.y);
        // order_ holds seg numbers in sub-sector order, so the segs come out grouped as the
        // ssectors entries count them, not in the order they were made.
        for (int k : order_) {
            const RSeg &s = segs_[size_t(k)];
            fixture::Put16(r.segs, s.start), fixture::Put16(r.segs, s.end),
                fixture::Put16(r.segs, int(s.angle));
            fixture::Put16(r.segs, s.linedef), fixture::Put16(r.segs, s.flip),
                fixture::Put16(r.segs, int(s.dist));
        }
        for (auto &ss : ssectors_)
            fixture::Put16(r.ssectors, ss.first), fixture::Put16(r.ssectors, ss.second);
        int count = 0;
        // With a single sub-sector there is no root node, and the nodes entry stays empty.
        if (root >= 0) Save(root, count, r.nodes);
        return r;
    }

  private:
    struct RNode {
        int x, y, dx, dy;
        int box[2][4]; // minx, maxx, miny, maxy
        unsigned child[2];
        // Index of the child in nodes_, or -1 when the child is a sub-sector, whose flagged number
        // is then already in child.
        int node[2];
        // Number in the saved entry, given by Save; it differs from the index in nodes_, where a
        // parent comes before its children.
        int num;
    };
    struct Line {
        int x, y, dx, dy;
    };
    enum { ONE = 1, TWO = 2, CUT = 3 };

    std::vector<Vtx> v_;
    int sf_;
    std::vector<RSeg> segs_;
    // Seg numbers in the order the sub-sectors took them.
    std::vector<int> order_;
    std::vector<std::pair<int, int>> ssectors_; // num, first
    std::vector<RNode> nodes_;

    Line LineOfSeg(int k) const {
        const RSeg &s = segs_[size_t(k)];
        return {v_[s.start].x, v_[s.start].y, v_[s.end].x - v_[s.start].x, v_[s.end].y - v_[s.start].y};
    }

    // 0: no point; 1: a point; 2: refused near the cut seg's start; 3: near its end.
    int Intersection(const Line &p, const Line &s, int *x, int *y) const {
        double x1 = p.x, y1 = p.y, dx1 = p.dx, dy1 = p.dy;
        double x2 = s.x, y2 = s.y, dx2 = s.dx, dy2 = s.dy;
        double d = dy1 * dx2 - dx1 * dy2;
        if (d == 0) return 0;
        // Both lines are put as a cross product and solved together. A partition from (128,128)
        // with delta (0,-128) and a seg from (0,0) with delta (256,0) give d = -32768, p1 = 16384
        // and p2 = 0, so the point is (128, 0).
        double p1 = y1 * dx1 - x1 * dy1;
        double p2 = y2 * dx2 - x2 * dy2;
        // The conversion to int cuts the fraction off towards zero, so a split point may lie
        // slightly off both lines.
        int ix = int(int16_t(int((dx1 * p2 - dx2 * p1) / d)));
        int iy = int(int16_t(int((dy1 * p2 - dy2 * p1) / d)));
        // Near means within 7 units in x and in y, a square and not a circle. The start is tried
        // first, so it wins on a short seg where both ends are near.
        if (s.x - 7 <= ix && ix <= s.x + 7 && s.y - 7 <= iy && iy <= s.y + 7) return 2;
        int ex = s.x + s.dx, ey = s.y + s.dy;
        if (ex - 7 <= ix && ix <= ex + 7 && ey - 7 <= iy && iy <= ey + 7) return 3;
        *x = ix;
        *y = iy;
        return 1;
    }

    // Side of seg k against the line, with the split point when it is cut.
    int SideOf(const Line &l, int k, int *nx, int *ny, bool *startfirst) const {
        const RSeg &s = segs_[size_t(k)];
        int sx = v_[s.start].x, sy = v_[s.start].y, ex = v_[s.end].x, ey = v_[s.end].y;
        // a > b puts the start on the right of the partition's direction, which is side ONE; c and
        // d do the same for the end. The products can pass 32 bits, as 65535 * 65535 does, hence
        // int64_t.
        int64_t a = int64_t(l.dy) * (sx - l.x), b = int64_t(l.dx) * (sy - l.y);
        int64_t c = int64_t(l.dy) * (ex - l.x), d = int64_t(l.dx) * (ey - l.y);
        *startfirst = a > b;
        // A cut needs both ends strictly off the line and on opposite sides; a seg that merely
        // touches the line stays whole.
        if (a != b && c != d && (a > b) != (c > d)) {
            int r = Intersection(l, {sx, sy, ex - sx, ey - sy}, nx, ny);
            if (r == 1) return CUT;
            // A seg refused near its start goes whole to the side of its end. One refused near its
            // end falls through to the tests below, which go by its start.
            if (r == 2) return c > d ? ONE : TWO;
        }
        if (a > b) return ONE;
        if (a == b && c > d) return ONE;
        // A seg lying on the partition's line goes to ONE if it runs the same way and to TWO if it
        // runs against it, so the two sides of a LineDef part here.
        if (a == b && c == d) return ((ex - sx > 0) == (l.dx > 0) && (ey - sy > 0) == (l.dy > 0)) ? ONE : TWO;
        return TWO;
    }

    int Find(const std::vector<int> &list) const {
        int64_t bestcost = std::numeric_limits<int64_t>::max();
        int best = -1;
        for (int cand : list) {
            Line l = LineOfSeg(cand);
            // A seg without length gives no direction to divide by, but it is still sorted when
            // another seg is tried.
            if (l.dx == 0 && l.dy == 0) continue;
            // A slanted partition is charged as if it had already cut one seg: with a factor of 8,
            // halves of 4 and 4 cost 4 along an axis but 12 on a slant.
            int64_t splits = (l.dx != 0 && l.dy != 0) ? 1 : 0, num1 = 0, num2 = 0;
            bool stopped = false;
            for (int k : list) {
                if (k == cand) {
                    num1++;
                    continue;
                }
                int nx, ny;
                bool sf;
                int side = SideOf(l, k, &nx, &ny, &sf);
                if (side == CUT)
                    splits++, num1++, num2++;
                else if (side == ONE)
                    num1++;
                else
                    num2++;
                // The counts can only grow, so with a factor that is not negative a candidate
                // already dearer than the best can be dropped early without changing the choice.
                if (std::max(num1, num2) + sf_ * splits > bestcost) {
                    stopped = true;
                    break;
                }
            }
            if (stopped) continue;
            int64_t cost = std::max(num1, num2) + sf_ * splits;
            // Both sides must receive something, or the recursion would not get smaller. The
            // strict comparison keeps the first of equal candidates.
            if (num1 > 0 && num2 > 0 && cost < bestcost) bestcost = cost, best = cand;
        }
        return best;
    }

    void Box(const std::vector<int> &list, int *box) const {
        box[0] = box[2] = 32767;
        box[1] = box[3] = -32767;
        for (int k : list)
            for (int p : {segs_[size_t(k)].start, segs_[size_t(k)].end}) {
                box[0] = std::min(box[0], v_[size_t(p)].x), box[1] = std::max(box[1], v_[size_t(p)].x);
                box[2] = std::min(box[2], v_[size_t(p)].y), box[3] = std::max(box[3], v_[size_t(p)].y);
            }
    }

    int SubSector(const std::vector<int> &list) {
        int first = int(order_.size());
        order_.insert(order_.end(), list.begin(), list.end());
        ssectors_.push_back({int(list.size()), first});
        return int(ssectors_.size()) - 1;
    }

    void Create(const std::vector<int> &list, int *node_r, unsigned *child_r) {
        // No partition means that no seg in the list has others on its far side, apart from segs
        // without length, so the list becomes a sub-sector.
        int best = Find(list);
        if (best < 0) {
            *node_r = -1;
            *child_r = unsigned(SubSector(list)) | 0x8000u;
            return;
        }
        Line l = LineOfSeg(best);
        std::vector<int> l1, l2;
        for (int k : list) {
            int nx = 0, ny = 0;
            bool startfirst;
            int side = SideOf(l, k, &nx, &ny, &startfirst);
            if (side != CUT) {
                (side == ONE ? l1 : l2).push_back(k);
                continue;
            }
            (startfirst ? l1 : l2).push_back(k);
            v_.push_back({nx, ny});
            // Copied by value, because the push_back below may move segs_. The piece runs from the
            // split point to the old end, and the original keeps its start.
            RSeg piece = segs_[size_t(k)];
            piece.start = int(v_.size()) - 1;
            piece.dist =
                (segs_[size_t(k)].dist + unsigned(ComputeDist(nx - v_[size_t(segs_[size_t(k)].start)].x,
                                                              ny - v_[size_t(segs_[size_t(k)].start)].y))) &
                0xffffu;
            segs_[size_t(k)].end = piece.start;
            segs_.push_back(piece);
            (startfirst ? l2 : l1).push_back(int(segs_.size()) - 1);
        }
        if (l1.empty() || l2.empty()) {
            *node_r = -1;
            *child_r = unsigned(SubSector(l1.empty() ? l2 : l1)) | 0x8000u;
            return;
        }
        // The slot is taken before recursing and reached by index afterwards, since the recursion
        // grows nodes_ and would leave a reference dangling.
        int me = int(nodes_.size());
        nodes_.push_back({l.x, l.y, l.dx, l.dy, {}, {0, 0}, {-1, -1}, 0});
        int box[4];
        Box(l1, box);
        std::copy(box, box + 4, nodes_[size_t(me)].box[0]);
        int n1;
        unsigned c1;
        // The first side is finished before the second; this order fixes the sub-sector numbers
        // and the order of the saved segs.
        Create(l1, &n1, &c1);
        Box(l2, box);
        std::copy(box, box + 4, nodes_[size_t(me)].box[1]);
        int n2;
        unsigned c2;
        Create(l2, &n2, &c2);
        nodes_[size_t(me)].node[0] = n1, nodes_[size_t(me)].node[1] = n2;
        // Zero is a placeholder for a child that is a node; Save fills in its number.
        nodes_[size_t(me)].child[0] = n1 >= 0 ? 0 : c1;
        nodes_[size_t(me)].child[1] = n2 >= 0 ? 0 : c2;
        *node_r = me;
        *child_r = 0;
    }

    void Save(int n, int &count, fixture::Bytes &out) {
        RNode &node = nodes_[size_t(n)];
        for (int c = 0; c < 2; c++)
            if (node.node[c] >= 0) {
                Save(node.node[c], count, out);
                node.child[c] = unsigned(nodes_[size_t(node.node[c])].num);
            }
        // Numbered after both children, so the root comes last: a root over two nodes that have no
        // nodes below them gets 2, and they get 0 and 1.
        node.num = count++;
        fixture::Put16(out, node.x), fixture::Put16(out, node.y), fixture::Put16(out, node.dx);
        fixture::Put16(out, node.dy);
        for (int c = 0; c < 2; c++) {
            // The saved order is maxy, miny, minx, maxx, unlike the order in box.
            fixture::Put16(out, node.box[c][3]), fixture::Put16(out, node.box[c][2]);
            fixture::Put16(out, node.box[c][0]), fixture::Put16(out, node.box[c][1]);
        }
        fixture::Put16(out, int(node.child[0])), fixture::Put16(out, int(node.child[1]));
    }
};

} // namespace refbsp
