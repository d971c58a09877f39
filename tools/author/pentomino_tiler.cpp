/*
 * Turns an outline into an exact cover problem and lists its solutions as rows of letters.
 * TileOutline numbers the cells, tries the distinct orientations of the pieces at each grid
 * position and hands the placements that fit to Dlx as rows. A row names five cell columns, which
 * must be covered, and one piece column, which may be covered once at most. Dlx reports a solution
 * as row numbers, which are positions in the placement list, so that list must be in its final
 * order before the first AddRow.
 */
#include "pentomino_tiler.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <stdexcept>

namespace ps::author {
namespace {

using Cells = std::vector<std::pair<int, int>>;  // (x, y)

// The cells are five offsets within the piece's own box; Orientations turns and shifts them.
struct Piece {
    char letter;
    Cells cells;
};

// A piece's position in this table is its number in TileOutline, where it also selects the piece
// column, so the table's length must match the 12 used there.
const std::array<Piece, 12>& Pieces() {
    static const std::array<Piece, 12> kPieces = {{
        {'F', {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}},
        {'I', {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {'L', {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}},
        {'N', {{1, 0}, {1, 1}, {0, 2}, {1, 2}, {0, 3}}},
        {'P', {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {'T', {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}},
        {'U', {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {'V', {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {'W', {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}},
        {'X', {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},
        {'Y', {{1, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}},
        {'Z', {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}},
    }};
    return kPieces;
}

// The distinct orientations (rotations and mirror images) of a piece, each shifted to start at (0, 0).
std::vector<Cells> Orientations(const Cells& base) {
    std::set<Cells> seen;
    std::vector<Cells> out;
    for (int mirror = 0; mirror < 2; ++mirror)
        for (int turn = 0; turn < 4; ++turn) {
            Cells c;
            for (auto [x, y] : base) {
                int px = mirror ? -x : x, py = y;
                for (int t = 0; t < turn; ++t)
                    std::tie(px, py) = std::pair{-py, px};
                c.emplace_back(px, py);
            }
            int minX = INT32_MAX, minY = INT32_MAX;
            for (auto [x, y] : c)
                minX = std::min(minX, x), minY = std::min(minY, y);
            for (auto& [x, y] : c)
                x -= minX, y -= minY;
            // Turning changes the order of the cells, so they must be sorted before the comparison
            // in `seen`.
            std::sort(c.begin(), c.end());
            if (seen.insert(c).second) out.push_back(c);
        }
    return out;
}

// Knuth's dancing links over a node array. Columns 0..primary-1 must be covered exactly once; the
// secondary ones (the pieces) at most once.
class Dlx {
  public:
    // Node 0 is the root of the header list and nodes 1 to primary + secondary are the column
    // heads, so column number c lives at node c + 1. A head starts as a one-element ring in the
    // vertical direction.
    Dlx(int primary, int secondary) : primary_(primary) {
        int columns = primary + secondary;
        nodes_.resize(std::size_t(columns + 1));
        size_.assign(std::size_t(columns + 1), 0);
        for (int c = 0; c <= columns; ++c) {
            Node& n = nodes_[std::size_t(c)];
            n.up = n.down = n.column = c;
            n.left = c - 1, n.right = c + 1;
        }
        // Only primary columns hang in the header list; secondary ones link to themselves.
        nodes_[0].left = primary;
        nodes_[std::size_t(primary)].right = 0;
        // With no link to the root, a piece column is never picked as one to fill, and leaving it
        // uncovered does not hold up a solution.
        for (int c = primary + 1; c <= columns; ++c)
            nodes_[std::size_t(c)].left = nodes_[std::size_t(c)].right = c;
    }
    // Appends one node per column at the bottom of that column and joins the nodes into a ring.
    // The columns must be distinct, and all rows must be in before Search.
    void AddRow(int id, const std::vector<int>& columns) {
        int first = -1;
        for (int col : columns) {
            int c = col + 1, n = int(nodes_.size());
            // This can move the whole array, so links are indices and the reference is taken only
            // afterwards.
            nodes_.push_back({});
            Node& node = nodes_.back();
            node.column = c, node.row = id;
            node.up = nodes_[std::size_t(c)].up, node.down = c;
            nodes_[std::size_t(nodes_[std::size_t(c)].up)].down = n;
            nodes_[std::size_t(c)].up = n;
            ++size_[std::size_t(c)];
            if (first < 0) {
                first = n;
                node.left = node.right = n;
            } else {
                node.left = nodes_[std::size_t(first)].left, node.right = first;
                nodes_[std::size_t(nodes_[std::size_t(first)].left)].right = n;
                nodes_[std::size_t(first)].left = n;
            }
        }
    }
    // Covered columns are restored even after an early stop, so the structure can be searched
    // again. The limit is tested after a solution is reported, so it should be at least 1.
    long long Search(long long limit, const std::function<bool(const std::vector<int>&)>& found) {
        count_ = 0, limit_ = limit, stop_ = false;
        chosen_.clear();
        Recurse(found);
        return count_;
    }

  private:
    struct Node {
        int left = 0, right = 0, up = 0, down = 0, column = 0, row = -1;
    };
    // Takes the column out of the header list and its rows out of the other columns they touch.
    // Removed nodes keep their own links, which is what lets Uncover put them back.
    void Cover(int c) {
        Node& col = nodes_[std::size_t(c)];
        nodes_[std::size_t(col.right)].left = col.left;
        nodes_[std::size_t(col.left)].right = col.right;
        for (int i = col.down; i != c; i = nodes_[std::size_t(i)].down)
            for (int j = nodes_[std::size_t(i)].right; j != i; j = nodes_[std::size_t(j)].right) {
                Node& n = nodes_[std::size_t(j)];
                nodes_[std::size_t(n.down)].up = n.up;
                nodes_[std::size_t(n.up)].down = n.down;
                --size_[std::size_t(n.column)];
            }
    }
    // Must undo Cover in exact reverse, going up and left where that went down and right. A
    // removed node remembers its neighbours from the moment of removal, and they are right again
    // only in that order.
    void Uncover(int c) {
        Node& col = nodes_[std::size_t(c)];
        for (int i = col.up; i != c; i = nodes_[std::size_t(i)].up)
            for (int j = nodes_[std::size_t(i)].left; j != i; j = nodes_[std::size_t(j)].left) {
                Node& n = nodes_[std::size_t(j)];
                ++size_[std::size_t(n.column)];
                nodes_[std::size_t(n.down)].up = j;
                nodes_[std::size_t(n.up)].down = j;
            }
        nodes_[std::size_t(col.right)].left = c;
        nodes_[std::size_t(col.left)].right = c;
    }
    void Recurse(const std::function<bool(const std::vector<int>&)>& found) {
        if (stop_) return;
        // An empty header list means that all cells are covered.
        if (nodes_[0].right == 0) {
            ++count_;
            if (!found(chosen_) || count_ >= limit_) stop_ = true;
            return;
        }
        // Picks the cell with the fewest placements left, the first one on a tie. A cell with one
        // option is settled before a cell with twenty, which keeps the search tree small.
        int best = nodes_[0].right;
        for (int c = best; c != 0; c = nodes_[std::size_t(c)].right)
            if (size_[std::size_t(c)] < size_[std::size_t(best)]) best = c;
        // No remaining placement covers this cell. Nothing has been covered at this depth yet, so
        // there is nothing to undo.
        if (size_[std::size_t(best)] == 0) return;
        Cover(best);
        for (int r = nodes_[std::size_t(best)].down; r != best && !stop_; r = nodes_[std::size_t(r)].down) {
            chosen_.push_back(nodes_[std::size_t(r)].row);
            // The column of r itself is `best` and already covered, so the walk starts at its
            // right neighbour.
            for (int j = nodes_[std::size_t(r)].right; j != r; j = nodes_[std::size_t(j)].right)
                Cover(nodes_[std::size_t(j)].column);
            Recurse(found);
            for (int j = nodes_[std::size_t(r)].left; j != r; j = nodes_[std::size_t(j)].left)
                Uncover(nodes_[std::size_t(j)].column);
            chosen_.pop_back();
        }
        Uncover(best);
    }

    int primary_;
    // The root, then the column heads, then the nodes of the rows in the order they were added.
    std::vector<Node> nodes_;
    // Rows still available per column, indexed by head node; Cover and Uncover keep it in step.
    std::vector<int> size_;
    std::vector<int> chosen_;
    long long count_ = 0, limit_ = 0;
    bool stop_ = false;
};

// Letters count as cells, so a finished tiling can be read back as an outline.
bool IsCell(char c) {
    return c == '#' || (c >= 'A' && c <= 'Z');
}

}  // namespace

int Outline::width() const {
    return rows.empty() ? 0 : int(rows.front().size());
}

int Outline::cells() const {
    int n = 0;
    for (const std::string& r : rows)
        n += int(std::count_if(r.begin(), r.end(), IsCell));
    return n;
}

Outline Outline::Rectangle(int width, int height) {
    return {std::vector<std::string>(std::size_t(height), std::string(std::size_t(width), '#'))};
}

// Skipped empty lines still count towards the line number in the message. Text without any row
// gives an empty outline, which has 0 cells.
Outline ParseOutline(const std::string& text, const std::string& source) {
    Outline o;
    std::size_t from = 0;
    for (int line = 1; from <= text.size(); ++line) {
        std::size_t end = text.find('\n', from);
        std::string row = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (!row.empty()) {
            if (!o.rows.empty() && row.size() != o.rows.front().size())
                throw std::runtime_error(source + ": line " + std::to_string(line) + ": " +
                                         std::to_string(row.size()) + " cells, the first row has " +
                                         std::to_string(o.rows.front().size()));
            o.rows.push_back(row);
        }
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return o;
}

long long TileOutline(const Outline& outline, std::uint64_t seed, long long limit,
                      const std::function<bool(const std::vector<std::string>&)>& found) {
    int w = outline.width(), h = int(outline.rows.size());
    // Maps a grid position to its cell column, or -1 for a hole. The rows "#.#" and "###" give 0,
    // -1, 1, 2, 3, 4.
    std::vector<int> cellIndex(std::size_t(w * h), -1);
    int cells = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (IsCell(outline.rows[std::size_t(y)][std::size_t(x)]))
                cellIndex[std::size_t(y * w + x)] = cells++;
    if (cells == 0 || cells % 5 != 0 || cells > 60) return 0;

    struct Placement {
        int piece;
        std::vector<int> at;  // grid positions y * w + x
    };
    std::vector<Placement> placements;
    for (int p = 0; p < 12; ++p)
        for (const Cells& shape : Orientations(Pieces()[std::size_t(p)].cells))
            for (int oy = 0; oy < h; ++oy)
                for (int ox = 0; ox < w; ++ox) {
                    Placement pl{p, {}};
                    bool fits = true;
                    for (auto [x, y] : shape) {
                        int gx = ox + x, gy = oy + y;
                        // The test against w must come before the lookup, because a position past
                        // the right edge would land in the next row. Offsets start at 0, so no
                        // lower bound is needed.
                        if (gx >= w || gy >= h || cellIndex[std::size_t(gy * w + gx)] < 0) {
                            fits = false;
                            break;
                        }
                        pl.at.push_back(gy * w + gx);
                    }
                    if (fits) placements.push_back(std::move(pl));
                }
    // Changes the order in which placements are tried, and so which tilings come first, but not
    // which tilings exist.
    if (seed != 0) {
        std::mt19937_64 random(seed);
        std::shuffle(placements.begin(), placements.end(), random);
    }
    Dlx dlx(cells, 12);
    for (std::size_t r = 0; r < placements.size(); ++r) {
        std::vector<int> columns;
        for (int g : placements[r].at)
            columns.push_back(cellIndex[std::size_t(g)]);
        // Piece columns follow the cell columns: with 60 cells, Z is piece 11 and gets column 71.
        // Sharing this column keeps two placements of one piece out of the same tiling.
        columns.push_back(cells + placements[r].piece);
        dlx.AddRow(int(r), columns);
    }
    // Runs once per solution and turns grid positions back into rows and columns: with width 10,
    // position 23 is row 2, column 3.
    return dlx.Search(limit, [&](const std::vector<int>& rows) {
        std::vector<std::string> layout(std::size_t(h), std::string(std::size_t(w), '.'));
        for (int r : rows) {
            const Placement& pl = placements[std::size_t(r)];
            for (int g : pl.at)
                layout[std::size_t(g / w)][std::size_t(g % w)] = Pieces()[std::size_t(pl.piece)].letter;
        }
        return found(layout);
    });
}

std::string VariantLine(const std::vector<std::string>& rows) {
    std::string line;
    for (std::size_t i = 0; i < rows.size(); ++i)
        line += (i ? " " : "") + rows[i];
    return line;
}

}  // namespace ps::author
